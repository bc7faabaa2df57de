// Reading a RIFF/WAVE container that holds MPEG-1 Layer III audio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qinglan::audio {

enum class WavError {
  None,
  NotRiffWave,    // no "RIFF" ... "WAVE" header
  Truncated,      // a chunk runs past the end of the bytes
  MissingFormat,  // no usable "fmt " chunk
  MissingData,    // no "data" chunk
  NotMpegLayer3,  // the format tag is not 0x0055
};

struct WavClip {
  WavError error = WavError::None;
  std::uint16_t formatTag = 0;
  int channels = 0;
  int sampleRate = 0;
  std::optional<std::uint32_t> factSamples;  // samples per channel, from the fact chunk
  std::span<const std::uint8_t> data;        // the MPEG frames
};

inline constexpr std::uint16_t kWaveFormatMpegLayer3 = 0x0055;

// Never reads outside the given bytes; the clip's data points into them.
WavClip parse_wav(std::span<const std::uint8_t> bytes);

}  // namespace qinglan::audio
