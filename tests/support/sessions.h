// Ready-made sessions for the loopback server.
#pragma once

#include <string>

#include "tests/support/loopback_server.h"

namespace qinglan::testing {

// Reads one request and answers it with `response`, then closes.
inline LoopbackServer::Session answer_with(std::string response) {
  return [response = std::move(response)](LoopbackConnection& connection) {
    if (!connection.read_request().empty()) connection.send(response);
  };
}

}  // namespace qinglan::testing
