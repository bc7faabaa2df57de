/*
 * Backs handler tests with a model that both records and stores. Each public operation checks its
 * window and control names against the window descriptions, appends a log line and hands the call
 * to ContractWindowModel. That base applies the model's rules and calls back into the private
 * backend overrides, which keep properties, list items, status parts and load counts in plain
 * maps. Message boxes take their answers from a queue, and ending the process throws ProgramEnded.
 * messages() and logged() filter the log for assertions.
 */
#include "tests/support/fake_window_model.h"

#include <gtest/gtest.h>

#include "ui/descriptions.h"

namespace qinglan::testing {

// Gives the name used in "write" log lines; a Property value outside these enumerators logs as
// "?".
const char* propertyName(ui::Property p) {
  using P = ui::Property;
  switch (p) {
    case P::Caption:
      return "Caption";
    case P::Content:
      return "Content";
    case P::Left:
      return "Left";
    case P::Top:
      return "Top";
    case P::Width:
      return "Width";
    case P::Height:
      return "Height";
    case P::Font:
      return "Font";
    case P::Checked:
      return "Checked";
    case P::Picture:
      return "Picture";
    case P::MousePointer:
      return "MousePointer";
    case P::Position:
      return "Position";
    case P::Interval:
      return "Interval";
    case P::Selection:
      return "Selection";
    case P::Address:
      return "Address";
    case P::StatusText:
      return "StatusText";
    case P::Items:
      return "Items";
  }
  return "?";
}

// Renders a value for log lines by testing the alternatives in turn: an integer 5 gives "5" and a
// Font gives "font(face,height)". Any other alternative gives "(empty)".
std::string describe(const ui::Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* f = std::get_if<ui::Font>(&v))
    return "font(" + f->face + "," + std::to_string(f->height) + ")";
  if (auto* bytes = std::get_if<ui::Bytes>(&v))
    return "bytes(" + std::to_string(bytes->size()) + ")";
  return "(empty)";
}

namespace {

// A handler that names a window or control its description does not have
// would reach nothing in the real program: the test fails where it happens.
void expect_described(std::string_view window, std::string_view control) {
  // ADD_FAILURE does not stop the test, so the operation still goes ahead after a bad name is
  // reported.
  const ui::WindowDesc* desc = ui::findWindowDescription(window);
  if (!desc) {
    ADD_FAILURE() << "no window named \"" << window << "\"";
    return;
  }
  // An empty control name checks only that the window exists.
  if (!control.empty() && !desc->find(control))
    ADD_FAILURE() << "window " << window << " has no control named \"" << control << "\"";
}

// A function-local static, so the reference handed to the base lasts for the whole program.
const ui::HandlerTable& noHandlers() {
  static const ui::HandlerTable none;
  return none;
}

// The (window, control name) key shared by listItems and statusParts.
std::pair<std::string, std::string> key(std::string_view window, const ui::ControlDesc& control) {
  return {std::string(window), std::string(control.name)};
}

// A null control maps to an empty name, so a window's own properties sit under control "".
std::string nameOf(const ui::ControlDesc* control) {
  return control ? std::string(control->name) : std::string();
}

}  // namespace

FakeWindowModel::FakeWindowModel() : FakeWindowModel(noHandlers()) {}

// The cast passes the backend base, already constructed because it is listed first, as the backend
// the rules will drive.
FakeWindowModel::FakeWindowModel(const ui::HandlerTable& handlers)
    : ui::ContractWindowModel(static_cast<ui::WindowBackend&>(*this), handlers) {}

// The calls are logged as made, whether or not the rules let them through.

bool FakeWindowModel::loadWindow(std::string_view window, bool modal) {
  expect_described(window, ui::kSelf);
  // Logged before the rules run, so a refused load still shows in the log.
  log.push_back("load " + std::string(window) + (modal ? " modal" : ""));
  // From its first load on, a window is open only while in openWindows.
  loads.try_emplace(std::string(window), 0);
  // From here the base decides, through instance() and create(), whether the window is made
  // afresh.
  return ContractWindowModel::loadWindow(window, modal);
}

ui::Value FakeWindowModel::read(std::string_view window, std::string_view control, ui::Property p) {
  expect_described(window, control);
  return ContractWindowModel::read(window, control, p);
}

void FakeWindowModel::write(std::string_view window, std::string_view control, ui::Property p,
                            const ui::Value& v) {
  expect_described(window, control);
  log.push_back("write " + std::string(window) + "/" + std::string(control) + " " +
                propertyName(p) + "=" + describe(v));
  ContractWindowModel::write(window, control, p, v);
}

void FakeWindowModel::setStatusText(std::string_view window, std::string_view statusBar, int part,
                                    std::string_view text) {
  expect_described(window, statusBar);
  log.push_back("status " + std::string(window) + "/" + std::string(statusBar) + " " +
                std::to_string(part) + " " + std::string(text));
  ContractWindowModel::setStatusText(window, statusBar, part, text);
}

int FakeWindowModel::messageBox(std::string_view text, ui::Buttons buttons) {
  log.push_back("messageBox " + std::string(text) +
                (buttons == ui::Buttons::OkCancel ? "|OkCancel" : ""));
  return ContractWindowModel::messageBox(text, buttons);
}

void FakeWindowModel::playSound(std::span<const std::uint8_t> clip) {
  log.emplace_back("sound");
  ContractWindowModel::playSound(clip);
}

