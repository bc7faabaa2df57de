// The sound card module, loaded by the first playback: a missing or broken
// module leaves the program silent but running; a present one is loaded once
// and plays.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "assets/assets.h"
#include "audio/sound_card_module.h"
#include "audio/sound_player.h"

namespace qinglan::audio {
namespace {

std::filesystem::path scratch_file(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "-" + std::to_string(::getpid()) + ".so");
}

TEST(SoundCardModule, WithoutAUsableModulePlaysAreSkipped) {
  const auto notAModule = scratch_file("not-a-module");
  std::ofstream(notAModule) << "plain text, not a shared object";
  const auto noEntry = scratch_file("no-entry");
  // A real shared object that lacks the entry.
  std::filesystem::copy_file("/proc/self/exe", noEntry,
                             std::filesystem::copy_options::overwrite_existing);
  const struct {
    const char* what;
    std::filesystem::path module;
  } cases[] = {
      {"missing", scratch_file("missing")},
      {"not a shared object", notAModule},
      {"without the entry", noEntry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto output = std::make_unique<ModuleAudioOutput>(c.module);
    const ModuleAudioOutput& module = *output;
    SoundPlayer player(std::move(output));
    player.play(assets::asset("notice.wav"));
    player.play(assets::asset("notice.wav"));
    EXPECT_FALSE(module.loaded());
    EXPECT_EQ(module.playbacks_under_way(), 0);
  }
  std::filesystem::remove(notAModule);
  std::filesystem::remove(noEntry);
}

TEST(SoundCardModule, TheFirstPlayLoadsTheModuleAndPlays) {
  auto output = std::make_unique<ModuleAudioOutput>(QINGLAN_SOUND_CARD_MODULE);
  const ModuleAudioOutput& module = *output;
  SoundPlayer player(std::move(output));
  EXPECT_FALSE(module.loaded());
  player.play(assets::asset("notice.wav"));
  ASSERT_TRUE(module.loaded());
  // With a sound server the playback runs; without one (as in CI) it is
  // dropped. Either way it ends, and the program goes on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return module.playbacks_under_way() == 0; }, 10'000));
}

}  // namespace
}  // namespace qinglan::audio
