// Plays PCM through waveOut: one device stream per playback, so playbacks
// overlap, each on a thread of its own that waits for its clip to play out
// and closes its stream. A sound driver that is slow or hangs holds up that
// thread, never the caller.
#pragma once

#include <memory>

#include "audio/audio_output.h"

namespace qinglan::audio {

class WaveOutOutput : public AudioOutput {
 public:
  WaveOutOutput();
  // Playbacks still under way go on to their end.
  ~WaveOutOutput() override;
  WaveOutOutput(const WaveOutOutput&) = delete;
  WaveOutOutput& operator=(const WaveOutOutput&) = delete;

  // Returns at once. Without an output device, or once one stream has
  // failed to open, nothing plays and the later plays are skipped without
  // trying.
  void start(std::shared_ptr<const Pcm> pcm) override;
  int playbacks_under_way() const override;
  bool failed() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qinglan::audio
