// Conversion between UTF-8 and GBK on arbitrary bytes. Any input converts
// without failing into well-formed output (UTF-8, or GBK of one- and two-byte
// characters); valid UTF-8 comes back through GBK character for character,
// those GBK cannot hold as '?'; GBK that converts cleanly converts back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/gbk.h"
#include "fuzz/common/fuzz_input.h"
#include "fuzz/common/gbk_bytes.h"

namespace {

using qinglan::fuzz::is_well_formed_gbk;
using qinglan::fuzz::require;
using namespace qinglan::base;

// The code points of well-formed UTF-8 (shortest forms, no surrogates, at
// most U+10FFFF); false for anything else.
bool decode_utf8(std::string_view text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
    if (length == 0 || text.size() - i < length) return false;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if (b >> 6 != 2) return false;
      c = c << 6 | (b & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.push_back(c);
    i += length;
  }
  return true;
}

void check_from_utf8(std::string_view text) {
  const std::string gbk = utf8_to_gbk(text);
  require(is_well_formed_gbk(gbk), "utf8_to_gbk gives well-formed GBK");
  std::vector<char32_t> before;
  if (!decode_utf8(text, before)) return;
  std::vector<char32_t> after;
  require(decode_utf8(gbk_to_utf8(gbk), after), "gbk_to_utf8 gives well-formed UTF-8");
  require(after.size() == before.size(), "every character survives the round trip");
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (after[i] == before[i]) continue;
    require(after[i] == U'?', "a character comes back as itself or as '?'");
    require(before[i] >= 0x80, "ASCII always survives");
  }
}

void check_from_gbk(std::string_view gbk) {
  const std::string utf8 = gbk_to_utf8(gbk);
  std::vector<char32_t> characters;
  require(decode_utf8(utf8, characters), "gbk_to_utf8 gives well-formed UTF-8");
  if (utf8.find("\xEF\xBF\xBD") != std::string::npos) return;  // not all of it was GBK
  require(utf8_to_gbk(utf8) == gbk, "GBK comes back to the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_from_utf8(bytes);
  check_from_gbk(bytes);
  return 0;
}
