// Helpers shared by the fuzz targets: a reader that turns the fuzzer's bytes
// into typed choices (running dry gives zeros, never an error) and a check
// that stops the run with a message the finding can be read by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace qinglan::fuzz {

inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }

  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    std::uint8_t b = rest_.front();
    rest_ = rest_.subspan(1);
    return b;
  }

  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return v;
  }

  // A number in [low, high].
  int in_range(int low, int high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1;
    return low + static_cast<int>((span > 256 ? u32() : byte()) % span);
  }

  bool flag() { return byte() & 1; }

  // The bytes up to the next 0x00 (dropped), or all that is left.
  std::string_view part() {
    std::size_t cut = 0;
    while (cut < rest_.size() && rest_[cut] != 0) ++cut;
    std::string_view piece(reinterpret_cast<const char*>(rest_.data()), cut);
    rest_ = rest_.subspan(cut < rest_.size() ? cut + 1 : cut);
    return piece;
  }

  // Up to `limit` characters, each picked from `alphabet` (pieces of one or
  // more bytes), ended early by a pick past the alphabet's end.
  template <std::size_t N>
  std::string text_from(const std::string_view (&alphabet)[N], std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < limit && !empty(); ++i) {
      const std::size_t pick = byte() % (N + 1);
      if (pick == N) break;
      out += alphabet[pick];
    }
    return out;
  }

  std::span<const std::uint8_t> rest() const { return rest_; }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace qinglan::fuzz
