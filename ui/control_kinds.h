// Which properties each kind of control has and what a written value becomes.
// Every backend sees properties only through this table: the window model's
// core reads and writes nothing else, so a backend cannot give a kind a
// property the other backends lack.
#pragma once

#include <optional>
#include <span>

#include "ui/description.h"
#include "ui/value.h"

namespace qinglan::ui {

// The type a property's value has once written.
enum class ValueKind { Text, Integer, Flag, FontRecord, FileBytes };

// How an integer is held in range before it reaches the backend.
enum class Range {
  None,      // not an integer
  Geometry,  // positions and sizes: within ±kGeometryLimit
  Size,      // widths and heights: 0 … kGeometryLimit
  NotBelowZero,
  Whole,  // anything an int holds
};

// No screen is this large; it keeps rectangle arithmetic far from overflow.
inline constexpr int kGeometryLimit = 1'000'000;

struct PropertyRule {
  Property property{};
  ValueKind value{};
  Range range = Range::None;
  bool readOnly = false;
};

// The rules of the properties that `kind` has; the window itself is Kind::Window.
std::span<const PropertyRule> propertiesOf(Kind kind);
const PropertyRule* ruleFor(Kind kind, Property p);

// The value written to a property as the backend is to hold it: text, Font and
// bytes as given; integers and flags interchange (true is 1, any integer but
// 0 is true); integers held in the rule's range. nullopt: the kind has no
// such writable property or the value has the wrong type, and nothing changes.
std::optional<Value> coerceWrite(Kind kind, Property p, const Value& v);

}  // namespace qinglan::ui
