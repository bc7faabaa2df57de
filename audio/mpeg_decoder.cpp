#include "audio/mpeg_decoder.h"

#include <mpg123.h>

#include <cstring>
#include <memory>

#include "audio/wav_clip.h"

namespace qinglan::audio {
namespace {

struct HandleDeleter {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// A decoder that feeds from memory and always gives signed 16-bit samples.
Handle open_feed_decoder() {
  int error = MPG123_OK;
  Handle h(mpg123_new(nullptr, &error));
  if (!h) return nullptr;
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  mpg123_format_none(h.get());
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(h.get()) != MPG123_OK) return nullptr;
  return h;
}

void append(Pcm& pcm, const unsigned char* bytes, std::size_t size) {
  const std::size_t count = size / sizeof(std::int16_t);
  // An empty vector's data() may be null, which memcpy must not get even for
  // zero bytes.
  if (count == 0) return;
  const std::size_t old = pcm.samples.size();
  pcm.samples.resize(old + count);
  std::memcpy(pcm.samples.data() + old, bytes, count * sizeof(std::int16_t));
}

}  // namespace

std::optional<Pcm> decode_mpeg_audio(std::span<const std::uint8_t> frames) {
  Handle h = open_feed_decoder();
  if (!h || frames.empty()) return std::nullopt;
  Pcm pcm;
  unsigned char out[32768];
  const unsigned char* in = frames.data();
  std::size_t inSize = frames.size();
  for (;;) {
    std::size_t done = 0;
    int result = mpg123_decode(h.get(), in, inSize, out, sizeof out, &done);
    in = nullptr;  // everything was fed by the first call
    inSize = 0;
    // What a call hands back is in the format that held before it; a new
    // format applies from the next call on.
    append(pcm, out, done);
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(h.get(), &rate, &channels, &encoding);
      // One clip is one format: samples of another rate or channel count
      // cannot share its interleaved buffer, so the clip ends where the
      // stream changes format.
      if (!pcm.samples.empty() && (rate != pcm.sampleRate || channels != pcm.channels)) break;
      pcm.sampleRate = static_cast<int>(rate);
      pcm.channels = channels;
    }
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return std::nullopt;
  }
  if (pcm.samples.empty() || pcm.sampleRate <= 0 || pcm.channels <= 0) return std::nullopt;
  return pcm;
}

std::optional<Pcm> decode_wav_clip(std::span<const std::uint8_t> wavBytes) {
  WavClip clip = parse_wav(wavBytes);
  if (clip.error != WavError::None) return std::nullopt;
  return decode_mpeg_audio(clip.data);
}

}  // namespace qinglan::audio
