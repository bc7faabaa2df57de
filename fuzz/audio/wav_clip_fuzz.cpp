// The RIFF/WAVE reader. Every input is parsed as it is (the data span must lie
// inside the bytes), and is also read as a recipe for a well-formed clip —
// format, fact and data chunks among unknown chunks of odd sizes whose bodies
// may look like chunk headers — which must parse to exactly what was put in.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/wav_clip.h"
#include "fuzz/common/fuzz_input.h"
#include "fuzz/common/little_endian.h"

namespace {

using namespace qinglan::audio;
using qinglan::fuzz::FuzzInput;
using qinglan::fuzz::put16;
using qinglan::fuzz::put32;
using qinglan::fuzz::require;

void check_any_bytes(std::span<const std::uint8_t> bytes) {
  const WavClip clip = parse_wav(bytes);
  if (clip.error != WavError::None) {
    require(clip.data.empty(), "a failed parse gives no data");
    return;
  }
  require(clip.formatTag == kWaveFormatMpegLayer3, "an accepted clip holds MPEG Layer III");
  require(clip.data.data() >= bytes.data() &&
              clip.data.data() + clip.data.size() <= bytes.data() + bytes.size(),
          "the data lies inside the bytes");
}

// Appends a chunk and its pad byte; returns where its body starts.
std::size_t put_chunk(std::vector<std::uint8_t>& out, std::string_view tag,
                      const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), tag.begin(), tag.end());
  put32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t at = out.size();
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
  return at;
}

std::vector<std::uint8_t> bytes(FuzzInput& in, int low, int high) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(in.in_range(low, high)));
  for (auto& b : out) b = in.byte();
  return out;
}

void check_recipe(FuzzInput& in) {
  constexpr std::string_view kForeignTags[] = {"LIST", "junk"};
  const int channels = in.in_range(0, 0xFFFF);
  const auto rate = in.u32();
  const bool with_fact = in.flag();
  const auto fact = in.u32();
  const std::vector<std::uint8_t> frames = bytes(in, 0, 64);

  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // Unknown chunks may sit anywhere; a body may hold what looks like a chunk.
  auto foreign = [&] {
    for (int n = in.in_range(0, 2); n > 0; --n) {
      const auto tag = kForeignTags[in.byte() % 2];
      put_chunk(file, tag, bytes(in, 0, 9));
    }
  };
  foreign();
  std::vector<std::uint8_t> format;
  put16(format, kWaveFormatMpegLayer3);
  put16(format, static_cast<std::uint32_t>(channels));
  put32(format, rate);
  const auto extra = bytes(in, 8, 24);  // byte rate, alignment, bits and the MPEG fields
  format.insert(format.end(), extra.begin(), extra.end());
  put_chunk(file, "fmt ", format);
  foreign();
  if (with_fact) {
    std::vector<std::uint8_t> body;
    put32(body, fact);
    put_chunk(file, "fact", body);
  }
  foreign();
  const std::size_t data_at = put_chunk(file, "data", frames);
  foreign();
  if (frames.size() % 2 && in.flag() && file.size() == data_at + frames.size() + 1)
    file.pop_back();  // a last odd chunk may lack its pad byte
  const std::uint32_t riff_size = static_cast<std::uint32_t>(file.size() - 8);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<std::uint8_t>(riff_size >> (8 * i));

  const WavClip clip = parse_wav(file);
  require(clip.error == WavError::None, "a well-formed clip parses");
  require(clip.formatTag == kWaveFormatMpegLayer3 && clip.channels == channels &&
              clip.sampleRate == static_cast<int>(rate),
          "the format chunk's fields are read");
  require(clip.factSamples == (with_fact ? std::optional(fact) : std::nullopt),
          "the fact chunk's sample count is read");
  require(clip.data.data() == file.data() + data_at && clip.data.size() == frames.size(),
          "the data span is the data chunk's body");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_any_bytes({data, size});
  FuzzInput in(data, size);
  check_recipe(in);
  return 0;
}
