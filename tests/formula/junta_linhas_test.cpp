// Line joining of stored formulas: line ends of every kind, trimming of each
// line and of the whole, and the double blank an empty line leaves.
#include "formula/junta_linhas.h"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
  const char* text;
  const char* expected;
};

class JuntaLinhasTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JuntaLinhasTest, JoinsTrimmedLines) {
  EXPECT_EQ(formula::JuntaLinhas(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JuntaLinhasTest,
    testing::Values(JoinCase{"", ""}, JoinCase{"   ", ""},
                    JoinCase{"  preco_base * 2 \t", "preco_base * 2"},
                    JoinCase{"a\nb", "a b"}, JoinCase{"a\r\nb", "a b"}, JoinCase{"a\rb", "a b"},
                    JoinCase{"a\n\nb", "a  b"}, JoinCase{"a\r\n\r\nb", "a  b"},
                    JoinCase{"ARRED(\n   preco_base *  1,1 ;\n 2)\n", "ARRED( preco_base *  1,1 ; 2)"},
                    JoinCase{"\n\nx\n\n", "x"}, JoinCase{"\"ação\"\n+1", "\"ação\" +1"}));

}  // namespace
