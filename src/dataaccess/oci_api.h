// Our own declarations of the part of the Oracle Call Interface the Oracle
// driver calls, written from Oracle's public OCI reference: the scalar types,
// the opaque handles, the constants and the signatures of the functions, as
// function-pointer types (the client library is loaded at run time, see
// oci_library.h). No vendor header is needed to build.
//
// The stand-in client library of the tests implements the same declarations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oci {

using ub1 = std::uint8_t;
using sb1 = std::int8_t;
using ub2 = std::uint16_t;
using sb2 = std::int16_t;
using ub4 = std::uint32_t;
using sb4 = std::int32_t;
using sword = int;
using uword = unsigned int;
using OraText = unsigned char;
using oraub8 = std::uint64_t;

// Handles and descriptors are opaque to the caller.
struct OCIEnv;
struct OCIError;
struct OCIServer;
struct OCISvcCtx;
struct OCISession;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIParam;
struct OCISnapshot;
struct OCILobLocator;

// Return codes.
inline constexpr sword OCI_SUCCESS = 0;
inline constexpr sword OCI_SUCCESS_WITH_INFO = 1;
inline constexpr sword OCI_NO_DATA = 100;
inline constexpr sword OCI_ERROR = -1;
inline constexpr sword OCI_INVALID_HANDLE = -2;
inline constexpr sword OCI_NEED_DATA = 99;
inline constexpr sword OCI_STILL_EXECUTING = -3123;

// Modes.
inline constexpr ub4 OCI_DEFAULT = 0x00;
inline constexpr ub4 OCI_THREADED = 0x01;
inline constexpr ub4 OCI_OBJECT = 0x02;
inline constexpr ub4 OCI_DESCRIBE_ONLY = 0x10;
inline constexpr ub4 OCI_COMMIT_ON_SUCCESS = 0x20;
inline constexpr ub4 OCI_NTV_SYNTAX = 1;
inline constexpr ub4 OCI_CRED_RDBMS = 1;
inline constexpr ub2 OCI_FETCH_NEXT = 0x02;

// Pieces of a LOB read in polling mode, and the character set form of a CLOB
// (the database character set, not the national one).
inline constexpr ub1 OCI_FIRST_PIECE = 1;
inline constexpr ub1 OCI_NEXT_PIECE = 2;
inline constexpr ub1 SQLCS_IMPLICIT = 1;

// Handle and descriptor types.
inline constexpr ub4 OCI_HTYPE_ENV = 1;
inline constexpr ub4 OCI_HTYPE_ERROR = 2;
inline constexpr ub4 OCI_HTYPE_SVCCTX = 3;
inline constexpr ub4 OCI_HTYPE_STMT = 4;
inline constexpr ub4 OCI_HTYPE_BIND = 5;
inline constexpr ub4 OCI_HTYPE_DEFINE = 6;
inline constexpr ub4 OCI_HTYPE_SERVER = 8;
inline constexpr ub4 OCI_HTYPE_SESSION = 9;
inline constexpr ub4 OCI_DTYPE_LOB = 50;
inline constexpr ub4 OCI_DTYPE_PARAM = 53;

// Attributes. On a column's parameter descriptor: DATA_SIZE (ub2), DATA_TYPE
// (ub2), NAME (text), PRECISION (sb2 on a select list), SCALE (sb1),
// CHAR_SIZE (ub2, characters of a character column).
inline constexpr ub4 OCI_ATTR_DATA_SIZE = 1;
inline constexpr ub4 OCI_ATTR_DATA_TYPE = 2;
inline constexpr ub4 OCI_ATTR_NAME = 4;
inline constexpr ub4 OCI_ATTR_PRECISION = 5;
inline constexpr ub4 OCI_ATTR_SCALE = 6;
inline constexpr ub4 OCI_ATTR_SERVER = 6;
inline constexpr ub4 OCI_ATTR_SESSION = 7;
inline constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
inline constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
inline constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;
inline constexpr ub4 OCI_ATTR_USERNAME = 22;
inline constexpr ub4 OCI_ATTR_PASSWORD = 23;
inline constexpr ub4 OCI_ATTR_STMT_TYPE = 24;
inline constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;
inline constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;
// On the service context, ub4 milliseconds per round trip; 18c clients and later.
inline constexpr ub4 OCI_ATTR_CALL_TIMEOUT = 531;

// Statement types (OCI_ATTR_STMT_TYPE).
inline constexpr ub2 OCI_STMT_SELECT = 1;
inline constexpr ub2 OCI_STMT_BEGIN = 8;
inline constexpr ub2 OCI_STMT_DECLARE = 9;

// Data types: internal (describe) and external (bind and define).
inline constexpr ub2 SQLT_CHR = 1;         // VARCHAR2
inline constexpr ub2 SQLT_NUM = 2;         // NUMBER
inline constexpr ub2 SQLT_INT = 3;         // native signed integer
inline constexpr ub2 SQLT_FLT = 4;         // native floating point
inline constexpr ub2 SQLT_VNU = 6;         // NUMBER with a leading length byte, 22 bytes
inline constexpr ub2 SQLT_LNG = 8;         // LONG
inline constexpr ub2 SQLT_DAT = 12;        // DATE, 7 bytes
inline constexpr ub2 SQLT_BFLOAT = 21;     // native float
inline constexpr ub2 SQLT_BDOUBLE = 22;    // native double
inline constexpr ub2 SQLT_AFC = 96;        // CHAR
inline constexpr ub2 SQLT_IBFLOAT = 100;   // BINARY_FLOAT
inline constexpr ub2 SQLT_IBDOUBLE = 101;  // BINARY_DOUBLE
inline constexpr ub2 SQLT_RDD = 104;       // ROWID
inline constexpr ub2 SQLT_CLOB = 112;
inline constexpr ub2 SQLT_TIMESTAMP = 187;
inline constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
inline constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;

