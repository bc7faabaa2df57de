/*
 * Tests SoundPlayer through a CountingOutput it owns, which counts the playbacks started and keeps
 * the last clip handed to it. Repeated plays of one asset start one playback each but leave
 * decoded_clips at one, and clips that fail to decode start nothing. The clip that reaches the
 * output must be quiet enough that kOverlappingPlaybacks copies summed stay within 16-bit full
 * scale, which with_overlap_headroom enforces on its own. The last test routes the panel's sound
 * handler through a model into the real player.
 */
#include "audio/sound_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/assets.h"
#include "panel/panel_commands.h"
#include "tests/audio/counting_output.h"
#include "tests/support/fake_window_model.h"

namespace qinglan::audio {
namespace {

using testing::CountingOutput;

// Keeps a raw pointer to the output while ownership moves into the player, so tests can read its
// counters; the pointer is good only while the player holds that output.
struct PlayerWithCounter {
  PlayerWithCounter() {
    auto out = std::make_unique<CountingOutput>();
    // Taken before the move, because after std::move the unique_ptr out is empty.
    counter = out.get();
    player = std::make_unique<SoundPlayer>(std::move(out));
  }
  CountingOutput* counter;
  std::unique_ptr<SoundPlayer> player;
};

TEST(SoundPlayer, EveryPlayStartsAnotherPlaybackOfOneDecodedClip) {
  PlayerWithCounter p;
  for (int i = 0; i < 3; ++i) p.player->play(assets::asset("notice.wav"));
  EXPECT_EQ(p.counter->started, 3);
  // Playbacks are counted per call, decoding per distinct clip: three plays, one decode.
  EXPECT_EQ(p.player->decoded_clips(), 1u);
  ASSERT_TRUE(p.counter->last);
  // The notice asset lasts about one second, allowing 0.1 s of slack.
  EXPECT_NEAR(p.counter->last->seconds(), 1.0, 0.1);
}

TEST(SoundPlayer, ClipThatDoesNotDecodeIsSkipped) {
  PlayerWithCounter p;
  // Six bytes that begin like a RIFF file but hold nothing after; neither these nor the empty clip
  // may start a playback.
  const std::vector<std::uint8_t> broken = {'R', 'I', 'F', 'F', 0, 0};
  p.player->play(broken);
  p.player->play(broken);
  p.player->play({});
  EXPECT_EQ(p.counter->started, 0);
}

// Widening to int before abs makes -32768 give 32768, a value int16 could not hold.
int peak_of(const Pcm& pcm) {
  int peak = 0;
  for (std::int16_t s : pcm.samples) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

// The sound button starts four playbacks at once: summed, they must stay
// within full scale, and one alone must still be clearly heard.
TEST(SoundPlayer, FourPlaybacksOfTheNoticeSummedStayWithinFullScale) {
  PlayerWithCounter p;
  p.player->play(assets::asset("notice.wav"));
  ASSERT_TRUE(p.counter->last);
  int sumPeak = 0;
  // Sums kOverlappingPlaybacks identical copies sample by sample; with four copies a sample of
  // 8191 sums to 32764 and passes, while 8192 would give 32768 and fail.
  for (std::int16_t s : p.counter->last->samples)
    sumPeak = std::max(sumPeak, std::abs(kOverlappingPlaybacks * int{s}));
  EXPECT_LE(sumPeak, 32767);
  // Headroom must not make one playback nearly silent: its peak stays above 4000.
  EXPECT_GT(peak_of(*p.counter->last), 4000);
}

TEST(SoundPlayer, HeadroomTurnsDownLoudClipsOnly) {
  struct Case {
    std::vector<std::int16_t> samples;
    int peakAfter;
  };
  // Ceiling for any single sample; with four playbacks, 32767 / 4 = 8191.
  const int most = 32767 / kOverlappingPlaybacks;
  // A quiet clip and one already at the ceiling keep their peaks, while a full-scale positive peak
  // and the negative extreme -32768 both come down to exactly the ceiling.
  const Case cases[] = {{{100, -200, 300}, 300},
                        {{static_cast<std::int16_t>(most), 0}, most},
                        {{32767, -16384, 0}, most},
                        {{-32768, 1000}, most}};
  for (const Case& c : cases) {
    Pcm pcm{44100, 1, c.samples};
    const Pcm out = with_overlap_headroom(pcm);
    EXPECT_EQ(peak_of(out), c.peakAfter);
    EXPECT_EQ(out.samples.size(), c.samples.size());
    // Where the peak did not change, the samples must match exactly, so a clip under the ceiling
    // passes through untouched.
    if (c.peakAfter == peak_of(pcm)) {
      EXPECT_EQ(out.samples, c.samples);
    }
  }
}

// 主窗口's model forwards play sound to the player, as the program wires it.
class ModelWithPlayer : public qinglan::testing::FakeWindowModel {
 public:
  explicit ModelWithPlayer(SoundPlayer& player) : player_(player) {}
  // Sends the model's play-sound call straight to the real player, so the panel command reaches
  // SoundPlayer as in the program.
  void playSound(std::span<const std::uint8_t> clip) override { player_.play(clip); }

 private:
  SoundPlayer& player_;
};

TEST(SoundPlayer, SoundButtonLeavesFourOverlappingPlaybacks) {
  PlayerWithCounter p;
  ModelWithPlayer model(*p.player);
  panel::PanelConfig config = panel::default_panel_config();
  // Points the options file into the test's temporary folder so building the commands never reads
  // or writes a real options file.
  config.optionsFile = ::testing::TempDir() + "/unused.ini";
  panel::PanelCommands commands(model, config);
  ui::HandlerTable handlers;
  commands.bind(handlers);
  handlers.dispatch(ui::Handler::PlayNoticeFourTimes);
  // All four playbacks are still under way when dispatch returns, so they overlap rather than
  // follow one another, and they share one decoded clip.
  EXPECT_EQ(p.player->output().playbacks_under_way(), 4);
  EXPECT_EQ(p.player->decoded_clips(), 1u);
}

}  // namespace
}  // namespace qinglan::audio
