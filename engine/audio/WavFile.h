#pragma once

#include <string>
#include <string_view>

namespace Engine {

/// What a WAV file's header says of its sound, read without an audio library (a clip's length is
/// needed whether or not a device ever plays it).
struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  double seconds = 0.0;  ///< the samples present (a cut-off file counts what it holds)
};

/// Reads the RIFF/WAVE header of `bytes`; false with `error` set when it is not a PCM or float
/// WAV with a format and a data chunk.
bool ReadWavInfo(std::string_view bytes, WavInfo& info, std::string& error);

}  // namespace Engine
