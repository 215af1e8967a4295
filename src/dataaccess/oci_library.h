// The Oracle client library, loaded at run time: the OCI functions the Oracle
// driver calls, resolved from libclntsh.so (Oracle Instant Client or a full
// client; an Instant Client unpacked from its zip may only have a versioned
// name such as libclntsh.so.19.1, which is looked for next) or from the file
// an installation names.
//
//   const OciLibrary& oci = loadOciLibrary("");   // libclntsh.so from the loader's path
//   oci.stmtExecute(...);
#pragma once

#include <string>

#include "dataaccess/oci_api.h"

namespace dataaccess {

inline constexpr const char* kDefaultOracleClientLibrary = "libclntsh.so";
// Looked for in this order when the plain name is not found and no file is named.
inline constexpr const char* kVersionedOracleClientLibraries[] = {
    "libclntsh.so.23.1", "libclntsh.so.21.1", "libclntsh.so.19.1",
    "libclntsh.so.18.1", "libclntsh.so.12.1", "libclntsh.so.11.1"};

struct OciLibrary {
  oci::OCIEnvNlsCreateFn envNlsCreate = nullptr;
  oci::OCIHandleAllocFn handleAlloc = nullptr;
  oci::OCIHandleFreeFn handleFree = nullptr;
  oci::OCIDescriptorAllocFn descriptorAlloc = nullptr;
  oci::OCIDescriptorFreeFn descriptorFree = nullptr;
  oci::OCIAttrSetFn attrSet = nullptr;
  oci::OCIAttrGetFn attrGet = nullptr;
  oci::OCIServerAttachFn serverAttach = nullptr;
  oci::OCIServerDetachFn serverDetach = nullptr;
  oci::OCISessionBeginFn sessionBegin = nullptr;
  oci::OCISessionEndFn sessionEnd = nullptr;
  oci::OCIStmtPrepare2Fn stmtPrepare2 = nullptr;
  oci::OCIStmtReleaseFn stmtRelease = nullptr;
  oci::OCIBindByNameFn bindByName = nullptr;
  oci::OCIStmtExecuteFn stmtExecute = nullptr;
  oci::OCIParamGetFn paramGet = nullptr;
  oci::OCIDefineByPosFn defineByPos = nullptr;
  oci::OCIStmtFetch2Fn stmtFetch2 = nullptr;
  oci::OCIErrorGetFn errorGet = nullptr;
  oci::OCILobGetLength2Fn lobGetLength2 = nullptr;
  oci::OCILobRead2Fn lobRead2 = nullptr;
  oci::OCITransCommitFn transCommit = nullptr;
  oci::OCITransRollbackFn transRollback = nullptr;
  oci::OCIClientVersionFn clientVersion = nullptr;
};

// The library at path (empty: kDefaultOracleClientLibrary, else the first of
// kVersionedOracleClientLibraries the loader finds), loaded once per
// process and kept loaded: the client's threads and handlers outlive any one
// session. Throws DatabaseError, with what to install and the setting
// PRECIFICACAO_ORACLE_CLIENT, when the file cannot be loaded or lacks a
// function. Safe to call from several threads.
const OciLibrary& loadOciLibrary(const std::string& path);

}  // namespace dataaccess
