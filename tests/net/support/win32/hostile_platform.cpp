// The hostile-server bound of the Windows build. It has no TLS server side:
// OpenSSL is not packaged for MinGW.
#include <chrono>

#include "tests/net/support/hostile_server_fixture.h"

namespace qinglan::net {

// Wine's WinINet parses a large header block slowly on a busy machine; the
// bound still tells a prompt end from a hang.
std::chrono::milliseconds give_up_within() {
  return std::chrono::seconds(10);
}

}  // namespace qinglan::net
