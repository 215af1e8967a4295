// How Oracle names become stored names in the one SQLite file, and the
// ASCII letter-case folding that Oracle applies to unquoted names.
#pragma once

#include <string>
#include <string_view>

namespace oracompat {

// ASCII letters only: accented letters of quoted names keep their form.
char upperLetter(char character);
std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);

// "ZEPRA.PKG_ZEPRA.SET_EMPRESA" -> "zepra__pkg_zepra__set_empresa": the SQLite
// function or virtual table of a registered routine.
std::string storedRoutineName(std::string_view qualifiedName);
// "zepra.pkg_zepra.Set_Empresa " -> "ZEPRA.PKG_ZEPRA.SET_EMPRESA": the key
// under which a routine is registered and looked up.
std::string routineKey(std::string_view qualifiedName);
// "ZEPRA_VEN.SQ_ITEM_PRECO" -> "zepra_ven__sq_item_preco"; "SQ_X" -> "sq_x".
std::string storedSequenceName(std::string_view qualifiedName);

}  // namespace oracompat
