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
void prepareWebEngine();

// The sandbox rule for a given effective user id, telling `notice`.
void prepareWebEngineFor(uid_t effective_user, std::ostream& notice);

}  // namespace qinglan::ui::qt
