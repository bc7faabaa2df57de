/*
 * Implements the Qt backend behind the contract window model. create builds a window from its
 * description, records it under its name with a fresh instance number and shows it; every later
 * call finds the live window and its controls again by name through openWindow. A window counts as
 * open only while its QPointer is alive and it is not closing. Control events and size changes are
 * raised through ui::raise over the shared handler table. built_ keeps every window made, so the
 * destructor can delete those whose deferred deletion has not yet run.
 */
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
#include "ui/raise_event.h"

namespace qinglan::ui::qt {

// The base is handed this object as its WindowBackend; that base is declared first, so it is fully
// constructed by then. The handler table is held by reference and must outlive the model.
QtWindowModel::QtWindowModel(const ui::HandlerTable& handlers,
                             std::function<std::span<const std::uint8_t>(ui::Asset)> assets,
                             Seams seams, SoundOutput sound)
    : ui::ContractWindowModel(static_cast<ui::WindowBackend&>(*this), handlers),
      handlers_(handlers),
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
  // Deletes each window still alive, closed ones waiting on deferred deletion included; a window
  // already gone gives a null pointer, and deleting it does nothing.
  for (const QPointer<LiveWindow>& window : built_) delete window.data();
}

void QtWindowModel::setSeams(Seams seams) {
  // Replaces both seams at once; any member left unset in the new value goes back to the real
  // behaviour.
  seams_ = std::move(seams);
}

LiveWindow* QtWindowModel::openWindow(std::string_view window) const {
  auto it = windows_.find(window);
  // A name never created, a window already destroyed (null QPointer) and one whose close is under
  // way all count as not open. The std::less<> comparator lets a string_view be looked up without
  // building a std::string.
  if (it == windows_.end() || !it->second.window || it->second.window->isClosing()) return nullptr;
  return it->second.window.data();
}

LiveControl* QtWindowModel::openControl(std::string_view window, std::string_view control) const {
  LiveWindow* live = openWindow(window);
  return live ? live->find(control) : nullptr;
}

QWidget* QtWindowModel::widgetOf(std::string_view window, const ui::ControlDesc& control) const {
  LiveControl* live = openControl(window, control.name);
  return live ? live->widget.data() : nullptr;
}

QWidget* QtWindowModel::window(std::string_view window) const {
  return openWindow(window);
}

QWidget* QtWindowModel::control(std::string_view window, std::string_view control) const {
  LiveControl* live = openControl(window, control);
  return live ? live->widget.data() : nullptr;
}

void QtWindowModel::onUiThread(const std::function<void()>& fn) {
  runOnThreadOf(*uiThread_, fn);
}

ui::Instance QtWindowModel::instance(std::string_view window) {
  // 0 means not open; create hands out numbers from 1 (made_ starts at 0 and is incremented
  // first), so 0 never names a live window.
  return openWindow(window) ? windows_.find(window)->second.instance : 0;
}

ui::Instance QtWindowModel::create(const ui::WindowDesc& desc, bool modal) {
  // The context's callback raises a control's events through the handler table, so the widgets
  // need no knowledge of the handlers.
  const FactoryContext context{[this](const ControlDesc& control, Event event) {
                                 return ui::raise(handlers_, control.events, event);
                               },
                               assets_};
  QPointer<LiveWindow> window = buildWindow(desc, context);
  const ui::Instance made = ++made_;
  // A second create under the same name replaces the map entry, e.g. instances 1 then 2, while the
  // earlier window stays in built_ until it is deleted.
  windows_[std::string(desc.name)] = OpenWindow{window, made};
  // Dropping entries whose window is gone keeps built_ from growing with windows that have already
  // been deleted.
  std::erase_if(built_, [](const QPointer<LiveWindow>& built) { return built.isNull(); });
  built_.push_back(window);
  if (modal) window->setWindowModality(Qt::ApplicationModal);
  window->show();
  return made;
}

void QtWindowModel::bringForward(std::string_view window) {
  LiveWindow* open = openWindow(window);
  // Expects the window to be open. A minimised window is restored first, then raised and asked for
  // input focus.
  if (open->isMinimized()) open->showNormal();
  open->raise();
  open->activateWindow();
}

