// What a slow, oversized or silent server costs the user: start-up of 主窗口
// against texts dripped at 100 bytes a second (when the window first handles
// an event, when start-up ends), against 10 MB texts (time and peak memory),
// and the sound against a sound server that accepts and never answers (how
// long playing holds up Start before its message). Each figure is taken for
// the program's way and for the former one: the handler fetching on the
// user-interface thread with a 60 s limit and no bound on the text, and the
// sound started on the user-interface thread. Needs an X display.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_startup.h"
#include "app/skin_library.h"
#include "assets/assets.h"
#include "audio/mpeg_decoder.h"
#include "audio/qt_audio_output.h"
#include "net/http.h"
#include "net/transfer.h"
#include "tests/support/page_server.h"
#include "ui/qt/qt_window_model.h"
#include "ui/qt/web_engine_setup.h"
#include "web/fetch.h"

namespace {

using namespace qinglan;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kOfficialPath = "/buy/qinglanguanwang.txt";
const std::string kShopPath = "/buy/qinglan.txt";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The former fetch: the whole body, however long, cut at its first zero byte.
std::string unbounded_fetch(std::string_view address) {
  std::string body = net::http_request(address);
  body.resize(std::min(body.size(), body.find('\0')));
  return body;
}

// 主窗口's created handler on the real window model against `server`: prints
// when the user-interface thread first handled an event after the window was
// loaded, and when start-up ended.
void startup_child(const std::string& server, bool former) {
  if (former) {
    net::TransferLimits limits = net::transfer_limits();
    limits.total = 60s;
    net::set_transfer_limits(limits);
  }
  ui::HandlerTable handlers;
  ui::qt::QtWindowModel model(
      handlers, [](ui::Asset) { return std::span<const std::uint8_t>(); },
      ui::qt::Seams{[](std::string_view, ui::Buttons) { return ui::kOk; }, [] {}},
      [](std::span<const std::uint8_t>) {});
  config::SharedTexts texts;
  const auto skinDirectory = std::filesystem::temp_directory_path() / "slow-server-bench-skin";
  std::filesystem::create_directories(skinDirectory);
  app::Skin skin(skinDirectory, assets::asset(app::kSkinLibraryAsset), [](const app::SkinLook&) {});
  const net::FetchText inner =
      former ? net::FetchText(unbounded_fetch) : web::fetch_while_dispatching(net::fetch_text);
  // The window is shown by the time its created handler fetches.
  std::optional<Clock::time_point> fetching;
  const net::FetchText fetch = [&](std::string_view address) {
    if (!fetching) fetching = Clock::now();
    return inner(address);
  };
  app::MainWindowStartup startup(model, texts, skin, fetch, {}, server);
  startup.bind(handlers);

  const auto start = Clock::now();
  double answered = -1;
  bool shown = false;
  double afterFetchBegan = -1;
  QTimer::singleShot(0, [&] {
    answered = seconds_since(start);
    if (fetching) afterFetchBegan = seconds_since(*fetching);
    QWidget* window = model.window(ui::kMainWindow);
    shown = window && window->isVisible();
  });
  model.loadWindow(ui::kMainWindow, false);
  const double total = seconds_since(start);
  QApplication::processEvents();
  std::printf(
      "    first event handled after %6.2f s (window %s, %5.2f s after the first fetch began),"
      " start-up ended after %6.2f s\n",
      answered, shown ? "shown" : "not shown", afterFetchBegan, total);
  std::filesystem::remove_all(skinDirectory);
}

// Listens on a local socket, accepts and never answers.
struct SilentSoundServer {
  std::string path = std::filesystem::temp_directory_path() /
                     ("slow-server-bench-" + std::to_string(::getpid()) + ".sock");
  int fd = -1;
  std::vector<int> held;
  std::thread thread;
  SilentSoundServer() {
    ::unlink(path.c_str());
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::snprintf(at.sun_path, sizeof at.sun_path, "%s", path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 16) != 0)
      std::fprintf(stderr, "slow_server: cannot listen on %s\n", path.c_str());
    thread = std::thread([this] {
      for (int c = 0; (c = ::accept(fd, nullptr, nullptr)) >= 0;) held.push_back(c);
    });
  }
  ~SilentSoundServer() {
    ::shutdown(fd, SHUT_RDWR);
    thread.join();
    for (int c : held) ::close(c);
    ::close(fd);
    ::unlink(path.c_str());
  }
};

