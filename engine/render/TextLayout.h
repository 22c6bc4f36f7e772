// Laying text out in a box, independent of how glyphs are drawn: line breaking at spaces to a
// width, and the largest font size at which text fits a box (best fit).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// Width of a run of text at the font size being laid out.
using MeasureFn = std::function<float(std::string_view)>;

// Splits at "\n", then breaks each paragraph at spaces so no line is wider than `maxWidth`
// (a word wider than that stays whole on its own line). `maxWidth` <= 0 breaks only at "\n".
std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const MeasureFn& measure);

// The largest size from `maxSize` down to `minSize` at which the wrapped text fits `width` ×
// `height`, given the width of a run at a size and the line height at a size. `minSize` when
// nothing fits.
int FitFontSize(const std::string& text, float width, float height, int maxSize, int minSize,
                const std::function<float(std::string_view, int)>& measureAt,
                const std::function<float(int)>& lineHeightAt);

}  // namespace fc
