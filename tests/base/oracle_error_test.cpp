// Oracle-numbered errors: the "ORA-%05d: text" form and the code that goes
// with it.
#include <gtest/gtest.h>

#include "base/oracle_error.h"

namespace base {
namespace {

// Each case checks oracleMessage and OracleError together: the code is zero-padded to five digits,
// so 942 becomes "ORA-00942". Code 0 leaves the text without any prefix. The error keeps both the
// given code and the built message.
TEST(OracleErrorTest, MessagesCarryTheNumberInFiveDigits) {
  struct Case {
    int code;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {1017, "invalid username/password; logon denied", "ORA-01017: invalid username/password; logon denied"},
      {942, "table or view does not exist", "ORA-00942: table or view does not exist"},
      {20001, "Código de empresa inválido: 7", "ORA-20001: Código de empresa inválido: 7"},
      {0, "cannot create the file", "cannot create the file"},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(oracleMessage(testCase.code, testCase.text), testCase.message);
    const OracleError error(testCase.code, oracleMessage(testCase.code, testCase.text));
    EXPECT_EQ(error.code(), testCase.code);
    EXPECT_STREQ(error.what(), testCase.message);
  }
}

// With code 0 the constructor reads the code from a leading "ORA-" followed by exactly five
// digits. Four digits, a non-digit, the prefix anywhere but the start, or nothing after it all
// leave the code at 0.
TEST(OracleErrorTest, ACodeLeftAtZeroIsTheNumberTheMessageNames) {
  struct Case {
    const char* message;
    int code;
  };
  const Case cases[] = {
      {"ORA-01789: query block has incorrect number of result columns at line 1", 1789},
      {"ORA-20999: falha injetada", 20999},
      {"ORA-1789: too few digits", 0},
      {"ORA-0178x: not a number", 0},
      {"unknown table ORA-00942: only a prefix counts", 0},
      {"ORA-", 0},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(OracleError(0, testCase.message).code(), testCase.code) << testCase.message;
  }
  // A nonzero code passed in is what code() returns, here agreeing with the message's number.
  EXPECT_EQ(OracleError(3113, "ORA-03113: end-of-file on channel").code(), 3113);
}

}  // namespace
}  // namespace base
