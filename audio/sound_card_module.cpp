/*
 * Loads the sound-card module on first use and forwards playbacks to the output its entry function
 * makes. One mutex guards tried_ and output_, so start, playbacks_under_way and loaded share a
 * single load attempt, which is made once whatever its result.
 */
#include "audio/sound_card_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <system_error>

#include "base/executable_folder.h"

namespace qinglan::audio {

ModuleAudioOutput::ModuleAudioOutput(std::filesystem::path module) : module_(std::move(module)) {}

ModuleAudioOutput::~ModuleAudioOutput() = default;

AudioOutput* ModuleAudioOutput::output() {
  std::lock_guard lock(mutex_);
  // After the first attempt, whether it worked or failed, no load is tried again, so a failure is
  // printed only once.
  if (tried_) return output_.get();
  tried_ = true;
  // RTLD_NODELETE: the sound thread the output leaves behind may still run
  // the module's code while the process ends.
  void* handle = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    std::fprintf(stderr, "青岚辅助: no sound: %s\n", dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<SoundCardEntry>(dlsym(handle, kSoundCardEntry));
  if (!entry) {
    std::fprintf(stderr, "青岚辅助: no sound: %s lacks %s\n", module_.c_str(), kSoundCardEntry);
    return nullptr;
  }
  // The entry's result is owned from here on and destroyed with this object.
  output_.reset(entry());
  return output_.get();
}

void ModuleAudioOutput::start(std::shared_ptr<const Pcm> pcm) {
  // The lock is released when output() returns, before the playback starts.
  if (AudioOutput* out = output()) out->start(std::move(pcm));
}

int ModuleAudioOutput::playbacks_under_way() const {
  std::lock_guard lock(mutex_);
  return output_ ? output_->playbacks_under_way() : 0;
}

bool ModuleAudioOutput::loaded() const {
  std::lock_guard lock(mutex_);
  return output_ != nullptr;
}

std::unique_ptr<AudioOutput> make_sound_card_output() {
  return std::make_unique<ModuleAudioOutput>(base::executable_folder() / kSoundCardModule);
}

}  // namespace qinglan::audio
