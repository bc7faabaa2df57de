// A WAV clip's MPEG Layer III frames to PCM through the system's ACM codec.
// The codec is opened with the format of the clip's first frame, which is
// what every Layer III codec of the system expects (one frame per block).
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "audio/mpeg_decoder.h"
#include "audio/wav_clip.h"
#include "audio/win32/system_sound_libraries.h"

namespace qinglan::audio {
namespace {

struct FrameFormat {
  int sampleRate = 0;
  int channels = 0;
  int bitRate = 0;    // bits per second
  int frameSize = 0;  // bytes, without padding
};

// The first Layer III frame header in the bytes, if any.
std::optional<FrameFormat> first_frame(std::span<const std::uint8_t> bytes) {
  // clang-format off
  static constexpr std::array<int, 15> kMpeg1Rates{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr std::array<int, 15> kMpeg2Rates{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr std::array<int, 3> kMpeg1Samples{44100, 48000, 32000};
  // clang-format on
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (bytes[i] != 0xFF || (bytes[i + 1] & 0xE0) != 0xE0) continue;
    const int version = (bytes[i + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (bytes[i + 1] >> 1) & 3;    // 1: Layer III
    const int rateIndex = bytes[i + 2] >> 4;
    const int sampleIndex = (bytes[i + 2] >> 2) & 3;
    if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3)
      continue;
    FrameFormat format;
    const bool mpeg1 = version == 3;
    format.sampleRate = kMpeg1Samples[static_cast<std::size_t>(sampleIndex)] / (mpeg1          ? 1
                                                                                : version == 2 ? 2
                                                                                               : 4);
    format.bitRate =
        (mpeg1 ? kMpeg1Rates : kMpeg2Rates)[static_cast<std::size_t>(rateIndex)] * 1000;
    format.channels = (bytes[i + 3] >> 6) == 3 ? 1 : 2;
    format.frameSize = (mpeg1 ? 144 : 72) * format.bitRate / format.sampleRate;
    return format;
  }
  return std::nullopt;
}

class AcmStream {
 public:
  AcmStream(const WAVEFORMATEX* from, WAVEFORMATEX* to) : acm_(acm_functions()) {
    if (!acm_ || acm_->open(&stream_, nullptr, const_cast<WAVEFORMATEX*>(from), to, nullptr, 0, 0,
                            ACM_STREAMOPENF_NONREALTIME) != 0)
      stream_ = nullptr;
  }
  ~AcmStream() {
    if (stream_) acm_->close(stream_, 0);
  }
  AcmStream(const AcmStream&) = delete;
  AcmStream& operator=(const AcmStream&) = delete;
  explicit operator bool() const { return stream_ != nullptr; }

  // Converts all of `source`; false when the codec refused it.
  bool convert(std::span<const std::uint8_t> source, std::vector<std::int16_t>& out) {
    // Whole blocks of a few frames at a time, so the output buffer's size is
    // known; the rest is handed over again with the next call.
    constexpr DWORD kSourceChunk = 16 * 1024;
    DWORD outSize = 0;
    if (acm_->size(stream_, kSourceChunk, &outSize, ACM_STREAMSIZEF_SOURCE) != 0 || !outSize)
      return false;
    std::vector<std::uint8_t> in(kSourceChunk);
    std::vector<std::uint8_t> pcm(outSize);
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = in.data();
    header.cbSrcLength = kSourceChunk;
    header.pbDst = pcm.data();
    header.cbDstLength = outSize;
    if (acm_->prepareHeader(stream_, &header, 0) != 0) return false;
    DWORD flags = ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_BLOCKALIGN;
    std::size_t carried = 0;  // bytes at the front of `in` left over from the last call
    bool ok = true;
    for (;;) {
      const std::size_t take = std::min<std::size_t>(kSourceChunk - carried, source.size());
      std::copy_n(source.begin(), take, in.begin() + static_cast<std::ptrdiff_t>(carried));
      source = source.subspan(take);
      header.cbSrcLength = static_cast<DWORD>(carried + take);
      const bool last = source.empty();
      if (last) flags = (flags & ACM_STREAMCONVERTF_START) | ACM_STREAMCONVERTF_END;
      if (acm_->convert(stream_, &header, flags) != 0) {
        ok = false;
        break;
      }
      flags &= ~ACM_STREAMCONVERTF_START;
      const auto* samples = reinterpret_cast<const std::int16_t*>(pcm.data());
      out.insert(out.end(), samples, samples + header.cbDstLengthUsed / 2);
      const DWORD used = header.cbSrcLengthUsed;
      carried = header.cbSrcLength - used;
      std::copy(in.begin() + used, in.begin() + used + static_cast<std::ptrdiff_t>(carried),
                in.begin());
      if (last) break;
      // Nothing taken from a full buffer: the codec is stuck on bad data.
      if (used == 0 && header.cbDstLengthUsed == 0 && carried == kSourceChunk) break;
    }
    header.cbSrcLength = kSourceChunk;
    header.cbDstLength = outSize;
    acm_->unprepareHeader(stream_, &header, 0);
    return ok;
  }

 private:
  const AcmFunctions* acm_;  // null when the system has no ACM
  HACMSTREAM stream_ = nullptr;
};

}  // namespace

std::optional<Pcm> decode_wav_clip(std::span<const std::uint8_t> wavBytes) {
  const WavClip clip = parse_wav(wavBytes);
  if (clip.error != WavError::None) return std::nullopt;
  const auto frame = first_frame(clip.data);
  if (!frame) return std::nullopt;

  MPEGLAYER3WAVEFORMAT mp3{};
  mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  mp3.wfx.nChannels = static_cast<WORD>(frame->channels);
  mp3.wfx.nSamplesPerSec = static_cast<DWORD>(frame->sampleRate);
  mp3.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame->bitRate / 8);
  mp3.wfx.nBlockAlign = 1;
  mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  mp3.wID = MPEGLAYER3_ID_MPEG;
  mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
  mp3.nBlockSize = static_cast<WORD>(frame->frameSize);
  mp3.nFramesPerBlock = 1;
  mp3.nCodecDelay = 0;

  WAVEFORMATEX pcmFormat{};
  pcmFormat.wFormatTag = WAVE_FORMAT_PCM;
  pcmFormat.nChannels = mp3.wfx.nChannels;
  pcmFormat.nSamplesPerSec = mp3.wfx.nSamplesPerSec;
  pcmFormat.wBitsPerSample = 16;
  pcmFormat.nBlockAlign = static_cast<WORD>(pcmFormat.nChannels * 2);
  pcmFormat.nAvgBytesPerSec = pcmFormat.nSamplesPerSec * pcmFormat.nBlockAlign;

  AcmStream stream(&mp3.wfx, &pcmFormat);
  if (!stream) return std::nullopt;
  Pcm pcm;
  pcm.sampleRate = frame->sampleRate;
  pcm.channels = frame->channels;
  if (!stream.convert(clip.data, pcm.samples) || pcm.samples.empty()) return std::nullopt;
  return pcm;
}

}  // namespace qinglan::audio
