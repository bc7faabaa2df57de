// A fetch that only ends once the user-interface thread has let it go (or,
// should that thread never get to it, after a while, saying so).
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <string_view>

#include "net/fetch_text.h"

namespace qinglan::web {

struct HeldFetch {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  net::FetchText blocking = [released = released](std::string_view address) {
    if (released.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      return std::string("never let go");
    return "text for " + std::string(address);
  };
};

}  // namespace qinglan::web
