// Database look-ups shared by the screens.
#include "session/shared_routines.h"

#include <limits>

#include "dataaccess/query.h"
#include "session/global_library.h"

namespace session {
namespace {

// Every byte up to and including the space (0x00 to 0x20) counts; bytes above 0x7F are kept, so
// UTF-8 text is not cut. E.g. " SEQ_X\r\n" gives "SEQ_X".
std::string trimmedOfBlanksAndControls(const std::string& text) {
  const auto isBlankOrControl = [](char character) { return static_cast<unsigned char>(character) <= ' '; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlankOrControl(text[begin])) ++begin;
  while (end > begin && isBlankOrControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Binds a value keeping its kind: integers as integers (as floats beyond the
// 32-bit range), reals as floats, text as text, exact decimals as decimals.
void bindKeepingType(dataaccess::Param& param, const dataaccess::Value& value) {
  // E.g. 5 binds as an integer, while 3000000000 lies beyond 2147483647 and binds as the float
  // 3e9.
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    if (*integer >= std::numeric_limits<std::int32_t>::min() && *integer <= std::numeric_limits<std::int32_t>::max()) {
      param.setAsInteger(static_cast<std::int32_t>(*integer));
    } else {
      param.setAsFloat(static_cast<double>(*integer));
    }
  } else if (const auto* real = std::get_if<double>(&value)) {
    param.setAsFloat(*real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    param.setAsString(*text);
  } else if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) {
    param.setAsDecimal(*decimal);
  } else {
    // Any other kind of value, the empty one included, leaves the parameter cleared.
    param.clear();
  }
}

}  // namespace

std::optional<std::string> RetornaValorCampo(const std::string& tabela, const std::string& campo,
                                             const std::string& campoChave, const std::string& condicao,
                                             const dataaccess::Value& valorChave) {
  dataaccess::Query query(mainConnection());
  query.sql().add("SELECT " + campo + " FROM " + tabela + " WHERE " + campoChave + " = :1");
  if (!condicao.empty()) query.sql().add("AND (" + condicao + ")");
  // The key is bound, not concatenated; only tabela, campo, campoChave and condicao enter the
  // statement text as given.
  bindKeepingType(query.paramByName("1"), valorChave);
  query.open();
  if (query.isEmpty()) return std::nullopt;
  // Only the first row is read, even when several rows match the key.
  query.first();
  return query.field(0).asString();
}

std::int32_t RetornaEmpresa() {
  dataaccess::Query query(mainConnection());
  query.sql().add("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
  query.open();
  return query.fieldByName("EMPRESA").asInteger();
}

double ProximoSequencial(const std::string& sequence) {
  // The trimmed name is used both in the statement and in the error text.
  const std::string name = trimmedOfBlanksAndControls(sequence);
  try {
    // Building, opening and reading the query all sit inside the try, so a failure at any of these
    // steps becomes SequenceError.
    dataaccess::Query query(mainConnection());
    query.sql().add("SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL");
    query.open();
    return query.fieldByName("SEQUENCIAL").asFloat();
  } catch (const std::exception& error) {
    // The suite's text first, as the screens and operators know it; the
    // cause (read-only database, lock, lost connection) on the next line.
    throw SequenceError("Sequence " + name + " não existe!\n" + error.what());
  }
}

double DataHoraServidor() {
  dataaccess::Query query(mainConnection());
  query.sql().add("SELECT SYSDATE \"Data\" FROM DUAL");
  query.open();
  // The value is copied out before close, so the result does not depend on the query once it is
  // closed.
  const double serverTime = query.fieldByName("Data").asDateTime();
  query.close();
  return serverTime;
}

}  // namespace session
