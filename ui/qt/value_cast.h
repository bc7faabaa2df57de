// Typed views of a written ui::Value; nullptr when it holds another type.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>

#include "ui/value.h"

namespace qinglan::ui::qt {

// Points into v itself, so the pointer is valid only while v lives and still holds a string.
inline const std::string* textOf(const ui::Value& v) {
  return std::get_if<std::string>(&v);
}
inline const ui::Font* fontOf(const ui::Value& v) {
  return std::get_if<ui::Font>(&v);
}
inline const ui::Bytes* bytesOf(const ui::Value& v) {
  return std::get_if<ui::Bytes>(&v);
}

// Integers (and bools as 0/1), clamped to int.
inline std::optional<int> intOf(const ui::Value& v) {
  std::int64_t n = 0;
  if (auto* i = std::get_if<std::int64_t>(&v))
    n = *i;
  else if (auto* b = std::get_if<bool>(&v))
    n = *b ? 1 : 0;
  else
    return std::nullopt;
  // E.g. 5000000000 becomes 2147483647, and true becomes 1.
  return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

inline std::optional<bool> boolOf(const ui::Value& v) {
  // Any nonzero integer reads as true; text, fonts and bytes give no value.
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
  return std::nullopt;
}

inline ui::Value number(int n) {
  // Widens to int64_t, the integer alternative that intOf and boolOf read back.
  return ui::Value{static_cast<std::int64_t>(n)};
}

}  // namespace qinglan::ui::qt
