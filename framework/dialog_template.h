#pragma once

// A dialog template as the resource script states it, for a back end that
// builds dialogs itself (the Qt one) rather than have the Windows dialog
// manager read the compiled resource. The resource compiler (tools/) reads
// res/Pelinor.rc (and a test's own script) at build time and writes these as
// constant data.

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/dynamic_layout.h"

namespace resources {

struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DialogUnitRect&) const = default;
};

// What a control is, whichever statement made it: a CONTROL statement's
// window class and button type name the same kinds as the short statements.
enum class ControlKind {
  Label,        // LTEXT; "Static"
  Edit,         // EDITTEXT; "Edit"
  PushButton,   // PUSHBUTTON, DEFPUSHBUTTON; "Button" BS_(DEF)PUSHBUTTON
  CheckBox,     // AUTOCHECKBOX, CHECKBOX; "Button" BS_(AUTO)CHECKBOX
  GroupBox,     // GROUPBOX; "Button" BS_GROUPBOX
  ComboBox,     // COMBOBOX; "ComboBox" (the height is the dropped list's)
  ProgressBar,  // "msctls_progress32"
  ListView,     // "SysListView32", report view (LVS_REPORT) only
};

struct ControlTemplate {
  ControlKind kind = ControlKind::Label;
  int id = 0;
  std::u16string_view text;
  DialogUnitRect rect;
  std::uint32_t style = 0;  // including the statement's default styles
  std::uint32_t exStyle = 0;
  // How it moves and grows with a resizable dialog (AFX_DIALOG_LAYOUT).
  layout::ControlLayout layout;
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

// Makes the dialogs of a compiled resource script known: each program's
// own, before it starts, and a test's beside them; the first made known
// come first.
void AddDialogTemplates(std::span<const DialogTemplate> dialogs);

// A dialog of the program's resource script or of one added; null for an id
// none defines.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace resources
