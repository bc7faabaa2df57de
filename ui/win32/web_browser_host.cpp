/*
 * Hosts the system's web browser control inside a child window of its own. makeWebBrowser
 * registers the host class once, creates the host window and a reference-counted Site that is at
 * once client site, in-place site, frame and event sink, then creates the control, activates it in
 * place and connects the site to its DWebBrowserEvents2. The site keeps the status text from
 * events and answers new-window requests through a handler. The host window's procedure reaches
 * the site through the pointer kept in GWLP_USERDATA. The destructor takes all of this apart in a
 * fixed order.
 */
#include "ui/win32/web_browser_host.h"

// After windows.h and exdisp.h, which they build on.
#include <exdispid.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "base/log.h"
#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32 {
namespace {

// Used both to register the host class and to create each host window.
constexpr wchar_t kHostClass[] = L"QinglanBrowserHost";
// Posted to the host once a request for a new window has been answered: the
// events of one request (NewWindow2, then NewWindow3 where the system has it)
// all arrive before it.
constexpr UINT kRequestAnswered = WM_APP + 7;

std::wstring wide(std::string_view utf8) {
  return widen(utf8);
}

// SysStringLen gives the length stored with the BSTR, so embedded NULs are kept; a null BSTR,
// which COM treats as empty, gives an empty string.
std::string utf8(BSTR text) {
  return text ? narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
}

// Lets OwnedString free a BSTR with SysFreeString when it goes.
struct FreeString {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using OwnedString = Owned<BSTR, FreeString>;

// Another interface of `source`, empty when it has none.
template <typename Wanted, typename Source>
ComPtr<Wanted> query(Source* source, REFIID iid) {
  ComPtr<Wanted> wanted;
  // A null source or a failed query both come back empty, so callers only test the result.
  if (source && FAILED(source->QueryInterface(iid, wanted.put()))) wanted.reset();
  return wanted;
}

// Where the control reports its events, empty when it does not say.
ComPtr<IConnectionPoint> browserEvents(IWebBrowser2* browser) {
  ComPtr<IConnectionPoint> point;
  const auto points = query<IConnectionPointContainer>(browser, IID_IConnectionPointContainer);
  // A control without a connection point container gives an empty point without any lookup; a
  // failed lookup is reduced to empty as well.
  if (points && FAILED(points->FindConnectionPoint(
                    DIID_DWebBrowserEvents2, reinterpret_cast<IConnectionPoint**>(point.put()))))
    point.reset();
  return point;
}

}  // namespace

// The container: client site, in-place site and frame, and the event sink.
// Reference counted for the control, owned by the host, which cuts the link
// back to itself before it lets go.
class WebBrowserHost::Site final : public IOleClientSite,
                                   public IOleInPlaceSite,
                                   public IOleInPlaceFrame,
                                   public IDispatch {
 public:
  // The site starts with one reference, which the host's ComPtr adopts at creation.
  explicit Site(HWND host) : host_(host) {}

  // After this, GetWindow fails, CanInPlaceActivate answers S_FALSE, activate does nothing and no
  // answered message is posted.
  void forgetHost() { host_ = nullptr; }
  // Gives the control the focus, as a click into the page would.
  void activate() {
    if (!host_) return;
    // Queried afresh on each call; while browser is null the query comes back empty and nothing
    // happens.
    const auto object = query<IOleObject>(browser, IID_IOleObject);
    if (!object) return;
    RECT client{};
    GetClientRect(host_, &client);
    object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0, host_,
                   &client);
  }
  // Not a counted reference: set only once hosting has succeeded, and cleared first in the host's
  // destructor.
  IWebBrowser2* browser = nullptr;  // the host's, while it has one
  std::string statusText;
  // Returning false refuses the new window; with no handler every request is allowed.
  std::function<bool()> newWindowHandler;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IID_IUnknown always maps through IOleClientSite, so every query for it gives the same
    // pointer; DWebBrowserEvents2 is answered with IDispatch so the control's Advise finds the
    // sink.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
      *out = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    // Each pointer handed out carries its own reference, which the caller releases.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  // The count is read before the delete, so nothing touches the object after it is freed.
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  // The out pointer is nulled even on failure, so a caller never reads a leftover value.
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (for the in-place site and the frame alike)
  STDMETHODIMP GetWindow(HWND* out) override {
    // Fails once the host has been forgotten.
    if (!out) return E_POINTER;
    *out = host_;
    return host_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return host_ ? S_OK : S_FALSE; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    // The frame handed out is this site, with a reference added for the control to release. There
    // is no document window; position and clip are both the host's client area, and the frame
    // window is the host's top-level ancestor.
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *document = nullptr;
    RECT client{};
    if (host_) GetClientRect(host_, &client);
    *position = client;
    *clip = client;
    info->fMDIApp = FALSE;
    info->hwndFrame = host_ ? GetAncestor(host_, GA_ROOT) : nullptr;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, tools or borders.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  // No border space is ever granted for toolbars or frames around the control.
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE: the frame has no accelerators of its own, so the key stays with the control.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the control's events.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    // No type information, so events arrive only by DISPID through Invoke.
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    // Events without a parameter block are ignored.
    if (!params) return S_OK;
    // The arguments come last first.
    auto argument = [&](UINT fromFirst) -> VARIANT* {
      // rgvarg holds the arguments in reverse order: with cArgs 5, fromFirst 1 (Cancel) is
      // rgvarg[3] and fromFirst 4 (bstrUrl) is rgvarg[0]; an index past cArgs gives null.
      return fromFirst < params->cArgs ? &params->rgvarg[params->cArgs - 1 - fromFirst] : nullptr;
    };
    switch (id) {
      case DISPID_STATUSTEXTCHANGE:
        // Only a BSTR argument replaces the stored status text.
        if (VARIANT* text = argument(0); text && text->vt == VT_BSTR)
          statusText = utf8(text->bstrVal);
        break;
      case DISPID_NEWWINDOW2:  // (ppDisp, Cancel)
        // NewWindow2 carries no address, only the Cancel flag as its second argument.
        answerNewWindow(argument(1), nullptr);
        break;
      case DISPID_NEWWINDOW3:  // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
        answerNewWindow(argument(1), argument(4));
        break;
      default:
        break;
    }
    return S_OK;
  }

