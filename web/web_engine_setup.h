// Start-up preparation for the embedded browser engine.
#pragma once

#include <sys/types.h>
#include <ostream>

namespace qinglan::web {

// Call before the QApplication exists. The engine refuses to start as root
// with its sandbox on, so for root (and only root) it is switched off, and
// standard error says so.
void prepare_web_engine();

// The same for a given effective user id, telling `notice`.
void prepare_web_engine_for(uid_t effective_user, std::ostream& notice);

}  // namespace qinglan::web
