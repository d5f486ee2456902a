#pragma once

// A dialog's dynamic layout, as the class library keeps it in a dialog's
// AFX_DIALOG_LAYOUT resource: for each control, how far it moves and how
// much it grows, in percent of what the dialog grew by past its template's
// size. One rule for both back ends: the Qt one reads the record compiled
// in from the script, the Win32 one from the executable's resource.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace layout {

struct ControlLayout {
  int moveX = 0;  // percent of the growth in width the control moves right
  int moveY = 0;
  int sizeX = 0;  // percent of the growth in width the control widens by
  int sizeY = 0;
  bool operator==(const ControlLayout&) const = default;
};

struct Place {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Place&) const = default;
};

// Where a control laid out at `laidOut` goes once the dialog's client area
// is (dx, dy) larger than it was then; a dialog is never smaller than its
// template, so less than nothing counts as nothing.
Place Placed(const Place& laidOut, const ControlLayout& layout, int dx, int dy);

// The record's words (version 0, then four for each control in the
// template's order); nothing for a record of another version, one with
// the version alone (no layout), or one whose length is not the controls'.
std::optional<std::vector<ControlLayout>> ReadLayoutRecord(std::span<const std::uint16_t> words,
                                                           std::size_t controls);

// A report list in a window that grows gives its last column what the
// others leave; never less than this (pixels), room for its heading in a
// list too small for its columns.
inline constexpr int kNarrowestFilledColumn = 60;

}  // namespace layout
