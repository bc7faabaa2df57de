// Handling the thread's waiting messages from inside a wait that is nested in
// the program's own message loop.
#pragma once

#include <windows.h>

#include <functional>

namespace qinglan::binding::win32 {

// Translates and dispatches one message the way the program's own loops do:
// the browser's accelerators and the windows' keyboard rules (Tab, Shift-Tab,
// Esc) before the window gets it. The window model sets it; until then, and
// after it is cleared with an empty one, a message is simply translated and
// dispatched.
using MessageDispatch = std::function<void(MSG&)>;
void set_message_dispatch(MessageDispatch dispatch);

// Dispatches every message waiting for this thread through the message
// dispatch. False when a quit message came: it is put back for the
// program's message loop, which it is meant to end, and the nested wait
// dispatches nothing more.
bool dispatch_pending_messages();

}  // namespace qinglan::binding::win32
