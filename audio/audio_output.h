// Where decoded clips are played: the sound card, or a stand-in in tests.
#pragma once

#include <memory>

#include "audio/pcm.h"

namespace qinglan::audio {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts one more playback and returns at once; playbacks already under way
  // go on. A playback that cannot start is dropped without a word.
  virtual void start(std::shared_ptr<const Pcm> pcm) = 0;
  // Playbacks started and not yet finished.
  virtual int playbacks_under_way() const = 0;
};

// The sound card: Qt Multimedia on Linux, waveOut on Windows.
std::unique_ptr<AudioOutput> make_sound_card_output();

}  // namespace qinglan::audio
