// Reading CLOBs through their locators: the length in characters first, then
// the text in pieces of at most kPieceBytes (a polling read), so that neither
// a define buffer nor a single allocation limits how long a value can be.
#include "dataaccess/oracle_lobs.h"

#include <algorithm>

#include "dataaccess/oracle_errors.h"
#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

constexpr oci::oraub8 kPieceBytes = 1024 * 1024;
// A character of the database character set is at most four bytes of UTF-8.
constexpr oci::oraub8 kBytesPerCharacter = 4;

}  // namespace

OracleLobLocators::OracleLobLocators(const OracleHandles& handles, oci::ub4 count) : m_library(*handles.library) {
  m_locators.reserve(count);
  for (oci::ub4 row = 0; row < count; ++row) {
    void* locator = nullptr;
    const oci::sword status =
        m_library.descriptorAlloc(handles.environment, &locator, oci::OCI_DTYPE_LOB, 0, nullptr);
    if (status != oci::OCI_SUCCESS || locator == nullptr) {
      for (oci::OCILobLocator* allocated : m_locators) m_library.descriptorFree(allocated, oci::OCI_DTYPE_LOB);
      throw DatabaseError(0, "the Oracle client could not allocate a LOB locator (status " +
                                    std::to_string(status) + ")");
    }
    m_locators.push_back(static_cast<oci::OCILobLocator*>(locator));
  }
}

OracleLobLocators::~OracleLobLocators() {
  for (oci::OCILobLocator* locator : m_locators) m_library.descriptorFree(locator, oci::OCI_DTYPE_LOB);
}

std::string readClob(const OracleHandles& handles, oci::OCILobLocator* locator, const std::string& columnName) {
  const OciLibrary& library = *handles.library;
  const std::string during = "reading the CLOB of column " + columnName;
  oci::oraub8 characters = 0;
  checkOci(library, handles.error, library.lobGetLength2(handles.service, handles.error, locator, &characters),
           during);
  std::string text;
  if (characters == 0) return text;
  std::string piece(static_cast<std::size_t>(std::min(characters * kBytesPerCharacter, kPieceBytes)), '\0');
  oci::oraub8 bytes = 0;
  oci::oraub8 charactersLeft = characters;
  oci::ub1 pieceKind = oci::OCI_FIRST_PIECE;
  for (;;) {
    const oci::sword status =
        library.lobRead2(handles.service, handles.error, locator, &bytes, &charactersLeft, 1, piece.data(),
                         piece.size(), pieceKind, nullptr, nullptr, 0, oci::SQLCS_IMPLICIT);
    if (status != oci::OCI_NEED_DATA) checkOci(library, handles.error, status, during);
    text.append(piece.data(), static_cast<std::size_t>(std::min<oci::oraub8>(bytes, piece.size())));
    if (status != oci::OCI_NEED_DATA) return text;
    // A client that keeps asking for more without coming to the end would
    // loop for ever.
    if (bytes == 0 || text.size() > characters * kBytesPerCharacter)
      throw DatabaseError(0, "the Oracle client gave more pieces than the CLOB has while " + during);
    pieceKind = oci::OCI_NEXT_PIECE;
  }
}

}  // namespace dataaccess
