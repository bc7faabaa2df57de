// The contract's cases on the Qt backend, headless.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "tests/support/contract_subject.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/qt_window_model.h"
#include "ui/qt/text.h"

namespace qinglan::testing {

namespace {

class QtSubject : public ContractSubject {
 public:
  // Every asset loads as an empty span, and the seam answers kOk whatever text and buttons it is
  // given, so a headless run never waits on a user.
  explicit QtSubject(const ui::HandlerTable& handlers)
      : model_(
            handlers, [](ui::Asset) { return std::span<const std::uint8_t>(); },
            ui::qt::Seams{[](std::string_view, ui::Buttons) { return ui::kOk; }, {}}) {}
  ui::WindowModel& model() override { return model_; }
  void close(std::string_view window) override {
    // window() gives null for a window that is not open, so closing it again does nothing.
    if (QWidget* open = model_.window(window)) open->close();
  }
  void closeFromLoop(std::string_view window) override {
    // A zero-delay single shot runs the close from the event loop once control returns there, not
    // inside the caller; the name is copied because the view may dangle by then.
    QTimer::singleShot(0, [this, name = std::string(window)] { close(name); });
  }
  std::string partText(std::string_view window, std::string_view bar, int part) override {
    // qobject_cast gives null both for a missing control and for one that is not a StatusBar;
    // either way the answer is an empty string, as with the fake.
    auto* widget = qobject_cast<ui::qt::StatusBar*>(model_.control(window, bar));
    return widget ? ui::qt::toUtf8(widget->partText(part)) : std::string();
  }

 private:
  ui::qt::QtWindowModel model_;
};

}  // namespace

std::unique_ptr<ContractSubject> makeContractSubject(const ui::HandlerTable& handlers) {
  return std::make_unique<QtSubject>(handlers);
}

}  // namespace qinglan::testing
