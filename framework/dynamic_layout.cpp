/*
 * Reads each control's layout percentages from a word record and applies them to its place as the
 * dialog grows.
 */
#include "dynamic_layout.h"

#include <algorithm>

namespace layout {

Place Placed(const Place& laidOut, const ControlLayout& layout, int dx, int dy) {
  dx = std::max(dx, 0);
  dy = std::max(dy, 0);
  // Multiplies before dividing: dx 30 with moveX 50 shifts x by 15, where 50 / 100 first would
  // give 0.
  return {laidOut.x + dx * layout.moveX / 100, laidOut.y + dy * layout.moveY / 100,
          laidOut.width + dx * layout.sizeX / 100, laidOut.height + dy * layout.sizeY / 100};
}

std::optional<std::vector<ControlLayout>> ReadLayoutRecord(std::span<const std::uint16_t> words,
                                                           std::size_t controls) {
  // Two controls need exactly 9 words.
  if (words.empty() || words[0] != 0 || words.size() != 1 + 4 * controls || controls == 0) return std::nullopt;
  std::vector<ControlLayout> layouts;
  for (std::size_t i = 1; i + 3 < words.size(); i += 4) {
    const auto percent = [](std::uint16_t word) { return std::min<int>(word, 100); };
    layouts.push_back({percent(words[i]), percent(words[i + 1]), percent(words[i + 2]), percent(words[i + 3])});
  }
  return layouts;
}

}  // namespace layout
