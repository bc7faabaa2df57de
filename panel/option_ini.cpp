#include "panel/option_ini.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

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
    // A list: items numbered from 1, then the count (as Qt's settings arrays).
    for (std::size_t i = 0; i < items->size(); ++i)
      append_line(out, key + "/" + std::to_string(i + 1) + "/item", (*items)[i]);
    append_line(out, key + "/size", std::to_string(items->size()));
  }
}

// ---- Reading ----

void append_utf8(std::string& out, char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a surrogate alone is no character
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `digits` hex digits at `at`, or none.
std::optional<char32_t> fixed_hex(std::string_view text, std::size_t at, std::size_t digits) {
  if (at + digits > text.size()) return std::nullopt;
  char32_t value = 0;
  for (std::size_t k = 0; k < digits; ++k) {
    const int d = hex_value(text[at + k]);
    if (d < 0) return std::nullopt;
    value = value << 4 | static_cast<char32_t>(d);
  }
  return value;
}

// A key or section name as append_key writes it; other bytes (raw UTF-8)
// stand for themselves.
std::string decode_key(std::string_view key) {
  std::string out;
  char32_t high_surrogate = 0;
  for (std::size_t i = 0; i < key.size();) {
    char32_t unit = 0;
    if (key[i] == '%' && i + 1 < key.size() && key[i + 1] == 'U' && fixed_hex(key, i + 2, 4)) {
      unit = *fixed_hex(key, i + 2, 4);
      i += 6;
    } else if (key[i] == '%' && fixed_hex(key, i + 1, 2)) {
      unit = *fixed_hex(key, i + 1, 2);
      i += 3;
    } else {
      if (high_surrogate) append_utf8(out, std::exchange(high_surrogate, 0));
      out += key[i] == '\\' ? '/' : key[i];
      ++i;
      continue;
    }
    if (high_surrogate && unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((high_surrogate - 0xD800) << 10) + (unit - 0xDC00));
      high_surrogate = 0;
      continue;
    }
    if (high_surrogate) append_utf8(out, std::exchange(high_surrogate, 0));
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_surrogate = unit;
    else
      append_utf8(out, unit);
  }
  if (high_surrogate) append_utf8(out, high_surrogate);
  return out;
}

// One backslash escape of a value at text[i] (just after the backslash).
void decode_value_escape(std::string_view text, std::size_t& i, std::string& out) {
  const char c = text[i++];
  switch (c) {
    case 'a':
      out += '\a';
      return;
    case 'b':
      out += '\b';
      return;
    case 'f':
      out += '\f';
      return;
    case 'n':
      out += '\n';
      return;
    case 'r':
      out += '\r';
      return;
    case 't':
      out += '\t';
      return;
    case 'v':
      out += '\v';
      return;
    case 'x': {
      // A hex escape runs on over every hex digit that follows.
      char32_t value = 0;
      while (i < text.size() && hex_value(text[i]) >= 0)
        value = (value << 4 | static_cast<char32_t>(hex_value(text[i++]))) & 0xFFFF;
      append_utf8(out, value);
      return;
    }
    default:
      if (c >= '0' && c <= '7') {
        char32_t value = static_cast<char32_t>(c - '0');
        while (i < text.size() && text[i] >= '0' && text[i] <= '7')
          value = (value << 3 | static_cast<char32_t>(text[i++] - '0')) & 0xFFFF;
        append_utf8(out, value);
        return;
      }
      out += c;  // '"', '\\', '\'', '?' and anything else stand for themselves
  }
}

// A value as append_text writes it, or unquoted as a hand-edited file may
// hold it (spaces at the ends dropped, ';' starting a comment). A list
// (',' outside quotes) or a typed value ("@...") is no text of ours.
std::optional<std::string> decode_value(std::string_view text) {
  std::string out;
  std::size_t kept = 0;  // out's length that the end's spaces may not cut into
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '"') {
      quoted = !quoted;
      kept = out.size();
    } else if (c == '\\' && i < text.size()) {
      decode_value_escape(text, i, out);
      kept = out.size();
    } else if (quoted) {
      out += c;
      kept = out.size();
    } else if (c == ';') {
      break;
    } else if (c == ',') {
      return std::nullopt;
    } else {
      out += c;
    }
  }
  while (out.size() > kept && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  if (out.starts_with("@@")) return out.substr(1);
  if (out.starts_with('@')) return std::nullopt;
  return out;
}

