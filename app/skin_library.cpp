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
  if (directory.empty()) return std::nullopt;
  const auto path = directory / kSkinLibraryFileName;
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error || size > kLargestLibrary) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return std::nullopt;
  if (!content.starts_with(kSkinLibraryHeader)) return std::nullopt;
  return content.substr(kSkinLibraryHeader.size());
}

std::string fill_skin_rules(std::string_view rules, const SkinColours& colours) {
  std::string out(rules);
  for (std::size_t i = 0; i < kSkinRoleCount; ++i) {
    auto role = static_cast<SkinRole>(i);
    std::string slot = "@" + std::string(skin_role_name(role)) + "@";
    std::string colour = colour_text(colours[role]);
    for (auto at = out.find(slot); at != std::string::npos; at = out.find(slot, at + colour.size()))
      out.replace(at, slot.size(), colour);
  }
  return out;
}

}  // namespace qinglan::app
