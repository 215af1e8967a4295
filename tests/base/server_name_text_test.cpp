// A server name inside a message: a connection text whose lines the host
// separated with something other than CR or LF arrives whole as the server
// name, password included, and a huge name must not make a huge message.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/server_name_text.h"

namespace base {
namespace {

constexpr const char* kHidden =
    "nome do servidor omitido por conter PASSWORD=; as linhas do texto de conexão devem terminar em CR ou LF";

struct NameCase {
  const char* label;
  std::string name;
  std::string shown;
};

void PrintTo(const NameCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class ServerNameForMessage : public ::testing::TestWithParam<NameCase> {};

TEST_P(ServerNameForMessage, ShowsOnlyWhatIsSafeAndShort) {
  EXPECT_EQ(serverNameForMessage(GetParam().name), GetParam().shown);
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t index = 0; index < times; ++index) text += piece;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerNameForMessage,
    ::testing::Values(
        NameCase{"PlainNameKept", "dbhost:1521/ERP", "dbhost:1521/ERP"},
        NameCase{"EmptyKept", "", ""},
        NameCase{"TabSeparatedText", "/tmp/suite.db\tUSER NAME=DEMO\tPASSWORD=demo\t", kHidden},
        NameCase{"SemicolonsAndLowerCase", "/tmp/suite.db;user name=DEMO;password=segredo", kHidden},
        NameCase{"BlanksBeforeTheEquals", "/tmp/suite.db USER NAME=DEMO Password \t=segredo", kHidden},
        NameCase{"PasswordAtTheEnd", "x PASSWORD=", kHidden},
        NameCase{"WordWithoutEqualsKept", "/srv/PASSWORDLESS/suite.db", "/srv/PASSWORDLESS/suite.db"},
        NameCase{"PasswordAloneAtTheEndKept", "/srv/password", "/srv/password"},
        NameCase{"TwoHundredCharactersKept", std::string(200, 'a'), std::string(200, 'a')},
        NameCase{"LongerIsCut", std::string(201, 'a'), std::string(200, 'a') + "... (201 caracteres)"},
        NameCase{"CutCountsCharactersNotBytes", repeated("ç", 250), repeated("ç", 200) + "... (250 caracteres)"},
        NameCase{"MegabyteName", std::string(1 << 20, 'x'), std::string(200, 'x') + "... (1048576 caracteres)"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace base