// The earlier Windows program's escapes: \\ \n \r \t and \xHH, the rest raw.
std::optional<std::string> decode_plain_escapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        const auto value = fixed_hex(text, i + 1, 2);
        if (!value) return std::nullopt;
        out += static_cast<char>(*value);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// "section/key" → value.
using Entries = std::map<std::string, std::string, std::less<>>;

Entries parse_entries(std::string_view text) {
  Entries entries;
  std::string section;
  bool plain_section = false;  // written by the earlier Windows program
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) {
        section.clear();  // what follows belongs to no section of ours
        continue;
      }
      const std::string_view name = line.substr(1, close - 1);
      // This writer escapes every byte above ASCII in a name; the earlier
      // Windows one wrote them raw.
      plain_section = std::any_of(name.begin(), name.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      section = decode_key(name);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || section.empty()) continue;
    std::optional<std::string> key;
    std::optional<std::string> value;
    if (plain_section) {
      key = decode_plain_escapes(line.substr(0, equals));
      value = decode_plain_escapes(line.substr(equals + 1));
    } else {
      std::string_view raw_key = line.substr(0, equals);
      while (!raw_key.empty() && (raw_key.back() == ' ' || raw_key.back() == '\t'))
        raw_key.remove_suffix(1);
      key = decode_key(raw_key);
      value = decode_value(line.substr(equals + 1));
    }
    if (key && value) entries[section + '/' + *key] = std::move(*value);
  }
  return entries;
}

class Group {
 public:
  Group(const Entries& entries, std::string_view name) : entries_(entries), prefix_(name) {
    prefix_ += '/';
  }
  const std::string* find(const std::string& key) const {
    auto it = entries_.find(prefix_ + key);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  const Entries& entries_;
  std::string prefix_;
};

std::optional<bool> as_bool(const std::string* text) {
  if (!text) return std::nullopt;
  if (*text == "true") return true;
  if (*text == "false") return false;
  return std::nullopt;
}

std::optional<std::int64_t> as_number(const std::string* text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t n = 0;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return n;
}

std::optional<OptionValue> load_value(const Group& group, const OptionControl& control) {
  const std::string key(control.name());
  switch (control.kind) {
    case OptionKind::Checked:
      return as_bool(group.find(key));
    case OptionKind::Text:
      if (const auto* text = group.find(key)) return *text;
      return std::nullopt;
    case OptionKind::Position:
      return as_number(group.find(key));
    case OptionKind::Combo: {
      auto selection = as_number(group.find(key + "/selection"));
      const auto* text = group.find(key + "/text");
      if (!selection || !text) return std::nullopt;
      return ComboState{*selection, *text};
    }
    case OptionKind::Items: {
      auto count = as_number(group.find(key + "/size"));
      if (!count || *count < 0) return std::nullopt;
      std::vector<std::string> items;
      for (std::int64_t i = 1; i <= *count; ++i) {
        const auto* item = group.find(key + '/' + std::to_string(i) + "/item");
        if (!item) return std::nullopt;  // also stops a huge count early
        items.push_back(*item);
      }
      return items;
    }
  }
  return std::nullopt;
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

OptionSnapshot options_from_ini_text(std::string_view text,
                                     std::span<const OptionControl> controls) {
  const Entries entries = parse_entries(text);
  const auto format = entries.find(std::string("General/") + kOptionsFormatKey);
  if (format == entries.end() || format->second != std::to_string(kOptionsFormat)) return {};
  const Group group(entries, kOptionsGroup);
  OptionSnapshot snapshot;
  for (const auto& control : controls)
    if (auto value = load_value(group, control)) snapshot.emplace(control.name(), *value);
  return snapshot;
}

}  // namespace qinglan::panel
