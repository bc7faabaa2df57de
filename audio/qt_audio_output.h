// Plays PCM through Qt Multimedia on a thread of its own: one QAudioSink per
// playback, so playbacks overlap, each deleted when its clip has played out.
// The sound system may be slow or hang (a sound server that accepts and never
// answers); that thread waits for it, the caller never does.
#pragma once

#include <chrono>
#include <memory>

#include "audio/audio_output.h"

class QObject;
class QThread;

namespace qinglan::audio {

class QtAudioOutput : public AudioOutput {
 public:
  // A playback that has not started after this long means a sound system
  // that hangs: from then on every playback is skipped.
  static constexpr std::chrono::milliseconds kStartLimit{1000};

  QtAudioOutput();
  // Waits a moment for the sound thread; one stuck in the sound system is
  // left to the end of the process.
  ~QtAudioOutput() override;
  QtAudioOutput(const QtAudioOutput&) = delete;
  QtAudioOutput& operator=(const QtAudioOutput&) = delete;

  // Returns at once. Without an output device nothing plays; once one
  // playback has failed to start (no sound server, a sink that fails, a
  // start that hangs) the later ones are skipped without trying.
  void start(std::shared_ptr<const Pcm> pcm) override;
  int playbacks_under_way() const override;
  // A playback failed to start: the sound stays off for this output.
  bool failed() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  QThread* thread_ = nullptr;
  QObject* worker_ = nullptr;  // lives on thread_
};

}  // namespace qinglan::audio
