// Inputs found by fuzzing the decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/mpeg_decoder.h"

namespace qinglan::audio {
namespace {

std::vector<std::uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// A RIFF/WAVE clip with an MPEG Layer III format chunk around the given data.
std::vector<std::uint8_t> wav_around(const std::vector<std::uint8_t>& data) {
  auto le32 = [](std::uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  std::string fmt("\x55\x00\x01\x00\x22\x56\x00\x00\xa0\x0f\x00\x00\x01\x00\x00\x00", 16);
  std::string body = "WAVEfmt " + le32(16) + fmt + "data" +
                     le32(static_cast<std::uint32_t>(data.size())) +
                     std::string(data.begin(), data.end());
  if (data.size() % 2) body += '\0';
  return bytes("RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body);
}

// Each of these made libmpg123 hand back no samples on a call, and the empty
// chunk was then copied through a null pointer (undefined behaviour that a
// sanitizer build reports). None of them is audio: each must decode to nothing.
TEST(MpegDecoderRegression, InputsWithoutAudioDecodeToNothing) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> input;
  } cases[] = {
      {"plain text", bytes("RIFF? no: plain text\n")},
      {"a frame header alone", {0xFF, 0xF3, 0x40, 0xC4}},
      {"a frame header and a few bytes of it", {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x0F, 0xF0}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decode_mpeg_audio(c.input).has_value()) << c.what;
    EXPECT_FALSE(decode_wav_clip(wav_around(c.input)).has_value()) << c.what << " in a WAV clip";
  }
}

// Frames whose channel count changes part way: the samples of both formats
// used to land in one buffer labelled with the last format, so the clip held
// a broken sample frame and its channels were swapped from then on.
TEST(MpegDecoderRegression, AFormatChangeEndsTheClipInItsFirstFormat) {
  std::ifstream file(QINGLAN_CHANNELS_CHANGE, std::ios::binary);
  ASSERT_TRUE(file) << QINGLAN_CHANNELS_CHANGE;
  const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
  for (const auto& pcm : {decode_mpeg_audio(input), decode_wav_clip(wav_around(input))}) {
    if (!pcm) continue;
    ASSERT_GT(pcm->channels, 0);
    EXPECT_EQ(pcm->samples.size() % static_cast<std::size_t>(pcm->channels), 0u);
  }
  EXPECT_TRUE(decode_mpeg_audio(input).has_value()) << "the frames before the change are audio";
}

}  // namespace
}  // namespace qinglan::audio
