// The saved options on Windows: a UTF-8 INI file in the user's roaming
// application data folder. A save writes a temporary file beside it and
// moves it over the old one in one step, so a crash or a second instance
// never leaves a torn file; a reader sees the old file or the new one.
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <optional>
#include <thread>

#include "binding/win32/text_conversion.h"
#include "panel/options_file.h"

namespace qinglan::panel {
namespace {

using binding::win32::to_utf8;
using binding::win32::to_wide;

// Marks a file as ours; a file without it is foreign and ignored.
constexpr std::string_view kGeneral = "General";
constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kFormat = "1";
constexpr std::string_view kGroup = "主窗口";
// Far more than every control's text; a larger file is not ours.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

// Backslash escapes for what would break a line or the key=value split.
std::string escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F || c == '=' || c == '[') {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> unescape(std::string_view text) {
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
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Section → key → value; nullopt for a file that is not a well-formed INI
// file of ours.
using Entries = std::map<std::string, std::string, std::less<>>;
std::optional<Entries> parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  Entries entries;
  std::string section;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return std::nullopt;
      section = std::string(line.substr(1, line.size() - 2));
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || section.empty()) return std::nullopt;
    auto key = unescape(line.substr(0, equals));
    auto value = unescape(line.substr(equals + 1));
    if (!key || !value) return std::nullopt;
    entries[section + '/' + *key] = std::move(*value);
  }
  return entries;
}

// Save and load touch the user's own plain file only: never through a link or
// junction (a reparse point), never a folder or device, and never inside a
// folder that is itself a link.
// The attributes of the entry itself, a link not followed; none when it
// does not exist.
std::optional<DWORD> own_attributes(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return attributes;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
  return FILE_ATTRIBUTE_DEVICE;  // there, but not ours to touch
}

bool is_plain_file_or_missing(const std::wstring& path) {
  const auto folder = own_attributes(std::filesystem::path(path).parent_path().wstring());
  if (folder && (*folder & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  const auto file = own_attributes(path);
  return !file || (*file & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY |
                            FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::optional<std::string> read_file(const std::wstring& path) {
  if (!is_plain_file_or_missing(path)) return std::nullopt;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= kLargestFile) {
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (bytes.empty() ||
        (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
         got == bytes.size()))
      content = std::move(bytes);
  }
  CloseHandle(file);
  return content;
}

// The temporary file's name: unique among this process's threads and among
// instances of the program.
std::wstring temporary_name(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  return path + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter);
}

bool write_new_file(const std::wstring& path, std::string_view bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  return ok;
}

// Another process may hold the old file open for a moment (a reader, a
// virus scanner): the replacement is tried again for up to a second.
bool replace_file(const std::wstring& from, const std::wstring& to) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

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

class Group {
 public:
  explicit Group(const Entries& entries) : entries_(entries) {}
  const std::string* find(const std::string& key) const {
    auto it = entries_.find(std::string(kGroup) + '/' + key);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  const Entries& entries_;
};

std::optional<OptionValue> load_value(const Group& group, const OptionControl& control) {
  const std::string key(control.name());
  switch (control.kind) {
    case OptionKind::Checked:
      return as_bool(group.find(key));
    case OptionKind::Text:
      if (auto* text = group.find(key)) return *text;
      return std::nullopt;
    case OptionKind::Position:
      return as_number(group.find(key));
    case OptionKind::Combo: {
      auto selection = as_number(group.find(key + "/selection"));
      auto* text = group.find(key + "/text");
      if (!selection || !text) return std::nullopt;
      return ComboState{*selection, *text};
    }
    case OptionKind::Items: {
      auto count = as_number(group.find(key + "/size"));
      if (!count || *count < 0) return std::nullopt;
      std::vector<std::string> items;
      for (std::int64_t i = 1; i <= *count; ++i) {
        auto* item = group.find(key + '/' + std::to_string(i) + "/item");
        if (!item) return std::nullopt;
        items.push_back(*item);
      }
      return items;
    }
  }
  return std::nullopt;
}

void store_value(std::string& out, const std::string& key, const OptionValue& value) {
  auto line = [&out](const std::string& k, std::string_view v) {
    out += escape(k);
    out += '=';
    out += escape(v);
    out += "\r\n";
  };
  if (auto* b = std::get_if<bool>(&value)) {
    line(key, *b ? "true" : "false");
  } else if (auto* text = std::get_if<std::string>(&value)) {
    line(key, *text);
  } else if (auto* n = std::get_if<std::int64_t>(&value)) {
    line(key, std::to_string(*n));
  } else if (auto* combo = std::get_if<ComboState>(&value)) {
    line(key + "/selection", std::to_string(combo->selection));
    line(key + "/text", combo->text);
  } else if (auto* items = std::get_if<std::vector<std::string>>(&value)) {
    for (std::size_t i = 0; i < items->size(); ++i)
      line(key + '/' + std::to_string(i + 1) + "/item", (*items)[i]);
    line(key + "/size", std::to_string(items->size()));
  }
}

}  // namespace

std::string default_options_file() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return "options.ini";
  return to_utf8(folder) + "\\qinglan\\options.ini";
}

OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls) {
  auto text = read_file(to_wide(path));
  if (!text) return {};
  auto entries = parse(*text);
  if (!entries) return {};
  auto format = entries->find(std::string(kGeneral) + '/' + std::string(kFormatKey));
  if (format == entries->end() || format->second != kFormat) return {};
  OptionSnapshot snapshot;
  Group group(*entries);
  for (const auto& control : controls)
    if (auto value = load_value(group, control)) snapshot.emplace(control.name(), *value);
  return snapshot;
}

bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot) {
  std::string text = "[" + std::string(kGeneral) + "]\r\n" + std::string(kFormatKey) + "=" +
                     std::string(kFormat) + "\r\n\r\n[" + std::string(kGroup) + "]\r\n";
  for (const auto& control : controls) {
    auto it = snapshot.find(control.name());
    if (it != snapshot.end() && fits(control.kind, it->second))
      store_value(text, std::string(control.name()), it->second);
  }
  const std::wstring target = to_wide(path);
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error || !is_plain_file_or_missing(target)) return false;
  const std::wstring temporary = temporary_name(target);
  if (write_new_file(temporary, text) && replace_file(temporary, target)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace qinglan::panel
