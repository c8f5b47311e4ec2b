// `cuehall sim` input lines: the input is one line (up to its first newline), answered as the
// simulator answers it, in a fresh table scene. Every answer is one JSON object: the shot's
// result, or {"error": ...}. Lines that name a picture to save (or could spell one with JSON
// escapes) are left out, so that a run writes no file where its input says.
#include "app/Sim.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/GameComponents.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>

namespace {
Cuehall::ShotSimulator* g_sim = nullptr;  // for the run: never destroyed, as the statics it uses go first at exit
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  RegisterGameComponents();
  g_sim = new Cuehall::ShotSimulator(Fuzz::ScratchDir() / "sim", true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line = Fuzz::Text(data, size);
  line = line.substr(0, line.find('\n'));
  if (Fuzz::MayWriteFiles(line) || line.find_first_not_of(" \t\r") == std::string::npos) return 0;
  bool isError = false;
  const std::string answer = g_sim->AnswerLine(line, isError);
  const auto parsed = nlohmann::json::parse(answer, nullptr, false);
  if (!parsed.is_object() || parsed.contains("error") != isError) std::abort();
  return 0;
}
