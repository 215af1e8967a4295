// A stand-in Oracle client library for the tests: the OCI functions the
// Oracle driver calls, implemented over a development database file run by
// the embedded dialect (the server name is the file). The driver's code runs
// unchanged on it: binds, describe, array fetch, errors with their ORA- codes,
// commit and rollback. A value longer than its define is cut and reported as
// the real client reports it; CLOBs go through locators (standin_lobs.cpp).
// As in the real client, preparing does not reach the server (a statement's
// errors come at its execution), a block that ends in NO_DATA_FOUND returns
// OCI_NO_DATA with ORA-01403, and every bind call without a handle allocates
// a new one. The round trips (logon, logoff, executions, fetches not served
// from the rows sent ahead, commit, rollback, LOB calls) pass through the
// fault switches of standin_faults.h;
// OCI_STANDIN_CLOCK in the environment (a day number) fixes SYSDATE.
//
// Like the real library, it tears itself down at process exit, from an exit
// handler registered when the first environment is created; a session call
// after that (closing a session, freeing a handle) ends the process with a
// message on standard error, so a test sees what the real library would
// crash on.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "base/clock.h"
#include "dataaccess/names.h"
#include "oracompat/error.h"
#include "standin_blocks.h"
#include "standin_faults.h"
#include "standin_lobs.h"
#include "standin_types.h"
#include "suitedb/suite_database.h"

using namespace oci;  // NOLINT: the exported functions keep OCI's own spelling

namespace {

std::atomic<bool> tornDown{false};

void tearDown() { tornDown = true; }

void refuseAfterTeardown(const char* function) {
  if (!tornDown) return;
  std::fprintf(stderr, "oci_standin: %s called after the client library's teardown at exit\n", function);
  std::_Exit(70);
}

template <class Target>
Target* as(const void* handle) {
  return static_cast<Target*>(static_cast<standin::Handle*>(const_cast<void*>(handle)));
}

void fail(OCIError* error, int code, const std::string& message) {
  auto* handle = as<standin::ErrorHandle>(error);
  handle->code = code;
  handle->message = message;
}

// Runs body, turning a dialect error into the error handle's record.
template <class Body>
sword guarded(OCIError* error, Body&& body) {
  try {
    return body();
  } catch (const oracompat::Error& failure) {
    fail(error, failure.code(), failure.what());
  } catch (const std::exception& failure) {
    fail(error, 0, failure.what());
  }
  return OCI_ERROR;
}

// One round trip of a call on service; throws the network's error.
void travel(const standin::ServiceContext* service, OCIError* error) {
  auto* handle = as<standin::ErrorHandle>(error);
  if (standin::roundTrip(service->server, service, handle) != OCI_SUCCESS) {
    throw oracompat::Error(handle->code, handle->message);
  }
}

// The statement type from the first keyword, as the client tells it without
// asking the server: leading blanks, comments and parentheses skipped.
ub2 statementTypeOf(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at])) != 0 || text[at] == '(') {
      ++at;
    } else if (text.compare(at, 2, "--") == 0) {
      at = text.find('\n', at);
    } else if (text.compare(at, 2, "/*") == 0) {
      at = text.find("*/", at);
      if (at != std::string::npos) at += 2;
    } else {
      break;
    }
  }
  const std::string upper = at < text.size() ? dataaccess::upperCase(text.substr(at, 8)) : std::string();
  if (upper.starts_with("SELECT") || upper.starts_with("WITH")) return OCI_STMT_SELECT;
  if (upper.starts_with("BEGIN")) return OCI_STMT_BEGIN;
  if (upper.starts_with("DECLARE")) return OCI_STMT_DECLARE;
  if (upper.starts_with("UPDATE")) return 2;
  if (upper.starts_with("DELETE")) return 3;
  if (upper.starts_with("INSERT")) return 4;
  return 0;
}

