// Grid display formats to spreadsheet format codes.
#include "xls/display_format.h"

#include <gtest/gtest.h>

namespace {

// One conversion: a grid display format and the spreadsheet format code it must turn into.
struct FormatCase {
  const char* display;
  const char* expected;
};

class NumberFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatTest, Converts) {
  EXPECT_EQ(xls::numberFormatFromDisplayFormat(GetParam().display), GetParam().expected);
}

// Worked cases: a leading comma asks for grouping, so ",0.000" becomes "#,##0.000", and ",.00" is
// padded with # to four integer places as "#,###.00". Sections left empty after the first copy it,
// the negative one with a minus sign. Letters and % are quoted as literals, and a second decimal
// point is dropped together with its digits.
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatTest,
    testing::Values(FormatCase{"", ""},                                                   // the field's own: General
                    FormatCase{",0.000;-,0.000", "#,##0.000;-#,##0.000"},                 // worksheet quantities
                    FormatCase{",0.0000;-,0.0000", "#,##0.0000;-#,##0.0000"},             // worksheet prices
                    FormatCase{"0.00", "0.00"},                                           // no grouping
                    FormatCase{"#,##0.00", "#,##0.00"},                                   // already placed
                    FormatCase{"0,000", "0,000"},                                         // four integer zeros
                    FormatCase{",.00", "#,###.00"},                                       // no integer digits
                    FormatCase{"0.00%", "0.00\"%\""},                                     // % is literal in the grid
                    FormatCase{",0.00 'kg'", "#,##0.00 \"kg\""},                          // quoted literal
                    FormatCase{"R$ ,0.00", "\"R\"$ #,##0.00"},                            // letters quoted, $ plain
                    FormatCase{"0.00E+00", "0.00E+00"},                                   // scientific
                    FormatCase{"0.0;(0.0)", "0.0;(0.0)"},                                 // brackets are plain
                    FormatCase{",0.00;;", "#,##0.00;-#,##0.00;#,##0.00"},                 // empty sections
                    FormatCase{"'a;b'0", "\"a;b\"0"},                                     // ; inside quotes
                    FormatCase{"0.0.0", "0.00"},                                          // only the first point
                    FormatCase{"0'\"'", "0\\\""}));                                       // a double quote

class DateFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatTest, Converts) {
  EXPECT_EQ(xls::dateFormatFromDisplayFormat(GetParam().display), GetParam().expected);
}

// Minutes written nn become mm, zzz milliseconds become 000, single-quoted text becomes
// double-quoted, and am/pm is upper-cased.
INSTANTIATE_TEST_SUITE_P(Formats, DateFormatTest,
                         testing::Values(FormatCase{"dd/mm/yyyy", "dd/mm/yyyy"},
                                         FormatCase{"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss"},
                                         FormatCase{"hh:nn:ss.zzz", "hh:mm:ss.000"},
                                         FormatCase{"d 'de' mmmm", "d \"de\" mmmm"},
                                         FormatCase{"h:nn am/pm", "h:mm AM/PM"}));

}  // namespace
