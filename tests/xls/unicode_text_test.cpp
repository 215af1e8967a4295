// UTF-8 decoding and UTF-16 truncation.
#include "xls/unicode_text.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
  const char* name;
  std::string utf8;
  std::u16string expected;
};

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, Decodes) {
  // Starting with non-empty output makes each exact match also show that utf8ToUtf16 replaces what
  // the string held.
  std::u16string out = u"left over";
  xls::utf8ToUtf16(GetParam().utf8, out);
  EXPECT_EQ(out, GetParam().expected);
}

// Each malformed sequence, whether cut short, overlong, an encoded surrogate or beyond the Unicode
// range, yields one replacement character, and a byte after a cut-short sequence is still decoded.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Utf8DecodeTest,
    testing::Values(DecodeCase{"Accented", "Ação é", u"Ação é"},
                    DecodeCase{"Astral", "a\xF0\x9F\x98\x80", u"a\U0001F600"},
                    DecodeCase{"TruncatedAtEnd", "a\xC3", u"a\uFFFD"},
                    DecodeCase{"TruncatedBeforeAscii", "\xE2\x82" "b", u"\uFFFDb"},
                    DecodeCase{"LoneContinuation", "\x80" "a", u"\uFFFDa"},
                    DecodeCase{"Overlong", "\xC0\xAF", u"\uFFFD"},
                    DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD"},
                    DecodeCase{"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// The astral character takes units 2 and 3, so a limit of 3 would keep only its high half; the
// whole pair is dropped instead, while a limit of 4 keeps it.
TEST(TruncateUtf16Test, NeverSplitsASurrogatePair) {
  std::u16string text = u"ab\U0001F600c";
  xls::truncateUtf16(text, 3);
  EXPECT_EQ(text, u"ab");
  text = u"ab\U0001F600c";
  xls::truncateUtf16(text, 4);
  EXPECT_EQ(text, u"ab\U0001F600");
}

TEST(Utf16ToUtf8Test, RoundTrips) {
  std::u16string units;
  xls::utf8ToUtf16("Preço \xE6\x97\xA5 \xF0\x9F\x98\x80", units);
  EXPECT_EQ(xls::utf16ToUtf8(units), "Preço \xE6\x97\xA5 \xF0\x9F\x98\x80");
}

}  // namespace
