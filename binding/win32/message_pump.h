// Handling the thread's waiting messages from inside a wait that is nested in
// the program's own message loop.
#pragma once

namespace qinglan::binding::win32 {

// Dispatches every message waiting for this thread. False when a quit message
// came: it is put back for the program's message loop, which it is meant to
// end, and the nested wait dispatches nothing more.
bool dispatch_pending_messages();

}  // namespace qinglan::binding::win32
