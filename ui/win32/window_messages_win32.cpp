// What a window of the model does with its messages: commands and
// notifications become events, colours and cursors follow the descriptions
// and the look, and a closing window leaves the open ones.
// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include "base/win32/colour.h"
#include "ui/timer_batch.h"
#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

namespace {

using base::win32::colorref;

// Link labels with no text colour of their own are drawn in the first colour, or in the second
// while control->hover is set.
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
constexpr COLORREF kLinkHoverColour = RGB(255, 0, 0);

// Any pointer the switch doesn't match keeps the arrow. A hyperlink label that asks for the plain
// arrow gets the hand instead.
HCURSOR standardCursor(const ControlDesc& d) {
  const wchar_t* shape = IDC_ARROW;
  switch (d.pointer) {
    case Pointer::Hand:
      shape = IDC_HAND;
      break;
    case Pointer::SizeAll:
      shape = IDC_SIZEALL;
      break;
    case Pointer::Unavailable:
      shape = IDC_NO;
      break;
    case Pointer::ArrowWait:
      shape = IDC_APPSTARTING;
      break;
    case Pointer::Arrow:
      if (d.kind == Kind::HyperlinkLabel) shape = IDC_HAND;
      break;
  }
  return LoadCursorW(nullptr, shape);
}

}  // namespace

