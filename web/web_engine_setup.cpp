#include "web/web_engine_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

namespace qinglan::web {

void prepare_web_engine() {
  prepare_web_engine_for(geteuid(), std::cerr);
}

void prepare_web_engine_for(uid_t effective_user, std::ostream& notice) {
  if (effective_user != 0) return;
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  notice << "青岚辅助: running as root, so the web engine runs without its sandbox\n";
}

}  // namespace qinglan::web
