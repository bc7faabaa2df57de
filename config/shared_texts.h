// Texts shared between the windows, kept in memory only (UTF-8).
#pragma once

#include <string>

namespace qinglan::config {

struct SharedTexts {
  std::string version_text;
  std::string official_site_address;
  std::string shop_address;
};

}  // namespace qinglan::config
