// The sound card on Win32: overlapping waveOut playbacks of the notice that
// each end and give their stream back, with or without an audio device.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "assets/assets.h"
#include "audio/mpeg_decoder.h"
#include "audio/sound_player.h"
#include "audio/win32/wave_out_output.h"

namespace qinglan::audio {
namespace {

using namespace std::chrono_literals;

bool settles(const AudioOutput& output) {
  // The clip is about a second long; a playback that never ends is a fault.
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (output.playbacks_under_way() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(10ms);
  return output.playbacks_under_way() == 0;
}

TEST(WaveOut, OverlappingPlaysOfTheNoticeAllEnd) {
  auto pcm = decode_wav_clip(assets::asset("notice.wav"));
  ASSERT_TRUE(pcm);
  auto shared = std::make_shared<const Pcm>(with_overlap_headroom(std::move(*pcm)));
  WaveOutOutput output;
  for (int i = 0; i < kOverlappingPlaybacks; ++i) output.start(shared);
  EXPECT_TRUE(settles(output));
}

TEST(WaveOut, NothingToPlayStartsNothing) {
  struct Case {
    const char* what;
    std::shared_ptr<const Pcm> pcm;
  };
  const Case cases[] = {
      {"no clip", nullptr},
      {"no samples", std::make_shared<const Pcm>(Pcm{44100, 2, {}})},
      {"no channels", std::make_shared<const Pcm>(Pcm{44100, 0, {1, 2}})},
      {"no rate", std::make_shared<const Pcm>(Pcm{0, 1, {1, 2}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WaveOutOutput output;
    output.start(c.pcm);
    EXPECT_EQ(output.playbacks_under_way(), 0);
    EXPECT_FALSE(output.failed());
  }
}

TEST(WaveOut, ThePlayerPlaysOnTheSoundCardByDefault) {
  SoundPlayer player;
  EXPECT_NE(dynamic_cast<const WaveOutOutput*>(&player.output()), nullptr);
  player.play(assets::asset("notice.wav"));
  EXPECT_TRUE(settles(player.output()));
}

}  // namespace
}  // namespace qinglan::audio
