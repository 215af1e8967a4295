// A stand-in Oracle client library for the tests: the OCI functions the
// Oracle driver calls, implemented over a development database file run by
// the embedded dialect (the server name is the file). The driver's code runs
// unchanged on it: binds, describe, array fetch, errors with their ORA- codes,
// commit and rollback. OCIStandinRoundTrips counts the "network" round trips
// (executions, and fetches not served from the rows sent ahead), each of
// which first sleeps OCIStandinSetRoundTripDelay's microseconds
// (OCI_STANDIN_ROUND_TRIP_DELAY_US at load);
// OCI_STANDIN_CLOCK in the environment (a day number) fixes SYSDATE.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "base/clock.h"
#include "dataaccess/names.h"
#include "oracompat/error.h"
#include "standin_types.h"
#include "suitedb/suite_database.h"

using namespace oci;  // NOLINT: the exported functions keep OCI's own spelling

namespace {

std::atomic<unsigned long> roundTrips{0};

// The simulated network latency: read once from the environment at load, so
// that tools and benchmarks run against a "distant" server unchanged.
unsigned initialRoundTripDelay() {
  const char* text = std::getenv("OCI_STANDIN_ROUND_TRIP_DELAY_US");
  if (text == nullptr || *text == '\0') return 0;
  return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

std::atomic<unsigned> roundTripDelayMicroseconds{initialRoundTripDelay()};

void countRoundTrip() {
  ++roundTrips;
  const unsigned delay = roundTripDelayMicroseconds.load();
  if (delay != 0) std::this_thread::sleep_for(std::chrono::microseconds(delay));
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

ub2 statementTypeOf(const std::string& text, bool returnsRows) {
  if (returnsRows) return OCI_STMT_SELECT;
  const std::string upper = dataaccess::upperCase(
      text.substr(text.find_first_not_of(" \t\r\n") == std::string::npos ? 0 : text.find_first_not_of(" \t\r\n")));
  if (upper.starts_with("BEGIN")) return OCI_STMT_BEGIN;
  if (upper.starts_with("DECLARE")) return OCI_STMT_DECLARE;
  if (upper.starts_with("UPDATE")) return 2;
  if (upper.starts_with("DELETE")) return 3;
  if (upper.starts_with("INSERT")) return 4;
  return 0;
}

// Hands out up to wanted rows of the current result into the defines.
ub4 fetchRows(standin::Statement& statement, ub4 wanted) {
  oracompat::Statement& prepared = *statement.prepared;
  ub4 handedOut = 0;
  if (statement.rowsHandedOut + wanted > statement.rowsSent && prepared.hasRow()) {
    countRoundTrip();
    statement.rowsSent = statement.rowsHandedOut + std::max<ub4>(wanted, statement.prefetchRows);
  }
  for (; handedOut < wanted && prepared.hasRow(); ++handedOut, prepared.next()) {
    for (auto& [position, define] : statement.defines) {
      standin::writeDefine(*define, handedOut, prepared.column(static_cast<int>(position - 1)));
    }
  }
  statement.rowsHandedOut += handedOut;
  statement.rowsFetched = handedOut;
  return handedOut;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned long OCIStandinRoundTrips() { return roundTrips.load(); }

__attribute__((visibility("default"))) void OCIStandinSetRoundTripDelay(unsigned microseconds) {
  roundTripDelayMicroseconds.store(microseconds);
}

__attribute__((visibility("default"))) sword OCIEnvNlsCreate(OCIEnv** environment, ub4, void*,
                                                             void* (*)(void*, std::size_t),
                                                             void* (*)(void*, void*, std::size_t),
                                                             void (*)(void*, void*), std::size_t, void**, ub2 charset,
                                                             ub2 nationalCharset) {
  if (charset != kAl32Utf8 || nationalCharset != kAl32Utf8) return OCI_ERROR;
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
  if (type != OCI_HTYPE_ENV) return OCI_SUCCESS;  // children go with their environment
  delete as<standin::Environment>(handle);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIDescriptorFree(void* descriptor, ub4) {
  delete as<standin::ColumnParameter>(descriptor);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIAttrSet(void* target, ub4 targetType, void* attribute, ub4 size,
                                                        ub4 attributeType, OCIError*) {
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
  } else {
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
  return guarded(error, [&] {
    auto* context = as<standin::ServiceContext>(service);
    auto* user = as<standin::Session>(session);
    countRoundTrip();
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
  // Oracle commits what is pending at a normal logoff.
  auto* user = as<standin::Session>(session);
  if (user->connection && user->connection->inTransaction()) user->connection->commit();
  user->connection.reset();
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIStmtPrepare2(OCISvcCtx* service, OCIStmt** statement, OCIError* error,
                                                             const OraText* text, ub4 textLength, const OraText*, ub4,
                                                             ub4, ub4) {
  return guarded(error, [&] {
    auto created = std::make_unique<standin::Statement>();
    created->service = as<standin::ServiceContext>(service);
    const std::string sql(reinterpret_cast<const char*>(text), textLength);
    created->prepared = created->service->session->connection->prepare(sql);
    created->statementType = statementTypeOf(sql, created->prepared->returnsRows());
    *statement = reinterpret_cast<OCIStmt*>(static_cast<standin::Handle*>(created.release()));
    return OCI_SUCCESS;
  });
}

__attribute__((visibility("default"))) sword OCIStmtRelease(OCIStmt* statement, OCIError*, const OraText*, ub4, ub4) {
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
  auto& slot = owner->binds[name];
  if (!slot) slot = std::make_unique<standin::BindSlot>();
  slot->name = name;
  slot->value = value;
  slot->size = valueSize;
  slot->dataType = dataType;
  slot->indicator = static_cast<sb2*>(indicator);
  *bind = reinterpret_cast<OCIBind*>(static_cast<standin::Handle*>(slot.get()));
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCIStmtExecute(OCISvcCtx*, OCIStmt* statement, OCIError* error,
                                                            ub4 iterations, ub4, const OCISnapshot*, OCISnapshot*,
                                                            ub4 mode) {
  return guarded(error, [&] {
    auto* owner = as<standin::Statement>(statement);
    oracompat::Statement& prepared = *owner->prepared;
    oracompat::Connection& connection = *owner->service->session->connection;
    countRoundTrip();
    for (const auto& [name, bind] : owner->binds) prepared.bind(name, standin::valueOfBind(*bind));
    const bool query = owner->statementType == OCI_STMT_SELECT;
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
    return fetchRows(*owner, iterations) < iterations ? OCI_NO_DATA : OCI_SUCCESS;
  });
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
  return guarded(
      error, [&] { return fetchRows(*as<standin::Statement>(statement), rows) < rows ? OCI_NO_DATA : OCI_SUCCESS; });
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
  return guarded(error, [&] {
    countRoundTrip();
    oracompat::Connection& connection = *as<standin::ServiceContext>(service)->session->connection;
    if (connection.inTransaction()) connection.commit();
    return OCI_SUCCESS;
  });
}

__attribute__((visibility("default"))) sword OCITransRollback(OCISvcCtx* service, OCIError* error, ub4) {
  return guarded(error, [&] {
    countRoundTrip();
    oracompat::Connection& connection = *as<standin::ServiceContext>(service)->session->connection;
    if (connection.inTransaction()) connection.rollback();
    return OCI_SUCCESS;
  });
}

}  // extern "C"
