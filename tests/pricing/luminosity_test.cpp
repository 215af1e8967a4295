// Tints of the worksheet's coloured columns against the shades the grid is
// known for, and the edges of the luminance adjustment.
#include "pricing/luminosity.h"

#include <gtest/gtest.h>

#include "pricing/worksheet_grid_styles.h"

namespace pricing {
namespace {

// Holds a style together with the tints expected for its odd and even rows.
struct TintCase {
  GridStyle style;
  Rgb odd;
  Rgb even;
};

class StyleTints : public ::testing::TestWithParam<TintCase> {};

TEST_P(StyleTints, MatchTheShadesOfTheGrid) {
  const TintCase& tint = GetParam();
  // The tints start from the style's header colour; each listed style has one.
  const Rgb header = *styleDefinition(tint.style).colour;
  EXPECT_EQ(AjustaLuminosidade(header, oddRowTintPercentage), tint.odd);
  EXPECT_EQ(AjustaLuminosidade(header, evenRowTintPercentage), tint.even);
}

INSTANTIATE_TEST_SUITE_P(
    EveryColouredHeader, StyleTints,
    ::testing::Values(TintCase{GridStyle::cxStyle1, {254, 245, 206}, {254, 251, 233}},
                      TintCase{GridStyle::cxStyle5, {204, 230, 255}, {232, 245, 255}},
                      TintCase{GridStyle::cxStyle10, {204, 230, 255}, {232, 245, 255}},
                      TintCase{GridStyle::cxStyle8, {255, 230, 204}, {255, 245, 232}},
                      TintCase{GridStyle::cxStyle9, {255, 230, 204}, {255, 245, 232}},
                      TintCase{GridStyle::cxStyle11, {204, 255, 206}, {232, 255, 233}},
                      TintCase{GridStyle::cxStyle12, {204, 255, 206}, {232, 255, 233}},
                      TintCase{GridStyle::cxStyle13, {230, 230, 230}, {243, 243, 243}}));

TEST(PackedColours, AreBlueGreenRedFromTheHighByte) {
  // The bytes from low to high are red, green and blue. 33023 is 128 * 256 + 255, giving red 255,
  // green 128 and blue 0. 15759360 is 240 * 65536 + 120 * 256, giving red 0, green 120 and blue
  // 240.
  EXPECT_EQ(rgbFromPackedBgr(33023), (Rgb{255, 128, 0}));
  EXPECT_EQ(rgbFromPackedBgr(15759360), (Rgb{0, 120, 240}));
  EXPECT_EQ(oddRowColour, (Rgb{244, 244, 244}));
}

TEST(ColourDialogModel, ConvertsPrimariesAndGreys) {
  // Hue, luminance and saturation run on a 0 to 240 scale. Pure red is hue 0, green 80 and blue
  // 160, each at luminance 120 and saturation 240. A grey has saturation 0, and the test expects
  // hue 160 for it.
  EXPECT_EQ(rgbToHls({255, 0, 0}), (Hls{0, 120, 240}));
  EXPECT_EQ(rgbToHls({0, 255, 0}), (Hls{80, 120, 240}));
  EXPECT_EQ(rgbToHls({0, 0, 255}), (Hls{160, 120, 240}));
  EXPECT_EQ(rgbToHls({128, 128, 128}), (Hls{160, 120, 0}));
  EXPECT_EQ(hlsToRgb({0, 120, 240}), (Rgb{255, 0, 0}));
  EXPECT_EQ(hlsToRgb({160, 120, 240}), (Rgb{0, 0, 255}));
}

TEST(AjustaLuminosidade, ClampsThePercentageAndNeverLeavesTheChannelRange) {
  const Rgb orange{255, 128, 0};
  // A percentage of -20 acts as 0, which gives black, and 150 acts as 100.
  EXPECT_EQ(AjustaLuminosidade(orange, -20), AjustaLuminosidade(orange, 0));
  EXPECT_EQ(AjustaLuminosidade(orange, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(AjustaLuminosidade(orange, 150), AjustaLuminosidade(orange, 100));
  // 100 % asks for a luminance of 255 on a scale of 240.
  EXPECT_EQ(AjustaLuminosidade({192, 192, 192}, 100), (Rgb{255, 255, 255}));
  const Rgb bright = AjustaLuminosidade(orange, 100);
  // Each channel of the brightest result must stay within 0 to 255.
  for (int channel : {bright.red, bright.green, bright.blue}) {
    EXPECT_GE(channel, 0);
    EXPECT_LE(channel, 255);
  }
}

}  // namespace
}  // namespace pricing
