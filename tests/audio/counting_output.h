// An audio output that plays nothing and keeps every playback under way.
#pragma once

#include "audio/audio_output.h"

namespace qinglan::audio::testing {

class CountingOutput : public AudioOutput {
 public:
  void start(std::shared_ptr<const Pcm> pcm) override { last = std::move(pcm), ++started; }
  int playbacks_under_way() const override { return started; }

  int started = 0;
  std::shared_ptr<const Pcm> last;
};

}  // namespace qinglan::audio::testing
