// Keys this process holds down through SendInput. The system keeps an
// injected key down after its process has gone, so every way out of the
// program lets them go: returning from main and exit (atexit), an unhandled
// exception (the top-level exception filter, before the one it replaced),
// std::terminate, and the end of the user's session (WM_ENDSESSION to a hidden
// window of the thread that pressed the first key). ExitProcess runs none of
// these: whoever calls it releases the keys first.
#pragma once

namespace qinglan::binding::win32 {

// Noted before the press is sent, so that nothing can end the program with
// the key down and unnoted. The first note sets up the ways out above.
void note_key_down(int vk, bool extended);
// Noted after the release is sent.
void note_key_up(int vk);
// Sends a release for every key still held, once each. Safe from any thread
// and from the exception filter.
void release_held_keys();

}  // namespace qinglan::binding::win32
