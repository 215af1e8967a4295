// Integer HLS conversions of the colour dialog model (HLSMAX 240, RGBMAX 255)
// and the luminance adjustment built on them. Divisions that the model keeps
// exact are done in floating point and rounded with halves to even where the
// model rounds, so the results match the stored tints bit for bit.
#include "pricing/luminosity.h"

#include <algorithm>
#include <cmath>

namespace pricing {

namespace {

constexpr int hlsMax = 240;
constexpr int rgbMax = 255;
constexpr int undefinedHue = hlsMax * 2 / 3;

// Halves to even, as the default floating-point rounding mode does.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

double hueToChannel(double low, double high, int hue) {
  if (hue < 0) {
    hue += hlsMax;
  }
  if (hue > hlsMax) {
    hue -= hlsMax;
  }
  if (hue < hlsMax / 6) {
    return low + ((high - low) * hue + hlsMax / 12.0) / (hlsMax / 6.0);
  }
  if (hue < hlsMax / 2) {
    return high;
  }
  if (hue < hlsMax * 2 / 3) {
    return low + ((high - low) * (hlsMax * 2 / 3 - hue) + hlsMax / 12.0) / (hlsMax / 6.0);
  }
  return low;
}

int channelFromLevel(double level) {
  const double channel = (roundHalfEven(level) * static_cast<double>(rgbMax) + hlsMax / 2.0) / hlsMax;
  if (channel > rgbMax) {
    return rgbMax;
  }
  return roundHalfEven(channel);
}

}  // namespace

Hls rgbToHls(Rgb colour) {
  const int maximum = std::max({colour.red, colour.green, colour.blue});
  const int minimum = std::min({colour.red, colour.green, colour.blue});
  const int sum = maximum + minimum;
  Hls result;
  result.luminance = (sum * hlsMax + rgbMax) / (2 * rgbMax);
  if (maximum == minimum) {
    result.hue = undefinedHue;
    result.saturation = 0;
    return result;
  }
  const int delta = maximum - minimum;
  if (result.luminance <= hlsMax / 2) {
    result.saturation = (delta * hlsMax + sum / 2) / sum;
  } else {
    const int complement = 2 * rgbMax - sum;
    result.saturation = (delta * hlsMax + complement / 2) / complement;
  }
  const auto distance = [&](int channel) { return ((maximum - channel) * (hlsMax / 6) + delta / 2) / delta; };
  const int redDistance = distance(colour.red);
  const int greenDistance = distance(colour.green);
  const int blueDistance = distance(colour.blue);
  int hue = 0;
  if (colour.red == maximum) {
    hue = blueDistance - greenDistance;
  } else if (colour.green == maximum) {
    hue = hlsMax / 3 + redDistance - blueDistance;
  } else {
    hue = 2 * hlsMax / 3 + greenDistance - redDistance;
  }
  if (hue < 0) {
    hue += hlsMax;
  }
  if (hue > hlsMax) {
    hue -= hlsMax;
  }
  result.hue = hue;
  return result;
}

Rgb hlsToRgb(Hls colour) {
  if (colour.saturation == 0) {
    // Luminances above 240 (a percentage near 100) would overflow a channel.
    const int grey = std::min(rgbMax, roundHalfEven(colour.luminance * static_cast<double>(rgbMax) / hlsMax));
    return Rgb{grey, grey, grey};
  }
  const double luminance = colour.luminance;
  const double saturation = colour.saturation;
  const double high = colour.luminance <= hlsMax / 2
                          ? (luminance * (hlsMax + saturation) + hlsMax / 2.0) / hlsMax
                          : luminance + saturation - (luminance * saturation + hlsMax / 2.0) / hlsMax;
  const double low = 2 * luminance - high;
  return Rgb{channelFromLevel(hueToChannel(low, high, colour.hue + hlsMax / 3)),
             channelFromLevel(hueToChannel(low, high, colour.hue)),
             channelFromLevel(hueToChannel(low, high, colour.hue - hlsMax / 3))};
}

Rgb AjustaLuminosidade(Rgb colour, int percentage) {
  Hls hls = rgbToHls(colour);
  hls.luminance = std::clamp(percentage, 0, 100) * rgbMax / 100;
  return hlsToRgb(hls);
}

}  // namespace pricing
