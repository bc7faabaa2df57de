/*
 * Decodes each distinct clip once, turns it down for overlapping playbacks, and caches the shared
 * PCM by the clip's bytes before handing it to the output.
 */
#include "audio/sound_player.h"

#include "audio/mpeg_decoder.h"

#include <algorithm>
#include <cstdlib>

namespace qinglan::audio {

Pcm with_overlap_headroom(Pcm pcm) {
  int peak = 0;
  for (std::int16_t s : pcm.samples) peak = std::max(peak, std::abs(int{s}));
  constexpr int kLoudestEach = 32767 / kOverlappingPlaybacks;
  // The limit is 32767 / 4 = 8191. With a peak of 16382, that sample becomes 8191 and -10000
  // becomes -5000.
  if (peak <= kLoudestEach) return pcm;
  // In whole numbers, rounded toward zero: no sample lands above the bound.
  for (std::int16_t& s : pcm.samples) s = static_cast<std::int16_t>(int{s} * kLoudestEach / peak);
  return pcm;
}

SoundPlayer::SoundPlayer(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : make_sound_card_output()) {}

void SoundPlayer::play(std::span<const std::uint8_t> wavBytes) {
  std::string key(reinterpret_cast<const char*>(wavBytes.data()), wavBytes.size());
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    std::shared_ptr<const Pcm> pcm;
    if (auto decoded = decode_wav_clip(wavBytes))
      pcm = std::make_shared<const Pcm>(with_overlap_headroom(std::move(*decoded)));
    // A clip that fails to decode is cached as null, so it is not decoded again and never plays.
    it = cache_.emplace(std::move(key), std::move(pcm)).first;
  }
  if (it->second) output_->start(it->second);
}

}  // namespace qinglan::audio