// A case that breaks ends in DefWindowProcW at the bottom. A case that returns has handled the
// message itself.
LRESULT Win32WindowModel::Impl::windowMessage(LiveWindow& window, UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = window.hwnd;
  switch (msg) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wp);
      const UINT code = HIWORD(wp);
      // lParam 0 means a menu or accelerator command, not a control, so such commands never reach
      // the control lookup.
      if (lp == 0) {
        // Esc, as the dialog keys report it, closes the window like its close button.
        if (id == IDCANCEL && window.desc->escCloses) PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
      }
      LiveControl* control = window.findById(id);
      // Only clicks on known controls are handled here. Other notifications go to the default
      // procedure.
      if (!control || code != BN_CLICKED) break;
      const ControlDesc& d = *control->desc;
      // The checks are set by hand, so exactly the clicked button ends up checked among created
      // radio buttons with its parent and page. Buttons without a window are skipped.
      if (d.kind == Kind::RadioButton) {
        // Radio buttons of one container form a group.
        for (auto& [name, other] : window.controls)
          if (other.desc->kind == Kind::RadioButton && other.hwnd &&
              other.desc->parent == d.parent && other.desc->page == d.page)
            setChecked(other, &other == control);
      }
      // Radio buttons raise no Clicked event, but they still return 0.
      if (d.kind == Kind::PushButton || d.kind == Kind::CheckBox) fire(d.events, Event::Clicked);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      // The tab control that sent the message is passed on, and the message still reaches
      // DefWindowProcW.
      if (header->code == TCN_SELCHANGE) updateVisibility(window, header->hwndFrom);
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The window's own scroll bars send lParam 0 and are left to the default procedure.
      LiveControl* control = lp ? window.findByHwnd(reinterpret_cast<HWND>(lp)) : nullptr;
      if (!control || control->desc->kind != Kind::Slider) break;
      const auto position = static_cast<int>(SendMessageW(control->hwnd, TBM_GETPOS, 0, 0));
      // The position is read back and compared with the cached one, so notifications that don't
      // move the slider fire nothing. For example, a drag from 5 to 7 followed by a release at 7
      // fires once for 7.
      if (position == control->sliderPosition) return 0;
      control->sliderPosition = position;
      fire(control->desc->events, Event::PositionChanged);
      return 0;
    }
    case WM_TIMER: {
      // The timer is killed only when makeSomeWaiting returns false with no nested wait running.
      // During a nested wait it keeps ticking without calling it.
      if (wp == kMakeWaitingTimer) {
        if (nestedWaits_ == 0 && !makeSomeWaiting(window)) KillTimer(hwnd, kMakeWaitingTimer);
        return 0;
      }
      // Other timer ids are control ids. A tick runs only for a Timer control with a positive
      // interval.
      LiveControl* control = window.findById(static_cast<UINT>(wp));
      if (control && control->desc->kind == Kind::Timer && control->intervalMs > 0)
        runTicks(window, *control);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      // lParam is the child asking for colours, and wParam is its device context.
      const auto child = reinterpret_cast<HWND>(lp);
      LiveControl* control = window.findByHwnd(child);
      // A combo box's edit box and drop-down list ask for the combo box.
      if (!control && child) control = window.findByHwnd(GetParent(child));
      if (!control) break;
      const ControlDesc& d = *control->desc;
      const bool link = d.kind == Kind::HyperlinkLabel;
      // When there is nothing to change, DefWindowProcW supplies the usual colours.
      if (!d.textColor && !d.backColor && !link && !look_) break;
      auto dc = reinterpret_cast<HDC>(wp);
      LRESULT answer = 0;
      // A non-zero brush from lookColours beats the description's background. The text colour
      // below is set before that return, so it still applies.
      if (look_) answer = lookColours(window, *control, dc);
      if (d.textColor)
        SetTextColor(dc, colorref(*d.textColor));
      else if (link)
        SetTextColor(dc, control->hover ? kLinkHoverColour : kLinkColour);
      if (answer) return answer;
      if (d.backColor) {
        SetBkColor(dc, colorref(*d.backColor));
        return reinterpret_cast<LRESULT>(brush(*d.backColor));
      }
      // Edit and list boxes fall back to the window colour, while static controls and buttons fall
      // back to the button face.
      const int system =
          msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE;
      SetBkColor(dc, GetSysColor(system));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(system));
    }
    case WM_ERASEBKGND: {
      if (!look_) break;
      RECT area{};
      GetClientRect(hwnd, &area);
      // Returning 1 tells Windows the background is already erased.
      FillRect(reinterpret_cast<HDC>(wp), &area, lookBrushes_.at(look_->window).get());
      return 1;
    }
    case WM_SETCURSOR: {
      LiveControl* control = window.findByHwnd(reinterpret_cast<HWND>(wp));
      // Only the client area of a known control is handled. Borders and unknown children keep the
      // default cursor.
      if (!control || LOWORD(lp) != HTCLIENT) break;
      HCURSOR cursor = control->cursor.get();
      // The control's own cursor comes first, then the arrow if control->arrow is set, then the
      // cursor for the description.
      if (!cursor)
        cursor = control->arrow ? LoadCursorW(nullptr, IDC_ARROW) : standardCursor(*control->desc);
      SetCursor(cursor);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      LiveControl* control = window.findByHwnd(item->hwndItem);
      if (!control) break;
      // Owner-drawn push buttons and tabs are painted only when a look is set, but TRUE is
      // returned either way.
      if (item->CtlType == ODT_BUTTON && control->desc->kind == Kind::PushButton) {
        if (look_) drawButton(window, *control, *item);
        return TRUE;
      }
      if (item->CtlType == ODT_TAB && control->desc->kind == Kind::TabControl) {
        if (look_) drawTab(window, *control, *item);
        return TRUE;
      }
      // Every other owner-drawn control is filled with its ground brush. Any image is then drawn
      // at its own size in the top-left corner.
      FillRect(item->hDC, &item->rcItem, ground(window, *control->desc).brush);
      if (control->image)
        DrawIconEx(item->hDC, 0, 0, control->image.get(), 0, 0, 0, nullptr, DI_NORMAL);
      return TRUE;
    }
    case WM_SIZE: {
      // A minimised window reports a zero size, so skipping it keeps window.client at the last
      // real size.
      if (wp == SIZE_MINIMIZED) break;
      dockStatusBars(window);
      const SIZE client{LOWORD(lp), HIWORD(lp)};
      // window.client is always updated. SizeChanged fires only on a real change and only when
      // reportSizes is set.
      const bool changed = client.cx != window.client.cx || client.cy != window.client.cy;
      window.client = client;
      if (changed && window.reportSizes) fire(window.desc->events, Event::SizeChanged);
      return 0;
    }
    case WM_ACTIVATE: {
      // The focus comes back to the control that had it, as in a dialog.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) window.focus = focus;
        break;
      }
      // The saved control gets the focus back only if it still exists as a visible, enabled child.
      // Otherwise the default handling chooses.
      if (window.focus && IsWindow(window.focus) && IsChild(hwnd, window.focus) &&
          IsWindowVisible(window.focus) && IsWindowEnabled(window.focus)) {
        SetFocus(window.focus);
        return 0;
      }
      break;
    }
    case WM_DPICHANGED:
      // HIWORD of wParam is the new vertical DPI, and lParam is the suggested window rectangle.
      changeDpi(window, HIWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_CLOSE:
      // There is no confirmation, so a close posted by Esc destroys the window too.
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: {
      // From here on the window counts as closed: no tick reaches it and its
      // controls read as empty. Browsers go while their windows still exist.
      for (auto& [name, control] : window.controls) {
        control.timer.stop();
        control.browser.reset();
      }
      // The entry is removed only if it still points at this window. Moving it to closing_ keeps
      // the object alive for the messages still to come.
      auto it = windows_.find(window.desc->name);
      if (it != windows_.end() && it->second.get() == &window) {
        closing_.push_back(std::move(it->second));
        windows_.erase(it);
        // lastWindowClosed_ runs when the last entry leaves windows_.
        if (windows_.empty() && lastWindowClosed_) lastWindowClosed_();
      }
      return 0;
    }
    // On the last message the handles held by the controls and the window are released. Clearing
    // GWLP_USERDATA stops later messages from reaching this object.
    case WM_NCDESTROY: {
      for (auto& [name, control] : window.controls) {
        control.cursor.reset();
        control.image.reset();
      }
      window.icon.reset();
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      // The default handling runs before windowGone, so window is still valid while it finishes.
      const LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
      windowGone(hwnd);
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace qinglan::ui::win32