// Error code of a value longer than its define buffer (OCI_SUCCESS_WITH_INFO
// from the fetch; the indicator keeps the value's length, or -2).
inline constexpr sb4 kTruncatedFetchCode = 24345;
inline constexpr sb2 kIndicatorLengthTooLarge = -2;

// Character set id of AL32UTF8.
inline constexpr ub2 kAl32Utf8 = 873;

// The size of SQLT_VNU and of SQLT_DAT values.
inline constexpr std::size_t kVarnumSize = 22;
inline constexpr std::size_t kDateSize = 7;

extern "C" {
using OCIEnvNlsCreateFn = sword (*)(OCIEnv** environment, ub4 mode, void* context,
                                    void* (*allocate)(void*, std::size_t),
                                    void* (*reallocate)(void*, void*, std::size_t), void (*release)(void*, void*),
                                    std::size_t extraMemory, void** userMemory, ub2 charset, ub2 nationalCharset);
using OCIHandleAllocFn = sword (*)(const void* parent, void** handle, ub4 type, std::size_t extraMemory,
                                   void** userMemory);
using OCIHandleFreeFn = sword (*)(void* handle, ub4 type);
using OCIDescriptorAllocFn = sword (*)(const void* parent, void** descriptor, ub4 type, std::size_t extraMemory,
                                       void** userMemory);
using OCIDescriptorFreeFn = sword (*)(void* descriptor, ub4 type);
using OCIAttrSetFn = sword (*)(void* target, ub4 targetType, void* attribute, ub4 size, ub4 attributeType,
                               OCIError* error);
using OCIAttrGetFn = sword (*)(const void* target, ub4 targetType, void* attribute, ub4* size, ub4 attributeType,
                               OCIError* error);
using OCIServerAttachFn = sword (*)(OCIServer* server, OCIError* error, const OraText* databaseLink, sb4 length,
                                    ub4 mode);
using OCIServerDetachFn = sword (*)(OCIServer* server, OCIError* error, ub4 mode);
using OCISessionBeginFn = sword (*)(OCISvcCtx* service, OCIError* error, OCISession* session, ub4 credentials,
                                    ub4 mode);
using OCISessionEndFn = sword (*)(OCISvcCtx* service, OCIError* error, OCISession* session, ub4 mode);
using OCIStmtPrepare2Fn = sword (*)(OCISvcCtx* service, OCIStmt** statement, OCIError* error, const OraText* text,
                                    ub4 textLength, const OraText* key, ub4 keyLength, ub4 language, ub4 mode);
using OCIStmtReleaseFn = sword (*)(OCIStmt* statement, OCIError* error, const OraText* key, ub4 keyLength, ub4 mode);
using OCIBindByNameFn = sword (*)(OCIStmt* statement, OCIBind** bind, OCIError* error, const OraText* placeholder,
                                  sb4 placeholderLength, void* value, sb4 valueSize, ub2 dataType, void* indicator,
                                  ub2* actualLength, ub2* returnCode, ub4 maxArrayLength, ub4* currentElements,
                                  ub4 mode);
using OCIStmtExecuteFn = sword (*)(OCISvcCtx* service, OCIStmt* statement, OCIError* error, ub4 iterations,
                                   ub4 rowOffset, const OCISnapshot* snapshotIn, OCISnapshot* snapshotOut, ub4 mode);
using OCIParamGetFn = sword (*)(const void* handle, ub4 handleType, OCIError* error, void** parameter, ub4 position);
using OCIDefineByPosFn = sword (*)(OCIStmt* statement, OCIDefine** define, OCIError* error, ub4 position, void* value,
                                   sb4 valueSize, ub2 dataType, void* indicator, ub2* returnLength, ub2* returnCode,
                                   ub4 mode);
using OCIStmtFetch2Fn = sword (*)(OCIStmt* statement, OCIError* error, ub4 rows, ub2 orientation, sb4 offset, ub4 mode);
using OCIErrorGetFn = sword (*)(void* handle, ub4 recordNumber, OraText* sqlState, sb4* errorCode, OraText* buffer,
                                ub4 bufferSize, ub4 type);
// Characters of a CLOB.
using OCILobGetLength2Fn = sword (*)(OCISvcCtx* service, OCIError* error, OCILobLocator* locator, oraub8* length);
using OCICallbackLobRead2 = sb4 (*)(void* context, const void* buffer, oraub8 length, ub1 piece, void** changedBuffer,
                                    oraub8* changedLength);
// In polling mode (no callback) each call fills at most bufferLength bytes and
// returns OCI_NEED_DATA while more of the amount asked is left; byteAmount and
// characterAmount then say what this call copied.
using OCILobRead2Fn = sword (*)(OCISvcCtx* service, OCIError* error, OCILobLocator* locator, oraub8* byteAmount,
                                oraub8* characterAmount, oraub8 offset, void* buffer, oraub8 bufferLength, ub1 piece,
                                void* context, OCICallbackLobRead2 callback, ub2 charset, ub1 charsetForm);
using OCITransCommitFn = sword (*)(OCISvcCtx* service, OCIError* error, ub4 flags);
using OCITransRollbackFn = sword (*)(OCISvcCtx* service, OCIError* error, ub4 flags);
using OCIClientVersionFn = void (*)(sword* major, sword* minor, sword* update, sword* patch, sword* port);
}

}  // namespace oci
