// The program's start-up goals against the bare window it is measured beside,
// the same for the Linux program and for qinglan.exe under Wine.
#pragma once

#include <chrono>

namespace bench {

inline constexpr double kTimeGoal = 1.25;
inline constexpr double kMemoryGoal = 1.15;
inline constexpr double kPssGoal = 1.15;
inline constexpr double kIdleCpuGoal = 1.0;  // percent of one core above the bare window
// Idle is measured over this span after the settling, the same for both.
inline constexpr auto kIdle = std::chrono::seconds(4);
inline constexpr auto kWindowTimeout = std::chrono::seconds(60);

}  // namespace bench
