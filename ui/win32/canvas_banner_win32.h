// The banner's pixels on Win32. A label on a canvas (the scrolling
// announcement) is drawn by its canvas: a child window moved on every tick
// costs the window system about twenty round trips and a repaint each time.
// Instead the canvas keeps a strip drawn once — its ground, the label one
// canvas width in, the ground again — and shows a frame as one blit of the
// window of that strip where the label is, at most once per kFrameMs.
// The label stays a real Static child of the canvas for outside tools
// (screen readers, window spies): its window text is the caption, and its
// window covers the row of the canvas the label scrolls along; it is moved
// only when that row or the canvas changes, and paints from the strip too.
#pragma once

#include <windows.h>

#include <string>

namespace qinglan::ui::win32 {

// 25 frames a second: enough for a line of text to read as moving, and each
// wake-up of the window costs several round trips through the window system
// (under Wine, through its server), so a timer faster than this is run in
// batches of this length (timer_batch.h).
inline constexpr ULONGLONG kFrameMs = 40;
inline constexpr int kTimerBatchWin32Ms = static_cast<int>(kFrameMs);
inline constexpr UINT_PTR kLateFrameTimer = 1;  // the canvas's own timer id

// What a strip shows; a strip is drawn again when any of it changes.
struct StripLook {
  int canvasWidth = 0;
  int canvasHeight = 0;
  bool hasLabel = false;
  int labelTop = 0;
  int labelWidth = 0;
  int labelHeight = 0;
  std::wstring text;
  HFONT font = nullptr;
  bool operator==(const StripLook&) const = default;
};

class CanvasStrip {
 public:
  // `canvasDc` is a device context of the canvas; the ground and the label's
  // colours are what their window answers to WM_CTLCOLORSTATIC, as for any
  // static control.
  CanvasStrip(HDC canvasDc, HWND canvas, HWND label, StripLook look, bool wraps);
  ~CanvasStrip();
  CanvasStrip(const CanvasStrip&) = delete;
  CanvasStrip& operator=(const CanvasStrip&) = delete;

  const StripLook& look() const { return look_; }
  // Shows the canvas with the label at `labelLeft`; `origin` is where the
  // canvas's corner lies in `target` (a child's device context is offset).
  void show(HDC target, int labelLeft, POINT origin = {0, 0}) const;

 private:
  StripLook look_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace qinglan::ui::win32
