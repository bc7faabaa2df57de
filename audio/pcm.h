// Decoded audio: interleaved signed 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

namespace qinglan::audio {

struct Pcm {
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved

  double seconds() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<double>(samples.size()) / channels / sampleRate
               : 0.0;
  }
};

}  // namespace qinglan::audio
