// A log file of bounded size: when a line would take it past its bound, the
// file becomes <name>.1 (replacing the older one) and a new file begins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace qinglan::base::win32 {

class LogFile {
 public:
  LogFile(std::filesystem::path path, std::uintmax_t bound);

  // Appends the line with the local time in front; makes the folder when
  // missing. A line longer than the bound is cut to it.
  void append(std::string_view line);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::mutex mutex_;
  std::filesystem::path path_;
  std::uintmax_t bound_;
};

}  // namespace qinglan::base::win32
