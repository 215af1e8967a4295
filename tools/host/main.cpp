// precificacao-host: plays the suite's host application for the pricing
// module. It loads libprecificacao at run time, hands it the connection text,
// optionally sets the company, opens the pricing screen, then releases and
// unloads the module, reporting any failed call with the module's message.
//
//   precificacao-host --database demo.db [--user NAME (DEMO)] [--default-company N]
//                     [--company N] [--modeless] [--library PATH]
//
// The database password is read from PRECIFICACAO_DB_PASSWORD, or asked on
// the terminal; it is never taken from the command line, where other users
// could see it.
#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "module/display_check.h"
#include "module/exports.h"

namespace {

// The defaults are the build's PRECIFICACAO_MODULE_PATH, the user DEMO and a modal screen. An
// unset company means SetEmpresa is never called, and an empty defaultCompany leaves the DEFAULT
// COMPANY line out of the connection text.
struct Options {
  std::string library = PRECIFICACAO_MODULE_PATH;
  std::string database;
  std::string user = "DEMO";  // the development database's default user
  std::string defaultCompany;
  std::optional<double> company;
  bool modal = true;
};

// main prints this after any parse failure, including --help, so --help also exits with status 2.
constexpr const char* kUsage =
    "uso: precificacao-host --database ARQUIVO [--user NOME] [--default-company N] [--company N]\n"
    "                       [--modeless] [--library CAMINHO]\n"
    "A senha do banco vem de PRECIFICACAO_DB_PASSWORD ou é pedida no terminal.\n";

std::optional<Options> parseArguments(int argumentCount, char** arguments) {
  Options options;
  for (int index = 1; index < argumentCount; ++index) {
    const std::string argument = arguments[index];
    // Takes the following argument as the value and advances index past it, so an option with a
    // value uses two slots. At the end of the list it yields nothing.
    const auto next = [&]() -> std::optional<std::string> {
      if (index + 1 >= argumentCount) return std::nullopt;
      return std::string(arguments[++index]);
    };
    std::optional<std::string> value;
    if (argument == "--modeless") {
      options.modal = false;
      continue;
    }
    // Checked before next(), so --help takes no value. Every other option, known or not, takes the
    // next argument first. An unknown option at the very end therefore reports a missing value
    // instead of an unknown option.
    if (argument == "--help" || argument == "-h") return std::nullopt;
    value = next();
    if (!value) {
      std::cerr << "precificacao-host: falta o valor de " << argument << "\n";
      return std::nullopt;
    }
    if (argument == "--database") {
      options.database = *value;
    } else if (argument == "--user") {
      options.user = *value;
    } else if (argument == "--default-company") {
      options.defaultCompany = *value;
    } else if (argument == "--company") {
      char* end = nullptr;
      const double company = std::strtod(value->c_str(), &end);
      // An empty value would pass the end check, because strtod leaves end on the terminating NUL,
      // so it is refused explicitly. "12x" fails because end stops at 'x'.
      if (value->empty() || *end != '\0') {
        std::cerr << "precificacao-host: --company espera um número: " << *value << "\n";
        return std::nullopt;
      }
      options.company = company;
    } else if (argument == "--library") {
      options.library = *value;
    } else {
      std::cerr << "precificacao-host: opção desconhecida " << argument << "\n";
      return std::nullopt;
    }
  }
  // --database is the only required option.
  if (options.database.empty()) {
    std::cerr << "precificacao-host: informe --database\n";
    return std::nullopt;
  }
  return options;
}

std::optional<std::string> readPassword(const std::string& user) {
  // The environment variable wins even when it is empty. Without it, a prompt appears only when
  // stdin is a terminal; otherwise nothing is returned and run exits with 2.
  if (const char* fromEnvironment = std::getenv("PRECIFICACAO_DB_PASSWORD")) return std::string(fromEnvironment);
  if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
  std::cerr << "Senha de " << user << ": " << std::flush;
  termios saved{};
  ::tcgetattr(STDIN_FILENO, &saved);
  // Echo is turned off while the password is typed and the saved settings are restored right after
  // getline. The newline is written because the user's Enter was not echoed.
  termios silent = saved;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  std::string password;
  std::getline(std::cin, password);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::cerr << "\n";
  return password;
}

// The module's exports, looked up by name as the suite's host does.
struct ModuleExports {
  // Each pointer's type comes from the export's declaration, so a changed signature in exports.h
  // changes the type called through here.
  decltype(&DBSyncXE) dbSyncXE = nullptr;
  decltype(&SetEmpresa) setEmpresa = nullptr;
  decltype(&Ex_F_PrecificacaoProdutos) showPricingScreen = nullptr;
  decltype(&LibExit) libExit = nullptr;
  decltype(&LastErrorMessage) lastErrorMessage = nullptr;
  decltype(&RunModuleEventLoop) runEventLoop = nullptr;
};

// Converts dlsym's result to the function pointer type and names the missing export. In run, the
// || chain stops at the first missing one.
template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (function == nullptr) std::cerr << "precificacao-host: o módulo não exporta " << name << "\n";
  return function != nullptr;
}

