#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace Engine {

/// A shared library opened when it is first needed rather than by the loader at start.
///
/// The libraries behind sound, text, pictures and web requests bring some hundred shared
/// objects with them (codecs, TLS, font shaping); linking them made every start pay for mapping
/// and relocating all of them, even a `cuehall sim` run that uses none. Each module lists the
/// entry points it calls in a table of function pointers typed from the library's own header,
/// so a call through the table is checked by the compiler like a direct one:
///
///     #define MY_FUNCTIONS(X) X(Mix_OpenAudio) X(Mix_CloseAudio)
///     struct MixerLibrary { MY_FUNCTIONS(CUEHALL_LIBRARY_ENTRY) };
///     const MixerLibrary* Mixer() {
///       return SharedLibrary::Load<MixerLibrary>("SDL2_mixer", {"libSDL2_mixer-2.0.so.0"},
///                                                CUEHALL_LIBRARY_BIND_ALL(MY_FUNCTIONS));
///     }
///
/// A library once opened stays loaded for the life of the process (libraries with threads and
/// exit handlers are not safe to unload).
class SharedLibrary {
 public:
  /// Opens the first of `fileNames` the system finds. When none opens, the program's own symbols
  /// stand in, so a build that links the library directly (a static one) works unchanged.
  static SharedLibrary Open(const char* what, std::initializer_list<const char*> fileNames);

  /// Opens the library and fills `Table` with `bind`; none, with one logged error naming the
  /// library and what failed, when it cannot be opened or lacks an entry point.
  template <class Table, class Bind>
  static std::optional<Table> OpenTable(const char* what, std::initializer_list<const char*> fileNames, Bind bind) {
    const SharedLibrary library = Open(what, fileNames);
    Table table;
    if (library.handle_ && bind(library, table)) return table;
    library.ReportFailure();
    return std::nullopt;
  }

  /// OpenTable once for the process: the first call opens and fills the table and runs `start`
  /// on it (a library's own initialisation, which may refuse it); every call answers that table,
  /// or null when it could not be had.
  template <class Table, class Bind>
  static const Table* Load(const char* what, std::initializer_list<const char*> fileNames, Bind bind,
                           const std::function<bool(const Table&)>& start = {}) {
    static const std::optional<Table> table = [&]() -> std::optional<Table> {
      std::optional<Table> opened = OpenTable<Table>(what, fileNames, bind);
      if (opened && start && !start(*opened)) return std::nullopt;
      return opened;
    }();
    return table ? &*table : nullptr;
  }

  /// Looks up `name`; false (and the reason kept for the failure report) when it is missing.
  template <class F>
  bool Bind(F*& function, const char* name) const {
    function = reinterpret_cast<F*>(Find(name));
    return function != nullptr;
  }

  /// Why the library or an entry point could not be had; empty while all went well.
  const std::string& Error() const { return error_; }

 private:
  void* Find(const char* name) const;
  void ReportFailure() const;

  std::string what_;
  void* handle_ = nullptr;
  mutable std::string error_;
};

}  // namespace Engine

/// One entry of a table of a library's functions, typed by the function's declaration.
#define CUEHALL_LIBRARY_ENTRY(name) decltype(&::name) name = nullptr;
/// Looks the entry up in `lib` into `t`; used inside OpenTable's bind, joined by `&&`.
#define CUEHALL_LIBRARY_BIND(name) lib.Bind(t.name, #name) &&
/// The bind for OpenTable and Load that looks up every entry of an X-list of functions.
#define CUEHALL_LIBRARY_BIND_ALL(FUNCTIONS) \
  [](const ::Engine::SharedLibrary& lib, auto& t) { return FUNCTIONS(CUEHALL_LIBRARY_BIND) true; }
