#include "audio/win32/wave_out_output.h"

#include <atomic>
#include <thread>

#include "audio/win32/system_sound_libraries.h"

namespace qinglan::audio {

struct WaveOutOutput::State {
  std::atomic<int> underWay{0};
  std::atomic<bool> failed{false};
};

namespace {

// One playback from open to close, on its own thread.
void play_out(const WaveOutFunctions& waveOut, const std::shared_ptr<WaveOutOutput::State>& state,
              const Pcm& pcm) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(pcm.channels);
  format.nSamplesPerSec = static_cast<DWORD>(pcm.sampleRate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(pcm.channels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

  HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT device = nullptr;
  if (!done || waveOut.open(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                            CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    state->failed = true;
    if (done) CloseHandle(done);
    return;
  }
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(const_cast<std::int16_t*>(pcm.samples.data()));
  header.dwBufferLength = static_cast<DWORD>(pcm.samples.size() * sizeof(std::int16_t));
  bool playing = waveOut.prepareHeader(device, &header, sizeof header) == MMSYSERR_NOERROR;
  if (playing && waveOut.write(device, &header, sizeof header) != MMSYSERR_NOERROR) {
    waveOut.unprepareHeader(device, &header, sizeof header);
    playing = false;
  }
  if (playing) {
    // The event fires on open, on done and on close; only WHDR_DONE ends it.
    // A driver that never reports the end is reset after the clip's length
    // and a few seconds more.
    const DWORD limit = static_cast<DWORD>(pcm.seconds() * 1000) + 5000;
    const ULONGLONG until = GetTickCount64() + limit;
    while (!(header.dwFlags & WHDR_DONE)) {
      const ULONGLONG now = GetTickCount64();
      if (now >= until) {
        waveOut.reset(device);
        break;
      }
      WaitForSingleObject(done, static_cast<DWORD>(until - now));
    }
    while (waveOut.unprepareHeader(device, &header, sizeof header) == WAVERR_STILLPLAYING)
      Sleep(10);
  } else {
    state->failed = true;
  }
  waveOut.close(device);
  CloseHandle(done);
}

}  // namespace

WaveOutOutput::WaveOutOutput() : state_(std::make_shared<State>()) {}

WaveOutOutput::~WaveOutOutput() = default;

void WaveOutOutput::start(std::shared_ptr<const Pcm> pcm) {
  if (!pcm || pcm->samples.empty() || pcm->channels <= 0 || pcm->sampleRate <= 0) return;
  if (state_->failed) return;
  ++state_->underWay;
  // Even the look for a device happens on the playback's thread: a sound
  // driver's first answer can take a while.
  std::thread([state = state_, pcm = std::move(pcm)] {
    // The library too: loading it maps the system's sound drivers.
    const WaveOutFunctions* waveOut = wave_out_functions();
    if (!waveOut || waveOut->getNumDevs() == 0)
      state->failed = true;
    else
      play_out(*waveOut, state, *pcm);
    --state->underWay;
  }).detach();
}

int WaveOutOutput::playbacks_under_way() const {
  return state_->underWay;
}

bool WaveOutOutput::failed() const {
  return state_->failed;
}

std::unique_ptr<AudioOutput> make_sound_card_output() {
  return std::make_unique<WaveOutOutput>();
}

}  // namespace qinglan::audio
