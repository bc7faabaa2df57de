#include "audio/sound_player.h"

#include <gtest/gtest.h>

#include "assets/assets.h"
#include "panel/panel_commands.h"
#include "tests/audio/counting_output.h"
#include "tests/support/fake_window_model.h"

namespace qinglan::audio {
namespace {

using testing::CountingOutput;

struct PlayerWithCounter {
  PlayerWithCounter() {
    auto out = std::make_unique<CountingOutput>();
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
  EXPECT_EQ(p.player->decoded_clips(), 1u);
  ASSERT_TRUE(p.counter->last);
  EXPECT_NEAR(p.counter->last->seconds(), 1.0, 0.1);
}

TEST(SoundPlayer, ClipThatDoesNotDecodeIsSkipped) {
  PlayerWithCounter p;
  const std::vector<std::uint8_t> broken = {'R', 'I', 'F', 'F', 0, 0};
  p.player->play(broken);
  p.player->play(broken);
  p.player->play({});
  EXPECT_EQ(p.counter->started, 0);
}

// 主窗口's model forwards play sound to the player, as the program wires it.
class ModelWithPlayer : public qinglan::testing::FakeWindowModel {
 public:
  explicit ModelWithPlayer(SoundPlayer& player) : player_(player) {}
  void playSound(std::span<const std::uint8_t> clip) override { player_.play(clip); }

 private:
  SoundPlayer& player_;
};

TEST(SoundPlayer, SoundButtonLeavesFourOverlappingPlaybacks) {
  PlayerWithCounter p;
  ModelWithPlayer model(*p.player);
  panel::PanelConfig config = panel::default_panel_config();
  config.optionsFile = ::testing::TempDir() + "/unused.ini";
  panel::PanelCommands commands(model, config);
  ui::HandlerTable handlers;
  commands.bind(handlers);
  handlers.dispatch(ui::Handler::PlayNoticeFourTimes);
  EXPECT_EQ(p.player->output().playbacks_under_way(), 4);
  EXPECT_EQ(p.player->decoded_clips(), 1u);
}

}  // namespace
}  // namespace qinglan::audio