// True when the call succeeded; otherwise reports the module's message.
bool succeeded(const ModuleExports& exports, const char* call) {
  // The module reports failure only through LastErrorMessage, where an empty message means
  // success. So this must run right after the call it checks, before any other module call.
  const std::string message = exports.lastErrorMessage();
  if (message.empty()) return true;
  std::cerr << "precificacao-host: " << call << " falhou: " << message << "\n";
  return false;
}

int run(const Options& options) {
  const auto password = readPassword(options.user);
  if (!password) {
    std::cerr << "precificacao-host: defina PRECIFICACAO_DB_PASSWORD (sem terminal para pedir a senha).\n";
    return 2;
  }

  // RTLD_NOW resolves all of the module's symbols at load, so an unresolved dependency fails here
  // with dlerror's text rather than in a later call. RTLD_LOCAL keeps those symbols out of the
  // global namespace.
  void* library = ::dlopen(options.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::cerr << "precificacao-host: não foi possível carregar " << options.library << ": " << ::dlerror() << "\n";
    return 1;
  }
  ModuleExports exports;
  if (!lookUp(library, "DBSyncXE", exports.dbSyncXE) || !lookUp(library, "SetEmpresa", exports.setEmpresa) ||
      !lookUp(library, "Ex_F_PrecificacaoProdutos", exports.showPricingScreen) ||
      !lookUp(library, "LibExit", exports.libExit) ||
      !lookUp(library, "LastErrorMessage", exports.lastErrorMessage) ||
      !lookUp(library, "RunModuleEventLoop", exports.runEventLoop)) {
    ::dlclose(library);
    return 1;
  }

  int exitCode = 0;
  // The connection text is KEY=value lines ending in CRLF, e.g. "SERVER NAME=demo.db\r\nUSER
  // NAME=DEMO\r\nPASSWORD=...\r\n".
  std::string connectionText = "SERVER NAME=" + options.database + "\r\nUSER NAME=" + options.user +
                               "\r\nPASSWORD=" + *password + "\r\n";
  if (!options.defaultCompany.empty()) connectionText += "DEFAULT COMPANY=" + options.defaultCompany + "\r\n";
  exports.dbSyncXE(0, 0, connectionText.c_str());
  // Overwrites this string's characters, password included, once the text has been handed to
  // DBSyncXE.
  connectionText.assign(connectionText.size(), '\0');
  if (!succeeded(exports, "DBSyncXE")) exitCode = 1;

  // Each later step runs only if every earlier one succeeded. Exit code 3 marks a missing display,
  // which is distinct from a failed module call (1).
  if (exitCode == 0 && options.company) {
    exports.setEmpresa(*options.company);
    if (!succeeded(exports, "SetEmpresa")) exitCode = 1;
  }

  if (exitCode == 0) {
    const std::string displayProblem = module::missingDisplayMessage();
    if (!displayProblem.empty()) {
      std::cerr << "precificacao-host: a conexão foi aberta, mas a tela não pode ser mostrada.\n"
                << displayProblem << "\n";
      exitCode = 3;
    }
  }

  if (exitCode == 0) {
    exports.showPricingScreen(0, options.modal ? 1 : 0);
    if (!succeeded(exports, "Ex_F_PrecificacaoProdutos")) exitCode = 1;
    // Only a modeless screen is followed by the module's event loop, and only if opening the
    // screen succeeded.
    if (exitCode == 0 && !options.modal) exports.runEventLoop();
  }

  // LibExit runs whatever happened before, so the module is released even after a failed call. Its
  // failure, and dlclose's, change the exit code only when nothing failed earlier.
  exports.libExit();
  if (!succeeded(exports, "LibExit") && exitCode == 0) exitCode = 1;
  if (::dlclose(library) != 0) {
    std::cerr << "precificacao-host: falha ao descarregar o módulo: " << ::dlerror() << "\n";
    if (exitCode == 0) exitCode = 1;
  }
  return exitCode;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  const auto options = parseArguments(argumentCount, arguments);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  return run(*options);
}
