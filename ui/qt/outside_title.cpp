#include "ui/qt/outside_title.h"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "ui/qt/live_window.h"

namespace qinglan::ui::qt {

namespace {

xcb_connection_t* displayConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

// A text property as it is stored: UTF-8, or Latin-1 for STRING. Other
// encodings are read only when they are plain ASCII.
std::optional<QString> textProperty(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property, xcb_atom_t utf8String) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return std::nullopt;
  std::optional<QString> text;
  if (reply->type != XCB_ATOM_NONE && reply->format == 8) {
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    const QByteArray bytes(data, xcb_get_property_value_length(reply));
    const bool plainAscii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (reply->type == utf8String)
      text = QString::fromUtf8(bytes);
    else if (reply->type == XCB_ATOM_STRING || plainAscii)
      text = QString::fromLatin1(bytes);
  }
  free(reply);
  return text;
}

}  // namespace

OutsideTitleWatcher::OutsideTitleWatcher() {
  xcb_connection_t* connection = displayConnection();
  if (!connection) return;
  netWmName_ = internAtom(connection, "_NET_WM_NAME");
  utf8String_ = internAtom(connection, "UTF8_STRING");
  QCoreApplication::instance()->installNativeEventFilter(this);
  installed_ = true;
}

OutsideTitleWatcher::~OutsideTitleWatcher() {
  if (installed_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool OutsideTitleWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  if (notify->atom == netWmName_ || notify->atom == XCB_ATOM_WM_NAME) adoptTitleOf(notify->window);
  return false;  // Qt still sees every event
}

// The title that the window manager shows: _NET_WM_NAME, or WM_NAME for a
// window without it. Qt writes both when it sets a title, so a title that
// Qt set itself reads back unchanged and nothing happens.
void OutsideTitleWatcher::adoptTitleOf(std::uint32_t window) {
  auto* live = qobject_cast<LiveWindow*>(QWidget::find(window));
  xcb_connection_t* connection = displayConnection();
  if (!live || !connection || live->isClosing()) return;
  std::optional<QString> title = textProperty(connection, window, netWmName_, utf8String_);
  if (!title) title = textProperty(connection, window, XCB_ATOM_WM_NAME, utf8String_);
  if (title && *title != live->windowTitle()) live->setWindowTitle(*title);
}

}  // namespace qinglan::ui::qt
