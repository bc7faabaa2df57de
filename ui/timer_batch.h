// How a timer faster than a frame ticks, the same on every platform: one
// wake-up every few intervals runs the ticks of those intervals one after
// another. Waking for each tick of a 10 ms timer costs a round trip through
// the event loop (and under Wine through its server) 100 times a second,
// while a screen shows no more than a frame every 16 ms; in batches the ticks
// keep their number, their order and their average rate, and the moves of
// one batch reach the screen as one frame.
#pragma once

namespace qinglan::ui {

// No batch is shorter than a frame of a 60 Hz screen.
inline constexpr int kTimerBatchMs = 16;

// Ticks run per wake-up for a timer of this interval (above 0): 1 from a
// batch up, else as many intervals as make at least a batch.
constexpr int ticksPerWake(int intervalMs, int batchMs = kTimerBatchMs) {
  return intervalMs >= batchMs ? 1 : (batchMs + intervalMs - 1) / intervalMs;
}

}  // namespace qinglan::ui
