// Fetching a server text without freezing the windows.
#pragma once

#include "net/fetch_text.h"

namespace qinglan::web {

// `blocking` run on a thread of its own while the calling user-interface
// thread goes on dispatching events, the way the pumping waits do: windows
// paint and take input, and other handlers may run nested in the meantime, so
// a handler must look again at what it writes to once the text is back. The
// result is empty when the program began to quit during the wait, or when the
// text is not back within net::transfer_wait_limit(); the thread is then left
// to end by itself and touches nothing of the caller's. Off the
// user-interface thread, or without an application, `blocking` simply runs.
net::FetchText fetch_while_dispatching(net::FetchText blocking);

}  // namespace qinglan::web
