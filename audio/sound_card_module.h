// The sound card on Linux, loaded when the first clip plays. Qt Multimedia
// and the sound server's client libraries cost about 1.4 MiB of every run's
// memory once mapped; most runs play nothing, so they live in a module beside
// the program that only a playback loads.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "audio/audio_output.h"

namespace qinglan::audio {

// The module's file name, beside the program's executable.
inline constexpr const char* kSoundCardModule = "qinglan-sound-card.so";
// What the module exports: a new output on the sound card, owned by the caller.
inline constexpr const char* kSoundCardEntry = "qinglan_make_sound_card_output";
using SoundCardEntry = AudioOutput* (*)();

class ModuleAudioOutput : public AudioOutput {
 public:
  explicit ModuleAudioOutput(std::filesystem::path module);
  // The output is destroyed; the module stays loaded (its sound thread may
  // still be finishing).
  ~ModuleAudioOutput() override;

  // The first call loads the module. Without it every playback is skipped,
  // and the reason is logged once.
  void start(std::shared_ptr<const Pcm> pcm) override;
  int playbacks_under_way() const override;
  bool loaded() const;

 private:
  AudioOutput* output();

  const std::filesystem::path module_;
  mutable std::mutex mutex_;
  bool tried_ = false;
  std::unique_ptr<AudioOutput> output_;
};

}  // namespace qinglan::audio
