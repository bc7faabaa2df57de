// MPEG audio frames to PCM: libmpg123's feed interface on Linux, the
// system's ACM codec on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "audio/pcm.h"

namespace qinglan::audio {

// Nothing when the bytes hold no decodable frame. Linux only: ACM needs the
// container's format to open a stream.
std::optional<Pcm> decode_mpeg_audio(std::span<const std::uint8_t> frames);

// A WAV clip with MPEG Layer III data, decoded; nothing when it is not one.
std::optional<Pcm> decode_wav_clip(std::span<const std::uint8_t> wavBytes);

}  // namespace qinglan::audio
