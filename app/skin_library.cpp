#include "app/skin_library.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/file_io.h"

namespace qinglan::app {
namespace {

// Larger files are not ours: a library holds a few kilobytes of rules.
constexpr std::uintmax_t kLargestLibrary = 1 << 20;

std::string colour_text(SkinRgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// What the library file in `directory` holds; none when there is no such
// file or it cannot be read. A file too large to be ours holds nothing of a
// library.
std::optional<std::string> read_library_file(const std::filesystem::path& directory) {
  if (directory.empty()) return std::nullopt;
  const auto path = directory / kSkinLibraryFileName;
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  if (size > kLargestLibrary) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return std::nullopt;
  return content;
}

std::optional<std::string> rules_of(std::string_view library) {
  if (!library.starts_with(kSkinLibraryHeader)) return std::nullopt;
  return std::string(library.substr(kSkinLibraryHeader.size()));
}

}  // namespace

void ensure_skin_library(const std::filesystem::path& directory,
                         std::span<const std::uint8_t> bytes) {
  if (directory.empty()) return;
  const auto target = directory / kSkinLibraryFileName;
  std::error_code error;
  if (std::filesystem::symlink_status(target, error).type() !=
      std::filesystem::file_type::not_found)
    return;
  base::create_new_file(
      target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> load_skin_library(const std::filesystem::path& directory) {
  auto content = read_library_file(directory);
  return content ? rules_of(*content) : std::nullopt;
}

std::optional<std::string> skin_rules(const std::filesystem::path& directory,
                                      std::span<const std::uint8_t> carried) {
  if (auto content = read_library_file(directory)) return rules_of(*content);
  return rules_of({reinterpret_cast<const char*>(carried.data()), carried.size()});
}

std::string fill_skin_rules(std::string_view rules, const SkinColours& colours) {
  std::string out(rules);
  for (std::size_t i = 0; i < kSkinRoleCount; ++i) {
    auto role = static_cast<SkinRole>(i);
    // Appended, not "@" + std::string: GCC 12 at -O3 warns falsely about
    // the latter (its bug 105329), and release builds use -O3.
    std::string slot;
    slot.append("@").append(skin_role_name(role)).append("@");
    std::string colour = colour_text(colours[role]);
    for (auto at = out.find(slot); at != std::string::npos; at = out.find(slot, at + colour.size()))
      out.replace(at, slot.size(), colour);
  }
  return out;
}

}  // namespace qinglan::app
