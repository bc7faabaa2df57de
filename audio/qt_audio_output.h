// Plays PCM through Qt Multimedia: one QAudioSink per playback, so playbacks
// overlap; each sink is deleted when its clip has played out.
#pragma once

#include <QObject>

#include "audio/audio_output.h"

namespace qinglan::audio {

class QtAudioOutput : public QObject, public AudioOutput {
 public:
  explicit QtAudioOutput(QObject* parent = nullptr);
  // Without an output device nothing starts; with one whose sink fails at
  // once (no sound server) the playback is dropped straight away.
  void start(std::shared_ptr<const Pcm> pcm) override;
  int playbacks_under_way() const override { return underWay_; }

 private:
  friend class Playback;
  int underWay_ = 0;
};

}  // namespace qinglan::audio
