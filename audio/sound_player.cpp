#include "audio/sound_player.h"

#include "audio/mpeg_decoder.h"
#include "audio/qt_audio_output.h"

namespace qinglan::audio {

SoundPlayer::SoundPlayer(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : std::make_unique<QtAudioOutput>()) {}

void SoundPlayer::play(std::span<const std::uint8_t> wavBytes) {
  std::string key(reinterpret_cast<const char*>(wavBytes.data()), wavBytes.size());
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    std::shared_ptr<const Pcm> pcm;
    if (auto decoded = decode_wav_clip(wavBytes))
      pcm = std::make_shared<const Pcm>(std::move(*decoded));
    it = cache_.emplace(std::move(key), std::move(pcm)).first;
  }
  if (it->second) output_->start(it->second);
}

}  // namespace qinglan::audio
