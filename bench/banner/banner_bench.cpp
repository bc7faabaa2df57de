// Runs 主窗口 for 10 s idle, then 10 s with the banner scrolling, then 10 s
// more with the program's skin attached, and prints the processor time the
// scrolling adds beside its goal.
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/main_window_startup.h"
#include "app/skin.h"
#include "app/skin_library.h"
#include "assets/assets.h"
#include "ui/qt/qt_window_model.h"
#include "ui/qt/web_engine_setup.h"
#include "web/banner.h"

namespace {

using namespace qinglan;

constexpr int kSettleMs = 3000;  // the page's first load and the engine's start
constexpr int kPhaseMs = 10000;
constexpr double kGoalPercentOfCore = 1.0;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void run_events_for(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Percent of one core that handling events takes over one phase.
double run_phase() {
  const double before = cpu_seconds();
  run_events_for(kPhaseMs);
  return (cpu_seconds() - before) * 100.0 / (kPhaseMs / 1000.0);
}

void print_cost(const char* what, double cost) {
  std::printf("banner: %-28s %6.2f %% of one core   goal <= %.0f %%   %s\n", what, cost,
              kGoalPercentOfCore, cost <= kGoalPercentOfCore ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  ui::qt::prepareWebEngine();
  QApplication app(argc, argv);

  ui::HandlerTable table;
  ui::qt::QtWindowModel model(table, [](ui::Asset) { return std::span<const std::uint8_t>(); });
  web::Banner banner(model, [](std::string_view) { return std::string(); }, {});
  int ticks = 0;
  table.bind(ui::Handler::ScrollAnnouncement, [&] {
    ++ticks;
    banner.scroll_announcement();
  });
  if (!model.loadWindow(ui::kMainWindow, false)) {
    std::fprintf(stderr, "banner_bench: 主窗口 did not open\n");
    return 1;
  }

  run_events_for(kSettleMs);
  const double idle = run_phase();
  banner.show_announcement("青岚辅助新版上线，欢迎各位玩家体验。");
  const double scrolling = run_phase();
  const int plainTicks = ticks;

  QTemporaryDir skinDirectory;
  app::Skin skin(skinDirectory.path().toStdString(), assets::asset(app::kSkinLibraryAsset),
                 app::apply_skin_to_application);
  skin.attach(app::kProgramSkin);
  const double skinned = run_phase();

  std::printf("banner: 主窗口 idle                %6.2f %% of one core\n", idle);
  std::printf("banner: 主窗口 with banner         %6.2f %% of one core (%d ticks in %d s)\n",
              scrolling, plainTicks, kPhaseMs / 1000);
  std::printf("banner: the same with the skin     %6.2f %% of one core (%d ticks in %d s)\n",
              skinned, ticks - plainTicks, kPhaseMs / 1000);
  print_cost("scrolling costs", scrolling - idle);
  print_cost("scrolling costs with skin", skinned - idle);
  return 0;
}
