// The address routines. Any bytes give a lower-case host without "/", a
// port in range and a path that starts with "/"; an address put together from
// a scheme, host, port and path (any letter case, GBK characters, a path that
// repeats the host or a scheme) splits back into exactly those parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/fuzz_input.h"
#include "fuzz/common/gbk_bytes.h"
#include "net/gbk_text.h"
#include "net/url.h"

namespace {

using namespace qinglan::net;
using qinglan::fuzz::FuzzInput;
using qinglan::fuzz::is_well_formed_gbk;
using qinglan::fuzz::require;

// Checks the properties that hold for any bytes, well-formed or not; only the "/" rule waits for
// well-formed GBK, because the text routines take any byte after a lead byte as its trail and may
// swallow a "/" into a character.
void check_any_address(std::string_view address) {
  const std::string host = url_host(address, false);
  const std::string host_port = url_host(address, true);
  const int port = url_port(address);
  const std::string path = url_path(address);
  require(host.find(':') == std::string::npos, "a host has no ':'");
  // The host without port must be a prefix of the host with port, so the port part can only be
  // appended after it.
  require(host_port.starts_with(host), "the host begins the host with port");
  require(to_lower_ascii(host_port) == host_port, "the host is lower case");
  // -1 stands for a port that is given but out of range.
  require(port >= -1 && port <= 65535, "a port is in range or -1");
  require(path.starts_with('/'), "a path starts with '/'");
  if (!is_well_formed_gbk(address)) return;
  require(host_port.find('/') == std::string::npos, "a host has no '/'");
}

// The empty scheme builds an address with no scheme at all, and the odd letter cases check that
// scheme matching ignores case.
constexpr std::string_view kSchemes[] = {"http://", "https://", "HTTP://", "HtTpS://", ""};
constexpr std::string_view kHostPieces[] = {
    "a", "Q", "z", "0", "9", "-", ".", "www.", ".com", "\xC7\xE0", "\x81\x41", "\xB0\x5A"};
// Path pieces include ":", "?", "#" and whole schemes, so a path that looks like a port or a
// second address must still not move the split.
constexpr std::string_view kPathPieces[] = {"/",       "a",        "B",        ":",        "?",
                                            "=",       "&",        "#",        ".",        "%20",
                                            "http://", "https://", "\xC7\xE0", "\x81\x41", " "};

void check_built_address(FuzzInput& in) {
  const std::string_view scheme = kSchemes[in.byte() % std::size(kSchemes)];
  std::string host = in.text_from(kHostPieces, 12);
  // text_from gives an empty string when its first pick lands past the alphabet or the input has
  // run dry; an address needs some host.
  if (host.empty()) host = "h";
  const bool with_port = in.flag();
  // Taking u32() % 100000 yields up to 99999, so ports above 65535 are built on purpose to reach
  // the -1 case.
  const std::string digits = with_port ? std::to_string(in.u32() % 100000) : "";
  // When no path is built, url_path is expected to answer "/".
  std::string path = in.flag() ? "/" + in.text_from(kPathPieces, 16) : "";
  const std::string address = std::string(scheme) + host + (with_port ? ":" + digits : "") + path;

  const std::string lower_host = to_lower_ascii(host);
  require(url_host(address, false) == lower_host, "the host comes back");
  require(url_host(address, true) == lower_host + (with_port ? ":" + digits : ""),
          "the host and port come back");
  const bool secure = to_lower_ascii(scheme) == "https://";
  const long number = with_port ? std::stol(digits) : 0;
  const int want_port = !with_port       ? (secure ? 443 : 80)
                        : number > 65535 ? -1
                                         : static_cast<int>(number);
  require(url_port(address) == want_port, "the port comes back");
  require(url_path(address) == (path.empty() ? "/" : path), "the path comes back");
}

}  // namespace

// The same bytes are first checked as a raw address, then read as a recipe for a built one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_any_address({reinterpret_cast<const char*>(data), size});
  FuzzInput in(data, size);
  check_built_address(in);
  return 0;
}
