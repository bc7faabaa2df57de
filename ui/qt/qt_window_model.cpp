#include "ui/qt/qt_window_model.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QListWidget>
#include <cstdlib>

#include "ui/descriptions.h"
#include "ui/qt/appearance.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/list_selection.h"
#include "ui/qt/live_window.h"
#include "ui/qt/message_box.h"
#include "ui/qt/outside_title.h"
#include "ui/qt/properties.h"
#include "ui/qt/text.h"
#include "ui/qt/ui_thread.h"
#include "ui/qt/window_builder.h"

namespace qinglan::ui::qt {

QtWindowModel::QtWindowModel(const ui::HandlerTable& handlers,
                             std::function<std::span<const std::uint8_t>(ui::Asset)> assets,
                             Seams seams, SoundOutput sound)
    : handlers_(handlers),
      assets_(std::move(assets)),
      seams_(std::move(seams)),
      sound_(std::move(sound)),
      uiThread_(std::make_unique<QObject>()),
      titles_(std::make_unique<OutsideTitleWatcher>()) {
  // The windows' own face, before any widget exists. Text that has no font of
  // its own (message boxes, an edit box's text laid out while it is built,
  // menus) is then laid out in a face that holds the Chinese glyphs, instead
  // of the desktop's default face, whose fallback opens a second CJK face
  // (several MiB mapped) for the same characters.
  QApplication::setFont(defaultGuiFont());
}

QtWindowModel::~QtWindowModel() {
  for (const QPointer<LiveWindow>& window : built_) delete window.data();
}

void QtWindowModel::setSeams(Seams seams) {
  seams_ = std::move(seams);
}

LiveWindow* QtWindowModel::openWindow(std::string_view window) const {
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second || it->second->isClosing()) return nullptr;
  return it->second.data();
}

LiveControl* QtWindowModel::openControl(std::string_view window, std::string_view control) const {
  LiveWindow* live = openWindow(window);
  return live ? live->find(control) : nullptr;
}

QWidget* QtWindowModel::window(std::string_view window) const {
  return openWindow(window);
}

QWidget* QtWindowModel::control(std::string_view window, std::string_view control) const {
  LiveControl* live = openControl(window, control);
  return live ? live->widget.data() : nullptr;
}

bool QtWindowModel::fire(const std::vector<Binding>& bindings, Event event) const {
  for (const Binding& binding : bindings)
    if (binding.event == event) return handlers_.dispatch(binding.handler);
  return true;
}

bool QtWindowModel::loadWindow(std::string_view name, bool modal) {
  if (LiveWindow* open = openWindow(name)) {
    // No second instance and no second created: bring the open one forward.
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return true;
  }
  const WindowDesc* desc = findWindowDescription(name);
  if (!desc) return false;
  const FactoryContext context{
      [this](const ControlDesc& control, Event event) { return fire(control.events, event); },
      assets_};
  QPointer<LiveWindow> window = buildWindow(*desc, context);
  windows_[std::string(name)] = window;
  std::erase_if(built_, [](const QPointer<LiveWindow>& built) { return built.isNull(); });
  built_.push_back(window);
  showAndCreate(*window, modal);
  if (modal && window && !window->isClosing()) {
    // Other windows take no input; events keep being dispatched until it closes.
    QEventLoop loop;
    QObject::connect(window, &LiveWindow::closed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return window && !window->isClosing();
}

void QtWindowModel::showAndCreate(LiveWindow& window, bool modal) {
  QPointer<LiveWindow> guard(&window);
  if (modal) window.setWindowModality(Qt::ApplicationModal);
  window.show();
  fire(window.desc().events, Event::Created);
  if (!guard || guard->isClosing()) return;
  fire(window.desc().events, Event::SizeChanged);
  if (!guard) return;
  guard->setSizeChangedHandler(
      [this, &desc = window.desc()] { fire(desc.events, Event::SizeChanged); });
}

ui::Value QtWindowModel::read(std::string_view window, std::string_view control, ui::Property p) {
  return runOnThreadOf(*uiThread_, [&]() -> ui::Value {
    LiveWindow* live = openWindow(window);
    if (!live) return {};
    if (control.empty()) return readWindowProperty(*live, p);
    LiveControl* c = live->find(control);
    return c ? readControlProperty(*live, *c, p) : ui::Value{};
  });
}

void QtWindowModel::write(std::string_view window, std::string_view control, ui::Property p,
                          const ui::Value& v) {
  runOnThreadOf(*uiThread_, [&] {
    LiveWindow* live = openWindow(window);
    if (!live) return;
    if (control.empty()) return writeWindowProperty(*live, p, v);
    if (LiveControl* c = live->find(control)) writeControlProperty(*live, *c, p, v);
  });
}

void QtWindowModel::setStatusText(std::string_view window, std::string_view statusBar, int part,
                                  std::string_view text) {
  runOnThreadOf(*uiThread_, [&] {
    LiveControl* c = openControl(window, statusBar);
    if (auto* bar = c ? qobject_cast<StatusBar*>(c->widget.data()) : nullptr)
      bar->setPartText(part, toQString(text));
  });
}

int QtWindowModel::messageBox(std::string_view text, ui::Buttons buttons) {
  if (seams_.messageBox) return seams_.messageBox(text, buttons);
  return showMessageBox(text, buttons);
}

void QtWindowModel::playSound(std::span<const std::uint8_t> clip) {
  if (sound_) sound_(clip);
}

void QtWindowModel::addListItem(std::string_view window, std::string_view listBox,
                                std::string_view text) {
  runOnThreadOf(*uiThread_, [&] {
    LiveControl* c = openControl(window, listBox);
    if (auto* list = c ? qobject_cast<QListWidget*>(c->widget.data()) : nullptr)
      list->addItem(toQString(text));
  });
}

void QtWindowModel::deleteListItem(std::string_view window, std::string_view listBox, int index) {
  runOnThreadOf(*uiThread_, [&] {
    LiveControl* c = openControl(window, listBox);
    if (auto* list = c ? qobject_cast<QListWidget*>(c->widget.data()) : nullptr)
      removeListItem(*list, index);
  });
}

ui::NativeHandle QtWindowModel::nativeHandle(std::string_view window, std::string_view control) {
  return runOnThreadOf(*uiThread_, [&]() -> ui::NativeHandle {
    QWidget* widget = control.empty() ? this->window(window) : this->control(window, control);
    return widget ? static_cast<ui::NativeHandle>(widget->winId()) : 0;
  });
}

void QtWindowModel::endProgram() {
  if (seams_.endProgram) seams_.endProgram();
  std::quick_exit(0);
}

int QtWindowModel::textHeight(std::string_view window, std::string_view canvas,
                              std::string_view text) {
  return runOnThreadOf(*uiThread_, [&] {
    QWidget* widget = control(window, canvas);
    if (!widget) return 0;
    return QFontMetrics(widget->font()).size(Qt::TextSingleLine, toQString(text)).height();
  });
}

}  // namespace qinglan::ui::qt
