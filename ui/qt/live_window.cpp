#include "ui/qt/live_window.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QWebEngineView>
#include <QWindow>
#include <cstdlib>

#include "ui/qt/control_widgets.h"
#include "ui/qt/frame_metrics.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

namespace {
// A window manager frames a new window within a few hundred milliseconds.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 150;
// Polls without a change after which the window manager is taken to be done,
// and how often a frame that settled elsewhere is asked again.
constexpr int kFramePollsStill = 4;
constexpr int kFrameCorrections = 2;
}  // namespace

LiveWindow::LiveWindow(const WindowDesc& desc) : QWidget(nullptr), desc_(desc) {
  framePoll_.setInterval(kFramePollMs);
  connect(&framePoll_, &QTimer::timeout, this, &LiveWindow::placeFrameOnceKnown);
  setObjectName(toQString(desc.name));
  setAttribute(Qt::WA_DeleteOnClose);
}

LiveControl* LiveWindow::find(std::string_view control) {
  auto it = controls_.find(control);
  if (it == controls_.end() || !it->second.widget) return nullptr;
  return &it->second;
}

LiveControl& LiveWindow::add(LiveControl control) {
  const std::string name(control.desc->name);
  return controls_.insert_or_assign(name, std::move(control)).first->second;
}

void LiveWindow::setSizeChangedHandler(std::function<void()> onSizeChanged) {
  onSizeChanged_ = std::move(onSizeChanged);
}

namespace {

// Whether a window manager has put the window into a frame of its own: only
// then is the frame's size known and its position the window manager's to
// keep. Platforms other than X11 report their frames at once.
bool framedByWindowManager(const QWidget& window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return true;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
  if (!tree) return false;
  const bool framed = tree->parent != tree->root;
  std::free(tree);
  return framed;
}

}  // namespace

bool LiveWindow::frameIsKnown() const {
  const QWindow* handle = windowHandle();
  return handle && isVisible() && framedByWindowManager(*this) && !handle->frameMargins().isNull();
}

void LiveWindow::moveFrameTo(QPoint corner) {
  centreWhenFramed_ = false;
  frameRequested_ = false;
  pendingFrameCorner_ = corner;
  framePollsLeft_ = kFramePolls;
  frameCorrections_ = kFrameCorrections;
  // A window not yet created is placed by its frame's corner when it is. A
  // shown one is moved on the next poll, once the window manager has framed
  // it (before that Qt would place its client area), and a left and a top
  // written one after the other make a single move.
  if (!testAttribute(Qt::WA_WState_Created)) move(corner);
  framePoll_.start();
}

void LiveWindow::centreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  moveFrameTo(centredCorner(screen->availableGeometry(), outerSize()));
  centreWhenFramed_ = true;
}

QPoint LiveWindow::frameCorner() const {
  if (pendingFrameCorner_) return *pendingFrameCorner_;
  return frameIsKnown() ? windowHandle()->framePosition() : pos();
}

QSize LiveWindow::outerSize() const {
  if (!frameIsKnown()) return outerSizeFor(desc_.border, size());
  const QMargins frame = windowHandle()->frameMargins();
  return size().grownBy(frame);
}

// Puts the frame at the waiting corner once it is known, then watches where
// the window manager reports it: window managers differ in whether they take
// a requested position as the frame's or the client's, so a frame that
// settles elsewhere is asked once more, by the difference. Without a window
// manager no frame ever comes: the client area is the whole window and
// already in place.
void LiveWindow::placeFrameOnceKnown() {
  bool done = !pendingFrameCorner_ || --framePollsLeft_ <= 0;
  if (!done && frameIsKnown()) {
    QWindow& handle = *windowHandle();
    if (!frameRequested_) {
      if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && centreWhenFramed_)
        pendingFrameCorner_ = centredCorner(screen->availableGeometry(), outerSize());
      frameRequest_ = *pendingFrameCorner_;
      handle.setFramePosition(frameRequest_);
      frameRequested_ = true;
      frameSeen_ = handle.framePosition();
      framePollsStill_ = 0;
    } else if (handle.framePosition() != frameSeen_) {
      frameSeen_ = handle.framePosition();
      framePollsStill_ = 0;
    } else if (++framePollsStill_ >= kFramePollsStill) {
      done = frameSeen_ == *pendingFrameCorner_ || frameCorrections_-- <= 0;
      if (!done) {
        frameRequest_ += *pendingFrameCorner_ - frameSeen_;
        handle.setFramePosition(frameRequest_);
        framePollsStill_ = 0;
      }
    }
  }
  if (!done) return;
  pendingFrameCorner_.reset();
  centreWhenFramed_ = false;
  frameRequested_ = false;
  framePoll_.stop();
}

void LiveWindow::place(LiveControl& control) {
  if (!control.widget) return;
  if (control.desc->kind == Kind::StatusBar) {
    static_cast<StatusBar*>(control.widget.data())->dock(size());
    return;
  }
  QPoint offset;
  if (control.tab) {
    // Pages sit below the tab strip inside the tab control's frame.
    const QWidget* page = control.widget->parentWidget();
    offset = page->mapTo(control.tab.data(), QPoint(0, 0));
  }
  control.widget->setGeometry(control.rect.translated(-offset));
}

void LiveWindow::placePagesOf(const QTabWidget* tab) {
  for (auto& [name, control] : controls_)
    if (control.tab == tab) place(control);
}

void LiveWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!event->isAccepted() || closing_) return;
  closing_ = true;
  // No tick may reach a window that is gone, even before it is deleted.
  for (auto& [name, control] : controls_)
    if (control.desc->kind == Kind::Timer && control.widget)
      static_cast<TimerControl*>(control.widget.data())->setIntervalMs(0);
  emit closed();
}

// Esc reaches the window only when no control took it: an open drop-down
// list closes itself with it and never passes it on. A browser keeps every
// key for its page, even one the page leaves alone (the engine hands those
// back to the browser's parent), so Esc with the focus in a browser never
// closes the window either. Any other control lets Esc through, and the
// window closes as if its close button had been clicked.
void LiveWindow::keyPressEvent(QKeyEvent* event) {
  if (desc_.escCloses && event->matches(QKeySequence::Cancel) && !focusIsInBrowser()) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool LiveWindow::focusIsInBrowser() const {
  for (const QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
    if (qobject_cast<const QWebEngineView*>(w)) return true;
  return false;
}

void LiveWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  dockStatusBars();
  if (onSizeChanged_ && event->oldSize().isValid() && event->oldSize() != event->size())
    onSizeChanged_();
}

void LiveWindow::dockStatusBars() {
  for (auto& [name, control] : controls_)
    if (control.desc->kind == Kind::StatusBar) place(control);
}

}  // namespace qinglan::ui::qt
