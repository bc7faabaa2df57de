// qinglan.exe binding a window of another program: the crosshair picks a
// window that this test process owns, a click on the bind box runs the whole
// sequence, and the window notes every move, hide, show, activation, key and
// title change that reaches it, on one timeline with the box's captions.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_startup.h"
#include "base/win32/utf16.h"
#include "tests/windows/program_process.h"
#include "tests/windows/thread_window.h"

namespace {

using namespace std::chrono_literals;
using qinglan::base::win32::to_utf8;
using qinglan::base::win32::to_wide;
using Clock = std::chrono::steady_clock;
using qinglan::testing::wait_for;
using Lines = std::vector<std::string>;

constexpr wchar_t kBoxCaption[] = L"绑定游戏并开启辅助功能";
constexpr wchar_t kPickerHint[] = L"请拖动十字光标到游戏窗口处绑定游戏窗口";
constexpr char kConfirm[] =
    "请确定您当前已经进入游戏并且获取了游戏句柄，否则辅助将不能生效！如果是请点击确定！";
constexpr char kGameTitle[] = "辅助功能设置【辅助启动失败!请检查驱动是否存在!】";
// The picked title lands in 标签2; this one makes the click end with the
// message about the web client's handle, so the test sees when the click's
// handler has finished.
constexpr wchar_t kTargetTitle[] = L"辅助启动网页端";
constexpr char kWebHandleMissing[] = "获取网页端句柄失败！未能识别到网页端句柄！请重新获取！";

// What happened, in the order it happened, from the target window's thread
// and from the test's thread that watches the bind box.
class Timeline {
 public:
  void note(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  Lines lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  Lines lines_;
};

std::string joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// The first of `expected` that does not come after the ones before it in
// `lines` (other lines may lie between); nothing when all of them do.
std::optional<std::string> first_out_of_order(const Lines& lines, const Lines& expected) {
  auto at = lines.begin();
  for (const auto& wanted : expected) {
    at = std::find(at, lines.end(), wanted);
    if (at == lines.end()) return wanted;
    ++at;
  }
  return std::nullopt;
}

// The key messages of the lines from `from` on.
Lines keys_after(const Lines& lines, const std::string& from) {
  Lines keys;
  auto at = std::find(lines.begin(), lines.end(), from);
  for (; at != lines.end(); ++at)
    if (at->starts_with("down ") || at->starts_with("up ") || at->starts_with("char "))
      keys.push_back(*at);
  return keys;
}

std::wstring text_of(HWND window) {
  // Another process's window: the system answers from the title it keeps,
  // without a message, so this works while that program sleeps.
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

std::wstring class_of(HWND window) {
  wchar_t buffer[64] = {};
  GetClassNameW(window, buffer, 64);
  return buffer;
}

// --- The target: a top-level window on a thread of its own ----------------

constexpr wchar_t kTargetClass[] = L"qinglan_bind_target";

LRESULT CALLBACK target_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* timeline = reinterpret_cast<Timeline*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (timeline) {
    switch (message) {
      case WM_WINDOWPOSCHANGED: {
        const auto& pos = *reinterpret_cast<const WINDOWPOS*>(l);
        if (!(pos.flags & SWP_NOMOVE))
          timeline->note("move " + std::to_string(pos.x) + "," + std::to_string(pos.y));
        if (pos.flags & SWP_HIDEWINDOW) timeline->note("hide");
        if (pos.flags & SWP_SHOWWINDOW) timeline->note("show");
        break;
      }
      case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE) timeline->note("activate");
        break;
      case WM_KEYDOWN:
      case WM_KEYUP:
        timeline->note((message == WM_KEYDOWN ? "down " : "up ") + std::string(1, char(w)));
        return 0;
      case WM_CHAR:
        timeline->note("char " + std::string(1, char(w)));
        return 0;
      case WM_SETTEXT:
        timeline->note("title " + to_utf8(reinterpret_cast<const wchar_t*>(l)));
        break;
    }
  }
  return DefWindowProcW(window, message, w, l);
}

class TargetWindow : public qinglan::testing::ThreadWindow {
 public:
  TargetWindow(RECT rect, Timeline& timeline)
      : ThreadWindow([rect, &timeline] {
          WNDCLASSW wc{};
          wc.lpfnWndProc = &target_procedure;
          wc.hInstance = GetModuleHandleW(nullptr);
          wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
          wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
          wc.lpszClassName = kTargetClass;
          RegisterClassW(&wc);
          HWND window =
              CreateWindowExW(0, kTargetClass, kTargetTitle, WS_OVERLAPPEDWINDOW, rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
          SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&timeline));
          ShowWindow(window, SW_SHOWNORMAL);
          UpdateWindow(window);
          return window;
        }) {}
};

