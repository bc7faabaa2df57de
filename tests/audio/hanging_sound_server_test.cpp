// The sound system behind a sound server that accepts connections and never
// answers: playing never holds up the caller, and once a playback has failed
// to start the later ones are skipped.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "assets/assets.h"
#include "audio/mpeg_decoder.h"
#include "audio/qt_audio_output.h"
#include "audio/sound_player.h"

namespace qinglan::audio {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Listens on a local socket, accepts every connection and says nothing.
class SilentSoundServer {
 public:
  SilentSoundServer() {
    path_ = std::filesystem::temp_directory_path() /
            ("silent-sound-" + std::to_string(::getpid()) + ".sock");
    std::filesystem::remove(path_);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::snprintf(at.sun_path, sizeof at.sun_path, "%s", path_.c_str());
    ready_ =
        ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd_, 16) == 0;
    thread_ = std::thread([this] {
      for (;;) {
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        accepted_.push_back(connection);  // held open, never answered
      }
    });
  }
  ~SilentSoundServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    for (int connection : accepted_) ::close(connection);
    ::close(fd_);
    std::filesystem::remove(path_);
  }
  bool ready() const { return ready_; }
  std::string address() const { return "unix:" + path_.string(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool ready_ = false;
  std::vector<int> accepted_;
  std::thread thread_;
};

TEST(HangingSoundServer, PlayingNeverWaitsAndAfterAFailureIsSkipped) {
  SilentSoundServer server;
  ASSERT_TRUE(server.ready());
  // Before anything of the sound system has started in this process.
  ::setenv("PULSE_SERVER", server.address().c_str(), 1);

  SoundPlayer player(std::make_unique<QtAudioOutput>());
  const auto& output = static_cast<const QtAudioOutput&>(player.output());
  const auto began = Clock::now();
  for (int i = 0; i < kOverlappingPlaybacks; ++i) player.play(assets::asset("notice.wav"));
  // Only a hang shows here: a working sound system starts in milliseconds.
  EXPECT_LT(Clock::now() - began, 2s);

  // A start that has not come back within the limit counts as a failure.
  QTest::qWait(static_cast<int>((QtAudioOutput::kStartLimit + 500ms).count()));
  const auto again = Clock::now();
  player.play(assets::asset("notice.wav"));
  EXPECT_LT(Clock::now() - again, 1s);
  EXPECT_TRUE(output.failed());
  player.play(assets::asset("notice.wav"));
  EXPECT_TRUE(output.failed());
}

}  // namespace
}  // namespace qinglan::audio
