#include "audio/qt_audio_output.h"

#include <gtest/gtest.h>

#include <QTest>

#include "assets/assets.h"
#include "audio/mpeg_decoder.h"

namespace qinglan::audio {
namespace {

// With a sound device the playbacks play out and are cleaned up; without one
// (no sound server) they are dropped at once. Either way none is left over.
TEST(QtAudioOutput, OverlappingPlaybacksAllEndAndAreCleanedUp) {
  auto pcm = decode_wav_clip(assets::asset("notice.wav"));
  ASSERT_TRUE(pcm.has_value());
  auto shared = std::make_shared<const Pcm>(std::move(*pcm));
  QtAudioOutput output;
  for (int i = 0; i < 4; ++i) output.start(shared);
  EXPECT_LE(output.playbacks_under_way(), 4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return output.playbacks_under_way() == 0; }, 5000));
}

TEST(QtAudioOutput, NothingToPlayStartsNothing) {
  QtAudioOutput output;
  output.start(nullptr);
  EXPECT_EQ(output.playbacks_under_way(), 0);
}

}  // namespace
}  // namespace qinglan::audio
