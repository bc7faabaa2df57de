// The system's sound libraries, loaded on the first playback rather than with
// the program: waveOut (winmm) and the ACM codecs (msacm32) map several
// megabytes and drivers that a user who never plays a sound does not need.
// Once loaded they stay for the life of the process.
#pragma once

#include <windows.h>
// after windows.h, in this order: each builds on the ones before
#include <mmsystem.h>

#include <mmreg.h>

#include <msacm.h>

namespace qinglan::audio {

struct WaveOutFunctions {
  decltype(&::waveOutGetNumDevs) getNumDevs;
  decltype(&::waveOutOpen) open;
  decltype(&::waveOutPrepareHeader) prepareHeader;
  decltype(&::waveOutWrite) write;
  decltype(&::waveOutReset) reset;
  decltype(&::waveOutUnprepareHeader) unprepareHeader;
  decltype(&::waveOutClose) close;
};

struct AcmFunctions {
  decltype(&::acmStreamOpen) open;
  decltype(&::acmStreamSize) size;
  decltype(&::acmStreamPrepareHeader) prepareHeader;
  decltype(&::acmStreamConvert) convert;
  decltype(&::acmStreamUnprepareHeader) unprepareHeader;
  decltype(&::acmStreamClose) close;
};

// Loads the library on the first call from any thread; null when it or one
// of its functions is missing.
const WaveOutFunctions* wave_out_functions();
const AcmFunctions* acm_functions();

}  // namespace qinglan::audio
