// A skin's look on native controls. Grounds and text colours go out through
// the windows' erase and the controls' colour messages, which every control
// asks its parent for when it paints; push buttons and tabs, whose faces no
// colour message reaches, are drawn by their window. A control's own colour from its
// description stays in force over the look. The look's brushes live as long
// as the look and go when another replaces it.
// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "base/win32/colour.h"
#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

namespace {

using base::win32::colorref;
using base::win32::rgb_of;

bool isField(Kind kind) {
  return kind == Kind::EditBox || kind == Kind::ListBox || kind == Kind::ComboBox;
}

Rgb blend(Rgb from, Rgb to, int step, int steps) {
  auto channel = [&](int shift) {
    const int a = static_cast<int>((from >> shift) & 0xFF);
    const int b = static_cast<int>((to >> shift) & 0xFF);
    return static_cast<Rgb>(a + (b - a) * step / std::max(1, steps)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

void Win32WindowModel::Impl::setLook(const Look& look) {
  // Nothing holds a brush beyond the colour message that handed it out, so
  // the previous look's go when this is done.
  std::map<Rgb, OwnedBrush> previous = std::move(lookBrushes_);
  lookBrushes_.clear();
  look_ = look;
  for (Rgb colour : {look.window, look.page, look.field})
    if (!lookBrushes_.contains(colour))
      lookBrushes_[colour].reset(CreateSolidBrush(colorref(colour)));
  for (auto& [name, window] : windows_) {
    showLook(*window);
    RedrawWindow(window->hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  }
}

void Win32WindowModel::Impl::showLook(LiveWindow& window) {
  if (!look_) return;
  for (auto& [name, control] : window.controls) {
    control.strip.reset();  // a canvas's label drawn in the old colours
    showLook(control);
  }
}

void Win32WindowModel::Impl::showLook(LiveControl& control) {
  if (!look_ || !control.hwnd || control.browser) return;
  if (control.desc->kind == Kind::PushButton) {
    const LONG_PTR style = GetWindowLongPtrW(control.hwnd, GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
      SendMessageW(control.hwnd, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
  } else if (control.desc->kind == Kind::TabControl) {
    // The tab control keeps drawing the tabs' edges; their insides are
    // the window's.
    const LONG_PTR style = GetWindowLongPtrW(control.hwnd, GWL_STYLE);
    if (!(style & TCS_OWNERDRAWFIXED)) {
      SetWindowLongPtrW(control.hwnd, GWL_STYLE, style | TCS_OWNERDRAWFIXED);
      SetWindowPos(control.hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  } else if (control.desc->kind == Kind::StatusBar) {
    SendMessageW(control.hwnd, SB_SETBKCOLOR, 0, static_cast<LPARAM>(colorref(look_->page)));
  }
}

Win32WindowModel::Impl::Ground Win32WindowModel::Impl::ground(LiveWindow& window,
                                                              const ControlDesc& desc) {
  if (desc.backColor) return {*desc.backColor, brush(*desc.backColor)};
  if (!look_) {
    const int system = isField(desc.kind) ? COLOR_WINDOW : COLOR_BTNFACE;
    return {rgb_of(GetSysColor(system)), GetSysColorBrush(system)};
  }
  if (isField(desc.kind)) return {look_->field, lookBrushes_.at(look_->field).get()};
  return groundBeneath(window, desc);
}

Win32WindowModel::Impl::Ground Win32WindowModel::Impl::groundBeneath(LiveWindow& window,
                                                                     const ControlDesc& desc) {
  // A container's own colour, a tab page, or else the window.
  std::optional<Ground> ground;
  window.forEachContainer(desc, [&](const LiveControl& container, const ControlDesc&) {
    if (const auto& colour = container.desc->backColor)
      ground = Ground{*colour, brush(*colour)};
    else if (container.desc->kind == Kind::TabControl && look_)
      ground = Ground{look_->page, lookBrushes_.at(look_->page).get()};
    return !ground;
  });
  if (ground) return *ground;
  if (!look_) return {rgb_of(GetSysColor(COLOR_BTNFACE)), GetSysColorBrush(COLOR_BTNFACE)};
  return {look_->window, lookBrushes_.at(look_->window).get()};
}

LRESULT Win32WindowModel::Impl::lookColours(LiveWindow& window, LiveControl& control, HDC dc) {
  const ControlDesc& d = *control.desc;
  Rgb text = look_->text;
  if (control.hwnd && !IsWindowEnabled(control.hwnd))
    text = look_->mutedText;
  else if (d.kind == Kind::GroupBox)
    text = look_->caption;
  SetTextColor(dc, colorref(text));
  const Ground g = ground(window, d);
  SetBkColor(dc, colorref(g.colour));
  return reinterpret_cast<LRESULT>(g.brush);
}

void Win32WindowModel::Impl::drawButton(LiveWindow& window, LiveControl& control,
                                        const DRAWITEMSTRUCT& item) {
  const Look& look = *look_;
  const ControlDesc& d = *control.desc;
  HDC dc = item.hDC;
  const RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool lit = control.hover && !pressed && !disabled;
  // The corners outside the rounded border show what the button lies on.
  FillRect(dc, &r, groundBeneath(window, d).brush);
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SelectObject(dc, GetStockObject(DC_PEN));
  // The face: the description's colour, or shaded from top to bottom.
  const int height = r.bottom - r.top;
  for (int y = 1; y < height - 1; ++y) {
    Rgb face = look.buttonPressed;
    if (d.backColor)
      face = *d.backColor;
    else if (disabled)
      face = look.page;
    else if (lit)
      face = blend(look.field, look.buttonPressed, y - 1, height - 3);
    else if (!pressed)
      face = blend(look.buttonTop, look.buttonBottom, y - 1, height - 3);
    SetDCBrushColor(dc, colorref(face));
    const RECT row{r.left + 1, r.top + y, r.right - 1, r.top + y + 1};
    FillRect(dc, &row, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetDCPenColor(dc, colorref(disabled         ? look.mutedText
                             : focused || lit ? look.focus
                                              : look.buttonBorder));
  RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
  const int length = GetWindowTextLengthW(control.hwnd);
  std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(control.hwnd, caption.data(), length + 1);
  caption.resize(static_cast<std::size_t>(length));
  if (control.hfont) SelectObject(dc, control.hfont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colorref(d.textColor ? *d.textColor : disabled ? look.mutedText : look.text));
  RECT text = r;
  if (pressed) OffsetRect(&text, 0, 1);
  DrawTextW(dc, caption.c_str(), length, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RestoreDC(dc, saved);
}

void Win32WindowModel::Impl::drawTab(LiveWindow& window, LiveControl& tab,
                                     const DRAWITEMSTRUCT& item) {
  const Look& look = *look_;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // Selected, the tab is part of its page; the others lie on what the tab
  // control lies on.
  const Ground ground = selected ? Ground{look.page, lookBrushes_.at(look.page).get()}
                                 : groundBeneath(window, *tab.desc);
  FillRect(dc, &item.rcItem, ground.brush);
  const int saved = SaveDC(dc);
  if (selected) {
    SetDCBrushColor(dc, colorref(look.focus));
    const RECT edge{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.top + 2};
    FillRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }
  wchar_t text[128] = {};
  TCITEMW record{};
  record.mask = TCIF_TEXT;
  record.pszText = text;
  record.cchTextMax = static_cast<int>(std::size(text));
  SendMessageW(tab.hwnd, TCM_GETITEMW, item.itemID, reinterpret_cast<LPARAM>(&record));
  if (tab.hfont) SelectObject(dc, tab.hfont);
  SetBkMode(dc, TRANSPARENT);
  const Rgb colour = tab.desc->textColor          ? *tab.desc->textColor
                     : !IsWindowEnabled(tab.hwnd) ? look.mutedText
                     : selected                   ? look.text
                                                  : look.caption;
  SetTextColor(dc, colorref(colour));
  RECT area = item.rcItem;
  DrawTextW(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
}

void Win32WindowModel::Impl::fillPage(LiveControl& tab) {
  if (!look_ || !tab.hwnd) return;
  RECT page{};
  GetClientRect(tab.hwnd, &page);
  SendMessageW(tab.hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  // The controls on the page are siblings above the tab control: its own
  // drawing leaves them out.
  HDC dc = GetDC(tab.hwnd);
  FillRect(dc, &page, lookBrushes_.at(look_->page).get());
  ReleaseDC(tab.hwnd, dc);
}

}  // namespace qinglan::ui::win32
