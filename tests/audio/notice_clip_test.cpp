/*
 * Checks the bundled notice clip and the WAV parser against it. The clip must parse as MPEG Layer
 * III inside a RIFF/WAVE container and decode to about one second of stereo 44.1 kHz sound. Copies
 * of the clip that are truncated, or patched at fixed offsets, must each be rejected with a
 * specific WavError and must also fail to decode. `notice()` copies the asset into a vector, so
 * the helpers can change it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"
#include "audio/mpeg_decoder.h"
#include "audio/wav_clip.h"

namespace qinglan::audio {
namespace {

std::vector<std::uint8_t> notice() {
  auto clip = assets::asset("notice.wav");
  return {clip.begin(), clip.end()};
}

TEST(NoticeClip, IsMpegLayer3InAWavContainer) {
  const auto bytes = notice();
  WavClip clip = parse_wav(bytes);
  ASSERT_EQ(clip.error, WavError::None);
  EXPECT_EQ(clip.formatTag, kWaveFormatMpegLayer3);
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.sampleRate, 44100);
  ASSERT_TRUE(clip.factSamples.has_value());
  ASSERT_GE(clip.data.size(), 2u);
  // A byte of 0xFF followed by three set high bits is the MPEG frame sync; masking with 0xE0
  // checks just those three bits.
  EXPECT_EQ(clip.data[0], 0xFF);  // an MPEG frame header starts the data
  EXPECT_EQ(clip.data[1] & 0xE0, 0xE0);
}

TEST(NoticeClip, DecodesToAboutOneSecondOfAudibleSound) {
  auto pcm = decode_wav_clip(notice());
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->sampleRate, 44100);
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_NEAR(pcm->seconds(), 1.0, 0.1);
  int peak = 0;
  // Widening to int lets a sample of -32768 give 32768.
  for (std::int16_t s : pcm->samples) peak = std::max(peak, std::abs(int{s}));
  EXPECT_GT(peak, 8000);   // clearly audible
  EXPECT_LT(peak, 32767);  // and not clipped
}

std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::vector<std::uint8_t> with) {
  // `at` plus the length of `with` must lie inside `bytes`; every case below patches offsets
  // within the clip.
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

std::vector<std::uint8_t> truncated(std::size_t keep) {
  auto bytes = notice();
  // A `keep` beyond the clip's length leaves the whole clip.
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

TEST(WavParsing, RejectsBrokenContainersWithoutReadingPastThem) {
  const auto whole = notice();
  // fmt chunk at 12: tag at 20; fact chunk at 50; data chunk at 62.
  const std::tuple<const char*, std::vector<std::uint8_t>, WavError> cases[] = {
      {"empty", {}, WavError::NotRiffWave},
      {"four bytes", truncated(4), WavError::NotRiffWave},
      {"not RIFF", patched(whole, 0, {'R', 'I', 'F', 'X'}), WavError::NotRiffWave},
      {"not WAVE", patched(whole, 8, {'A', 'V', 'I', ' '}), WavError::NotRiffWave},
      {"header only", truncated(12), WavError::MissingFormat},
      {"cut in a chunk header", truncated(16), WavError::Truncated},
      {"cut in the fmt chunk", truncated(30), WavError::Truncated},
      {"cut in the data", truncated(whole.size() - 100), WavError::Truncated},
      {"data size beyond the end", patched(whole, 66, {0xFF, 0xFF, 0xFF, 0x7F}),
       WavError::Truncated},
      {"PCM tag", patched(whole, 20, {0x01, 0x00}), WavError::NotMpegLayer3},
      {"Layer II tag", patched(whole, 20, {0x50, 0x00}), WavError::NotMpegLayer3},
      {"short fmt chunk", patched(whole, 16, {8, 0, 0, 0}), WavError::MissingFormat},
      {"no data chunk", truncated(62), WavError::MissingData},
  };
  // Each input that the parser rejects must also fail to decode. In the case that patches offset
  // 66, the data chunk's size field, four bytes after its id at 62, is set to 0x7FFFFFFF, far
  // beyond the end of the clip.
  for (const auto& [what, bytes, error] : cases) {
    EXPECT_EQ(parse_wav(bytes).error, error) << what;
    EXPECT_FALSE(decode_wav_clip(bytes).has_value()) << what;
  }
}

TEST(WavParsing, ContainerWithoutMpegFramesDoesNotDecode) {
  auto bytes = notice();
  // Offset 70 is just past the data chunk's 8-byte header at 62. The container therefore still
  // parses, while every data byte becomes 0x5A, which carries no frame sync.
  std::fill(bytes.begin() + 70, bytes.end(), std::uint8_t{0x5A});
  EXPECT_EQ(parse_wav(bytes).error, WavError::None);
  EXPECT_FALSE(decode_wav_clip(bytes).has_value());
}

}  // namespace
}  // namespace qinglan::audio
