#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

/// A resource that is missing or unreadable; the message names the file.
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Text and JSON resources under one root folder ("resources/" of the source tree or install).
/// Paths are relative and slash-separated, with or without extension ("Data/CueModelData").
namespace Resources {

/// The root folder. Defaults to $CUEHALL_RESOURCES, else a "resources" folder beside or above the
/// executable, else the source tree's.
const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);

/// Whether `path` can only name something inside the root: not empty, not absolute, and with
/// no ".." in it. Paths may come from outside (a player's portrait from a server), so every
/// lookup below refuses the others.
bool IsInsideRoot(std::string_view path);
/// The file for `path` (tried as given, then with ".json" and ".txt"); nullopt when absent or
/// when the path is not inside the root.
std::optional<std::filesystem::path> Resolve(std::string_view path);
bool Exists(std::string_view path);
/// The text of a resource, or nullopt when absent.
std::optional<std::string> Load(std::string_view path);
/// The parsed JSON of a resource, cached after the first read.
/// Throws ResourceError naming the file when it is absent or is not valid JSON.
const nlohmann::json& LoadJson(std::string_view path);
/// Forgets cached JSON (tests that write resources).
void ClearCache();
/// Counts the times the cache was forgotten (a new root too): what was built from cached JSON
/// under an older count must be built again.
uint64_t CacheGeneration();

}  // namespace Resources
}  // namespace Engine
