/*
 * Walks the RIFF chunks after the 12-byte header, recording the format fields, the fact sample
 * count and the data span. It then requires that both format and data were found and that the
 * format tag is MPEG Layer III. A later chunk with the same tag overwrites what an earlier one
 * set.
 */
#include "audio/wav_clip.h"

#include <cstring>

namespace qinglan::audio {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
  // The top byte is widened before the 24-bit shift so that it does not shift into the sign bit of
  // int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool tag_is(const std::uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

WavClip failed(WavError error) {
  WavClip clip;
  clip.error = error;
  return clip;
}

}  // namespace

WavClip parse_wav(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeader = 12, kChunkHeader = 8, kFormatSize = 16;
  if (bytes.size() < kHeader || !tag_is(bytes.data(), "RIFF") || !tag_is(bytes.data() + 8, "WAVE"))
    return failed(WavError::NotRiffWave);
  WavClip clip;
  bool haveFormat = false, haveData = false;
  for (std::size_t at = kHeader; at < bytes.size();) {
    if (bytes.size() - at < kChunkHeader) return failed(WavError::Truncated);
    const std::uint8_t* chunk = bytes.data() + at;
    const std::size_t size = le32(chunk + 4);
    const std::size_t body = at + kChunkHeader;
    // The check subtracts from the remaining length rather than adding to the offset, so a huge
    // size cannot overflow.
    if (size > bytes.size() - body) return failed(WavError::Truncated);
    const std::uint8_t* p = bytes.data() + body;
    if (tag_is(chunk, "fmt ")) {
      if (size < kFormatSize) return failed(WavError::MissingFormat);
      clip.formatTag = le16(p);
      clip.channels = le16(p + 2);
      clip.sampleRate = static_cast<int>(le32(p + 4));
      haveFormat = true;
    } else if (tag_is(chunk, "fact") && size >= 4) {
      clip.factSamples = le32(p);
    } else if (tag_is(chunk, "data")) {
      clip.data = bytes.subspan(body, size);
      haveData = true;
    }
    // A chunk at 12 with size 5 sends the next one to 12 + 8 + 5 + 1 = 26; a pad byte past the end
    // simply ends the loop.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) return failed(WavError::MissingFormat);
  if (!haveData) return failed(WavError::MissingData);
  if (clip.formatTag != kWaveFormatMpegLayer3) return failed(WavError::NotMpegLayer3);
  return clip;
}

}  // namespace qinglan::audio