void FakeWindowModel::addListItem(std::string_view window, std::string_view listBox,
                                  std::string_view text) {
  expect_described(window, listBox);
  log.push_back("addItem " + std::string(window) + "/" + std::string(listBox) + " " +
                std::string(text));
  ContractWindowModel::addListItem(window, listBox, text);
}

void FakeWindowModel::deleteListItem(std::string_view window, std::string_view listBox, int index) {
  expect_described(window, listBox);
  log.push_back("deleteItem " + std::string(window) + "/" + std::string(listBox) + " " +
                std::to_string(index));
  ContractWindowModel::deleteListItem(window, listBox, index);
}

ui::NativeHandle FakeWindowModel::nativeHandle(std::string_view window, std::string_view control) {
  expect_described(window, control);
  return ContractWindowModel::nativeHandle(window, control);
}

void FakeWindowModel::endProgram() {
  log.emplace_back("endProgram");
  ContractWindowModel::endProgram();
}

int FakeWindowModel::textHeight(std::string_view window, std::string_view canvas,
                                std::string_view text) {
  expect_described(window, canvas);
  return ContractWindowModel::textHeight(window, canvas, text);
}

// The backend: a map of properties and a set of open windows.

ui::Instance FakeWindowModel::instance(std::string_view window) {
  // Trace: a never-loaded window gives 1; a window loaded twice and still open gives 3; a loaded
  // window no longer in openWindows gives 0.
  auto loaded = loads.find(window);
  if (loaded == loads.end()) return 1;
  return openWindows.contains(window) ? static_cast<ui::Instance>(loaded->second) + 1 : 0;
}

ui::Instance FakeWindowModel::create(const ui::WindowDesc& desc, bool) {
  const std::string window(desc.name);
  openWindows.insert(window);
  // The count rises with each fresh creation, and returning made + 1 keeps this equal to what
  // instance() will report afterwards.
  const int made = ++loads[window];
  // Runs after the window is marked open, so a created handler run from here sees the window as
  // open.
  if (onCreate) onCreate(window);
  return static_cast<ui::Instance>(made) + 1;
}

ui::Value FakeWindowModel::readNative(std::string_view window, const ui::ControlDesc* control,
                                      ui::Property p) {
  // Items are not kept in props. They are joined with a newline after each one, so ["a","b"] reads
  // as "a\nb\n", and a list never appended to reads as Value{}.
  if (p == ui::Property::Items) {
    auto list = listItems.find({std::string(window), nameOf(control)});
    if (list == listItems.end()) return ui::Value{};
    std::string joined;
    for (const auto& item : list->second) joined += item + '\n';
    return joined;
  }
  // A property never written reads back as a default Value{}.
  auto it = props.find({std::string(window), nameOf(control), p});
  return it == props.end() ? ui::Value{} : it->second;
}

void FakeWindowModel::writeNative(std::string_view window, const ui::ControlDesc* control,
                                  ui::Property p, const ui::Value& v) {
  props[{std::string(window), nameOf(control), p}] = v;
}

void FakeWindowModel::setPartText(std::string_view window, const ui::ControlDesc& bar, int part,
                                  std::string_view text) {
  // Parts are kept by number, so writing the same part again replaces its text.
  statusParts[key(window, bar)][part] = std::string(text);
}

int FakeWindowModel::itemCount(std::string_view window, const ui::ControlDesc& list) {
  auto it = listItems.find(key(window, list));
  return it == listItems.end() ? 0 : static_cast<int>(it->second.size());
}

void FakeWindowModel::appendItem(std::string_view window, const ui::ControlDesc& list,
                                 std::string_view text) {
  listItems[key(window, list)].push_back(std::string(text));
}

// index is used as a 0-based offset into the stored items.
void FakeWindowModel::removeItem(std::string_view window, const ui::ControlDesc& list, int index) {
  auto& items = listItems[key(window, list)];
  items.erase(items.begin() + index);
}

// A never-loaded window gets 0x1234; each fresh load adds 0x10000, so every load gives a different
// handle.
ui::NativeHandle FakeWindowModel::handleOf(std::string_view window, const ui::ControlDesc*) {
  auto loaded = loads.find(window);
  if (loaded == loads.end()) return 0x1234;
  return 0x1234 + static_cast<ui::NativeHandle>(loaded->second) * 0x10000;
}

// The height is fixed by the test through textHeightValue; the text does not affect it.
int FakeWindowModel::extentHeight(std::string_view, const ui::ControlDesc&, std::string_view) {
  return textHeightValue;
}

int FakeWindowModel::showMessageBox(std::string_view text, ui::Buttons) {
  // Runs before the answer is taken, so a nested message box from this hook takes the next queued
  // answer.
  if (onMessageBox) onMessageBox(text);
  if (answers.empty()) return ui::kOk;
  int a = answers.front();
  answers.pop_front();
  return a;
}

// No sound is played; only the count rises.
void FakeWindowModel::startSound(std::span<const std::uint8_t>) {
  ++soundsPlayed;
}

// Throwing unwinds out of endProgram after its log line is written, so a test can catch
// ProgramEnded.
void FakeWindowModel::endProcess() {
  throw ProgramEnded();
}

std::vector<std::string> FakeWindowModel::messages() const {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind("messageBox ", 0) == 0) out.push_back(line.substr(11));
  return out;
}

std::vector<std::string> FakeWindowModel::logged(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace qinglan::testing