// --- The program -------------------------------------------------------------

// qinglan.exe from its start to its end; ended by force if it does not close.
class RunningProgram {
 public:
  RunningProgram() : process_(QINGLAN_PROGRAM) { main_ = process_.waitForMainWindow(60s); }
  // After a pick 主窗口's caption holds the handle, so it is closed by its
  // handle rather than found by its caption.
  ~RunningProgram() {
    if (IsWindow(main_)) PostMessageW(main_, WM_CLOSE, 0, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  HWND main_window() const { return main_; }

  // A child of 主窗口 that `match` accepts.
  template <typename Match>
  HWND control(Match match) const {
    struct Search {
      Match& match;
      HWND found = nullptr;
    } search{match};
    EnumChildWindows(
        main_,
        [](HWND window, LPARAM l) CALLBACK -> BOOL {
          auto& s = *reinterpret_cast<Search*>(l);
          if (!s.match(window)) return TRUE;
          s.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // A message box of the program ("信息：") other than `seen`, waited for.
  HWND message_box(HWND seen, std::chrono::milliseconds limit) const {
    HWND box = nullptr;
    wait_for(
        [&] {
          box = process_.topLevel([&](HWND w) {
            return w != seen && class_of(w) == L"#32770" && text_of(w) == L"信息：";
          });
          return box != nullptr;
        },
        limit);
    return box;
  }

 private:
  qinglan::testing::ProgramProcess process_;
  HWND main_ = nullptr;
};

// The message of a message box: its longest static text.
std::string message_of(HWND box) {
  std::wstring longest;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    std::wstring text = text_of(child);
    if (class_of(child) == L"Static" && text.size() > longest.size()) longest = text;
  }
  return to_utf8(longest);
}

void press_ok(HWND box) {
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

void release_keys(std::initializer_list<WORD> keys) {
  for (WORD vk : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
  }
}

// Which window is in the foreground and which has the keyboard focus there,
// e.g. "foreground target", "foreground QinglanWindow 青岚辅助… focus Button 正在绑定…":
// where keys go that are injected at that moment.
std::string foreground_line(HWND target) {
  auto name = [&](HWND w) {
    if (w == target) return std::string("target");
    std::wstring text = text_of(w).substr(0, 6);
    return to_utf8(class_of(w)) + " " + to_utf8(text) + "…";
  };
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(0, &info) || !info.hwndActive) return "foreground none";
  std::string line = "foreground " + name(info.hwndActive);
  if (info.hwndFocus != info.hwndActive)
    line += " focus " + (info.hwndFocus ? name(info.hwndFocus) : "none");
  return line;
}

TEST(ProgramBind, TheBindBoxRunsTheSequenceOnAWindowPickedWithTheCrosshair) {
  RunningProgram program;
  ASSERT_NE(program.main_window(), nullptr) << "no window captioned 青岚辅助 appeared";
  const HWND picture = program.control([](HWND w) {
    // The one picture box of 主窗口: a static control that draws itself.
    return class_of(w) == L"Static" &&
           (GetWindowLongPtrW(w, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW;
  });
  const HWND label = program.control([](HWND w) { return text_of(w) == kPickerHint; });
  const HWND box =
      program.control([](HWND w) { return class_of(w) == L"Button" && text_of(w) == kBoxCaption; });
  ASSERT_TRUE(picture && label && box) << "the crosshair, 标签2 or 选择框16 is missing";
  // Start-up ends by writing the caption with the version; a pick before
  // that, while a fetch of start-up keeps events dispatched, is overwritten.
  const std::wstring started = to_wide("青岚辅助" + std::string(qinglan::app::kVersionText));
  ASSERT_TRUE(wait_for([&] { return text_of(program.main_window()).starts_with(started); }, 60s))
      << "start-up did not end; the caption is " << to_utf8(text_of(program.main_window()));

  Timeline timeline;
  TargetWindow target({620, 420, 1020, 720}, timeline);
  SetWindowPos(target.window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The drag: pressed on the crosshair, released over the target. The press
  // captures the mouse, so the release comes to the crosshair wherever the
  // pointer is; posting both to it is what the capture would deliver.
  RECT rect{};
  GetWindowRect(target.window(), &rect);
  ASSERT_TRUE(SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  PostMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 16));
  PostMessageW(picture, WM_LBUTTONUP, 0, MAKELPARAM(16, 16));
  const std::wstring handle =
      std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(target.window())));
  // The program may stay busy for many seconds after that caption (seen on
  // the first start in a fresh Wine prefix): the posted drag waits for it.
  EXPECT_TRUE(wait_for([&] { return text_of(program.main_window()) == handle; }, 60s))
      << "主窗口's caption is " << to_utf8(text_of(program.main_window())) << ", not the handle "
      << to_utf8(handle);
  // 标签2 follows the caption, with the title asked of the target's thread.
  EXPECT_TRUE(wait_for([&] { return text_of(label) == kTargetTitle; }, 10s))
      << "标签2 shows " << to_utf8(text_of(label));

  PostMessageW(box, BM_CLICK, 0, 0);
  const HWND confirm = program.message_box(nullptr, 10s);
  ASSERT_NE(confirm, nullptr) << "no confirmation box";
  EXPECT_EQ(message_of(confirm), kConfirm);
  press_ok(confirm);

  // The box counts down on its caption and returns to it at the end; the
  // click ends with the message that 标签2's title brings.
  const auto counting = Clock::now();
  std::wstring caption = text_of(box);
  std::string foreground;
  HWND last = nullptr;
  wait_for(
      [&] {
        if (std::wstring now = text_of(box); now != caption) {
          caption = now;
          timeline.note("box " + to_utf8(now));
        }
        if (std::string now = foreground_line(target.window()); now != foreground)
          timeline.note(foreground = now);
        last = program.message_box(confirm, 0ms);
        return last != nullptr;
      },
      40s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - counting);
  release_keys({'C', 'B', 'Z'});  // B and Z stay held by the sequence
  ASSERT_NE(last, nullptr) << "the click did not end with a message; the timeline:\n"
                           << joined(timeline.lines());
  EXPECT_EQ(message_of(last), kWebHandleMissing);
  press_ok(last);

  const Lines lines = timeline.lines();
  const std::string counted = "box 正在绑定游戏窗口，1";
  const Lines orders[] = {
      {"box 正在绑定游戏窗口，3", "box 正在绑定游戏窗口，2", counted, "move 0,0", "hide", "show",
       "hide", "show", "down C", std::string("title ") + kGameTitle, "box " + to_utf8(kBoxCaption)},
      // Restoring a window activates it: active again before the keys come.
      {counted, "hide", "activate", "down C"},
  };
  for (const Lines& order : orders)
    EXPECT_EQ(first_out_of_order(lines, order), std::nullopt)
        << "missing or out of order; the timeline (" << took.count() << " ms):\n"
        << joined(lines);
  EXPECT_EQ(
      keys_after(lines, counted),
      (Lines{"down C", "char c", "down B", "char b", "down Z", "char z", "down C", "char c", "up C",
             "down K", "char k", "up K", "down Z", "char z", "up Z", "down X", "char x", "up X"}))
      << joined(lines);

  GetWindowRect(target.window(), &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 400) << "the size stays";
  EXPECT_TRUE(IsWindowVisible(target.window()));
  EXPECT_EQ(to_utf8(text_of(target.window())), kGameTitle);
  EXPECT_EQ(text_of(program.main_window()), handle) << "the pick stays in 主窗口's caption";
  EXPECT_EQ(text_of(box), kBoxCaption);
  DWORD_PTR checked = 0;
  SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 10'000, &checked);
  EXPECT_EQ(checked, static_cast<DWORD_PTR>(BST_CHECKED)) << "the box stays ticked";
}

}  // namespace
