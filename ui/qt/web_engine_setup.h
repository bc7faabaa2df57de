// Start-up preparation for the embedded browser engine, shared by the
// program, its tests and its benchmarks.
#pragma once

#include <sys/types.h>
#include <ostream>

namespace qinglan::ui::qt {

// Call before the QApplication exists.
// - The engine refuses to start as root with its sandbox on, so for root (and
//   only root) it is switched off, and standard error says so.
// - Browser views are composed in software. With the default OpenGL scene
//   graph, a window holding a browser is recomposed through OpenGL on every
//   repaint of any of its widgets; 主窗口's scrolling banner repaints it a
//   hundred times a second.
// - GL contexts are shared, as the engine requires.
// - The engine's start-up chatter stays off the terminal.
void prepareWebEngine();

// Hides the engine's description of its graphics set-up and its own line
// about the sandbox; every other message goes where it went before.
void quietEngineMessages();

// The sandbox rule for a given effective user id, telling `notice`.
void prepareWebEngineFor(uid_t effective_user, std::ostream& notice);

}  // namespace qinglan::ui::qt
