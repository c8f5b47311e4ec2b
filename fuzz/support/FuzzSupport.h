#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// What the harnesses share: the input as text, split into parts, a scratch folder of the
/// process, and a resource root in which one file is the input.
namespace Fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

/// The parts of `text` between the lines "--" ("a\n--\nb" is {"a", "b"}), exactly `count` of
/// them: missing ones are empty, the last one takes the rest.
std::vector<std::string> Parts(std::string_view text, size_t count);

/// Logs nothing: the game's logger and spdlog's default one are off (every bad input is logged).
void Quiet();

/// A folder of this process under the temp folder, made on first use and removed at exit.
const std::filesystem::path& ScratchDir();

/// Writes `text` to `file`, making its folders.
void WriteFile(const std::filesystem::path& file, std::string_view text);

/// A resource root under the scratch folder: every top-level entry of the game's resources as a
/// link, except the folders named in `ownFolders`, which are real (empty) folders for the
/// harness's own files. Becomes the root of Engine::Resources (set by the caller).
std::filesystem::path MakeResourceRoot(const std::vector<std::string>& ownFolders);

/// How many keys of a preferences store hold a text set aside as unreadable
/// ("<key>.corrupt-<unix time>", PrefsWrapper::KeepAside).
template <class Store>
size_t KeysSetAside(const Store& store) {
  size_t count = 0;
  for (const auto& key : store.Keys()) count += key.find(".corrupt-") != std::string::npos ? 1 : 0;
  return count;
}

/// True when a text may make the reader write a file where the text says (a screenshot or a
/// dump path) or may spell such a name with JSON escapes: the harnesses that drive a whole op or
/// shot leave those alone, so a run never writes outside its scratch folder.
bool MayWriteFiles(std::string_view text);

}  // namespace Fuzz
