#pragma once

// A dialog template as the resource script states it, for a back end that
// builds dialogs itself (the Qt one) rather than have the Windows dialog
// manager read the compiled resource. The resource compiler (tools/) reads
// res/Pelinor.rc at build time and writes these as constant data.

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DialogUnitRect&) const = default;
};

enum class ControlKind { Label, Edit, PushButton };

struct ControlTemplate {
  ControlKind kind = ControlKind::Label;
  int id = 0;
  std::u16string_view text;
  DialogUnitRect rect;
  std::uint32_t style = 0;  // including the statement's default styles
  std::uint32_t exStyle = 0;
};

struct DialogFont {
  int pointSize = 0;
  std::u16string_view face;
  int weight = 0;
  bool italic = false;
  int charset = 0;
};

struct DialogTemplate {
  int id = 0;
  unsigned language = 0;  // Windows language id, e.g. 1041 for Japanese
  DialogUnitRect rect;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::u16string_view caption;
  DialogFont font;
  std::span<const ControlTemplate> controls;  // in tab and creation order
};

// A dialog of the program's resource script, compiled in; null for an id the
// script does not define.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace resources
