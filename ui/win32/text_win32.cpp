/*
 * Converts between the window model's UTF-8 and the UTF-16 of the W functions by passing through
 * to the base conversions, reads a window's whole text, and rewrites line breaks as CR LF.
 */
#include "ui/win32/text_win32.h"

#include "base/win32/utf16.h"

namespace qinglan::ui::win32 {

std::wstring widen(std::string_view utf8) {
  return base::win32::to_wide(utf8);
}

std::string narrow(std::wstring_view wide) {
  return base::win32::to_utf8(wide);
}

std::string windowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  // Resizing to what was actually copied drops the terminator, and any room left over if the text
  // got shorter between the two calls.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return narrow(text);
}

std::string withWindowsLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // CR followed by LF is one break, so "a\r\nb" gives one CR LF, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace qinglan::ui::win32
