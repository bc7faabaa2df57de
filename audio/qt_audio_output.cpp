#include "audio/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace qinglan::audio {

// One clip playing on its own sink. Holds the PCM while the sink reads it.
class Playback : public QObject {
 public:
  Playback(QtAudioOutput* owner, const QAudioDevice& device, std::shared_ptr<const Pcm> pcm)
      : QObject(owner), owner_(owner), pcm_(std::move(pcm)) {
    ++owner_->underWay_;
    QAudioFormat format;
    format.setSampleRate(pcm_->sampleRate);
    format.setChannelCount(pcm_->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    const auto sampleCount = static_cast<qsizetype>(pcm_->samples.size());
    buffer_.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(pcm_->samples.data()),
                                            sampleCount * 2));
    buffer_.open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, format, this);
    connect(sink_, &QAudioSink::stateChanged, this, &Playback::state_changed);
  }
  ~Playback() override { --owner_->underWay_; }

  void play() {
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError) finish();
  }

 private:
  void state_changed(QAudio::State state) {
    // Idle: the buffer has played out. Stopped: the sink gave up.
    if (state == QAudio::IdleState || state == QAudio::StoppedState) finish();
  }
  void finish() {
    if (finished_) return;
    finished_ = true;
    sink_->disconnect(this);
    sink_->stop();
    deleteLater();
  }

  QtAudioOutput* owner_;
  std::shared_ptr<const Pcm> pcm_;
  QBuffer buffer_;
  QAudioSink* sink_ = nullptr;
  bool finished_ = false;
};

QtAudioOutput::QtAudioOutput(QObject* parent) : QObject(parent) {}

void QtAudioOutput::start(std::shared_ptr<const Pcm> pcm) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !pcm) return;
  (new Playback(this, device, std::move(pcm)))->play();
}

}  // namespace qinglan::audio