// How long one play holds up its caller with a silent sound server.
void sound_child(bool former) {
  auto pcm = audio::decode_wav_clip(assets::asset("notice.wav"));
  auto shared = std::make_shared<const audio::Pcm>(std::move(*pcm));
  const auto start = Clock::now();
  if (former) {
    // The sink started where the handler runs, as it used to be.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) {
      QAudioFormat format;
      format.setSampleRate(shared->sampleRate);
      format.setChannelCount(shared->channels);
      format.setSampleFormat(QAudioFormat::Int16);
      QBuffer buffer;
      buffer.setData(reinterpret_cast<const char*>(shared->samples.data()),
                     static_cast<qsizetype>(shared->samples.size() * 2));
      buffer.open(QIODevice::ReadOnly);
      QAudioSink sink(device, format);
      sink.start(&buffer);
    }
    std::printf("    Start's message held up %6.2f s\n", seconds_since(start));
  } else {
    audio::QtAudioOutput output;
    output.start(shared);
    const double first = seconds_since(start);
    QTimer::singleShot(1500, [] {});
    std::this_thread::sleep_for(1500ms);
    const auto again = Clock::now();
    output.start(shared);
    std::printf("    Start's message held up %6.2f s; a play 1.5 s later %6.3f s%s\n", first,
                seconds_since(again), output.failed() ? " (sound off)" : "");
  }
  std::fflush(stdout);
}

// Runs `body` in a child process with an application of its own; returns its
// peak resident memory in MiB.
double in_child(const std::function<void()>& body, char** argv) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    int argc = 1;
    QApplication app(argc, argv);
    body();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "slow_server: no X display (set DISPLAY)\n");
    return 1;
  }
  ui::qt::prepareWebEngine();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

  {
    // The floor: building and showing the window before the first fetch.
    testing::PageServer server({{kOfficialPath, "http://a.test/"}, {kShopPath, "http://b.test/"}});
    std::printf("slow_server: texts answered at once, the program's way\n");
    in_child([&] { startup_child(server.address(), false); }, argv);
  }
  {
    testing::PageServer server({{kOfficialPath, "http://a.test/" + std::string(10000, 'a')},
                                {kShopPath, "http://b.test/" + std::string(10000, 'b')}});
    server.set_drip(kOfficialPath, 100);
    server.set_drip(kShopPath, 100);
    for (bool former : {true, false}) {
      std::printf("slow_server: texts dripped at 100 B/s, %s\n",
                  former ? "fetched on the user-interface thread (former)" : "the program's way");
      in_child([&] { startup_child(server.address(), former); }, argv);
    }
  }
  {
    testing::PageServer server({{kOfficialPath, "http://a.test/" + std::string(10 << 20, 'a')},
                                {kShopPath, "http://b.test/" + std::string(10 << 20, 'b')}});
    for (bool former : {true, false}) {
      std::printf("slow_server: 10 MB texts, %s\n",
                  former ? "read whole (former)" : "the program's way");
      const double mib = in_child([&] { startup_child(server.address(), former); }, argv);
      std::printf("    peak resident memory %7.1f MiB\n", mib);
    }
  }
  {
    SilentSoundServer sound;
    ::setenv("PULSE_SERVER", ("unix:" + sound.path).c_str(), 1);
    for (bool former : {true, false}) {
      std::printf("slow_server: a sound server that never answers, %s\n",
                  former ? "sink started on the caller's thread (former)" : "the program's way");
      in_child([&] { sound_child(former); }, argv);
    }
  }
  return 0;
}
