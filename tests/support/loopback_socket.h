// The platform's side of the loopback test server: moving bytes over a
// connected socket (a file descriptor, or a Winsock handle that fits in int).
#pragma once

#include <cstddef>

namespace qinglan::testing::loopback_io {

// What recv / send return: the bytes moved, 0 when the peer closed, below 0
// on failure. Sending never raises SIGPIPE.
long receive_some(int fd, char* buffer, std::size_t size);
long send_some(int fd, const char* bytes, std::size_t size);

}  // namespace qinglan::testing::loopback_io
