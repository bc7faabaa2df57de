#include "panel/option_ini.h"

#include <QString>

namespace qinglan::panel {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool is_hex_digit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Keys and section names: letters, digits, '_', '-' and '.' as they are, '/'
// (the group separator) as '\', everything else as %XX or %UXXXX.
void append_key(std::string& out, const QString& key) {
  for (QChar qc : key) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
}

// A text value, always in double quotes so that ',', ';', '=' and spaces at
// either end stay part of it. Inside: '"' and '\' escaped, control
// characters as \xH (a hex escape runs on over further hex digits, so a
// digit right after one is escaped too), everything else as UTF-8. A
// leading '@' is doubled: the reader takes "@..." for a typed value.
void append_text(std::string& out, const QString& text) {
  out += '"';
  if (text.startsWith(u'@')) out += '@';
  bool after_hex_escape = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < 0x20 || c == 0x7F || (after_hex_escape && is_hex_digit(c))) {
      out += "\\x";
      if (c >= 0x10) out += kHex[c >> 4];
      out += kHex[c & 0xF];
      after_hex_escape = true;
      continue;
    }
    after_hex_escape = false;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A surrogate pair goes out as one UTF-8 sequence.
      const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      out += text.mid(i, length).toStdString();
      i += length - 1;
    }
  }
  out += '"';
}

QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void append_line(std::string& out, const QString& key, const QString& text) {
  append_key(out, key);
  out += '=';
  append_text(out, text);
  out += '\n';
}

void append_value(std::string& out, const QString& key, const OptionValue& value) {
  if (auto* b = std::get_if<bool>(&value)) {
    append_line(out, key, *b ? QStringLiteral("true") : QStringLiteral("false"));
  } else if (auto* text = std::get_if<std::string>(&value)) {
    append_line(out, key, q(*text));
  } else if (auto* n = std::get_if<std::int64_t>(&value)) {
    append_line(out, key, QString::number(*n));
  } else if (auto* combo = std::get_if<ComboState>(&value)) {
    append_line(out, key + QStringLiteral("/selection"), QString::number(combo->selection));
    append_line(out, key + QStringLiteral("/text"), q(combo->text));
  } else if (auto* items = std::get_if<std::vector<std::string>>(&value)) {
    // A QSettings array: items numbered from 1, then the count.
    for (std::size_t i = 0; i < items->size(); ++i)
      append_line(out, key + QStringLiteral("/%1/item").arg(i + 1), q((*items)[i]));
    append_line(out, key + QStringLiteral("/size"), QString::number(items->size()));
  }
}

}  // namespace

std::string options_ini_text(std::span<const OptionControl> controls,
                             const OptionSnapshot& snapshot) {
  std::string out = "[General]\n";
  append_line(out, QString::fromLatin1(kOptionsFormatKey), QString::number(kOptionsFormat));
  out += "\n[";
  append_key(out, QString::fromUtf8(kOptionsGroup));
  out += "]\n";
  for (const auto& control : controls) {
    auto it = snapshot.find(control.name());
    if (it != snapshot.end() && fits(control.kind, it->second))
      append_value(out, q(control.name()), it->second);
  }
  return out;
}

}  // namespace qinglan::panel
