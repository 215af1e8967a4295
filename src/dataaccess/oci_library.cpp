// Loading the Oracle client library with dlopen and resolving the driver's
// OCI functions with dlsym.
#include "dataaccess/oci_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

constexpr const char* kInstallAdvice =
    "install Oracle Instant Client (Basic or Basic Light, 11.2 or later) and add its folder to LD_LIBRARY_PATH, "
    "or name the client library file in the installation setting PRECIFICACAO_ORACLE_CLIENT";

// Looks up one exported symbol and stores it in the matching member, converting the object pointer
// from dlsym to the function-pointer type, as POSIX permits.
template <class FunctionPointer>
void resolve(void* handle, const std::string& path, const char* name, FunctionPointer& target) {
  // A null address means the library lacks the symbol, and the message names both the file and the
  // function.
  void* address = ::dlsym(handle, name);
  if (address == nullptr) {
    throw DatabaseError(0, "the Oracle client library " + path + " has no function " + name + ": " + kInstallAdvice);
  }
  target = reinterpret_cast<FunctionPointer>(address);
}

// The loader's handle of the named file, or of the first default name found.
void* openHandle(const std::string& named, std::string& path) {
  // RTLD_LOCAL keeps the client's many symbols out of the module's namespace.
  path = named.empty() ? std::string(kDefaultOracleClientLibrary) : named;
  // RTLD_NOW binds every symbol at load time, so a client with missing dependencies fails here
  // rather than on a later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return handle;
  // dlerror is read at once, before the next dlopen replaces its message.
  const char* reason = ::dlerror();
  std::string failure = reason != nullptr ? reason : path;
  // The versioned names are tried only when no file was named; a named file that fails is reported
  // on its own.
  if (named.empty()) {
    failure += "; also looked for";
    for (const char* versioned : kVersionedOracleClientLibraries) {
      handle = ::dlopen(versioned, RTLD_NOW | RTLD_LOCAL);
      if (handle != nullptr) {
        path = versioned;
        return handle;
      }
      // Each name tried is appended, so the final message lists every file that was looked for.
      failure += std::string(" ") + versioned;
    }
  }
  throw DatabaseError(0, "the Oracle client library could not be loaded (" + failure + "): " + kInstallAdvice);
}

// Resolves all twenty-four functions; any missing one throws, so a returned OciLibrary has no null
// member.
std::unique_ptr<OciLibrary> open(const std::string& named) {
  std::string path;
  void* handle = openHandle(named, path);
  auto library = std::make_unique<OciLibrary>();
  resolve(handle, path, "OCIEnvNlsCreate", library->envNlsCreate);
  resolve(handle, path, "OCIHandleAlloc", library->handleAlloc);
  resolve(handle, path, "OCIHandleFree", library->handleFree);
  resolve(handle, path, "OCIDescriptorAlloc", library->descriptorAlloc);
  resolve(handle, path, "OCIDescriptorFree", library->descriptorFree);
  resolve(handle, path, "OCIAttrSet", library->attrSet);
  resolve(handle, path, "OCIAttrGet", library->attrGet);
  resolve(handle, path, "OCIServerAttach", library->serverAttach);
  resolve(handle, path, "OCIServerDetach", library->serverDetach);
  resolve(handle, path, "OCISessionBegin", library->sessionBegin);
  resolve(handle, path, "OCISessionEnd", library->sessionEnd);
  resolve(handle, path, "OCIStmtPrepare2", library->stmtPrepare2);
  resolve(handle, path, "OCIStmtRelease", library->stmtRelease);
  resolve(handle, path, "OCIBindByName", library->bindByName);
  resolve(handle, path, "OCIStmtExecute", library->stmtExecute);
  resolve(handle, path, "OCIParamGet", library->paramGet);
  resolve(handle, path, "OCIDefineByPos", library->defineByPos);
  resolve(handle, path, "OCIStmtFetch2", library->stmtFetch2);
  resolve(handle, path, "OCIErrorGet", library->errorGet);
  resolve(handle, path, "OCILobGetLength2", library->lobGetLength2);
  resolve(handle, path, "OCILobRead2", library->lobRead2);
  resolve(handle, path, "OCITransCommit", library->transCommit);
  resolve(handle, path, "OCITransRollback", library->transRollback);
  resolve(handle, path, "OCIClientVersion", library->clientVersion);
  return library;
}

}  // namespace

const OciLibrary& loadOciLibrary(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<OciLibrary>> loaded;
  // The lock is held through the whole load, so threads asking for the same path at once load it
  // only once; a failed load throws before anything is stored, and the next call tries again.
  std::lock_guard lock(mutex);
  // Entries are keyed by the path string as passed, so an empty path and the explicit default name
  // become separate entries.
  auto found = loaded.find(path);
  if (found == loaded.end()) found = loaded.emplace(path, open(path)).first;
  // The reference stays valid: entries are never removed and the OciLibrary sits behind a
  // unique_ptr, which map insertions do not move.
  return *found->second;
}

}  // namespace dataaccess
