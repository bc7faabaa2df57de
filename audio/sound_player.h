// Plays WAV clips (MPEG Layer III inside) without waiting: every call starts
// a new playback beside those still running. Each clip is decoded once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "audio/audio_output.h"

namespace qinglan::audio {

// Playbacks of one clip that may sound at once without their sum passing
// full scale (the sound button starts four in a row).
inline constexpr int kOverlappingPlaybacks = 4;

// The clip turned down, if need be, so that kOverlappingPlaybacks of it
// summed stay within 16-bit full scale.
Pcm with_overlap_headroom(Pcm pcm);

class SoundPlayer {
 public:
  // Without an output: the sound card (make_sound_card_output).
  explicit SoundPlayer(std::unique_ptr<AudioOutput> output = nullptr);

  // A clip that cannot be decoded is skipped silently. A loud clip is played
  // with room for overlapping playbacks (with_overlap_headroom).
  void play(std::span<const std::uint8_t> wavBytes);

  const AudioOutput& output() const { return *output_; }
  // Distinct clips decoded so far, failures included.
  std::size_t decoded_clips() const { return cache_.size(); }

 private:
  std::unique_ptr<AudioOutput> output_;
  // Keyed by the clip's bytes; nullptr for a clip that does not decode.
  std::unordered_map<std::string, std::shared_ptr<const Pcm>> cache_;
};

}  // namespace qinglan::audio
