// The system's web-browser control in its container: hosting in a child of
// the parent, navigation and sizing through the control's interfaces, the
// answer to a page's request for a new window and the status text, fired
// through the event sink as the control fires them; and a control that
// cannot be made. Wine renders no page here, so nothing checks the pixels.
#include "ui/win32/web_browser_host.h"

#include <windows.h>
// After windows.h, which they build on.
#include <exdispid.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32 {
namespace {

class WebBrowserHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    parent_ = CreateWindowExW(0, L"STATIC", L"browser parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    OleUninitialize();
  }

  std::unique_ptr<WebBrowserHost> make(RECT rect = {8, 24, 208, 124}) {
    return makeWebBrowser(parent_, rect,
                          [this](std::string_view line) { log_.emplace_back(line); });
  }

  void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  HWND parent_ = nullptr;
  std::vector<std::string> log_;
};

// Fires one event at the sink the way the control does: arguments last first.
void fire(IDispatch* sink, DISPID id, std::vector<VARIANT> firstToLast) {
  std::vector<VARIANT> reversed(firstToLast.rbegin(), firstToLast.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
               nullptr);
}

VARIANT text(BSTR value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = value;
  return v;
}

VARIANT by_ref_bool(VARIANT_BOOL* value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BOOL;
  v.pboolVal = value;
  return v;
}

VARIANT new_window_slot(IDispatch** value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_DISPATCH;
  v.ppdispVal = value;
  return v;
}

VARIANT number(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A request for a new window as the control makes it: NewWindow2, then
// NewWindow3 with the address, within one call of the control. Nothing more
// is dispatched in between, so both belong to one request.
struct Request {
  bool cancelled2 = false;
  bool cancelled3 = false;
};

Request ask_for_new_window(IDispatch* sink, const wchar_t* address, bool withNewWindow2) {
  Request request;
  IDispatch* newWindow = nullptr;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  if (withNewWindow2) {
    fire(sink, DISPID_NEWWINDOW2, {new_window_slot(&newWindow), by_ref_bool(&cancel)});
    request.cancelled2 = cancel == VARIANT_TRUE;
  }
  cancel = VARIANT_FALSE;
  BSTR url = SysAllocString(address);
  BSTR context = SysAllocString(L"http://page.test/");
  fire(sink, DISPID_NEWWINDOW3,
       {new_window_slot(&newWindow), by_ref_bool(&cancel), number(0), text(context), text(url)});
  SysFreeString(url);
  SysFreeString(context);
  request.cancelled3 = cancel == VARIANT_TRUE;
  return request;
}

TEST_F(WebBrowserHostTest, TheControlLivesInAChildOfTheParentAndFollowsItsSize) {
  auto browser = make();
  ASSERT_NE(browser, nullptr) << (log_.empty() ? "" : log_.front());
  EXPECT_TRUE(log_.empty());
  ASSERT_NE(browser->window(), nullptr);
  EXPECT_EQ(GetParent(browser->window()), parent_);

  browser->resize({4, 72, 304, 272});
  RECT client{};
  GetClientRect(browser->window(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  POINT topLeft{0, 0};
  MapWindowPoints(browser->window(), parent_, &topLeft, 1);
  EXPECT_EQ(topLeft.x, 4);
  EXPECT_EQ(topLeft.y, 72);
}

// Addresses on 127.0.0.1 only: Wine's control looks names up before its
// navigation call returns, and a name that no server answers for costs
// seconds there.
TEST_F(WebBrowserHostTest, NavigationCallsReturnAndTheControlStaysUsable) {
  auto browser = make();
  ASSERT_NE(browser, nullptr);
  for (const char* address : {"about:blank", "http://127.0.0.1:9/unreachable", "不是地址"}) {
    SCOPED_TRACE(address);
    browser->navigate(address);
    pump();
  }
  EXPECT_NO_THROW((void)browser->address());  // answers without a page having loaded
  browser->resize({0, 0, 50, 50});
  EXPECT_TRUE(IsWindow(browser->window()));
}

TEST_F(WebBrowserHostTest, StatusTextIsTheLastTheControlReported) {
  auto browser = make();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->statusText(), "");
  for (const wchar_t* reported : {L"http://a.test/链接", L"", L"完成"}) {
    BSTR value = SysAllocString(reported);
    fire(browser->events(), DISPID_STATUSTEXTCHANGE, {text(value)});
    SysFreeString(value);
    EXPECT_EQ(browser->statusText(), narrow(reported));
  }
}

TEST_F(WebBrowserHostTest, ANewWindowIsAnsweredByTheHandlerOncePerRequest) {
  struct Case {
    const char* what;
    bool hasHandler;
    bool handlerAnswer;
    bool withNewWindow2;
    bool cancelled;
  };
  const Case cases[] = {
      {"refused, both events", true, false, true, true},
      {"refused, NewWindow3 only", true, false, false, true},
      {"allowed", true, true, true, false},
      {"no handler", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto browser = make();
    ASSERT_NE(browser, nullptr);
    std::vector<std::string> seen;  // the status text at each call of the handler
    if (c.hasHandler)
      browser->setNewWindowHandler([&, answer = c.handlerAnswer, raw = browser.get()] {
        seen.push_back(raw->statusText());
        return answer;
      });
    const Request request =
        ask_for_new_window(browser->events(), L"http://a.test/新页", c.withNewWindow2);
    EXPECT_EQ(request.cancelled3, c.cancelled);
    if (c.withNewWindow2) {
      EXPECT_EQ(request.cancelled2, c.cancelled);
    }
    if (c.hasHandler) {
      // Where NewWindow2 comes first the handler sees the status text the
      // control last reported; with NewWindow3 alone, the address asked for.
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen.front(), c.withNewWindow2 ? "" : "http://a.test/新页");
    }
    // The next request is a request of its own.
    pump();
    seen.clear();
    ask_for_new_window(browser->events(), L"http://b.test/", false);
    if (c.hasHandler) {
      EXPECT_EQ(seen, std::vector<std::string>{"http://b.test/"});
    }
  }
}

TEST_F(WebBrowserHostTest, TheRefusingHandlerNavigatesInPlaceToTheStatusText) {
  auto browser = make();
  ASSERT_NE(browser, nullptr);
  std::vector<std::string> navigatedTo;
  auto* raw = browser.get();
  browser->setNewWindowHandler([&] {
    navigatedTo.push_back(raw->statusText());
    raw->navigate(raw->statusText());  // what the shared handler does
    return false;
  });
  const Request request = ask_for_new_window(browser->events(), L"http://127.0.0.1:9/新页", false);
  EXPECT_TRUE(request.cancelled3);
  EXPECT_EQ(navigatedTo, std::vector<std::string>{"http://127.0.0.1:9/新页"});
}

TEST_F(WebBrowserHostTest, AControlThatCannotBeMadeLeavesNothingAndOneLogLine) {
  const CLSID nothing = CLSID_NULL;
  auto browser = makeWebBrowser(
      parent_, {0, 0, 100, 100}, [this](std::string_view line) { log_.emplace_back(line); },
      &nothing);
  EXPECT_EQ(browser, nullptr);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_.front().find("web browser"), std::string::npos);
  // The factory gives the window model nothing, and the model an empty pane.
  EXPECT_EQ(GetWindow(parent_, GW_CHILD), nullptr);
}

}  // namespace
}  // namespace qinglan::ui::win32