  // Clearing the answer lets the next request run the handler again.
  void requestAnswered() { answered_ = Answer::None; }

 protected:
  // Only Release() deletes it, on the last reference.
  ~Site() = default;

 private:
  enum class Answer { None, Open, Refuse };

  // One request for a new window may come as two events; the handler runs
  // once, on the first, and the second gets the same answer.
  void answerNewWindow(VARIANT* cancel, VARIANT* address) {
    // Only the first event of a request records the address, so NewWindow3's URL becomes the
    // status text.
    if (address && address->vt == VT_BSTR && address->bstrVal && answered_ == Answer::None)
      statusText = utf8(address->bstrVal);
    if (answered_ == Answer::None) {
      // A request is opened unless a handler is set and returns false.
      const bool open = !newWindowHandler || newWindowHandler();
      answered_ = open ? Answer::Open : Answer::Refuse;
      // The answer is cleared later by the posted message, not here, so the request's second
      // event, which arrives first, finds it still set.
      if (host_) PostMessageW(host_, kRequestAnswered, 0, 0);
    }
    // Cancel is written only when it is a by-reference VARIANT_BOOL; refusing sets it to
    // VARIANT_TRUE.
    if (cancel && cancel->vt == (VT_BYREF | VT_BOOL) && cancel->pboolVal)
      *cancel->pboolVal = answered_ == Answer::Refuse ? VARIANT_TRUE : VARIANT_FALSE;
  }

