// The host's connection text: line ends, key matching, first-wins and the
// code-page conversion.
#include "session/connection_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace session {
namespace {

// Tests parseConnectionText, splitLines and connectionTextToUtf8. Each ParseCase pairs a labelled
// text with the ConnectionText fields expected, given in the order server name, user name,
// password, default company. The cases fix several rules: every kind of line end separates lines,
// names match regardless of letter case but must match exactly up to the equals sign, the first
// line for a name wins even with an empty value, and the value keeps everything after the first
// equals sign. Unknown names are ignored and lines without an equals sign are skipped.
struct ParseCase {
  const char* label;
  std::string text;
  ConnectionText expected;
};

// Test names and failure messages show the case by its label.
void PrintTo(const ParseCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class ConnectionTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionTextParse, GivesTheExpectedKeys) {
  const ParseCase& testCase = GetParam();
  const ConnectionText parsed = parseConnectionText(testCase.text);
  EXPECT_EQ(parsed.serverName, testCase.expected.serverName);
  EXPECT_EQ(parsed.userName, testCase.expected.userName);
  EXPECT_EQ(parsed.password, testCase.expected.password);
  EXPECT_EQ(parsed.defaultCompany, testCase.expected.defaultCompany);
}

// Blanks are significant on both sides of the equals sign: "PASSWORD =pw" names nothing known, and
// " ana " keeps its blanks. The last argument names each instance by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTextParse,
    ::testing::Values(
        ParseCase{"CrLf", "SERVER NAME=db\r\nUSER NAME=ana\r\nPASSWORD=pw\r\nDEFAULT COMPANY=2\r\n",
                  {"db", "ana", "pw", "2"}},
        ParseCase{"LfOnly", "SERVER NAME=db\nUSER NAME=ana\nPASSWORD=pw\nDEFAULT COMPANY=2", {"db", "ana", "pw", "2"}},
        ParseCase{"CrOnly", "SERVER NAME=db\rUSER NAME=ana\rPASSWORD=pw\rDEFAULT COMPANY=2", {"db", "ana", "pw", "2"}},
        ParseCase{"MixedEndsAndEmptyLines", "\r\n\nSERVER NAME=db\r\rUSER NAME=ana\n\r\nPASSWORD=pw",
                  {"db", "ana", "pw", ""}},
        ParseCase{"LowerCaseKeys", "server name=db\nuser name=ana\npassword=pw\ndefault company=3",
                  {"db", "ana", "pw", "3"}},
        ParseCase{"BlankBeforeEqualsIsAnotherName", "PASSWORD =pw\nUSER NAME= ana ", {"", " ana ", "", ""}},
        ParseCase{"FirstLineOfANameWins", "PASSWORD=first\npassword=second\nPASSWORD=third", {"", "", "first", ""}},
        ParseCase{"EmptyFirstValueStillWins", "DEFAULT COMPANY=\nDEFAULT COMPANY=5", {"", "", "", ""}},
        ParseCase{"LineWithoutEqualsHasNoName", "PASSWORD\nPASSWORD=pw", {"", "", "pw", ""}},
        ParseCase{"ValueKeepsBlanksAndEquals", "PASSWORD=  a=b  \nSERVER NAME=\t/tmp/x.db ",
                  {"\t/tmp/x.db ", "", "  a=b  ", ""}},
        ParseCase{"UnknownNamesIgnored", "HOST=x\nSERVER=y\nUSER NAME=ana", {"", "ana", "", ""}},
        ParseCase{"EmptyText", "", {"", "", "", ""}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

// CRLF, a lone CR and a lone LF each count as one break, so two CRLFs in a row give one empty
// line. A final break adds no empty line, and empty text gives no lines at all.
TEST(ConnectionTextLines, SplitsAtEveryKindOfLineEnd) {
  const auto lines = splitLines("a\r\nb\rc\nd\r\n\r\ne");
  const std::vector<std::string_view> expected{"a", "b", "c", "d", "", "e"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(splitLines("").empty());
  EXPECT_EQ(splitLines("x\r\n").size(), 1u);
}

TEST(ConnectionTextEncoding, KeepsUtf8AndConvertsWindows1252) {
  // The first two expectations give the same output, so a value reads the same whether the host
  // wrote the text as UTF-8 or in the single-byte code page.
  EXPECT_EQ(connectionTextToUtf8("PASSWORD=s\xC3\xA9nha"), "PASSWORD=s\xC3\xA9nha");
  EXPECT_EQ(connectionTextToUtf8("PASSWORD=s\xE9nha"), "PASSWORD=s\xC3\xA9nha");
  EXPECT_EQ(connectionTextToUtf8("\x80 \x9F"), "\xE2\x82\xAC \xC5\xB8");
  // A lone continuation byte, an overlong form and a truncated sequence are
  // not UTF-8, so the whole text is read as Windows-1252.
  EXPECT_EQ(connectionTextToUtf8("a\xA9"), "a\xC2\xA9");
  EXPECT_EQ(connectionTextToUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");
  EXPECT_EQ(connectionTextToUtf8("\xC3"), "\xC3\x83");
}

}  // namespace
}  // namespace session
