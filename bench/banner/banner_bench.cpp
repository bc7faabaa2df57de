// Processor time that the scrolling announcement costs on the real 主窗口
// (skin attached, as the program runs it), beside what the same machine
// charges for the cheapest ways of ticking and moving a label, all measured
// in one run: short slices of each kind take turns in several rounds, so load
// from elsewhere on the machine falls on all kinds alike, and each kind's
// cost is its slice minus the idle slice of the same round. Counted: this
// process with its engine helper processes, and, apart, the X server.
//
//   banner_bench [--rounds N] [--slice-ms N]
//   banner_bench --only KIND SECONDS   runs one kind alone (for a profiler)
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_startup.h"
#include "app/skin.h"
#include "app/skin_library.h"
#include "assets/assets.h"
#include "bench/common/process_stats.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/qt_window_model.h"
#include "ui/qt/web_engine_setup.h"
#include "web/banner.h"

namespace {

using namespace qinglan;

constexpr int kSettleMs = 3000;  // the page's first load and the engine's start
constexpr int kTickMs = 10;
constexpr double kGoalPercentOfCore = 1.0;
constexpr const char* kText = "青岚辅助新版上线，欢迎各位玩家体验。";

void run_events_for(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Cost {
  double program = 0;  // percent of one core: this process and its helpers
  double server = 0;   // the X server
};

// One way of spending the slice: started before it, stopped after it.
struct Kind {
  const char* name;
  std::function<void()> start;
  std::function<void()> stop;
  std::vector<Cost> perRound;  // minus the idle slice of the same round
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The label as the program drew it before the canvas drew its labels itself:
// a child widget of the canvas painted from a cached picture, moved with
// setGeometry so that Qt scrolls and repaints the backing store.
class ChildLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.size() != size() || pictureText_ != text()) {
      picture_ = QPixmap(size());
      pictureText_ = text();
      picture_.fill(palette().color(backgroundRole()));
      QPainter painter(&picture_);
      painter.setFont(font());
      style()->drawItemText(&painter, rect(), static_cast<int>(alignment()), palette(), true,
                            text(), foregroundRole());
    }
    QPainter(this).drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
  QString pictureText_;
};

// Moves `label` one pixel left on every tick of `timer`, wrapping at `span`.
void move_on_ticks(QTimer& timer, QLabel& label, int span) {
  QObject::connect(&timer, &QTimer::timeout, &label, [&label, span] {
    const int left = label.x() + label.width() == 0 ? span : label.x();
    label.move(left - 1, label.y());
  });
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 6;
  int sliceMs = 2000;
  std::string only;
  int onlySeconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--slice-ms")) sliceMs = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--only") && i + 2 < argc) {
      only = argv[i + 1];
      onlySeconds = std::atoi(argv[i + 2]);
      ++i;
    }
  }
  ui::qt::prepareWebEngine();
  QApplication app(argc, argv);

  ui::HandlerTable table;
  ui::qt::QtWindowModel model(table, [](ui::Asset) { return std::span<const std::uint8_t>(); });
  web::Banner banner(model, [](std::string_view) { return std::string(); }, {});
  banner.bind(table);
  if (!model.loadWindow(ui::kMainWindow, false)) {
    std::fprintf(stderr, "banner_bench: 主窗口 did not open\n");
    return 1;
  }
  QTemporaryDir skinDirectory;
  app::Skin skin(skinDirectory.path().toStdString(), assets::asset(app::kSkinLibraryAsset),
                 app::apply_skin_to_application);
  skin.attach(app::kProgramSkin);
  banner.show_announcement(kText);
  model.setNumber(ui::kMainWindow, "公告时钟", ui::Property::Interval, 0);
  auto* canvas = qobject_cast<ui::qt::Canvas*>(model.control(ui::kMainWindow, "画板1"));
  QWidget* programLabel = model.control(ui::kMainWindow, "公告标签");
  if (!canvas || !programLabel) {
    std::fprintf(stderr, "banner_bench: the banner's controls are missing\n");
    return 1;
  }

  // The floor for this stack: a bare Qt window that only moves a 60-px label.
  QWidget floorWindow;
  floorWindow.setWindowTitle("floor");
  floorWindow.setFixedSize(384, 20);
  QLabel floorLabel(QString::fromUtf8("公告：青岚"), &floorWindow);
  floorLabel.setGeometry(384, 2, 60, 16);
  floorWindow.show();
  QTimer floorTimer;
  move_on_ticks(floorTimer, floorLabel, floorWindow.width());

  // The previous way, on the real canvas, beside the program's own label.
  ChildLabel childLabel(programLabel->property("text").toString(), canvas);
  childLabel.setFont(programLabel->font());
  childLabel.setPalette(programLabel->palette());
  childLabel.setAutoFillBackground(true);
  childLabel.setGeometry(canvas->width(), programLabel->y(), programLabel->width(),
                         programLabel->height());
  childLabel.hide();
  QTimer childTimer;
  move_on_ticks(childTimer, childLabel, canvas->width());

  QTimer emptyTimer;
  QObject::connect(&emptyTimer, &QTimer::timeout, [] {});

  auto setBannerInterval = [&](int ms) {
    model.setNumber(ui::kMainWindow, "公告时钟", ui::Property::Interval, ms);
  };
  std::vector<Kind> kinds{
      {"idle", [] {}, [] {}, {}},
      {"empty 10 ms timer", [&] { emptyTimer.start(kTickMs); }, [&] { emptyTimer.stop(); }, {}},
      {"bare Qt: 60-px label, 1 px a tick",
       [&] { floorTimer.start(kTickMs); },
       [&] { floorTimer.stop(); },
       {}},
      {"label moved as a child widget",
       [&] {
         childLabel.show();
         childTimer.start(kTickMs);
       },
       [&] {
         childTimer.stop();
         childLabel.hide();
       },
       {}},
      {"banner on 主窗口", [&] { setBannerInterval(kTickMs); }, [&] { setBannerInterval(0); }, {}},
  };

  run_events_for(kSettleMs);
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  // 0 where the X server is not known: its share then reads as nothing.
  const pid_t server = x11 && x11->connection()
                           ? bench::peer_pid(xcb_get_file_descriptor(x11->connection())).value_or(0)
                           : 0;

  if (!only.empty()) {
    for (Kind& kind : kinds) {
      if (only != kind.name && !(only == "banner" && kind.name == kinds.back().name)) continue;
      kind.start();
      run_events_for(onlySeconds * 1000);
      kind.stop();
      return 0;
    }
    std::fprintf(stderr, "banner_bench: no kind named %s\n", only.c_str());
    return 2;
  }

  const std::string loadBefore = bench::load_average();
  int bannerFrames = 0;
  for (int round = 0; round < rounds; ++round) {
    Cost idle;
    std::vector<Cost> costs(kinds.size());
    for (std::size_t n = 0; n < kinds.size(); ++n) {
      // A different order each round, so no kind always follows the same one.
      const std::size_t k = (n + static_cast<std::size_t>(round)) % kinds.size();
      kinds[k].start();
      run_events_for(100);  // let the start's own work pass
      const int framesBefore = canvas->framesShown();
      QElapsedTimer wall;
      wall.start();
      const bench::TreeTimes program = bench::tree_cpu_seconds(getpid());
      const double x = server ? bench::cpu_seconds(server) : 0;
      run_events_for(sliceMs);
      const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
      costs[k] = {
          bench::cpu_seconds_between(program, bench::tree_cpu_seconds(getpid())) * 100 / seconds,
          server ? (bench::cpu_seconds(server) - x) * 100 / seconds : 0};
      if (k + 1 == kinds.size()) bannerFrames += canvas->framesShown() - framesBefore;
      kinds[k].stop();
    }
    idle = costs[0];
    for (std::size_t k = 1; k < kinds.size(); ++k)
      kinds[k].perRound.push_back({costs[k].program - idle.program, costs[k].server - idle.server});
    kinds[0].perRound.push_back(idle);
  }

  std::printf("banner: %d rounds of %d ms slices; load %s before, %s after\n", rounds, sliceMs,
              loadBefore.c_str(), bench::load_average().c_str());
  std::printf(
      "banner: percent of one core, median over rounds [lowest, highest]; "
      "program = this process and its engine helpers\n");
  for (const Kind& kind : kinds) {
    std::vector<double> program, x;
    for (const Cost& c : kind.perRound) {
      program.push_back(c.program);
      x.push_back(c.server);
    }
    const bool isIdle = &kind == &kinds.front();
    std::printf("  %-36s %s%5.2f [%5.2f, %5.2f]   X server %s%5.2f\n", kind.name,
                isIdle ? " " : "+", median(program),
                *std::min_element(program.begin(), program.end()),
                *std::max_element(program.begin(), program.end()), isIdle ? " " : "+", median(x));
  }
  // Per round: the kind's cost above idle, for this process and its helpers.
  auto programCosts = [](const Kind& kind) {
    std::vector<double> v;
    for (const Cost& c : kind.perRound) v.push_back(c.program);
    return v;
  };
  const Kind& timer = kinds[1];
  const Kind& bannerKind = kinds.back();
  std::vector<double> aboveTimer;
  for (std::size_t r = 0; r < bannerKind.perRound.size(); ++r)
    aboveTimer.push_back(bannerKind.perRound[r].program - timer.perRound[r].program);
  const double cost = median(programCosts(bannerKind));
  std::printf("banner: %.0f frames a second shown while scrolling at one step every %d ms\n",
              bannerFrames / (rounds * sliceMs / 1000.0), kTickMs);
  std::printf(
      "banner: scrolling costs %.2f %% of one core above idle, %+.2f above the empty "
      "10 ms timer (floor of any 10 ms tick here: %.2f; bare Qt label: %.2f)   "
      "goal <= %.0f %%   %s\n",
      cost, median(aboveTimer), median(programCosts(timer)), median(programCosts(kinds[2])),
      kGoalPercentOfCore, cost <= kGoalPercentOfCore ? "met" : "MISSED");
  return 0;
}
