// Free routines the screens share: single-value look-ups, the session's
// company, the next value of a sequence and the database server's clock.
// Each runs one statement on Global_Library's DBXConnection through a query
// object of its own, freed before it returns, also on failure.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "dataaccess/value.h"

namespace session {

// "SELECT <campo> FROM <tabela> WHERE <campoChave> = :1", plus a second line
// "AND (<condicao>)" when condicao is not empty; :1 takes valorChave with its
// own type. The first column of the first row as text (a null column gives
// ""), or nothing when no row matches. Table, column and condition are put
// into the statement as they are: only module code supplies them. Errors are
// the database layer's.
std::optional<std::string> RetornaValorCampo(const std::string& tabela, const std::string& campo,
                                             const std::string& campoChave, const std::string& condicao,
                                             const dataaccess::Value& valorChave);

// The company stored in the database session (ZEPRA.PKG_ZEPRA.Get_Empresa);
// null reads as 0.
std::int32_t RetornaEmpresa();

// The failure of ProximoSequencial: "Sequence <name> não existe!", then on
// the next line the caught error's own text (with its ORA code).
class SequenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The next value of the sequence, its name trimmed of blanks and control
// characters. Any failure becomes SequenceError with the trimmed name; the
// caught error's text follows on the message's second line.
double ProximoSequencial(const std::string& sequence);

// The database server's current date and time (days since 1899-12-30, the
// time of day as the fraction). Errors are the database layer's.
double DataHoraServidor();

}  // namespace session
