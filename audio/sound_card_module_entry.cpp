// The entry of qinglan-sound-card.so: the Qt Multimedia output, made on the
// first playback of a run.
#include "audio/qt_audio_output.h"
#include "audio/sound_card_module.h"

extern "C" __attribute__((visibility("default"))) qinglan::audio::AudioOutput*
qinglan_make_sound_card_output() {
  return new qinglan::audio::QtAudioOutput();
}
