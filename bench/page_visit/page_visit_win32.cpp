// How long a click on a tab of 主窗口 keeps the user waiting, in the program
// as qinglan.exe puts it together (its manifest, skin and handlers; no text
// server answers): for every page, from the tab's selection changing until
// the page is drawn, the first visit (when its controls are made) and a
// later one. Prints the time until the program's start returned, when the
// first click came and the last control before it was made (from the
// window's showing), and one line a page.
// The Windows build makes it (bench/page_visit/wine_page_visit.exe); run it
// under Wine on an X display, as scripts/windows-test.sh runs the tests.
//
// Usage: wine_page_visit.exe [--settle MS] [--start-only]
// MS: how long after the window showed the first click comes (default 0: the
// user clicks as soon as the program's start returns); --start-only: ends
// once the window has shown.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "app/composition.h"
#include "ui/descriptions.h"
#include "ui/win32/text_win32.h"

namespace {

using qinglan::ui::ControlDesc;
using qinglan::ui::Kind;

double now_ms() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER t{};
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

// A page of a tab control, and the page of the outer tab control it lies on.
struct Visit {
  const ControlDesc* tab;
  int page;
  const ControlDesc* outer;  // null: the tab control lies on the window
  int outerPage;
};

std::vector<Visit> every_page(const qinglan::ui::WindowDesc& desc) {
  std::vector<Visit> visits;
  for (const ControlDesc& c : desc.controls) {
    if (c.kind != Kind::TabControl) continue;
    const ControlDesc* outer = desc.find(c.parent);
    for (int page = 0; page < static_cast<int>(c.pages.size()); ++page)
      if (page != c.currentPage)
        visits.push_back(
            {&c, page, outer && outer->kind == Kind::TabControl ? outer : nullptr, c.page});
  }
  return visits;
}

// As a click on a tab: the selection moves and the window is told.
void select(HWND tab, int page) {
  SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
  SendMessageW(GetParent(tab), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
}

// When the window was activated (shown) and when the last child window was
// made, seen by a hook on this thread: the pages made in idle time also
// during the start's own waits (its handler's fetches dispatch messages).
double shownAt = -1;
double lastChildMadeAt = -1;

LRESULT CALLBACK watch_windows(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE && shownAt < 0) shownAt = now_ms();
  if (code == HCBT_CREATEWND) {
    const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lp);
    if (create->lpcs->style & WS_CHILD) lastChildMadeAt = now_ms();
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void pump_for(qinglan::app::Program& program, double ms) {
  const double end = now_ms() + ms;
  while (now_ms() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    program.model().dispatchPending();
  }
}

// Every page of 主窗口 visited twice, the first and the second visit timed.
// False when a tab control has no window.
bool visit_every_page(qinglan::app::Program& program) {
  const auto& desc = qinglan::ui::mainWindowDescription();
  auto& model = program.model();
  HWND main = model.window(desc.name);
  if (!main) return false;
  const std::vector<Visit> visits = every_page(desc);
  std::vector<double> first(visits.size());
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < visits.size(); ++i) {
      const Visit& v = visits[i];
      // The outer page first, not timed: the visit is of the inner page.
      if (v.outer) {
        select(model.control(desc.name, v.outer->name), v.outerPage);
        RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      }
      HWND tab = model.control(desc.name, v.tab->name);
      if (!tab) return false;
      const double start = now_ms();
      select(tab, v.page);
      RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      GdiFlush();
      const double took = now_ms() - start;
      if (round == 0)
        first[i] = took;
      else
        std::printf("%s page %d %s: first visit %.1f ms, again %.1f ms\n",
                    std::string(v.tab->name).c_str(), v.page,
                    std::string(v.tab->pages[static_cast<std::size_t>(v.page)]).c_str(), first[i],
                    took);
      select(tab, v.tab->currentPage);
      if (v.outer) select(model.control(desc.name, v.outer->name), v.outer->currentPage);
      RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double settle = 0;
  bool startOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--settle" && i + 1 < argc)
      settle = std::wcstod(argv[++i], nullptr);
    else if (std::wstring(argv[i]) == L"--start-only")
      startOnly = true;
  }
  if (FAILED(OleInitialize(nullptr))) return 1;
  bool visited = true;
  HHOOK hook = SetWindowsHookExW(WH_CBT, watch_windows, nullptr, GetCurrentThreadId());
  {
    qinglan::app::Environment environment;
    environment.textServer = "http://127.0.0.1:9";  // nothing listens: every text is empty
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    environment.optionsFile = qinglan::ui::win32::narrow(
        std::wstring(temp) + L"qinglan-page-visit-" + std::to_wstring(GetCurrentProcessId()) +
        L".ini");  // not there: the records' values
    environment.seams.messageBox = [](std::string_view, qinglan::ui::Buttons) {
      return qinglan::ui::kOk;
    };
    const double started = now_ms();
    qinglan::app::Program program(environment);
    program.start();
    std::printf("start returned after %.1f ms\n", now_ms() - started);
    if (!startOnly) {
      pump_for(program, shownAt >= 0 ? shownAt + settle - now_ms() : settle);
      // Read before the clicks make controls of their own.
      if (shownAt >= 0)
        std::printf(
            "first click %.0f ms after the window showed, the last control before it made "
            "%.0f ms after\n",
            now_ms() - shownAt, lastChildMadeAt - shownAt);
      visited = visit_every_page(program);
    }
    std::fflush(stdout);
  }
  if (hook) UnhookWindowsHookEx(hook);
  OleUninitialize();
  return visited ? 0 : 1;
}