  HWND host_;
  // The creator's reference.
  ULONG references_ = 1;
  Answer answered_ = Answer::None;
};

namespace {

// Finds the site through GWLP_USERDATA, which the destructor zeroes, so messages arriving after
// that reach no site.
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRequestAnswered) {
    auto* site = reinterpret_cast<WebBrowserHost::Site*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (site) site->requestAnswered();
    return 0;
  }
  if (message == WM_SETFOCUS) {
    // Tab reached the browser: the focus goes on into the page.
    auto* site = reinterpret_cast<WebBrowserHost::Site*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Activating the control in the UI moves the focus on into the page.
    if (site) site->activate();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool registerHostClass() {
  // A function-local static is set up only once, so a failed registration is remembered and never
  // retried.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system color index plus one, as window classes take it for a background brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kHostClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

}  // namespace

WebBrowserHost::WebBrowserHost() = default;

std::unique_ptr<WebBrowserHost> makeWebBrowser(HWND parent, RECT rect, BrowserLog log,
                                               const CLSID* control) {
  // With no log given, failures go to the base log.
  if (!log) log = base::log_line;
  // Logs the step and its HRESULT as eight hex digits. The returned nullptr converts to an empty
  // host, so every failure yields no host.
  auto fail = [&](const char* step, HRESULT result) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "web browser control not available (%s failed, 0x%08lx): the pane stays empty",
                  step, static_cast<unsigned long>(result));
    log(line);
    return nullptr;
  };
  // GetLastError is turned into an HRESULT so the log line has one format.
  if (!registerHostClass()) return fail("RegisterClassExW", HRESULT_FROM_WIN32(GetLastError()));

  // Whatever fails below, the host's destructor lets go of what was made.
  std::unique_ptr<WebBrowserHost> host(new WebBrowserHost);
  // WS_CLIPCHILDREN keeps the host's own painting off the control's windows.
  host->host_.reset(CreateWindowExW(0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                    rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, parent, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
  if (!host->host_) return fail("CreateWindowExW", HRESULT_FROM_WIN32(GetLastError()));
  const HWND window = host->host_.get();
  // Adopts the site's initial reference, so the host holds exactly that one.
  host->site_ = ComPtr<WebBrowserHost::Site>(new WebBrowserHost::Site(window));
  IOleClientSite* const site = host->site_.get();
  // Stored as soon as the site exists, so hostProcedure can reach it for focus and answered
  // messages.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host->site_.get()));

  ComPtr<IOleObject> object;
  // The caller may choose the class to create; CLSID_WebBrowser is used otherwise.
  HRESULT result = CoCreateInstance(control ? *control : CLSID_WebBrowser, nullptr,
                                    CLSCTX_INPROC_SERVER, IID_IOleObject, object.put());
  if (FAILED(result)) return fail("CoCreateInstance", result);
  // The client site is set before in-place activation, which asks that site for its window and
  // context.
  result = object->SetClientSite(site);
  RECT client{};
  GetClientRect(window, &client);
  if (SUCCEEDED(result))
    result = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, window, &client);
  // Each step runs only if all before it succeeded, so result holds the first failure.
  if (SUCCEEDED(result)) result = object->QueryInterface(IID_IWebBrowser2, host->browser_.put());
  // On failure the control is closed and let go of the site here. The destructor then finds no
  // browser and destroys only the window and the site.
  if (FAILED(result)) {
    host->browser_.reset();
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    return fail("hosting the control", result);
  }
  // The site gets the browser only once hosting has fully succeeded.
  host->site_->browser = host->browser_.get();

  // Pages show no dialogs of their own (script errors and the like).
  host->browser_->put_Silent(VARIANT_TRUE);
  // If Advise fails the cookie is zeroed, so the destructor skips Unadvise; with no connection
  // point the cookie is left as it was.
  if (const auto point = browserEvents(host->browser_.get());
      point && FAILED(point->Advise(static_cast<IDispatch*>(host->site_.get()), &host->cookie_)))
    host->cookie_ = 0;
  return host;
}

