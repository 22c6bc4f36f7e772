/*
 * Breaks text into lines and searches for a font size by repeating that. FitFontSize calls
 * WrapText anew at each size, because line breaks move as glyphs shrink; all widths come from the
 * caller's functions.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace fc {

std::vector<std::string> WrapText(const std::string& text, float maxWidth,
                                  const MeasureFn& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each pass takes one paragraph. Empty ones are kept, so "a\n" gives "a" and "".
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view para(text.data() + start,
                          (nl == std::string::npos ? text.size() : nl) - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (maxWidth <= 0.f || measure(para) <= maxWidth) {
      lines.emplace_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word =
            para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // At width 1 per character and maxWidth 6, "aaa bb cc" gives "aaa bb" (6 fits), then "cc"
        // (9 would not).
        if (!line.empty() && measure(candidate) > maxWidth) {
          lines.push_back(line);
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

int FitFontSize(const std::string& text, float width, float height, int maxSize, int minSize,
                const std::function<float(std::string_view, int)>& measureAt,
                const std::function<float(int)>& lineHeightAt) {
  minSize = std::max(1, minSize);
  maxSize = std::max(minSize, maxSize);
  // Stops above minSize, which is returned unmeasured as the fallback.
  for (int size = maxSize; size > minSize; --size) {
    auto lines = WrapText(text, width, [&](std::string_view s) { return measureAt(s, size); });
    bool fits = float(lines.size()) * lineHeightAt(size) <= height + 0.5f;
    // Wrapping leaves an overlong word whole, so line widths need their own check; half a unit
    // absorbs rounding.
    for (const auto& l : lines) fits = fits && measureAt(l, size) <= width + 0.5f;
    if (fits) return size;
  }
  return minSize;
}

}  // namespace fc
