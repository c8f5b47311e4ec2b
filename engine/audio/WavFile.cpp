/*
 * Works out a WAV's format and length from its bytes without decoding any samples. ReadWavInfo
 * walks the chunks from byte 12, takes the layout from the format chunk and finishes at the first
 * data chunk, whose duration depends on that layout. A failed read can leave `info` partly filled.
 */
#include "engine/audio/WavFile.h"

#include <cstdint>

namespace Engine {

namespace {

// Little-endian on every host: bytes 44 AC 00 00 give 44100. The caller must make sure four bytes
// are there.
uint32_t Read32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Read16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

bool ReadWavInfo(std::string_view bytes, WavInfo& info, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "no RIFF/WAVE header";
    return false;
  }
  bool haveFormat = false;
  int blockAlign = 0;
  // Chunks follow one another, each padded to an even length; unknown ones (LIST, fact) are skipped.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = Read32(bytes, at + 4);
    const size_t body = at + 8;
    // A cut-off file can declare more than it holds, so reads and the duration go by the bytes
    // present.
    const size_t present = std::min<size_t>(size, bytes.size() - body);
    if (id == "fmt ") {
      if (present < 16) break;
      const uint16_t format = Read16(bytes, body);
      info.channels = Read16(bytes, body + 2);
      info.sampleRate = static_cast<int>(Read32(bytes, body + 4));
      blockAlign = Read16(bytes, body + 12);
      info.bitsPerSample = Read16(bytes, body + 14);
      if (format != kPcm && format != kFloat && format != kExtensible) {
        error = "sample format " + std::to_string(format) + " is not PCM or float";
        return false;
      }
      if (info.channels <= 0 || info.sampleRate <= 0 || blockAlign <= 0 || info.bitsPerSample <= 0) {
        error = "the format chunk names no channels, rate or sample size";
        return false;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = "the data chunk comes before the format chunk";
        return false;
      }
      // Counts whole blocks only: 176402 bytes at 4 per block are 44100 blocks, one second at
      // 44100 Hz.
      info.seconds = static_cast<double>(present / static_cast<size_t>(blockAlign)) / info.sampleRate;
      return true;
    }
    // A chunk at 12 with size 5 puts the next at 12 + 8 + 5 + 1 = 26.
    at = body + size + (size & 1u);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

}  // namespace Engine
