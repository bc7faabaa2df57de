// The contract's cases on the Win32 backend, under Wine. A browser record
// gets a pane that commits every navigation at once: the system's browser is
// not what these cases try.
#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "tests/support/contract_subject.h"
#include "ui/win32/text_win32.h"
#include "ui/win32/win32_window_model.h"

namespace qinglan::testing {

namespace {

class CommittingBrowser : public ui::win32::BrowserControl {
 public:
  CommittingBrowser(HWND parent, RECT rect)
      : pane_(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {}
  void navigate(std::string_view address) override { address_ = address; }
  std::string address() const override { return address_; }
  std::string statusText() const override { return {}; }
  void setNewWindowHandler(std::function<bool()>) override {}
  void resize(const RECT& rect) override {
    MoveWindow(pane_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
  HWND window() const override { return pane_; }

 private:
  HWND pane_;  // a child of the model's window, which destroys it
  std::string address_;
};

class Win32Subject : public ContractSubject {
 public:
  explicit Win32Subject(const ui::HandlerTable& handlers)
      : model_(
            handlers, [](ui::Asset) { return std::span<const std::uint8_t>(); },
            ui::win32::Seams{[](std::string_view, ui::Buttons) { return ui::kOk; }, {}}, {},
            [](HWND parent, RECT rect) -> std::unique_ptr<ui::win32::BrowserControl> {
              return std::make_unique<CommittingBrowser>(parent, rect);
            }) {}
  ui::WindowModel& model() override { return model_; }
  void close(std::string_view window) override {
    if (HWND hwnd = model_.window(window)) SendMessageW(hwnd, WM_CLOSE, 0, 0);
  }
  ~Win32Subject() override {
    if (timer_) KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  // The window does not exist yet: a thread timer closes it once it does.
  void closeFromLoop(std::string_view window) override {
    pendingClose_ = std::string(window);
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 10, &Win32Subject::closePending);
  }
  std::string partText(std::string_view window, std::string_view bar, int part) override {
    HWND hwnd = model_.control(window, bar);
    if (!hwnd) return {};
    const auto length = LOWORD(SendMessageW(hwnd, SB_GETTEXTLENGTHW, part, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(hwnd, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return ui::win32::narrow(text);
  }

 private:
  static void CALLBACK closePending(HWND, UINT, UINT_PTR, DWORD) {
    Win32Subject* self = current_;
    if (!self || !self->model_.window(self->pendingClose_)) return;
    KillTimer(nullptr, std::exchange(self->timer_, 0));
    self->close(self->pendingClose_);
  }

  static inline Win32Subject* current_ = nullptr;
  ui::win32::Win32WindowModel model_;
  std::string pendingClose_;
  UINT_PTR timer_ = 0;
};

}  // namespace

std::unique_ptr<ContractSubject> makeContractSubject(const ui::HandlerTable& handlers) {
  return std::make_unique<Win32Subject>(handlers);
}

}  // namespace qinglan::testing
