// The server side of a TLS handshake with a self-signed certificate that no
// client trusts.
#pragma once

#include <string>

#include "tests/support/loopback_server.h"

namespace qinglan::testing {

// Answers the handshake on the connection with a freshly made self-signed
// certificate for 127.0.0.1. Returns why the handshake failed; when it
// succeeds, answers one request with "secret" and returns an empty text.
std::string serve_self_signed_tls(LoopbackConnection& connection);

}  // namespace qinglan::testing
