// The exports of libprecificacao, called through the real shared library
// loaded at run time in the host's order, against a generated development
// database: connection text, session steps, call order and the error channel.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "module/exports.h"
#include "suitedb/suite_database.h"

namespace {

// Set as the generated database's role password; SetUp puts it back into
// PRECIFICACAO_ROLE_PASSWORD before every test.
constexpr const char* kRolePassword = "MODULETESTROLE0123456789ABCDE";

// One load of the library, unloaded at the end of the scope.
class LoadedModule {
 public:
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here and not mid-test;
  // RTLD_LOCAL keeps the module's symbols out of the global scope; a failed load throws with the
  // dlerror text.
  LoadedModule() : m_handle(::dlopen(PRECIFICACAO_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    if (m_handle == nullptr) throw std::runtime_error(::dlerror());
    // Every export is looked up at once; symbol throws if one is missing, so no test ever calls
    // through a null pointer.
    dbSyncXE = symbol<decltype(&DBSyncXE)>("DBSyncXE");
    setEmpresa = symbol<decltype(&SetEmpresa)>("SetEmpresa");
    showScreen = symbol<decltype(&Ex_F_PrecificacaoProdutos)>("Ex_F_PrecificacaoProdutos");
    libExit = symbol<decltype(&LibExit)>("LibExit");
    lastError = symbol<decltype(&LastErrorMessage)>("LastErrorMessage");
    runEventLoop = symbol<decltype(&RunModuleEventLoop)>("RunModuleEventLoop");
  }
  // dlclose drops this handle's reference; whether the library really leaves the process is
  // checked separately with RTLD_NOLOAD.
  ~LoadedModule() { ::dlclose(m_handle); }
  // Copying is deleted so each handle is closed exactly once.
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // The message of the last call ("" after success).
  std::string error() const { return lastError(); }
  // Passes the text to DBSyncXE with zero for its first two arguments and returns the calling
  // thread's message, empty on success.
  std::string connect(const std::string& text) const {
    dbSyncXE(0, 0, text.c_str());
    return error();
  }

  decltype(&DBSyncXE) dbSyncXE;
  decltype(&SetEmpresa) setEmpresa;
  decltype(&Ex_F_PrecificacaoProdutos) showScreen;
  decltype(&LibExit) libExit;
  decltype(&LastErrorMessage) lastError;
  decltype(&RunModuleEventLoop) runEventLoop;

 private:
  template <typename Function>
  Function symbol(const char* name) {
    auto* function = reinterpret_cast<Function>(::dlsym(m_handle, name));
    if (function == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return function;
  }

  void* m_handle;
};

class ModuleExports : public ::testing::Test {
 protected:
  // Built once for the suite with 200 products; every test connects to this same file.
  static void SetUpTestSuite() {
    s_folder = std::filesystem::temp_directory_path() / ("module_exports_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    s_database = (s_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = 200;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(s_database, options);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  // Runs before each test: removes the settings and driver variables so defaults apply, restores
  // the role password one test changes, and sets the offscreen platform only if none is set yet
  // (overwrite 0), so Qt can make windows without a display.
  void SetUp() override {
    ::unsetenv("PRECIFICACAO_SETTINGS");
    ::unsetenv("PRECIFICACAO_DRIVER");
    ::setenv("PRECIFICACAO_ROLE_PASSWORD", kRolePassword, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }

  // With lineEnd "\n" this gives SERVER NAME=<db>, USER NAME=<user>, PASSWORD=<password> and
  // DEFAULT COMPANY=1 on four lines, with no line end after the last one.
  static std::string text(const std::string& lineEnd, const std::string& extra = "DEFAULT COMPANY=1") {
    return "SERVER NAME=" + s_database + lineEnd + "USER NAME=" + suitedb::defaultUser + lineEnd +
           "PASSWORD=" + suitedb::defaultPassword + lineEnd + extra;
  }

  static std::filesystem::path s_folder;
  static std::string s_database;
};

std::filesystem::path ModuleExports::s_folder;
std::string ModuleExports::s_database;

struct ConnectionCase {
  const char* label;
  // Builds the connection text from the database path.
  std::string (*text)(const std::string& database);
  const char* errorPart;  // nullptr: the connection opens
};

// Test names and failure messages show the case by its label.
void PrintTo(const ConnectionCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class ModuleConnectionText : public ModuleExports, public ::testing::WithParamInterface<ConnectionCase> {};

// After a connection opens, SetEmpresa(1) must succeed; after one fails, SetEmpresa must fail too,
// showing no connection was kept; LibExit must succeed either way.
TEST_P(ModuleConnectionText, OpensOrFailsWithTheDatabaseMessage) {
  LoadedModule module;
  const std::string error = module.connect(GetParam().text(s_database));
  if (GetParam().errorPart == nullptr) {
    EXPECT_EQ(error, "");
    module.setEmpresa(1);
    EXPECT_EQ(module.error(), "");
  } else {
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    module.setEmpresa(1);
    EXPECT_NE(module.error(), "") << "SetEmpresa ran on a connection that did not open";
  }
  module.libExit();
  EXPECT_EQ(module.error(), "");
}

// Shorthands for the case builders below, which are captureless lambdas turned into the text
// function pointer.
std::string user() { return suitedb::defaultUser; }
std::string password() { return suitedb::defaultPassword; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleConnectionText,
    ::testing::Values(
        ConnectionCase{"CrLf",
                       [](const std::string& db) {
                         // CR LF line ends, a trailing line end and company 2 must all be
                         // accepted.
                         return "SERVER NAME=" + db + "\r\nUSER NAME=" + user() + "\r\nPASSWORD=" + password() +
                                "\r\nDEFAULT COMPANY=2\r\n";
                       },
                       nullptr},
        ConnectionCase{"LfOnlyLowerCaseKeys",
                       [](const std::string& db) {
                         // Lower-case keys, bare LF and no company line at all still open the
                         // connection.
                         return "server name=" + db + "\nuser name=" + user() + "\npassword=" + password();
                       },
                       nullptr},
        ConnectionCase{"CrOnlyWithLettersInTheCompany",
                       [](const std::string& db) {
                         // A company of 1a and lone CR line ends are still expected to open the
                         // connection.
                         return "SERVER NAME=" + db + "\rUSER NAME=" + user() + "\rPASSWORD=" + password() +
                                "\rDEFAULT COMPANY=1a";
                       },
                       nullptr},
        ConnectionCase{"EmptyCompany",
                       [](const std::string& db) {
                         return "SERVER NAME=" + db + "\nUSER NAME=" + user() + "\nPASSWORD=" + password() +
                                "\nDEFAULT COMPANY=";
                       },
                       nullptr},
        ConnectionCase{"FirstPasswordCounts",
                       [](const std::string& db) {
                         // A later PASSWORD line is ignored once one has been read, so the wrong
                         // second value does no harm.
                         return "SERVER NAME=" + db + "\nUSER NAME=" + user() + "\nPASSWORD=" + password() +
                                "\nPASSWORD=wrong";
                       },
                       nullptr},
        ConnectionCase{"FirstPasswordCountsEvenWhenWrong",
                       [](const std::string& db) {
                         // The reverse: the wrong first password is the one used, so the login
                         // fails with ORA-01017.
                         return "SERVER NAME=" + db + "\nUSER NAME=" + user() + "\nPASSWORD=wrong\nPASSWORD=" +
                                password();
                       },
                       "ORA-01017"},
        ConnectionCase{"BlankBeforeEqualsIsNotTheKey",
                       [](const std::string& db) {
                         // The blank before = keeps this from matching USER NAME, so the login is
                         // expected to fail with ORA-01017.
                         return "SERVER NAME=" + db + "\nUSER NAME =" + user() + "\nPASSWORD=" + password();
                       },
                       "ORA-01017"},
        ConnectionCase{"ValuesAreNotTrimmed",
                       [](const std::string& db) {
                         // The leading blank stays in the password, so the login fails.
                         return "SERVER NAME=" + db + "\nUSER NAME=" + user() + "\nPASSWORD= " + password();
                       },
                       "ORA-01017"},
        ConnectionCase{"UnknownServer",
                       [](const std::string& db) {
                         // An unknown server path yields ORA-12154.
                         return "SERVER NAME=" + db + ".typo\nUSER NAME=" + user() + "\nPASSWORD=" + password();
                       },
                       "ORA-12154"},
        ConnectionCase{"CompanyTheDatabaseRefuses",
                       [](const std::string& db) {
                         // The connection opens, but the default company -1 is refused with
                         // ORA-20001, as SetEmpresa(-1) would be.
                         return "SERVER NAME=" + db + "\nUSER NAME=" + user() + "\nPASSWORD=" + password() +
                                "\nDEFAULT COMPANY=-1";
                       },
                       "ORA-20001"},
        ConnectionCase{"CompanyBeyondTheLargestCode",
                       [](const std::string& db) {
                         // 1e300 is expected to end the same way as -1, with ORA-20001.
                         return "SERVER NAME=" + db + "\nUSER NAME=" + user() + "\nPASSWORD=" + password() +
                                "\nDEFAULT COMPANY=1e300";
                       },
                       "ORA-20001"}),
    [](const ::testing::TestParamInfo<ConnectionCase>& info) { return std::string(info.param.label); });

struct SeparatorCase {
  const char* label;
  const char* separator;  // between the connection text's entries, in place of a line break
};

void PrintTo(const SeparatorCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class ModuleConnectionTextOnOneLine : public ModuleExports, public ::testing::WithParamInterface<SeparatorCase> {};

// Without CR or LF the whole text is the server name: the server is not
// found, and its message must show nothing of the text but the server name.
TEST_P(ModuleConnectionTextOnOneLine, FailsWithoutShowingThePassword) {
  constexpr const char* kSecret = "SenhaQueNuncaAparece";
  const std::string separator = GetParam().separator;
  LoadedModule module;
  const std::string error = module.connect("SERVER NAME=" + s_database + separator + "USER NAME=" + suitedb::defaultUser +
                                           separator + "PASSWORD=" + kSecret + separator + "DEFAULT COMPANY=1");
  // rfind with position 0 succeeds only at position 0, so this checks the message starts with
  // ORA-12154.
  EXPECT_EQ(error.rfind("ORA-12154: ", 0), 0u) << error;
  EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
  EXPECT_EQ(error.find("USER NAME"), std::string::npos) << error;
  module.libExit();
}

// None of these separators counts as a line end: tab, vertical tab, form feed, next line as UTF-8
// bytes and as the single byte 0x85, the UTF-8 line separator, semicolon and blank.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleConnectionTextOnOneLine,
                         ::testing::Values(SeparatorCase{"Tab", "\t"}, SeparatorCase{"VerticalTab", "\v"},
                                           SeparatorCase{"FormFeed", "\f"},
                                           SeparatorCase{"NextLineInUtf8", "\xC2\x85"},
                                           SeparatorCase{"NextLineInTheHostCodePage", "\x85"},
                                           SeparatorCase{"LineSeparator", "\xE2\x80\xA8"},
                                           SeparatorCase{"Semicolon", ";"}, SeparatorCase{"Blank", " "}),
                         [](const ::testing::TestParamInfo<SeparatorCase>& info) {
                           return std::string(info.param.label);
                         });

// 1 << 20 is 1048576, so the message must show 200 x's, then ... (1048576 caracteres), and stay
// under 400 bytes.
TEST_F(ModuleExports, AHugeServerNameIsCutInTheMessage) {
  LoadedModule module;
  const std::string name(1 << 20, 'x');
  const std::string error = module.connect("SERVER NAME=" + name + "\nUSER NAME=DEMO\nPASSWORD=demo");
  EXPECT_EQ(error.rfind("ORA-12154: ", 0), 0u) << error.substr(0, 300);
  EXPECT_LT(error.size(), 400u);
  EXPECT_NE(error.find(std::string(200, 'x') + "... (1048576 caracteres)"), std::string::npos) << error;
  module.libExit();
}

// A password longer than any database accepts is refused before the
// database is reached; one at the limit is the database's to judge.
TEST_F(ModuleExports, PasswordsOverTheLongestAcceptedAreRefusedAtOnce) {
  const auto withPassword = [](const std::string& password) {
    return "SERVER NAME=" + s_database + "\nUSER NAME=" + suitedb::defaultUser + "\nPASSWORD=" + password;
  };
  LoadedModule module;
  // 1025 is one byte over the 1024 the message names; both lengths must get the same refusal with
  // their length, without a database error.
  for (const std::size_t length : {std::size_t{1025}, std::size_t{1} << 20}) {
    EXPECT_EQ(module.connect(withPassword(std::string(length, 'p'))),
              "A senha do texto de conexão tem " + std::to_string(length) +
                  " bytes, mais do que qualquer banco de dados aceita (o Oracle aceita até 1024): confira a senha "
                  "informada.");
    // SetEmpresa must still ask for DBSyncXE, so a refused text leaves no connection behind.
    module.setEmpresa(1);
    EXPECT_NE(module.error().find("DBSyncXE"), std::string::npos) << "refused, yet connected";
  }
  // Exactly 1024 bytes is passed on, and the database refuses the login with ORA-01017.
  const std::string atTheLimit = module.connect(withPassword(std::string(1024, 'p')));
  EXPECT_EQ(atTheLimit.rfind("ORA-01017: ", 0), 0u) << atTheLimit;
  // The same load still connects with a correct text after the refusals.
  EXPECT_EQ(module.connect(text("\n")), "");
  module.libExit();
}

TEST_F(ModuleExports, WrongRolePasswordFailsWithoutShowingOrLoggingIt) {
  // LogPDV beside the running test program; its existence must be the same afterwards, so the
  // failed role step created no log there.
  const auto logFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "LogPDV";
  const bool logFolderExisted = std::filesystem::exists(logFolder);
  ::setenv("PRECIFICACAO_ROLE_PASSWORD", "WRONGROLEPASSWORD77", 1);
  LoadedModule module;
  const std::string error = module.connect(text("\r\n"));
  // ORA-01979 is expected for the wrong role password, and the message must not contain the
  // password itself.
  EXPECT_NE(error.find("ORA-01979"), std::string::npos) << error;
  EXPECT_EQ(error.find("WRONGROLEPASSWORD77"), std::string::npos) << error;
  EXPECT_EQ(std::filesystem::exists(logFolder), logFolderExisted);
  module.setEmpresa(1);
  EXPECT_NE(module.error().find("DBSyncXE"), std::string::npos) << module.error();

  ::setenv("PRECIFICACAO_ROLE_PASSWORD", "ROLE PASSWORD", 1);
  // A role password with a blank must not show in the message either, and the connection must
  // still fail.
  EXPECT_EQ(module.connect(text("\r\n")).find("ROLE PASSWORD"), std::string::npos);
  EXPECT_NE(module.error(), "");
  module.libExit();
}

TEST_F(ModuleExports, CallsOutOfOrderFailWithTheirOwnMessage) {
  LoadedModule module;
  module.setEmpresa(1);
  EXPECT_NE(module.error().find("DBSyncXE"), std::string::npos) << module.error();
  // Showing the screen before any connection must fail the same way as SetEmpresa, naming
  // DBSyncXE.
  module.showScreen(0, 1);
  EXPECT_NE(module.error().find("DBSyncXE"), std::string::npos) << module.error();
  // A null connection text must produce an error instead of connecting.
  module.dbSyncXE(0, 0, nullptr);
  EXPECT_NE(module.error(), "");

  EXPECT_EQ(module.connect(text("\r\n")), "");
  // 1.5, 1e19 and 1e300 must each come back with the database's ORA-20001.
  for (const double company : {1.5, 1e19, 1e300}) {
    module.setEmpresa(company);
    EXPECT_NE(module.error().find("ORA-20001"), std::string::npos) << company << ": " << module.error();
  }
  // NaN and infinity get the module's own message instead of a database error.
  for (const double company : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    module.setEmpresa(company);
    EXPECT_NE(module.error().find("SetEmpresa: código de empresa inválido"), std::string::npos)
        << company << ": " << module.error();
  }
  // A valid company afterwards clears the thread's error.
  module.setEmpresa(2);
  EXPECT_EQ(module.error(), "");

  module.libExit();
  EXPECT_EQ(module.error(), "");
  // A second LibExit is accepted too; after it, SetEmpresa, a new DBSyncXE and the screen all
  // fail, naming LibExit.
  module.libExit();
  EXPECT_EQ(module.error(), "");
  module.setEmpresa(1);
  EXPECT_NE(module.error().find("LibExit"), std::string::npos) << module.error();
  EXPECT_NE(module.connect(text("\r\n")).find("LibExit"), std::string::npos);
  module.showScreen(0, 0);
  EXPECT_NE(module.error().find("LibExit"), std::string::npos) << module.error();
}

TEST_F(ModuleExports, SecondDBSyncXEReconnectsWithTheNewText) {
  LoadedModule module;
  EXPECT_EQ(module.connect(text("\n")), "");
  const std::string wrongPassword = "SERVER NAME=" + s_database + "\nUSER NAME=" + suitedb::defaultUser +
                                    "\nPASSWORD=x";
  // The failed second DBSyncXE must drop the first connection, so the following SetEmpresa fails;
  // a third correct DBSyncXE connects again.
  EXPECT_NE(module.connect(wrongPassword).find("ORA-01017"), std::string::npos);
  module.setEmpresa(1);
  EXPECT_NE(module.error(), "") << "the failed second DBSyncXE left the first connection in use";
  EXPECT_EQ(module.connect(text("\n")), "");
  module.libExit();
}

TEST_F(ModuleExports, ErrorsAreKeptPerThread) {
  LoadedModule module;
  module.setEmpresa(1);
  std::string otherThreadError = "not run";
  // The new thread made no call, so it sees an empty message while the main thread still sees its
  // own SetEmpresa error.
  std::thread([&] { otherThreadError = module.lastError(); }).join();
  EXPECT_EQ(otherThreadError, "");
  EXPECT_NE(module.error(), "");
  module.libExit();
}

TEST_F(ModuleExports, CallsFromSeveralThreadsTakeTurnsAndKeepTheirOwnErrors) {
  LoadedModule module;
  ASSERT_EQ(module.connect(text("\n")), "");
  // Thread 0 reconnects now and then (a new connection and statement cache)
  // while the others set companies; odd threads also make calls that fail,
  // whose messages must reach them and only them.
  constexpr int threadCount = 4;
  constexpr int callsPerThread = 60;
  // Each slot is written only by its own thread and read after every join; a thread stops at its
  // first unexpected result.
  std::array<std::string, threadCount> unexpected;
  std::vector<std::thread> threads;
  for (int threadIndex = 0; threadIndex < threadCount; ++threadIndex) {
    threads.emplace_back([&, threadIndex] {
      for (int call = 0; call < callsPerThread && unexpected[threadIndex].empty(); ++call) {
        // Thread 0 reconnects on calls 0, 10, ..., 50, six times out of its 60 calls.
        if (threadIndex == 0 && call % 10 == 0) {
          if (std::string error = module.connect(text("\n")); !error.empty()) unexpected[threadIndex] = error;
        } else if (threadIndex % 2 == 1 && call % 3 == 0) {
          module.setEmpresa(-1);
          if (module.error().find("ORA-20001") == std::string::npos) {
            unexpected[threadIndex] = "refused company: " + module.error();
          }
        } else {
          // Companies 1 and 2 alternate, and each call must leave this thread's error empty.
          module.setEmpresa(1 + call % 2);
          if (std::string error = module.error(); !error.empty()) unexpected[threadIndex] = error;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int threadIndex = 0; threadIndex < threadCount; ++threadIndex) {
    EXPECT_EQ(unexpected[threadIndex], "") << "thread " << threadIndex;
  }
  module.libExit();
  EXPECT_EQ(module.error(), "");
}

TEST_F(ModuleExports, ModelessScreenLivesUntilLibExitAndUnloadingWithoutLibExitIsSafe) {
  {
    LoadedModule module;
    ASSERT_EQ(module.connect(text("\r\n")), "");
    module.runEventLoop();  // no window: returns at once
    EXPECT_EQ(module.error(), "");
    module.showScreen(0, 0x100);  // only the low byte counts: modeless
    EXPECT_EQ(module.error(), "");
    QWidget* screen = nullptr;
    // The open screen is found by its object name among the visible top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == "F_PrecificacaoProdutos" && window->isVisible()) screen = window;
    }
    ASSERT_NE(screen, nullptr);
    // Closes the screen 20 ms from now, once runEventLoop below is running events.
    QTimer::singleShot(20, screen, [screen] { screen->close(); });
    module.runEventLoop();  // returns once the user closed the screen
    EXPECT_EQ(module.error(), "");
    EXPECT_FALSE(screen->isVisible());
    module.libExit();
    EXPECT_EQ(module.error(), "");
    // LibExit must also destroy the module's application object.
    EXPECT_EQ(QApplication::instance(), nullptr);
  }
  // With RTLD_NOLOAD, dlopen returns null when the library is not loaded, so this proves dlclose
  // really unloaded it.
  EXPECT_EQ(::dlopen(PRECIFICACAO_MODULE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "a screen opened and closed before LibExit kept the library loaded";
  {
    // This screen is left open and LibExit is never called; the handle's destructor unloads the
    // library with the screen still showing.
    LoadedModule module;
    ASSERT_EQ(module.connect(text("\r\n")), "");
    module.showScreen(0, 0);
    EXPECT_EQ(module.error(), "");
  }
  EXPECT_EQ(QApplication::instance(), nullptr) << "unloading without LibExit left the application object";
  EXPECT_EQ(::dlopen(PRECIFICACAO_MODULE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "the library stayed loaded after it was unloaded";
  // A fresh load must connect again after both kinds of unloading.
  LoadedModule again;
  EXPECT_EQ(again.connect(text("\r\n")), "");
  again.libExit();
}

TEST_F(ModuleExports, ModalScreenRunsUntilClosedAndIsDestroyed) {
  LoadedModule module;
  ASSERT_EQ(module.connect(text("\r\n")), "");
  module.showScreen(0, 0);  // the first screen starts the module's application object
  ASSERT_EQ(module.error(), "");
  ASSERT_NE(qobject_cast<QApplication*>(QApplication::instance()), nullptr);
  QString closedWindow;
  {
    // Fires every 20 ms and closes whatever modal widget is active; it lives only in this block,
    // so it stops once the modal screen returns.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        closedWindow = modal->objectName();
        modal->close();
      }
    });
    closer.start(20);
    // Blocks in the modal screen until the timer closes it.
    module.showScreen(0, 1);
  }
  EXPECT_EQ(module.error(), "");
  EXPECT_EQ(closedWindow, "F_PrecificacaoProdutos");
  // The closed modal screen must be destroyed, leaving only the one opened with 0.
  int screensAlive = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "F_PrecificacaoProdutos") ++screensAlive;
  }
  EXPECT_EQ(screensAlive, 1) << "only the modeless screen stays";
  module.libExit();
  // LibExit destroys the application object even with the modeless screen still open.
  EXPECT_EQ(QApplication::instance(), nullptr);
}

}  // namespace
