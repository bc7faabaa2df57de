#include "audio/qt_audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QThread>
#include <atomic>
#include <mutex>

namespace qinglan::audio {

using Clock = std::chrono::steady_clock;

// Shared by the caller's thread and the sound thread.
struct QtAudioOutput::State {
  std::atomic<int> underWay{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  int starting = 0;  // handed to the sound thread, not yet started there
  Clock::time_point oldestStart{};
};

namespace {

// Playbacks waiting for the sound thread beyond this are skipped, so that a
// sound system that hangs cannot make them pile up.
constexpr int kMostWaitingStarts = 8;

// One clip playing on its own sink, on the sound thread. Holds the PCM while
// the sink reads it.
class Playback : public QObject {
 public:
  Playback(QObject* parent, std::shared_ptr<QtAudioOutput::State> state, const QAudioDevice& device,
           std::shared_ptr<const Pcm> pcm)
      : QObject(parent), state_(std::move(state)), pcm_(std::move(pcm)) {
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
  ~Playback() override { --state_->underWay; }

  // False when the sink failed at once.
  bool play() {
    sink_->start(&buffer_);
    if (sink_->error() == QAudio::NoError) return true;
    finish();
    return false;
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

  std::shared_ptr<QtAudioOutput::State> state_;
  std::shared_ptr<const Pcm> pcm_;
  QBuffer buffer_;
  QAudioSink* sink_ = nullptr;
  bool finished_ = false;
};

// On the sound thread: everything that may wait for the sound system.
void start_on_sound_thread(QObject* worker, const std::shared_ptr<QtAudioOutput::State>& state,
                           std::shared_ptr<const Pcm> pcm) {
  bool started = false;
  if (!state->failed) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      --state->underWay;
    } else {
      started = (new Playback(worker, state, device, std::move(pcm)))->play();
      if (!started) state->failed = true;
    }
  } else {
    --state->underWay;
  }
  std::lock_guard lock(state->mutex);
  --state->starting;
  state->oldestStart = Clock::now();  // the next waiting start, if any, only begins now
}

}  // namespace

QtAudioOutput::QtAudioOutput()
    : state_(std::make_shared<State>()), thread_(new QThread), worker_(new QObject) {
  thread_->setObjectName("sound");
  worker_->moveToThread(thread_);
  thread_->start();
}

QtAudioOutput::~QtAudioOutput() {
  // The worker and its playbacks go on their own thread, which then ends.
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, thread = thread_] {
        delete worker;
        thread->quit();
      },
      Qt::QueuedConnection);
  constexpr int kWaitMs = 500;
  if (thread_->wait(kWaitMs)) delete thread_;
  // Otherwise it is stuck in the sound system: deleting a running thread
  // would abort the program, so it is left to the end of the process.
}

void QtAudioOutput::start(std::shared_ptr<const Pcm> pcm) {
  if (!pcm || state_->failed) return;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->starting > 0 && Clock::now() - state_->oldestStart > kStartLimit) {
      state_->failed = true;
      return;
    }
    if (state_->starting >= kMostWaitingStarts) return;
    if (state_->starting++ == 0) state_->oldestStart = Clock::now();
  }
  ++state_->underWay;
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, state = state_, pcm = std::move(pcm)]() mutable {
        start_on_sound_thread(worker, state, std::move(pcm));
      },
      Qt::QueuedConnection);
}

int QtAudioOutput::playbacks_under_way() const {
  return state_->underWay;
}

bool QtAudioOutput::failed() const {
  return state_->failed;
}

}  // namespace qinglan::audio