void QtWindowModel::reportSizeChanges(std::string_view window) {
  LiveWindow* open = openWindow(window);
  open->setSizeChangedHandler(
      [this, &desc = open->desc()] { ui::raise(handlers_, desc.events, Event::SizeChanged); });
}

// Other windows take no input; events keep being dispatched until it closes.
void QtWindowModel::runModal(std::string_view window) {
  LiveWindow* open = openWindow(window);
  QEventLoop loop;
  // Both closing and destruction end the nested loop, so it returns whether the window is closed
  // normally or deleted outright.
  QObject::connect(open, &LiveWindow::closed, &loop, &QEventLoop::quit);
  QObject::connect(open, &QObject::destroyed, &loop, &QEventLoop::quit);
  // exec blocks here while still dispatching events, handlers included, until one of the two
  // signals fires.
  loop.exec();
}

ui::Value QtWindowModel::readNative(std::string_view window, const ui::ControlDesc* control,
                                    ui::Property p) {
  LiveWindow* live = openWindow(window);
  // A null control means a property of the window itself; a control name the window does not have
  // reads as an empty Value.
  if (!control) return readWindowProperty(*live, p);
  LiveControl* c = live->find(control->name);
  return c ? readControlProperty(*live, *c, p) : ui::Value{};
}

void QtWindowModel::writeNative(std::string_view window, const ui::ControlDesc* control,
                                ui::Property p, const ui::Value& v) {
  LiveWindow* live = openWindow(window);
  if (!control) return writeWindowProperty(*live, p, v);
  // A write to a control the window does not have is dropped.
  if (LiveControl* c = live->find(control->name)) writeControlProperty(*live, *c, p, v);
}

void QtWindowModel::setPartText(std::string_view window, const ui::ControlDesc& bar, int part,
                                std::string_view text) {
  // qobject_cast gives nullptr when the control is missing or is not a status bar, so the call
  // then does nothing.
  if (auto* widget = qobject_cast<StatusBar*>(widgetOf(window, bar)))
    widget->setPartText(part, toQString(text));
}

int QtWindowModel::itemCount(std::string_view window, const ui::ControlDesc& list) {
  // A missing control, or one that is not a QListWidget, counts as an empty list.
  auto* widget = qobject_cast<QListWidget*>(widgetOf(window, list));
  return widget ? widget->count() : 0;
}

void QtWindowModel::appendItem(std::string_view window, const ui::ControlDesc& list,
                               std::string_view text) {
  if (auto* widget = qobject_cast<QListWidget*>(widgetOf(window, list)))
    widget->addItem(toQString(text));
}

void QtWindowModel::removeItem(std::string_view window, const ui::ControlDesc& list, int index) {
  if (auto* widget = qobject_cast<QListWidget*>(widgetOf(window, list)))
    removeListItem(*widget, index);
}

ui::NativeHandle QtWindowModel::handleOf(std::string_view window, const ui::ControlDesc* control) {
  QWidget* widget = control ? widgetOf(window, *control) : openWindow(window);
  // winId gives the widget a native window if it has none yet; 0 stands for no such window or
  // control.
  return widget ? static_cast<ui::NativeHandle>(widget->winId()) : 0;
}

int QtWindowModel::extentHeight(std::string_view window, const ui::ControlDesc& canvas,
                                std::string_view text) {
  QWidget* widget = widgetOf(window, canvas);
  if (!widget) return 0;
  // Height of the text laid out as a single line in the canvas's current font; line breaks in the
  // text are laid out as spaces.
  return QFontMetrics(widget->font()).size(Qt::TextSingleLine, toQString(text)).height();
}

int QtWindowModel::showMessageBox(std::string_view text, ui::Buttons buttons) {
  // A set seam answers in place of the real dialog.
  if (seams_.messageBox) return seams_.messageBox(text, buttons);
  return qt::showMessageBox(text, buttons);
}

void QtWindowModel::startSound(std::span<const std::uint8_t> clip) {
  if (sound_) sound_(clip);
}

void QtWindowModel::endProcess() {
  if (seams_.endProgram) seams_.endProgram();
  // Runs even after a seam that returns; quick_exit ends the process without static destructors or
  // atexit handlers.
  std::quick_exit(0);
}

}  // namespace qinglan::ui::qt
