// Makes a change visible at once, for handlers that block the user-interface
// thread right after writing (a plain sleep dispatches nothing).
#pragma once

class QWidget;

namespace qinglan::ui::qt {

// Paints the widget now if it is on screen.
void paintNow(QWidget& widget);
// Sends buffered requests (such as a new window title) to the display server.
void flushDisplayConnection();

}  // namespace qinglan::ui::qt
