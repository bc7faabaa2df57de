// Timers and the batches of ticks they run, and the moves a batch puts off.
// windows.h comes before the headers that build on it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "ui/timer_batch.h"
#include "ui/win32/canvas_banner_win32.h"
#include "ui/win32/model_impl_win32.h"

namespace qinglan::ui::win32 {

void Win32WindowModel::Impl::setTimer(LiveWindow& window, LiveControl& timer, int intervalMs) {
  timer.intervalMs = std::max(0, intervalMs);
  timer.timerStart = ++timerStarts_;
  if (timer.intervalMs == 0) {
    timer.timer.stop();
    return;
  }
  // Reads give the interval written; the system wakes once per batch.
  timer.ticksPerWake = ui::ticksPerWake(timer.intervalMs, kTimerBatchWin32Ms);
  timer.timer.start(window.hwnd, timer.id,
                    static_cast<UINT>(timer.intervalMs * timer.ticksPerWake));
}

void Win32WindowModel::Impl::runTicks(LiveWindow& window, LiveControl& timer) {
  struct Batch {
    explicit Batch(Impl& impl) : impl(impl) { ++impl.batchesRunning_; }
    ~Batch() {
      // A batch nested in a tick's message loop shows the outer one's moves
      // so far as well.
      --impl.batchesRunning_;
      impl.endingBatch_ = true;
      impl.placePending();
      impl.endingBatch_ = false;
    }
    Impl& impl;
  } running(*this);
  // A tick may stop or restart its timer, or close its window (which frees
  // `window` and `timer`): what is left of the batch is not run then.
  const std::string_view name = window.desc->name;
  const HWND hwnd = window.hwnd;
  const UINT id = timer.id;
  const unsigned start = timer.timerStart;
  const std::vector<Binding>& events = timer.desc->events;
  const int ticks = timer.ticksPerWake;
  for (int i = 0; i < ticks; ++i) {
    fire(events, Event::Tick);
    LiveWindow* live = openWindow(name);
    LiveControl* still = live && live->hwnd == hwnd ? live->findById(id) : nullptr;
    if (!still || still->timerStart != start) return;
  }
}

void Win32WindowModel::Impl::placeMoved(LiveWindow& window, LiveControl& control,
                                        bool withContents) {
  if (batchesRunning_ == 0) {
    if (withContents)
      placeAll(window);
    else
      placeControl(window, control);
    return;
  }
  // Only where the batch leaves it is worth a move of the native control:
  // each move is a trip through the window system and a repaint.
  const Pending moved{window.hwnd, window.desc->name, control.id, withContents};
  const bool known = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
    return p.window == moved.window && p.control == moved.control;
  });
  if (!known) pending_.push_back(moved);
}

void Win32WindowModel::Impl::placePending() {
  for (const Pending& moved : std::exchange(pending_, {})) {
    LiveWindow* live = openWindow(moved.windowName);
    if (!live || live->hwnd != moved.window) continue;
    LiveControl* control = live->findById(moved.control);
    if (!control) continue;
    if (moved.withContents)
      placeAll(*live);
    else
      placeControl(*live, *control);
  }
}

}  // namespace qinglan::ui::win32
