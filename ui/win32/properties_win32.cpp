// Reading and writing the native properties of windows and controls. The
// window model's core has already checked the property against the kind and
// coerced the value; what is left is the native work.
// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "ui/win32/model_impl_win32.h"
#include "ui/win32/text_win32.h"

namespace qinglan::ui::win32 {

namespace {

bool isRectProperty(Property p) {
  return p == Property::Left || p == Property::Top || p == Property::Width || p == Property::Height;
}

ui::Value number(long long n) {
  return static_cast<std::int64_t>(n);
}

// Every item followed by a line feed, so an empty item still counts.
std::string listItems(HWND list) {
  std::string items;
  const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
    items += narrow(text) + "\n";
  }
  return items;
}

ui::Value readWindow(LiveWindow& window, Property p) {
  RECT outer{};
  GetWindowRect(window.hwnd, &outer);
  RECT client{};
  GetClientRect(window.hwnd, &client);
  // Width and height are the client size plus the layouts' frame, so that
  // what a handler reads and writes agrees with the descriptions whatever
  // frame the system draws.
  const LayoutFrame frame = layoutFrame(window.desc->border);
  switch (p) {
    case Property::Caption:
      return windowText(window.hwnd);
    case Property::Left:
      return number(toUnits(outer.left, window.dpi));
    case Property::Top:
      return number(toUnits(outer.top, window.dpi));
    case Property::Width:
      return number(toUnits(client.right, window.dpi) + 2 * frame.border);
    case Property::Height:
      return number(toUnits(client.bottom, window.dpi) + 2 * frame.border + frame.caption);
    default:
      return {};
  }
}

void writeWindow(Win32WindowModel::Impl& impl, LiveWindow& window, Property p, const ui::Value& v) {
  if (p == Property::Caption) {
    if (const auto* text = std::get_if<std::string>(&v))
      SetWindowTextW(window.hwnd, widen(*text).c_str());
    return;
  }
  const auto* n = std::get_if<std::int64_t>(&v);
  if (!n || !isRectProperty(p)) return;
  const auto value = static_cast<int>(*n);
  RECT outer{};
  GetWindowRect(window.hwnd, &outer);
  if (p == Property::Left || p == Property::Top) {
    const int x = p == Property::Left ? toPixels(value, window.dpi) : outer.left;
    const int y = p == Property::Top ? toPixels(value, window.dpi) : outer.top;
    SetWindowPos(window.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const ui::Value width = readWindow(window, Property::Width);
  const ui::Value height = readWindow(window, Property::Height);
  const int w = p == Property::Width ? value : static_cast<int>(std::get<std::int64_t>(width));
  const int h = p == Property::Height ? value : static_cast<int>(std::get<std::int64_t>(height));
  impl.setClientSize(window, impl.clientSizeFor(*window.desc, w, h));
}

// What a control waiting for its page reads: what was written to it, else
// its record's value; nothing for what only the native control knows.
ui::Value readHeld(const LiveControl& c, Property p) {
  const ControlDesc& d = *c.desc;
  switch (p) {
    case Property::Caption:
    case Property::Content:
      return c.heldText ? *c.heldText : narrow(widen(d.text));
    case Property::Checked:
      return c.heldChecked.value_or(d.checked);
    case Property::Position:
      return number(c.heldPosition.value_or(std::clamp(
          d.slider.position, d.slider.minimum, std::max(d.slider.minimum, d.slider.maximum))));
    default:
      return {};
  }
}

ui::Value readControl(LiveControl& c, Property p) {
  const ControlDesc& d = *c.desc;
  HWND h = c.hwnd;
  if (c.waiting)
    if (ui::Value held = readHeld(c, p); !std::holds_alternative<std::monostate>(held)) return held;
  switch (p) {
    case Property::Left:
      return number(c.rect.left);
    case Property::Top:
      return number(c.rect.top);
    case Property::Width:
      return number(c.rect.right - c.rect.left);
    case Property::Height:
      return number(c.rect.bottom - c.rect.top);
    case Property::Caption:
    case Property::Content:
      return h ? ui::Value(windowText(h)) : ui::Value{};
    case Property::Font:
      return c.font;
    case Property::Checked:
      return h ? ui::Value(SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) : ui::Value{};
    case Property::Picture:
      return c.picture;
    case Property::MousePointer:
      return c.pointer;
    case Property::Position:
      return h ? number(SendMessageW(h, TBM_GETPOS, 0, 0)) : ui::Value{};
    case Property::Interval:
      return number(c.intervalMs);
    case Property::Selection:
      if (d.kind == Kind::ListBox && h) {
        const auto index = SendMessageW(h, LB_GETCURSEL, 0, 0);
        return number(index == LB_ERR ? -1 : index);
      }
      if (d.kind == Kind::ComboBox && h) {
        const auto index = SendMessageW(h, CB_GETCURSEL, 0, 0);
        return number(index == CB_ERR ? -1 : index);
      }
      return {};
    case Property::Items:
      return h ? ui::Value(listItems(h)) : ui::Value{};
    case Property::Address:
      return c.browser ? ui::Value(c.browser->address()) : ui::Value{};
    case Property::StatusText:
      return c.browser ? ui::Value(c.browser->statusText()) : ui::Value{};
  }
  return {};
}

bool isDefaultPointer(const ui::Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

void writeText(LiveControl& c, Property p, const std::string& text) {
  const ControlDesc& d = *c.desc;
  if (p == Property::Address) {
    if (c.browser) c.browser->navigate(text);
    return;
  }
  if (c.waiting) {
    // Read back as the control would give it: UTF-8 that the W functions
    // carry (holdsWhileWaiting leaves line breaks and NULs to the control).
    c.heldText = narrow(widen(text));
    return;
  }
  if (!c.hwnd) return;
  const bool lineBreaks = d.kind == Kind::EditBox && d.multiLine;
  SetWindowTextW(c.hwnd, widen(lineBreaks ? withWindowsLineBreaks(text) : text).c_str());
  // Handlers that wait without dispatching still show what they wrote.
  UpdateWindow(c.hwnd);
}

void writeNumber(Win32WindowModel::Impl& impl, LiveWindow& window, LiveControl& c, Property p,
                 std::int64_t n64) {
  const ControlDesc& d = *c.desc;
  const auto n = static_cast<int>(n64);
  if (isRectProperty(p)) {
    switch (p) {
      case Property::Left:
        OffsetRect(&c.rect, n - c.rect.left, 0);
        break;
      case Property::Top:
        OffsetRect(&c.rect, 0, n - c.rect.top);
        break;
      case Property::Width:
        c.rect.right = c.rect.left + std::max(0, n);
        break;
      default:
        c.rect.bottom = c.rect.top + std::max(0, n);
        break;
    }
    // A container carries what it holds.
    impl.placeMoved(window, c, d.kind == Kind::GroupBox || d.kind == Kind::TabControl);
    return;
  }
  switch (p) {
    case Property::Position:
      if (c.waiting) c.heldPosition = n;  // clamped to the range already
      if (c.hwnd) {
        // Only the user's moves raise position changed.
        SendMessageW(c.hwnd, TBM_SETPOS, TRUE, n);
        c.sliderPosition = static_cast<int>(SendMessageW(c.hwnd, TBM_GETPOS, 0, 0));
      }
      break;
    case Property::Interval:
      impl.setTimer(window, c, n);
      break;
    case Property::Selection:
      // -1 clears the selection.
      if (c.hwnd)
        SendMessageW(c.hwnd, d.kind == Kind::ListBox ? LB_SETCURSEL : CB_SETCURSEL,
                     static_cast<WPARAM>(n), 0);
      break;
    default:
      break;
  }
}

void writeControl(Win32WindowModel::Impl& impl, LiveWindow& window, LiveControl& c, Property p,
                  const ui::Value& v) {
  if (const auto* text = std::get_if<std::string>(&v)) return writeText(c, p, *text);
  if (const auto* font = std::get_if<ui::Font>(&v)) {
    if (p == Property::Font) impl.setFont(c, *font, window.dpi);
    return;
  }
  if (const auto* bytes = std::get_if<ui::Bytes>(&v)) {
    if (p == Property::Picture) impl.setPicture(c, *bytes);
    if (p == Property::MousePointer) {
      // Zero bytes restore the arrow; unreadable bytes change nothing.
      HCURSOR cursor = nullptr;
      if (!isDefaultPointer(*bytes)) {
        cursor = iconFromFile(*bytes, true, GetSystemMetrics(SM_CXCURSOR));
        if (!cursor) return;
      }
      c.cursor.reset(cursor);
      c.arrow = cursor == nullptr;
      c.pointer = *bytes;
      POINT at{};
      GetCursorPos(&at);
      if (c.hwnd && WindowFromPoint(at) == c.hwnd)
        SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
    }
    return;
  }
  if (const auto* on = std::get_if<bool>(&v)) {
    // Only the user's changes raise clicked: BM_SETCHECK sends no notification.
    if (p == Property::Checked && c.waiting) c.heldChecked = *on;
    if (p == Property::Checked && c.hwnd) setChecked(c, *on);
    return;
  }
  if (const auto* n = std::get_if<std::int64_t>(&v)) writeNumber(impl, window, c, p, *n);
}

}  // namespace

bool holdsWhileWaiting(const LiveControl& control, Property p, const ui::Value* written) {
  const ControlDesc& d = *control.desc;
  switch (d.kind) {
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::WebBrowser:
    case Kind::StatusBar:
    case Kind::Canvas:
      return false;  // what they hold lives in the native control
    default:
      break;
  }
  if (p != Property::Caption && p != Property::Content) return true;
  // Line breaks and NULs are the control's to keep or cut.
  const auto* text = written ? std::get_if<std::string>(written) : nullptr;
  const std::string_view kept = text ? *text : control.heldText ? *control.heldText : d.text;
  return kept.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

ui::Value readNativeProperty(LiveWindow& window, LiveControl* control, Property p) {
  return control ? readControl(*control, p) : readWindow(window, p);
}

void writeNativeProperty(Win32WindowModel::Impl& impl, LiveWindow& window, LiveControl* control,
                         Property p, const ui::Value& v) {
  if (control)
    writeControl(impl, window, *control, p, v);
  else
    writeWindow(impl, window, p, v);
}

}  // namespace qinglan::ui::win32