BrowserFactory webBrowserFactory(BrowserLog log) {
  // The log is moved into the factory, and each call hosts the default control class.
  return [log = std::move(log)](HWND parent, RECT rect) -> std::unique_ptr<BrowserControl> {
    return makeWebBrowser(parent, rect, log);
  };
}

WebBrowserHost::~WebBrowserHost() {
  // In this order: the control lets go of the site before the window it
  // sits in goes, and the site, which the control may still hold, forgets
  // the host before the host's reference to it goes.
  if (site_) site_->browser = nullptr;
  if (browser_) {
    // Unadvise is called only with a nonzero cookie, and only if the connection point can still be
    // found.
    if (const auto point = cookie_ ? browserEvents(browser_.get()) : ComPtr<IConnectionPoint>())
      point->Unadvise(cookie_);
    // Navigation is stopped before the control is closed.
    browser_->Stop();
    if (const auto object = query<IOleObject>(browser_.get(), IID_IOleObject)) {
      object->Close(OLECLOSE_NOSAVE);
      object->SetClientSite(nullptr);
    }
    browser_.reset();
  }
  if (host_) {
    // The window's site pointer is cleared before the window is destroyed, so messages sent during
    // destruction find no site.
    SetWindowLongPtrW(host_.get(), GWLP_USERDATA, 0);
    host_.reset();
  }
  if (site_) {
    site_->forgetHost();
    // Dropping the handler destroys whatever it captured, even if the control still holds a
    // reference to the site.
    site_->newWindowHandler = nullptr;
    site_.reset();
  }
}

void WebBrowserHost::navigate(std::string_view address) {
  // The BSTR is freed when url goes; the flags, frame, post data and headers are all passed as
  // VT_EMPTY.
  const OwnedString url(SysAllocString(wide(address).c_str()));
  VARIANT empty;
  VariantInit(&empty);
  browser_->Navigate(url.get(), &empty, &empty, &empty, &empty);
}

std::string WebBrowserHost::address() const {
  BSTR location = nullptr;
  // A failed read gives an empty string; a BSTR that was returned is adopted, so it is freed.
  if (FAILED(browser_->get_LocationURL(&location))) return {};
  const OwnedString owned(location);
  return utf8(owned.get());
}

std::string WebBrowserHost::statusText() const {
  // The last status text an event gave, or the address of the last new-window request.
  return site_->statusText;
}

void WebBrowserHost::setNewWindowHandler(std::function<bool()> handler) {
  site_->newWindowHandler = std::move(handler);
}

void WebBrowserHost::resize(const RECT& rect) {
  // Moving the host does not resize the control, so its rectangles are then set to the host's new
  // client area.
  MoveWindow(host_.get(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
             TRUE);
  if (const auto inPlace = query<IOleInPlaceObject>(browser_.get(), IID_IOleInPlaceObject)) {
    RECT client{};
    GetClientRect(host_.get(), &client);
    inPlace->SetObjectRects(&client, &client);
  }
}

HWND WebBrowserHost::window() const {
  return host_.get();
}

bool WebBrowserHost::preTranslate(MSG& msg) {
  // Only keyboard messages for the host or one of its descendants are offered to the control. S_OK
  // means the control used the key, and true is returned only then.
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  if (msg.hwnd != host_.get() && !IsChild(host_.get(), msg.hwnd)) return false;
  const auto active = query<IOleInPlaceActiveObject>(browser_.get(), IID_IOleInPlaceActiveObject);
  return active && active->TranslateAccelerator(&msg) == S_OK;
}

IDispatch* WebBrowserHost::events() const {
  // Hands out the sink without adding a reference.
  return static_cast<IDispatch*>(site_.get());
}

}  // namespace qinglan::ui::win32
