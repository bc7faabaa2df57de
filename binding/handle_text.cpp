#include "binding/handle_text.h"

#include <charconv>

namespace qinglan::binding {

WindowHandle handle_from_text(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return 0;
  text.remove_prefix(start);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  WindowHandle value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} ? value : 0;
}

}  // namespace qinglan::binding