// Hands out up to wanted rows of the current result into the defines. A value
// cut to fit its define makes the call OCI_SUCCESS_WITH_INFO with ORA-24345.
sword fetchRows(standin::Statement& statement, ub4 wanted, OCIError* error) {
  oracompat::Statement& prepared = *statement.prepared;
  ub4 handedOut = 0;
  bool cut = false;
  if (statement.rowsHandedOut + wanted > statement.rowsSent && prepared.hasRow()) {
    travel(statement.service, error);
    statement.rowsSent = statement.rowsHandedOut + std::max<ub4>(wanted, statement.prefetchRows);
  }
  for (; handedOut < wanted && prepared.hasRow(); ++handedOut, prepared.next()) {
    for (auto& [position, define] : statement.defines) {
      cut = standin::writeDefine(*define, handedOut, prepared.column(static_cast<int>(position - 1))) || cut;
    }
  }
  statement.rowsHandedOut += handedOut;
  statement.rowsFetched = handedOut;
  if (cut) {
    fail(error, kTruncatedFetchCode, "ORA-24345: A Truncation or null fetch error occurred");
    return OCI_SUCCESS_WITH_INFO;
  }
  return handedOut < wanted ? OCI_NO_DATA : OCI_SUCCESS;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned long OCIStandinBindHandles() { return standin::liveBindHandles.load(); }

__attribute__((visibility("default"))) sword OCIEnvNlsCreate(OCIEnv** environment, ub4, void*,
                                                             void* (*)(void*, std::size_t),
                                                             void* (*)(void*, void*, std::size_t),
                                                             void (*)(void*, void*), std::size_t, void**, ub2 charset,
                                                             ub2 nationalCharset) {
  if (charset != kAl32Utf8 || nationalCharset != kAl32Utf8) return OCI_ERROR;
  static const int teardownRegistered = std::atexit(tearDown);
  static_cast<void>(teardownRegistered);
  *environment = reinterpret_cast<OCIEnv*>(static_cast<standin::Handle*>(new standin::Environment()));
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIHandleAlloc(const void* parent, void** handle, ub4 type, std::size_t,
                                                            void**) {
  auto* environment = as<standin::Environment>(parent);
  std::unique_ptr<standin::Handle> created;
  switch (type) {
    case OCI_HTYPE_ERROR:
      created = std::make_unique<standin::ErrorHandle>();
      break;
    case OCI_HTYPE_SERVER:
      created = std::make_unique<standin::Server>();
      break;
    case OCI_HTYPE_SVCCTX:
      created = std::make_unique<standin::ServiceContext>();
      break;
    case OCI_HTYPE_SESSION:
      created = std::make_unique<standin::Session>();
      break;
    default:
      return OCI_INVALID_HANDLE;
  }
  *handle = created.get();
  environment->children.push_back(std::move(created));
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIHandleFree(void* handle, ub4 type) {
  refuseAfterTeardown("OCIHandleFree");
  if (type != OCI_HTYPE_ENV) return OCI_SUCCESS;  // children go with their environment
  delete as<standin::Environment>(handle);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIDescriptorFree(void* descriptor, ub4) {
  refuseAfterTeardown("OCIDescriptorFree");
  delete static_cast<standin::Handle*>(descriptor);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIAttrSet(void* target, ub4 targetType, void* attribute, ub4 size,
                                                        ub4 attributeType, OCIError* error) {
  if (targetType == OCI_HTYPE_SVCCTX && attributeType == OCI_ATTR_SERVER) {
    as<standin::ServiceContext>(target)->server = as<standin::Server>(attribute);
  } else if (targetType == OCI_HTYPE_SVCCTX && attributeType == OCI_ATTR_SESSION) {
    as<standin::ServiceContext>(target)->session = as<standin::Session>(attribute);
  } else if (targetType == OCI_HTYPE_SESSION && attributeType == OCI_ATTR_USERNAME) {
    as<standin::Session>(target)->user.assign(static_cast<const char*>(attribute), size);
  } else if (targetType == OCI_HTYPE_SESSION && attributeType == OCI_ATTR_PASSWORD) {
    as<standin::Session>(target)->password.assign(static_cast<const char*>(attribute), size);
  } else if (targetType == OCI_HTYPE_STMT && attributeType == OCI_ATTR_PREFETCH_ROWS) {
    std::memcpy(&as<standin::Statement>(target)->prefetchRows, attribute, sizeof(ub4));
  } else if (targetType == OCI_HTYPE_SVCCTX && attributeType == OCI_ATTR_CALL_TIMEOUT &&
             standin::clientMajorVersion() >= standin::kCallTimeoutFirstVersion) {
    std::memcpy(&as<standin::ServiceContext>(target)->callTimeoutMilliseconds, attribute, sizeof(ub4));
  } else {
    fail(error, 24315, "ORA-24315: illegal attribute type");
    return OCI_ERROR;
  }
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIAttrGet(const void* target, ub4 targetType, void* attribute, ub4* size,
                                                        ub4 attributeType, OCIError*) {
  if (targetType == OCI_HTYPE_STMT) {
    const auto* statement = as<standin::Statement>(target);
    ub4 number = 0;
    switch (attributeType) {
      case OCI_ATTR_STMT_TYPE:
        std::memcpy(attribute, &statement->statementType, sizeof(ub2));
        return OCI_SUCCESS;
      case OCI_ATTR_ROW_COUNT:
        number = statement->rowCount;
        break;
      case OCI_ATTR_ROWS_FETCHED:
        number = statement->rowsFetched;
        break;
      case OCI_ATTR_PARAM_COUNT:
        number = static_cast<ub4>(statement->columns.size());
        break;
      default:
        return OCI_ERROR;
    }
    std::memcpy(attribute, &number, sizeof number);
    return OCI_SUCCESS;
  }
  if (targetType != OCI_DTYPE_PARAM) return OCI_ERROR;
  const auto* column = as<standin::ColumnParameter>(target);
  switch (attributeType) {
    case OCI_ATTR_NAME:
      *static_cast<const char**>(attribute) = column->name.c_str();
      *size = static_cast<ub4>(column->name.size());
      return OCI_SUCCESS;
    case OCI_ATTR_DATA_TYPE:
      std::memcpy(attribute, &column->dataType, sizeof(ub2));
      return OCI_SUCCESS;
    case OCI_ATTR_DATA_SIZE:
      std::memcpy(attribute, &column->dataSize, sizeof(ub2));
      return OCI_SUCCESS;
    case OCI_ATTR_PRECISION:
      std::memcpy(attribute, &column->precision, sizeof(sb2));
      return OCI_SUCCESS;
    case OCI_ATTR_SCALE:
      std::memcpy(attribute, &column->scale, sizeof(sb1));
      return OCI_SUCCESS;
    case OCI_ATTR_CHAR_SIZE:
      std::memcpy(attribute, &column->characters, sizeof(ub2));
      return OCI_SUCCESS;
    default:
      return OCI_ERROR;
  }
}

__attribute__((visibility("default"))) sword OCIServerAttach(OCIServer* server, OCIError* error,
                                                             const OraText* databaseLink, sb4 length, ub4) {
  std::string file(reinterpret_cast<const char*>(databaseLink), static_cast<std::size_t>(length));
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    fail(error, 12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
    return OCI_ERROR;
  }
  as<standin::Server>(server)->databaseFile = std::move(file);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIServerDetach(OCIServer*, OCIError*, ub4) { return OCI_SUCCESS; }

__attribute__((visibility("default"))) sword OCISessionBegin(OCISvcCtx* service, OCIError* error, OCISession* session,
                                                             ub4, ub4) {
  refuseAfterTeardown("OCIServerDetach");
  return guarded(error, [&] {
    auto* context = as<standin::ServiceContext>(service);
    auto* user = as<standin::Session>(session);
    travel(context, error);
    user->connection = oracompat::Connection::open(context->server->databaseFile);
    user->connection->state().user = dataaccess::upperCase(user->user);
    suitedb::prepareConnection(*user->connection, user->user, user->password);
    // The server's clock, fixed for tests that compare written dates.
    if (const char* clock = std::getenv("OCI_STANDIN_CLOCK"); clock != nullptr && *clock != '\0') {
      const double now = std::strtod(clock, nullptr);
      user->connection->setClock(std::make_shared<base::ManualClock>(now));
    }
    context->session = user;
    return OCI_SUCCESS;
  });
}

__attribute__((visibility("default"))) sword OCISessionEnd(OCISvcCtx*, OCIError*, OCISession* session, ub4) {
  refuseAfterTeardown("OCISessionEnd");
  // Oracle commits what is pending at a normal logoff.
  auto* user = as<standin::Session>(session);
  if (user->connection && user->connection->inTransaction()) user->connection->commit();
  user->connection.reset();
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIStmtPrepare2(OCISvcCtx* service, OCIStmt** statement, OCIError* error,
                                                             const OraText* text, ub4 textLength, const OraText*, ub4,
                                                             ub4, ub4) {
  // Some client versions read the text up to its NUL whatever the length
  // says; the stand-in insists on it so that the driver keeps handing it over.
  if (text[textLength] != '\0') {
    fail(error, 0, "the statement text is not NUL-terminated");
    return OCI_ERROR;
  }
  return guarded(error, [&] {
    auto created = std::make_unique<standin::Statement>();
    created->service = as<standin::ServiceContext>(service);
    created->text.assign(reinterpret_cast<const char*>(text), textLength);
    created->statementType = statementTypeOf(created->text);
    *statement = reinterpret_cast<OCIStmt*>(static_cast<standin::Handle*>(created.release()));
    return OCI_SUCCESS;
  });
}

__attribute__((visibility("default"))) sword OCIStmtRelease(OCIStmt* statement, OCIError*, const OraText*, ub4, ub4) {
  refuseAfterTeardown("OCIStmtRelease");
  delete as<standin::Statement>(statement);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIBindByName(OCIStmt* statement, OCIBind** bind, OCIError* error,
                                                           const OraText* placeholder, sb4 placeholderLength,
                                                           void* value, sb4 valueSize, ub2 dataType, void* indicator,
                                                           ub2*, ub2*, ub4, ub4*, ub4) {
  auto* owner = as<standin::Statement>(statement);
  std::string name(reinterpret_cast<const char*>(placeholder), static_cast<std::size_t>(placeholderLength));
  if (!name.starts_with(':')) {
    fail(error, 1036, "ORA-01036: illegal variable name/number");
    return OCI_ERROR;
  }
  name = dataaccess::upperCase(name.substr(1));
  standin::BindSlot* slot = *bind != nullptr ? as<standin::BindSlot>(*bind) : nullptr;
  if (slot == nullptr) {
    owner->bindHandles.push_back(std::make_unique<standin::BindSlot>());
    slot = owner->bindHandles.back().get();
  }
  owner->binds[name] = slot;
  slot->name = name;
  slot->value = value;
  slot->size = valueSize;
  slot->dataType = dataType;
  slot->indicator = static_cast<sb2*>(indicator);
  *bind = reinterpret_cast<OCIBind*>(static_cast<standin::Handle*>(slot));
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIStmtExecute(OCISvcCtx*, OCIStmt* statement, OCIError* error,
                                                            ub4 iterations, ub4, const OCISnapshot*, OCISnapshot*,
                                                            ub4 mode) {
  refuseAfterTeardown("OCIStmtExecute");
  auto* owner = as<standin::Statement>(statement);
  const bool block = owner->statementType == OCI_STMT_BEGIN || owner->statementType == OCI_STMT_DECLARE;
  const sword status = guarded(error, [&] {
    oracompat::Connection& connection = *owner->service->session->connection;
    travel(owner->service, error);
    const bool query = owner->statementType == OCI_STMT_SELECT;
    if (block && standin::isSelectIntoBlock(owner->text)) {
      std::map<std::string, oracompat::Value> values;
      for (const auto& [name, bind] : owner->binds) values[name] = standin::valueOfBind(*bind);
      // The block's pieces commit or roll back together, as one call does.
      const bool ownTransaction = !connection.inTransaction();
      if (ownTransaction) connection.begin();
      try {
        standin::runSelectIntoBlock(connection, owner->text, values);
      } catch (...) {
        if (connection.inTransaction()) connection.rollback();
        throw;
      }
      if (connection.inTransaction() && ownTransaction && (mode & OCI_COMMIT_ON_SUCCESS) != 0) connection.commit();
      owner->rowCount = 0;
      return OCI_SUCCESS;
    }
    // The server parses the statement at its first execution.
    if (!owner->prepared) owner->prepared = connection.prepare(owner->text);
    oracompat::Statement& prepared = *owner->prepared;
    for (const auto& [name, bind] : owner->binds) prepared.bind(name, standin::valueOfBind(*bind));
    // Oracle opens a transaction with the first change and keeps it open
    // until a commit; the dialect commits each statement unless told.
    if (!query && (mode & OCI_COMMIT_ON_SUCCESS) == 0 && !connection.inTransaction()) connection.begin();
    prepared.execute();
    if (!query && (mode & OCI_COMMIT_ON_SUCCESS) != 0 && connection.inTransaction()) connection.commit();
    owner->rowCount = query ? 0 : static_cast<ub4>(prepared.changes());
    owner->rowsSent = query ? owner->prefetchRows : 0;
    owner->rowsHandedOut = 0;
    owner->rowsFetched = 0;
    if (!query) return OCI_SUCCESS;
    owner->columns.clear();
    for (int column = 0; column < prepared.columnCount(); ++column) {
      owner->columns.push_back(
          standin::describeColumn(prepared.columnName(column), prepared.columnDeclaredType(column),
                                  prepared.hasRow() ? prepared.column(column) : oracompat::Value(oracompat::Null{})));
    }
    if (iterations == 0) return OCI_SUCCESS;
    return fetchRows(*owner, iterations, error);
  });
  // An unhandled NO_DATA_FOUND ends a block with OCI_NO_DATA, the error
  // record still on the handle.
  if (block && status == OCI_ERROR && as<standin::ErrorHandle>(error)->code == 1403) return OCI_NO_DATA;
  return status;
}

__attribute__((visibility("default"))) sword OCIParamGet(const void* handle, ub4 handleType, OCIError* error,
                                                         void** parameter, ub4 position) {
  const auto* statement = as<standin::Statement>(handle);
  if (handleType != OCI_HTYPE_STMT || position < 1 || position > statement->columns.size()) {
    fail(error, 24334, "ORA-24334: no descriptor for this position");
    return OCI_ERROR;
  }
  *parameter = static_cast<standin::Handle*>(new standin::ColumnParameter(statement->columns[position - 1]));
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIDefineByPos(OCIStmt* statement, OCIDefine** define, OCIError*,
                                                            ub4 position, void* value, sb4 valueSize, ub2 dataType,
                                                            void* indicator, ub2* returnLength, ub2*, ub4) {
  auto& slot = as<standin::Statement>(statement)->defines[position];
  if (!slot) slot = std::make_unique<standin::DefineSlot>();
  slot->value = value;
  slot->width = valueSize;
  slot->dataType = dataType;
  slot->indicators = static_cast<sb2*>(indicator);
  slot->lengths = returnLength;
  *define = reinterpret_cast<OCIDefine*>(static_cast<standin::Handle*>(slot.get()));
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIStmtFetch2(OCIStmt* statement, OCIError* error, ub4 rows, ub2, sb4,
                                                           ub4) {
  return guarded(error, [&] { return fetchRows(*as<standin::Statement>(statement), rows, error); });
}

__attribute__((visibility("default"))) sword OCIErrorGet(void* handle, ub4 recordNumber, OraText*, sb4* errorCode,
                                                         OraText* buffer, ub4 bufferSize, ub4) {
  const auto* error = as<standin::ErrorHandle>(handle);
  if (recordNumber != 1 || error->message.empty()) return OCI_NO_DATA;
  *errorCode = error->code;
  const std::size_t length = std::min<std::size_t>(error->message.size(), bufferSize - 1);
  std::memcpy(buffer, error->message.data(), length);
  buffer[length] = 0;
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCITransCommit(OCISvcCtx* service, OCIError* error, ub4) {
  refuseAfterTeardown("OCITransCommit");
  return guarded(error, [&] {
    travel(as<standin::ServiceContext>(service), error);
    oracompat::Connection& connection = *as<standin::ServiceContext>(service)->session->connection;
    if (connection.inTransaction()) connection.commit();
    return OCI_SUCCESS;
  });
}

__attribute__((visibility("default"))) sword OCITransRollback(OCISvcCtx* service, OCIError* error, ub4) {
  refuseAfterTeardown("OCITransRollback");
  return guarded(error, [&] {
    travel(as<standin::ServiceContext>(service), error);
    oracompat::Connection& connection = *as<standin::ServiceContext>(service)->session->connection;
    if (connection.inTransaction()) connection.rollback();
    return OCI_SUCCESS;
  });
}

}  // extern "C"
