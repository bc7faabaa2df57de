// How the handlers obtain a text from the maker's server.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qinglan::web {

// GET the address; the body as GBK bytes, empty on any failure. The program
// passes net::fetch_text wrapped in fetch_while_dispatching.
using FetchText = std::function<std::string(std::string_view address)>;

// `blocking` run on a thread of its own while the calling user-interface
// thread goes on dispatching events, the way the pumping waits do: windows
// paint and take input, and other handlers may run nested in the meantime, so
// a handler must look again at what it writes to once the text is back. The
// result is empty when the program began to quit during the wait; the thread
// is then left to end by itself and touches nothing of the caller's. Off the
// user-interface thread, or without an application, `blocking` simply runs.
FetchText fetch_while_dispatching(FetchText blocking);

}  // namespace qinglan::web
