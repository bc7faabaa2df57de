/*
 * Typed readers over read: each reads once and converts, with numbers and flags turning into each
 * other (true is 1, any non-zero number is true); any other type, such as text asked for as a
 * number, gives the empty string, 0 or false.
 */
#include "ui/window_model.h"

namespace qinglan::ui {

std::string WindowModel::text(std::string_view window, std::string_view control, Property p) {
  Value v = read(window, control, p);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

std::int64_t WindowModel::number(std::string_view window, std::string_view control, Property p) {
  Value v = read(window, control, p);
  if (auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return 0;
}

bool WindowModel::flag(std::string_view window, std::string_view control, Property p) {
  Value v = read(window, control, p);
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* n = std::get_if<std::int64_t>(&v)) return *n != 0;
  return false;
}

}  // namespace qinglan::ui
