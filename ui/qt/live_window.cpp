#include "ui/qt/live_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTabWidget>
#include <QWebEngineView>

#include "ui/qt/control_widgets.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

LiveWindow::LiveWindow(const WindowDesc& desc) : QWidget(nullptr), desc_(desc) {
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
