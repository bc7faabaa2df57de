/*
 * Table-driven checks of how url_host, url_port, url_path and is_secure_address split and classify
 * addresses, including mixed-case schemes, missing schemes and malformed ports.
 */
#include "net/url.h"

#include <gtest/gtest.h>

namespace qinglan::net {
namespace {

// One address with what each parser must return for it; host_with_port is the result of url_host
// called with true.
struct AddressCase {
  const char* address;
  const char* host;
  const char* host_with_port;
  int port;
  const char* path;
};

// The cases fix the rules. The host is lowercased while the path keeps its case. A missing port
// means 80 or 443 by scheme, and a missing path means "/". A malformed port gives 0 when empty,
// its leading digits ("12ab" gives 12), or -1 when out of range.
TEST(Url, SplitsAddressesIntoHostPortAndPath) {
  const AddressCase cases[] = {
      {"www.Example.com/buy/a.txt", "www.example.com", "www.example.com", 80, "/buy/a.txt"},
      {"http://example.com/a", "example.com", "example.com", 80, "/a"},
      {"HTTPS://Example.COM/Buy/A.txt?Q=1", "example.com", "example.com", 443, "/Buy/A.txt?Q=1"},
      {"hTtPs://example.com", "example.com", "example.com", 443, "/"},
      {"http://Host.Example:8080/Path/File.TXT?Key=Val", "host.example", "host.example:8080", 8080,
       "/Path/File.TXT?Key=Val"},
      {"https://host:8443/", "host", "host:8443", 8443, "/"},
      {"example.com", "example.com", "example.com", 80, "/"},
      {"example.com:81", "example.com", "example.com:81", 81, "/"},
      {"http://host:/x", "host", "host:", 0, "/x"},
      {"http://host:12ab/x", "host", "host:12ab", 12, "/x"},
      {"http://host:99999/x", "host", "host:99999", -1, "/x"},
      // An "http://" that is not at the start is part of the path or query.
      {"host.cn/go?to=http://other.cn/", "host.cn", "host.cn", 80, "/go?to=http://other.cn/"},
      // A host equal to the scheme's name is still found after the scheme.
      {"http://http/x", "http", "http", 80, "/x"},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(url_host(c.address), c.host) << c.address;
    EXPECT_EQ(url_host(c.address, true), c.host_with_port) << c.address;
    EXPECT_EQ(url_port(c.address), c.port) << c.address;
    EXPECT_EQ(url_path(c.address), c.path) << c.address;
  }
}

// "https" alone counts as secure, so nothing needs to follow the five bytes.
TEST(Url, SecureMeansTheFirstFiveBytesAreHttpsInAnyCase) {
  EXPECT_TRUE(is_secure_address("HTTPS://a"));
  EXPECT_TRUE(is_secure_address("https"));
  EXPECT_FALSE(is_secure_address("http://a"));
  EXPECT_FALSE(is_secure_address("a.com/https"));
}

}  // namespace
}  // namespace qinglan::net
