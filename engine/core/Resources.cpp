/*
 * Finds files under one root folder and hands them out as text or parsed JSON. Lookups pass
 * through Resolve, which turns a relative path into an existing file or nothing. LoadJson keeps
 * each parsed document under the path it was asked for, and a change of root empties that cache
 * and raises the generation count, so holders of derived data can tell theirs is stale.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace Engine::Resources {

namespace {

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path FindDefaultRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("CUEHALL_RESOURCES"); env && *env) return env;
  const auto exeDir = ExecutableDir();
  if (!exeDir.empty()) {
    // Climbs from the executable's folder, nearest match first. For /usr/bin the second step tests
    // /usr and can find /usr/share/cuehall/resources.
    for (auto dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "resources" / "Scenes")) return dir / "resources";
      if (std::filesystem::is_directory(dir / "share" / "cuehall" / "resources")) {
        return dir / "share" / "cuehall" / "resources";
      }
      // The parent of the filesystem root is itself, so the loop would not end without this.
      if (dir == dir.parent_path()) break;
    }
  }
  return CUEHALL_SOURCE_RESOURCES;
}

std::filesystem::path& RootSlot() {
  static std::filesystem::path root = FindDefaultRoot();
  return root;
}

uint64_t generation = 0;

// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, nlohmann::json, std::less<>>& Cache() {
  static std::map<std::string, nlohmann::json, std::less<>> cache;
  return cache;
}

}  // namespace

const std::filesystem::path& Root() { return RootSlot(); }

void SetRoot(std::filesystem::path root) {
  RootSlot() = std::move(root);
  // Cache keys are relative paths, so old entries would otherwise answer for files under the new
  // root.
  ClearCache();
}

bool IsInsideRoot(std::string_view path) {
  // The test is on the text, so a harmless name such as "a..b" is refused as well.
  if (path.empty() || path.find("..") != std::string_view::npos) return false;
  const std::filesystem::path asPath{std::string(path)};
  return !asPath.is_absolute() && !asPath.has_root_path();
}

std::optional<std::filesystem::path> Resolve(std::string_view path) {
  if (!IsInsideRoot(path)) return std::nullopt;
  const std::filesystem::path base = Root() / std::filesystem::path(std::string(path));
  for (const char* extension : {"", ".json", ".txt"}) {
    std::filesystem::path candidate = base;
    // Appends rather than replaces, so "v1.2" is tried as "v1.2.json". The name as given wins over
    // both suffixes.
    candidate += extension;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool Exists(std::string_view path) { return Resolve(path).has_value(); }

std::optional<std::string> Load(std::string_view path) {
  const auto file = Resolve(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const nlohmann::json& LoadJson(std::string_view path) {
  auto& cache = Cache();
  // The key is the path as written: "Data/A" and "Data/A.json" are parsed and kept separately even
  // when they name one file.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const auto file = Resolve(path);
  if (!file) {
    throw ResourceError("resource '" + std::string(path) + "' not found under " + Root().string());
  }
  const auto text = Load(path);
  if (!text) throw ResourceError("cannot read " + file->string());
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers no double holds (1e400), which the parser reports as out of range.
    throw ResourceError(file->string() + ": invalid JSON: " + e.what());
  }
  // Reached only after a successful parse, so a failed file is read again on the next call. Map
  // entries do not move, so the returned reference holds until ClearCache.
  return cache.emplace(std::string(path), std::move(parsed)).first->second;
}

void ClearCache() {
  Cache().clear();
  ++generation;
}

uint64_t CacheGeneration() { return generation; }

}  // namespace Engine::Resources
