/*
 * Forces pending display work out at once: a visible widget is repainted synchronously, and on X11
 * buffered xcb requests are flushed.
 */
#include "ui/qt/screen_flush.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>

namespace qinglan::ui::qt {

void paintNow(QWidget& widget) {
  if (widget.isVisible()) widget.repaint();
}

void flushDisplayConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->connection()) xcb_flush(x11->connection());
}

}  // namespace qinglan::ui::qt
