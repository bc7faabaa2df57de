/*
 * Draws a canvas and its label as one picture, so the label can slide across it without flicker.
 * CanvasStrip pre-renders a bitmap holding the canvas ground, then the label, then ground again.
 * show copies a canvas-wide slice of it, starting at an offset derived from the label's left.
 * paintCanvas rebuilds the strip only when its look changes. It serves the WM_PAINT of both the
 * canvas and the label, the label with an origin shifted by its row. Moves go through
 * frameForMoves, which limits redraws to one per kFrameMs with a late-frame timer, except when a
 * batch of ticks ends.
 */
#include "ui/win32/canvas_banner_win32.h"

#include <algorithm>
#include <iterator>

#include <commctrl.h>

#include "ui/win32/live_window_win32.h"
#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

namespace {

int width(const RECT& r) {
  return r.right - r.left;
}

int height(const RECT& r) {
  return r.bottom - r.top;
}

// Asks the top-level window for the brush it gives a static control, as the control's own painting
// would. A null brush leaves the caller to choose.
HBRUSH groundFor(HWND control, HDC dc) {
  return reinterpret_cast<HBRUSH>(SendMessageW(GetAncestor(control, GA_ROOT), WM_CTLCOLORSTATIC,
                                               reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(control)));
}

// The text the window keeps, read without a message: this is read for every
// frame.
std::wstring keptText(HWND hwnd) {
  // Longer text is cut at 4096 characters. A negative count gives an empty string.
  wchar_t text[4096] = {};  // far past what a banner shows
  const int n = InternalGetWindowText(hwnd, text, static_cast<int>(std::size(text)));
  return std::wstring(text, static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

CanvasStrip::CanvasStrip(HDC canvasDc, HWND canvas, HWND label, StripLook look, bool wraps)
    : look_(std::move(look)) {
  const int canvasWidth = look_.canvasWidth;
  const int labelWidth = std::max(0, look_.labelWidth);
  // Ground the width of the canvas, then the label, then ground again. That covers every label
  // offset from fully right to fully left.
  RECT all{0, 0, 2 * canvasWidth + labelWidth, look_.canvasHeight};
  dc_ = CreateCompatibleDC(canvasDc);
  // At least one pixel each way, so an empty canvas still gets a bitmap.
  bitmap_ =
      CreateCompatibleBitmap(canvasDc, std::max<int>(1, all.right), std::max<int>(1, all.bottom));
  // Kept so the destructor can deselect the bitmap before deleting it.
  previous_ = SelectObject(dc_, bitmap_);
  if (HBRUSH ground = groundFor(canvas, dc_))
    FillRect(dc_, &all, ground);
  else
    FillRect(dc_, &all, GetSysColorBrush(COLOR_BTNFACE));
  // Without a label, the strip is ground only.
  if (!look_.hasLabel) return;
  RECT place{canvasWidth, look_.labelTop, canvasWidth + labelWidth,
             look_.labelTop + look_.labelHeight};
  const HGDIOBJ oldFont =
      SelectObject(dc_, look_.font ? look_.font : GetStockObject(DEFAULT_GUI_FONT));
  // As a static control draws itself: its window's colours, its ground filled.
  if (HBRUSH ground = groundFor(label, dc_)) FillRect(dc_, &place, ground);
  // Wraps only for an SS_LEFT label, as that static style does.
  const UINT format = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : 0);
  DrawTextW(dc_, look_.text.c_str(), -1, &place, format);
  SelectObject(dc_, oldFont);
}

// Deselects first: a bitmap still selected into a DC can't be deleted.
CanvasStrip::~CanvasStrip() {
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void CanvasStrip::show(HDC target, int labelLeft, POINT origin) const {
  const int canvasWidth = look_.canvasWidth;
  const int labelWidth = look_.hasLabel ? std::max(0, look_.labelWidth) : 0;
  // The label at `labelLeft` is the strip seen from canvasWidth - labelLeft;
  // out of sight either way, from the ground at 0.
  const int source =
      labelLeft >= canvasWidth || labelLeft <= -labelWidth ? 0 : canvasWidth - labelLeft;
  BitBlt(target, origin.x, origin.y, canvasWidth, look_.canvasHeight, dc_, source, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------

LiveControl* Win32WindowModel::Impl::drawingCanvas(LiveWindow& window, const LiveControl& label) {
  const ControlDesc& d = *label.desc;
  // Only a label whose parent is a canvas with a window gets this drawing.
  if (d.kind != Kind::Label || d.parent.empty()) return nullptr;
  LiveControl* parent = window.find(d.parent);
  return parent && parent->desc->kind == Kind::Canvas && parent->hwnd ? parent : nullptr;
}

LiveControl* Win32WindowModel::Impl::canvasLabel(LiveWindow& window, const LiveControl& canvas) {
  // Takes the first live label of the canvas. Only that one is drawn into the strip.
  for (auto& [name, control] : window.controls)
    if (control.hwnd && control.desc->parent == canvas.desc->name &&
        control.desc->kind == Kind::Label)
      return &control;
  return nullptr;
}

void Win32WindowModel::Impl::placeCanvasLabel(LiveWindow& window, LiveControl& label,
                                              LiveControl& canvas) {
  RECT area{};
  GetClientRect(canvas.hwnd, &area);
  // In pixels: the layout's units scaled to the window's DPI, the canvas's
  // width as it is.
  const RECT row{0, toPixels(label.rect.top, window.dpi), area.right,
                 toPixels(label.rect.bottom, window.dpi)};
  // The window moves only when its row changed.
  if (!EqualRect(&row, &label.row)) {
    label.row = row;
    SetWindowPos(label.hwnd, nullptr, row.left, row.top, width(row), height(row),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  frameForMoves(window, canvas);
}

void Win32WindowModel::Impl::frameForMoves(LiveWindow& window, LiveControl& canvas) {
  // The end of a batch of ticks is at least a frame after the last one
  // (timer_batch.h); other moves may come faster than a screen shows them,
  // and the last of those waits.
  const ULONGLONG since = GetTickCount64() - canvas.lastFrame;
  // Example: a move 5 ms after the last frame, outside a batch end, sets the timer for kFrameMs -
  // 5 ms instead of drawing.
  if (!endingBatch_ && since < kFrameMs) {
    // Only one late frame is pending at a time. Further moves before it fires just wait for it.
    if (!canvas.frameWaiting)
      SetTimer(canvas.hwnd, kLateFrameTimer, static_cast<UINT>(kFrameMs - since), nullptr);
    canvas.frameWaiting = true;
    return;
  }
  showCanvasFrame(window, canvas);
}

void Win32WindowModel::Impl::showCanvasFrame(LiveWindow& window, LiveControl& canvas) {
  canvas.lastFrame = GetTickCount64();
  // Whatever triggered this frame, the pending late timer is no longer needed.
  if (canvas.frameWaiting) KillTimer(canvas.hwnd, kLateFrameTimer);
  canvas.frameWaiting = false;
  // The frame time is still recorded, so a hidden canvas keeps its pacing.
  if (!IsWindowVisible(canvas.hwnd)) return;
  // Drawn straight onto the canvas outside WM_PAINT, so the move shows without waiting for
  // invalidation.
  HDC dc = GetDC(canvas.hwnd);  // its own, kept: no trip to the server for it
  paintCanvas(window, canvas, dc, {0, 0});
  ReleaseDC(canvas.hwnd, dc);
}

void Win32WindowModel::Impl::paintCanvas(LiveWindow& window, LiveControl& canvas, HDC dc,
                                         POINT origin) {
  LiveControl* label = canvasLabel(window, canvas);
  // A hidden label is treated as absent, so only ground is drawn.
  if (label && !IsWindowVisible(label->hwnd)) label = nullptr;
  StripLook look;
  RECT area{};
  GetClientRect(canvas.hwnd, &area);
  look.canvasWidth = area.right;
  look.canvasHeight = area.bottom;
  if (label) {
    look.hasLabel = true;
    look.labelTop = toPixels(label->rect.top, window.dpi);
    look.labelWidth = toPixels(width(label->rect), window.dpi);
    look.labelHeight = toPixels(height(label->rect), window.dpi);
    look.text = keptText(label->hwnd);
    look.font = label->hfont;
  }
  // The strip is cached per look. The size, label place, text or font changing rebuilds it, and
  // otherwise it is only copied again.
  if (!canvas.strip || !(canvas.strip->look() == look)) {
    const bool wraps =
        label && (GetWindowLongPtrW(label->hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
    canvas.strip = std::make_shared<CanvasStrip>(dc, canvas.hwnd, label ? label->hwnd : nullptr,
                                                 std::move(look), wraps);
  }
  // With no label, the offset is 0, which shows ground because the label width is 0.
  canvas.strip->show(dc, label ? toPixels(label->rect.left, window.dpi) : 0, origin);
}

LRESULT Win32WindowModel::Impl::canvasMessage(LiveWindow& window, LiveControl& canvas, UINT msg,
                                              WPARAM wp, LPARAM lp) {
  // The late frame that frameForMoves scheduled.
  if (msg == WM_TIMER && wp == kLateFrameTimer) {
    showCanvasFrame(window, canvas);
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT paint{};
    BeginPaint(canvas.hwnd, &paint);
    paintCanvas(window, canvas, paint.hdc, {0, 0});
    EndPaint(canvas.hwnd, &paint);
    return 0;
  }
  // Skipping the erase avoids a flash of background under the strip.
  if (msg == WM_ERASEBKGND) return 1;  // the strip covers all of it
  if (msg == WM_SIZE) {
    // The label's row spans the canvas.
    canvas.strip.reset();
    if (LiveControl* label = canvasLabel(window, canvas)) placeCanvasLabel(window, *label, canvas);
  }
  // WM_SIZE falls through to the default handling after the canvas's own work.
  return DefWindowProcW(canvas.hwnd, msg, wp, lp);
}

std::optional<LRESULT> Win32WindowModel::Impl::canvasLabelMessage(LiveWindow& window,
                                                                  LiveControl& label, UINT msg,
                                                                  WPARAM wp, LPARAM lp) {
  LiveControl* canvas = drawingCanvas(window, label);
  if (!canvas) return std::nullopt;
  // The strip is in canvas coordinates. Shifting by the row's corner lands its label part on the
  // label's own client area.
  const POINT origin{-label.row.left, -label.row.top};
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(label.hwnd, &paint);
      paintCanvas(window, *canvas, paint.hdc, origin);
      EndPaint(label.hwnd, &paint);
      return 0;
    }
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_ENABLE: {
      // A static control draws itself at once on these, bypassing WM_PAINT:
      // the canvas's picture of it goes back over that.
      const LRESULT result = callBaseProc(label, label.hwnd, msg, wp, lp);
      if (IsWindowVisible(label.hwnd)) {
        HDC dc = GetDC(label.hwnd);
        paintCanvas(window, *canvas, dc, origin);
        ReleaseDC(label.hwnd, dc);
      }
      return result;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace qinglan::ui::win32
