#include "ui/qt/live_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QWindow>

#include "ui/qt/control_widgets.h"
#include "ui/qt/frame_metrics.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

namespace {
// A window manager frames a new window within a few hundred milliseconds.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 150;
}  // namespace

LiveWindow::LiveWindow(const WindowDesc& desc) : QWidget(nullptr), desc_(desc) {
  framePoll_.setInterval(kFramePollMs);
  connect(&framePoll_, &QTimer::timeout, this, &LiveWindow::placeFrameOnceKnown);
  setObjectName(toQString(desc.name));
  setAttribute(Qt::WA_DeleteOnClose);
  if (desc.escCloses) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
  }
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

bool LiveWindow::frameIsKnown() const {
  const QWindow* handle = windowHandle();
  return handle && isVisible() && !handle->frameMargins().isNull();
}

void LiveWindow::moveFrameTo(QPoint corner) {
  centreWhenFramed_ = false;
  pendingFrameCorner_.reset();
  // Qt moves a window by its frame's corner once it knows the frame; until
  // then the move places the client area, and the corner waits for the frame.
  move(corner);
  if (frameIsKnown()) return;
  pendingFrameCorner_ = corner;
  framePollsLeft_ = kFramePolls;
  framePoll_.start();
}

void LiveWindow::centreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  moveFrameTo(centredCorner(screen->availableGeometry(), outerSize()));
  centreWhenFramed_ = true;
}

QPoint LiveWindow::frameCorner() const {
  return pendingFrameCorner_ && !frameIsKnown() ? *pendingFrameCorner_ : pos();
}

QSize LiveWindow::outerSize() const {
  if (frameIsKnown()) return frameGeometry().size();
  return outerSizeFor(desc_.border, size());
}

void LiveWindow::placeFrameOnceKnown() {
  if (!pendingFrameCorner_ || (!frameIsKnown() && --framePollsLeft_ > 0)) return;
  framePoll_.stop();
  QPoint corner = *pendingFrameCorner_;
  pendingFrameCorner_.reset();
  // Without a window manager no frame ever comes: the client area is the
  // whole window and already in place.
  if (!frameIsKnown()) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && centreWhenFramed_)
    corner = centredCorner(screen->availableGeometry(), frameGeometry().size());
  centreWhenFramed_ = false;
  if (pos() != corner) move(corner);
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
