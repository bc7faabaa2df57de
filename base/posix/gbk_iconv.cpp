#include "base/gbk.h"
#include "base/utf8.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace qinglan::base {
namespace {

// One iconv conversion direction, opened once per call of the public
// routines (opening it costs far more than converting a short text).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // (iconv_t)-1 is how iconv_open says it failed.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // An unconvertible input sequence of `skip` bytes is replaced by
  // `replacement` and the conversion goes on.
  std::string convert(std::string_view in, std::string_view replacement, std::size_t skip) {
    if (!ok()) return std::string(in);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    std::vector<char> buf(4 * in.size() + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buf.data();
      std::size_t dstLeft = buf.size();
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf.data(), dst);
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
      out.append(replacement);
      std::size_t n = std::min(skip, srcLeft);
      src += n;
      srcLeft -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string utf8_to_gbk(std::string_view utf8) {
  // iconv cannot tell how long a bad UTF-8 sequence is; convert per character
  // run so that one unconvertible character costs exactly one '?'.
  Converter toGbk("GBK", "UTF-8");
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t j = i;
    while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
    out.append(utf8.substr(i, j - i));
    if (j == utf8.size()) break;
    std::size_t n =
        std::min(utf8_sequence_length(static_cast<unsigned char>(utf8[j])), utf8.size() - j);
    std::string converted = toGbk.convert(utf8.substr(j, n), "?", n);
    // iconv drops some characters without an error (the tag characters
    // U+E0000-U+E007F); GBK cannot hold them either.
    out += converted.empty() ? std::string("?") : converted;
    i = j + n;
  }
  return out;
}

std::string gbk_to_utf8(std::string_view gbk) {
  return Converter("UTF-8", "GBK").convert(gbk, "\xEF\xBF\xBD", 1);
}

}  // namespace qinglan::base
