#include "panel/option_ini.h"

#include <cstdint>

namespace qinglan::panel {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool is_hex_digit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The next code point of UTF-8 text; U+FFFD for a byte that starts no valid
// sequence (that byte alone is consumed).
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 1) return text[i++];
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return c;
}

void append_utf16_escape(std::string& out, char32_t unit) {
  out += "%U";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// Keys and section names: letters, digits, '_', '-' and '.' as they are, '/'
// (the group separator) as '\', everything else as %XX or, per UTF-16 unit,
// %UXXXX.
void append_key(std::string& out, std::string_view key) {
  for (std::size_t i = 0; i < key.size();) {
    const char32_t c = next_code_point(key, i);
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c <= 0xFFFF) {
      append_utf16_escape(out, c);
    } else {
      append_utf16_escape(out, 0xD800 + ((c - 0x10000) >> 10));
      append_utf16_escape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
}

// A text value, always in double quotes so that ',', ';', '=' and spaces at
// either end stay part of it. Inside: '"' and '\' escaped, control
// characters as \xH (a hex escape runs on over further hex digits, so a
// digit right after one is escaped too), every other byte as it is. A
// leading '@' is doubled: the reader takes "@..." for a typed value.
void append_text(std::string& out, std::string_view text) {
  out += '"';
  if (!text.empty() && text.front() == '@') out += '@';
  bool after_hex_escape = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || (after_hex_escape && is_hex_digit(c))) {
      out += "\\x";
      if (c >= 0x10) out += kHex[c >> 4];
      out += kHex[c & 0xF];
      after_hex_escape = true;
      continue;
    }
    after_hex_escape = false;
    if (c == '"' || c == '\\') out += '\\';
    out += ch;
  }
  out += '"';
}

void append_line(std::string& out, std::string_view key, std::string_view text) {
  append_key(out, key);
  out += '=';
  append_text(out, text);
  out += '\n';
}

void append_value(std::string& out, const std::string& key, const OptionValue& value) {
  if (auto* b = std::get_if<bool>(&value)) {
    append_line(out, key, *b ? "true" : "false");
  } else if (auto* text = std::get_if<std::string>(&value)) {
    append_line(out, key, *text);
  } else if (auto* n = std::get_if<std::int64_t>(&value)) {
    append_line(out, key, std::to_string(*n));
  } else if (auto* combo = std::get_if<ComboState>(&value)) {
    append_line(out, key + "/selection", std::to_string(combo->selection));
    append_line(out, key + "/text", combo->text);
  } else if (auto* items = std::get_if<std::vector<std::string>>(&value)) {
    // A QSettings array: items numbered from 1, then the count.
    for (std::size_t i = 0; i < items->size(); ++i)
      append_line(out, key + "/" + std::to_string(i + 1) + "/item", (*items)[i]);
    append_line(out, key + "/size", std::to_string(items->size()));
  }
}

}  // namespace

std::string options_ini_text(std::span<const OptionControl> controls,
                             const OptionSnapshot& snapshot) {
  std::string out = "[General]\n";
  append_line(out, kOptionsFormatKey, std::to_string(kOptionsFormat));
  out += "\n[";
  append_key(out, kOptionsGroup);
  out += "]\n";
  for (const auto& control : controls) {
    auto it = snapshot.find(control.name());
    if (it != snapshot.end() && fits(control.kind, it->second))
      append_value(out, std::string(control.name()), it->second);
  }
  return out;
}

}  // namespace qinglan::panel
