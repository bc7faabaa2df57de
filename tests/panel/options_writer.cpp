// Saves a complete, tagged set of options the way a running program does:
//   options_writer <options file> <tag> <times>
// Exits 0 when every save reported success; otherwise 1, after printing the
// status text the failed save showed. Used by the tests to save from another
// process.
#include <QCoreApplication>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/panel/panel_fixture.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) return 2;
  using namespace qinglan::panel;
  qinglan::testing::FakeWindowModel model;
  testing::put_description_values(model);
  testing::put_tagged_values(model, argv[2]);
  testing::BoundPanel panel(model, {"", {}, argv[1], testing::logging_waits(model)});
  for (int i = std::atoi(argv[3]); i > 0; --i) {
    panel.click(qinglan::ui::Handler::SaveWithStatus);
    const std::string status = model.statusParts[{"主窗口", "状态条_信息"}][1];
    if (status != "配置保存成功！") {
      std::cout << status << std::flush;
      return 1;
    }
  }
  return 0;
}
