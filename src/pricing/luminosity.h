// Tints of the worksheet's coloured columns. A header colour keeps its hue and
// saturation and gets a new luminance, computed in the integer 0-240 HLS model
// of the Windows colour dialog: users compare the shades with the ones they
// know from the suite, so every integer step of that model is reproduced.
//
//   pricing::Rgb tint = pricing::AjustaLuminosidade({255, 128, 0}, 85);  // (255,230,204)
#pragma once

namespace pricing {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;

  bool operator==(const Rgb&) const = default;
};

// A colour as the suite stores it: one integer with blue, green and red packed
// from the high byte down (0x00BBGGRR).
constexpr Rgb rgbFromPackedBgr(int packed) {
  return Rgb{packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF};
}

// Hue, luminance and saturation, each on the 0..240 scale.
struct Hls {
  int hue = 0;
  int luminance = 0;
  int saturation = 0;

  bool operator==(const Hls&) const = default;
};

// Conversions of the colour dialog's model; a grey has hue 160 and saturation 0.
Hls rgbToHls(Rgb colour);
Rgb hlsToRgb(Hls colour);

// The colour with its luminance replaced by percentage x 255 / 100 (truncated),
// the percentage clamped to 0..100. 85 and 90 give the odd- and even-row tints.
Rgb AjustaLuminosidade(Rgb colour, int percentage);

}  // namespace pricing
