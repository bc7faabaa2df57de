// The contract's cases on the recording fake that handler tests use.
#include "tests/support/contract_subject.h"
#include "tests/support/fake_window_model.h"

namespace qinglan::testing {

namespace {

// Runs the contract cases against FakeWindowModel: a close only erases the window's name from the
// fake's openWindows, and partText reads the fake's recorded statusParts, so no widget is ever
// built.
class FakeSubject : public ContractSubject {
 public:
  explicit FakeSubject(const ui::HandlerTable& handlers) : fake_(handlers) {}
  ui::WindowModel& model() override { return fake_; }
  void close(std::string_view window) override { fake_.openWindows.erase(std::string(window)); }
  void closeFromLoop(std::string_view window) override {
    // The close is not done here but installed as the fake's onModal callback, which ignores its
    // string_view argument and closes only when the fake calls it; the name is copied because the
    // caller's view may not outlive the callback.
    fake_.onModal = [this, name = std::string(window)](std::string_view) { close(name); };
  }
  // Looks up the (window, bar) pair and then the part index; a missing bar and a missing part both
  // give an empty string.
  std::string partText(std::string_view window, std::string_view bar, int part) override {
    auto parts = fake_.statusParts.find({std::string(window), std::string(bar)});
    if (parts == fake_.statusParts.end()) return {};
    auto text = parts->second.find(part);
    return text == parts->second.end() ? std::string() : text->second;
  }

 private:
  FakeWindowModel fake_;
};

}  // namespace

std::unique_ptr<ContractSubject> makeContractSubject(const ui::HandlerTable& handlers) {
  return std::make_unique<FakeSubject>(handlers);
}

}  // namespace qinglan::testing
