// The handles of the stand-in Oracle client: what each OCI handle holds when
// the "server" is a development database file run by the embedded dialect.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/oci_api.h"
#include "oracompat/connection.h"

namespace standin {

using oci::OCI_DTYPE_PARAM;
using oci::OCI_HTYPE_BIND;
using oci::OCI_HTYPE_DEFINE;
using oci::OCI_HTYPE_ENV;
using oci::OCI_HTYPE_ERROR;
using oci::OCI_HTYPE_SERVER;
using oci::OCI_HTYPE_SESSION;
using oci::OCI_HTYPE_STMT;
using oci::OCI_HTYPE_SVCCTX;
using oci::sb1;
using oci::sb2;
using oci::sb4;
using oci::SQLT_CHR;
using oci::ub1;
using oci::ub2;
using oci::ub4;

struct Handle {
  explicit Handle(ub4 handleType) : type(handleType) {}
  virtual ~Handle() = default;
  ub4 type;
};

struct Environment;

struct ErrorHandle : Handle {
  ErrorHandle() : Handle(OCI_HTYPE_ERROR) {}
  sb4 code = 0;
  std::string message;
};

struct Server : Handle {
  Server() : Handle(OCI_HTYPE_SERVER) {}
  std::string databaseFile;
  bool lost = false;  // the network to this server is gone for good
};

struct Session : Handle {
  Session() : Handle(OCI_HTYPE_SESSION) {}
  std::string user;
  std::string password;
  std::unique_ptr<oracompat::Connection> connection;
};

struct ServiceContext : Handle {
  ServiceContext() : Handle(OCI_HTYPE_SVCCTX) {}
  Server* server = nullptr;
  Session* session = nullptr;
  ub4 callTimeoutMilliseconds = 0;  // OCI_ATTR_CALL_TIMEOUT; 0: none
};

// Bind handles alive in the process, so that a test can see them pile up.
inline std::atomic<unsigned long> liveBindHandles{0};

struct BindSlot : Handle {
  BindSlot() : Handle(OCI_HTYPE_BIND) { ++liveBindHandles; }
  ~BindSlot() override { --liveBindHandles; }
  BindSlot(const BindSlot&) = delete;
  BindSlot& operator=(const BindSlot&) = delete;
  std::string name;  // without the colon
  void* value = nullptr;
  sb4 size = 0;
  ub2 dataType = 0;
  sb2* indicator = nullptr;
};

struct DefineSlot : Handle {
  DefineSlot() : Handle(OCI_HTYPE_DEFINE) {}
  void* value = nullptr;
  sb4 width = 0;
  ub2 dataType = 0;
  sb2* indicators = nullptr;
  ub2* lengths = nullptr;
};

struct ColumnParameter : Handle {
  ColumnParameter() : Handle(OCI_DTYPE_PARAM) {}
  std::string name;
  ub2 dataType = SQLT_CHR;
  ub2 dataSize = 0;
  sb2 precision = 0;
  sb1 scale = 0;
  ub2 characters = 0;
};

struct Statement : Handle {
  Statement() : Handle(OCI_HTYPE_STMT) {}
  ServiceContext* service = nullptr;
  // The text as prepared; the server parses it at the first execution.
  std::string text;
  std::unique_ptr<oracompat::Statement> prepared;
  ub2 statementType = 0;
  ub4 prefetchRows = 1;
  // Every bind handle allocated on the statement lives until it is released,
  // as in the real client; binds maps a name to its latest handle.
  std::vector<std::unique_ptr<BindSlot>> bindHandles;
  std::map<std::string, BindSlot*> binds;
  std::map<ub4, std::unique_ptr<DefineSlot>> defines;
  std::vector<ColumnParameter> columns;
  ub4 rowCount = 0;
  ub4 rowsFetched = 0;
  // Rows the "server" has sent ahead (prefetch) and rows handed out.
  std::uint64_t rowsSent = 0;
  std::uint64_t rowsHandedOut = 0;
};

struct Environment : Handle {
  Environment() : Handle(OCI_HTYPE_ENV) {}
  std::vector<std::unique_ptr<Handle>> children;
};

}  // namespace standin
