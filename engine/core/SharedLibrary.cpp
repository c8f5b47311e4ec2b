/*
 * Opens shared libraries at run time and finds functions in them, through the Windows loader calls
 * or through dlopen elsewhere. Open tries the file names in turn and falls back to the running
 * program itself. What goes wrong on the way gathers in error_, joined by "; ", until
 * ReportFailure logs it as one line.
 */
#include "engine/core/SharedLibrary.h"

#include "engine/core/Log.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace Engine {

namespace {

void* OpenFile(const char* fileName) {
#if defined(_WIN32)
  return fileName ? static_cast<void*>(LoadLibraryA(fileName)) : static_cast<void*>(GetModuleHandleA(nullptr));
#else
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call. A
  // null name opens the program itself.
  return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
#endif
}

std::string LastError() {
#if defined(_WIN32)
  return "error " + std::to_string(GetLastError());
#else
  // dlerror forgets its message once read, so one call has to serve both the test and the result.
  const char* error = dlerror();
  return error ? error : "unknown error";
#endif
}

}  // namespace

SharedLibrary SharedLibrary::Open(const char* what, std::initializer_list<const char*> fileNames) {
  SharedLibrary library;
  library.what_ = what;
  for (const char* fileName : fileNames) {
    if ((library.handle_ = OpenFile(fileName))) return library;
    if (!library.error_.empty()) library.error_ += "; ";
    library.error_ += LastError();
  }
  // Linked in (a static build): the entry points are the program's own.
  library.handle_ = OpenFile(nullptr);
  return library;
}

void* SharedLibrary::Find(const char* name) const {
#if defined(_WIN32)
  void* found = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  dlerror();
  void* found = handle_ ? dlsym(handle_, name) : nullptr;
#endif
  if (!found) {
    if (!error_.empty()) error_ += "; ";
    error_ += std::string("no ") + name + (handle_ ? "" : " (not opened)");
  }
  return found;
}

void SharedLibrary::ReportFailure() const {
  Log().error("{} is not available: {}", what_, error_.empty() ? "unknown error" : error_);
}

}  // namespace Engine
