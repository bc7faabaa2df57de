// MPEG audio decoding through libmpg123 on arbitrary bytes, as raw frames and
// as a WAV clip. Whatever decodes must be audio the player can take: one or
// two channels, a rate libmpg123 offers, whole sample frames.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <mpg123.h>

#include "audio/mpeg_decoder.h"
#include "fuzz/common/fuzz_input.h"

namespace {

using namespace qinglan::audio;
using qinglan::fuzz::require;

bool offered_rate(int rate) {
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i)
    if (rates[i] == rate) return true;
  return false;
}

void check_pcm(const std::optional<Pcm>& pcm) {
  if (!pcm) return;
  require(pcm->channels == 1 || pcm->channels == 2, "decoded audio is mono or stereo");
  require(offered_rate(pcm->sampleRate), "decoded audio has a standard rate");
  require(!pcm->samples.empty(), "decoded audio is not empty");
  require(pcm->samples.size() % static_cast<std::size_t>(pcm->channels) == 0,
          "decoded audio holds whole sample frames");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  check_pcm(decode_mpeg_audio(bytes));
  check_pcm(decode_wav_clip(bytes));
  return 0;
}
