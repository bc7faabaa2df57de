// A Win32 window model on the test's thread with recording seams: message
// boxes are answered OK, ending the program throws. Handlers are bound per
// test through `handlers` before a window is loaded.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <commctrl.h>

#include "assets/assets.h"
#include "ui/descriptions.h"
#include "ui/handler_table.h"
#include "ui/win32/win32_window_model.h"

namespace qinglan::ui::win32::testing {

struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("program ended") {}
};

inline std::span<const std::uint8_t> testAsset(Asset asset) {
  switch (asset) {
    case Asset::CrosshairCursor:
      return assets::asset("crosshair.cur");
    case Asset::MainIcon:
      return assets::asset("icon48.png");
    case Asset::None:
      break;
  }
  return {};
}

// Shows one page of a tab control as a click on its tab does.
inline void showPage(HWND tab, int page) {
  SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
  SendMessageW(GetParent(tab), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
}

class ModelTest : public ::testing::Test {
 protected:
  ModelTest() { model = std::make_unique<Win32WindowModel>(handlers, testAsset, seams()); }

  Seams seams(bool makePagesWhenIdle = true) {
    return Seams{[this](std::string_view text, Buttons) {
                   boxes.emplace_back(text);
                   return kOk;
                 },
                 [] { throw ProgramEnded(); }, makePagesWhenIdle};
  }

  HWND open(std::string_view window) {
    EXPECT_TRUE(model->loadWindow(window, false));
    model->dispatchPending();
    return model->window(window);
  }

  // The control's window, the pages it lies on shown first as clicks on
  // their tabs show them: a page's controls are made when it is first shown.
  HWND shown(std::string_view window, std::string_view control) {
    const WindowDesc* desc = findWindowDescription(window);
    const ControlDesc* record = desc ? desc->find(control) : nullptr;
    std::vector<const ControlDesc*> path;  // the control and its containers, outermost last
    for (std::size_t depth = 0; record && depth <= desc->controls.size(); ++depth) {
      path.push_back(record);
      record = record->parent.empty() ? nullptr : desc->find(record->parent);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const ControlDesc* parent = (*it)->parent.empty() ? nullptr : desc->find((*it)->parent);
      if (parent && parent->kind == Kind::TabControl)
        showPage(model->control(window, parent->name), (*it)->page);
    }
    return model->control(window, control);
  }

  // Dispatches messages until `done` holds or the time is up.
  bool pumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      model->dispatchPending();
    }
    return true;
  }

  void pumpFor(std::chrono::milliseconds time) {
    pumpUntil([] { return false; }, time);
  }

  // Tab (Shift-Tab when `shift`) pressed on the focused control and handled
  // as the main loop handles it; returns where the focus went.
  HWND pressTab(bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    model->dispatchPending();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return GetFocus();
  }

  HandlerTable handlers;
  std::vector<std::string> boxes;
  std::unique_ptr<Win32WindowModel> model;
};

}  // namespace qinglan::ui::win32::testing
