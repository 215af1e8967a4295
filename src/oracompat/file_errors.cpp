// The Oracle codes and Portuguese texts of the database file's failures; see
// file_errors.h.
#include "oracompat/file_errors.h"

#include <sqlite3.h>

#include <string>

#include "base/server_name_text.h"

namespace oracompat {

// The file name passes through serverNameForMessage before any message shows it.
std::optional<Error> databaseFileError(int resultCode, std::string_view file) {
  const std::string name = base::serverNameForMessage(file);
  // Masking with 0xFF reduces an extended result code to its primary code, so SQLITE_IOERR_READ
  // reaches the SQLITE_IOERR case. The full code is still compared inside that case.
  switch (resultCode & 0xFF) {
    case SQLITE_CANTOPEN:
      return Error::numbered(1157, "não foi possível abrir o arquivo do banco de dados " + name +
                                       ": verifique se ele existe e se o usuário pode lê-lo e gravá-lo, e também "
                                       "criar arquivos na sua pasta");
    case SQLITE_NOTADB:
      return Error::numbered(1122, "o arquivo " + name +
                                       " não é um banco de dados: verifique o nome do servidor no texto de conexão");
    case SQLITE_READONLY:
      return Error::numbered(16000, "o banco de dados " + name +
                                        " está aberto somente para leitura e nada foi gravado: dê ao usuário "
                                        "permissão de gravação no arquivo e na sua pasta");
    case SQLITE_IOERR:
      // Only these two read variants give ORA-01115. Every other I/O error, including extended
      // codes not named here, is reported as a write failure with ORA-01114.
      if (resultCode == SQLITE_IOERR_READ || resultCode == SQLITE_IOERR_SHORT_READ) {
        return Error::numbered(1115, "erro de entrada e saída ao ler o arquivo do banco de dados " + name +
                                         ": verifique o disco");
      }
      return Error::numbered(1114, "erro de entrada e saída ao gravar o arquivo do banco de dados " + name +
                                       ": verifique o disco e o espaço livre");
    case SQLITE_FULL:
      return Error::numbered(1653, "o disco do banco de dados " + name +
                                       " está cheio e nada foi gravado: libere espaço e repita a operação");
    // Busy and locked both mean another connection kept the file locked past the wait, so both
    // give ORA-00054.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error::numbered(54, "recurso ocupado: outro usuário mantém o banco de dados " + name +
                                     " bloqueado para gravação além do tempo de espera; repita a operação quando ele "
                                     "terminar");
    case SQLITE_CORRUPT:
      return Error::numbered(1578, "o arquivo do banco de dados " + name +
                                       " está danificado: restaure-o de uma cópia de segurança");
    // Any other primary code, SQLITE_OK included, gives nullopt, leaving the caller to report the
    // failure its own way.
    default:
      return std::nullopt;
  }
}

}  // namespace oracompat
