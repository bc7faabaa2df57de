// A system browser that records what it was asked to open.
#pragma once

#include <string>
#include <vector>

#include "tests/support/fake_window_model.h"
#include "web/system_browser.h"

namespace qinglan::web::testing {

class RecordingBrowser : public SystemBrowser {
 public:
  // When given, each launch is also logged in the model, to check the order
  // of opening and ending.
  explicit RecordingBrowser(qinglan::testing::FakeWindowModel* log = nullptr) : log_(log) {}

  bool launch(const std::string& address) override {
    opened.push_back(address);
    if (log_) log_->log.push_back("browser " + address);
    return found;
  }

  std::vector<std::string> opened;
  bool found = true;

 private:
  qinglan::testing::FakeWindowModel* log_;
};

}  // namespace qinglan::web::testing
