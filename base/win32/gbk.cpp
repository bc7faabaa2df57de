// GBK conversion on Windows: the system's code page 936 tables, one
// character at a time so that every character or byte sequence that does not
// convert costs exactly one replacement, as with iconv on Linux.
#include <windows.h>

#include <algorithm>

#include "base/gbk.h"
#include "base/utf8.h"

namespace qinglan::base {
namespace {

constexpr UINT kGbk = 936;

// One UTF-8 character in GBK; empty when it is not valid UTF-8 or GBK has no
// code for it (the system would put its best-fit look-alike or a default
// character there instead).
std::string one_character_to_gbk(std::string_view utf8) {
  wchar_t wide[2];
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                  static_cast<int>(utf8.size()), wide, 2);
  if (units <= 0) return {};
  char out[8];
  BOOL defaulted = FALSE;
  int bytes = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, units, out, sizeof out, nullptr,
                                  &defaulted);
  if (bytes <= 0 || defaulted) return {};
  return std::string(out, static_cast<std::size_t>(bytes));
}

// One GBK character (one or two bytes) in UTF-8; empty when it is none.
std::string one_character_to_utf8(std::string_view gbk) {
  wchar_t wide[2];
  int units = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(),
                                  static_cast<int>(gbk.size()), wide, 2);
  if (units != 1) return {};
  char out[8];
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
  return bytes > 0 ? std::string(out, static_cast<std::size_t>(bytes)) : std::string();
}

bool is_trail_byte(unsigned char b) {
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

}  // namespace

std::string utf8_to_gbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += utf8[i++];
      continue;
    }
    std::size_t n = std::min(utf8_sequence_length(lead), utf8.size() - i);
    std::string converted = one_character_to_gbk(utf8.substr(i, n));
    out += converted.empty() ? std::string("?") : converted;
    i += n;
  }
  return out;
}

std::string gbk_to_utf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3 / 2);
  std::size_t i = 0;
  while (i < gbk.size()) {
    auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      out += gbk[i++];
      continue;
    }
    std::string converted;
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < gbk.size() &&
        is_trail_byte(static_cast<unsigned char>(gbk[i + 1])))
      converted = one_character_to_utf8(gbk.substr(i, 2));
    if (converted.empty()) {
      out += "\xEF\xBF\xBD";  // U+FFFD, and one byte skipped
      ++i;
    } else {
      out += converted;
      i += 2;
    }
  }
  return out;
}

}  // namespace qinglan::base
