/*
 * Splits fuzz inputs, silences logging and prepares the files an input is read from.
 * MakeResourceRoot builds its tree under ScratchDir, where WriteFile can then place an input
 * beside the linked resources.
 */
#include "fuzz/support/FuzzSupport.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace Fuzz {

std::vector<std::string> Parts(std::string_view text, size_t count) {
  std::vector<std::string> parts;
  constexpr std::string_view kSeparator = "\n--\n";
  // Stopping one short of count leaves later separators in the last part: with count 2,
  // "a\n--\nb\n--\nc" gives "a" and "b\n--\nc".
  while (parts.size() + 1 < count) {
    const size_t at = text.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(0, at));
    text.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(text);
  // Pads with empty strings, so callers may index all count parts even for empty input.
  parts.resize(count);
  return parts;
}

void Quiet() {
  ::setenv("CUEHALL_LOG", "off", 1);
  spdlog::set_level(spdlog::level::off);
}

namespace {
void RemoveScratch() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchDir(), ec);
}
}  // namespace

const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    // The process id keeps harnesses running side by side out of each other's files.
    auto path = std::filesystem::temp_directory_path() / ("cuehall-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::atexit(RemoveScratch);
    return path;
  }();
  return dir;
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::filesystem::path MakeResourceRoot(const std::vector<std::string>& ownFolders) {
  const std::filesystem::path root = ScratchDir() / "resources";
  std::filesystem::create_directories(root);
  for (const auto& entry : std::filesystem::directory_iterator(CUEHALL_SOURCE_RESOURCES)) {
    const std::string name = entry.path().filename().string();
    bool own = false;
    for (const auto& folder : ownFolders) own = own || folder == name;
    // Linking an own folder would send the harness's writes into the source resources; linking a
    // name that exists would throw.
    if (!own && !std::filesystem::exists(root / name)) std::filesystem::create_directory_symlink(entry.path(), root / name);
  }
  for (const auto& folder : ownFolders) std::filesystem::create_directories(root / folder);
  return root;
}

bool MayWriteFiles(std::string_view text) {
  for (std::string_view word : {"screenshot", "dump", "\\u"}) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace Fuzz
