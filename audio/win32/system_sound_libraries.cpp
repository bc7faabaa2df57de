#include "audio/win32/system_sound_libraries.h"

#include <optional>

namespace qinglan::audio {
namespace {

// Fills each function pointer from the library; false when one is missing.
class Loader {
 public:
  explicit Loader(const wchar_t* library) : module_(LoadLibraryW(library)) {}

  template <typename Function>
  void operator()(Function& function, const char* name) {
    FARPROC found = module_ ? GetProcAddress(module_, name) : nullptr;
    complete_ = complete_ && found;
    // Through void(*)(), the one cast between function types that says
    // "trust the name" without a warning.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
  }

  bool complete() const { return complete_; }

 private:
  HMODULE module_;  // kept loaded: its functions are used until the process ends
  bool complete_ = true;
};

}  // namespace

const WaveOutFunctions* wave_out_functions() {
  static const std::optional<WaveOutFunctions> loaded = []() -> std::optional<WaveOutFunctions> {
    Loader load(L"winmm.dll");
    WaveOutFunctions f{};
    load(f.getNumDevs, "waveOutGetNumDevs");
    load(f.open, "waveOutOpen");
    load(f.prepareHeader, "waveOutPrepareHeader");
    load(f.write, "waveOutWrite");
    load(f.reset, "waveOutReset");
    load(f.unprepareHeader, "waveOutUnprepareHeader");
    load(f.close, "waveOutClose");
    if (!load.complete()) return std::nullopt;
    return f;
  }();
  return loaded ? &*loaded : nullptr;
}

const AcmFunctions* acm_functions() {
  static const std::optional<AcmFunctions> loaded = []() -> std::optional<AcmFunctions> {
    Loader load(L"msacm32.dll");
    AcmFunctions f{};
    load(f.open, "acmStreamOpen");
    load(f.size, "acmStreamSize");
    load(f.prepareHeader, "acmStreamPrepareHeader");
    load(f.convert, "acmStreamConvert");
    load(f.unprepareHeader, "acmStreamUnprepareHeader");
    load(f.close, "acmStreamClose");
    if (!load.complete()) return std::nullopt;
    return f;
  }();
  return loaded ? &*loaded : nullptr;
}

}  // namespace qinglan::audio
