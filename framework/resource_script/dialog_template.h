#pragma once

// A dialog template as the resource script states it: what a window back end
// needs to build the dialog where the Windows dialog manager is not there to
// read the compiled resource.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace resource_script {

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
  Text text;
  DialogUnitRect rect;
  std::uint32_t style = 0;  // including the statement's default styles
  std::uint32_t exStyle = 0;
};

struct DialogFont {
  int pointSize = 0;
  Text face;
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
  Text caption;
  DialogFont font;
  std::vector<ControlTemplate> controls;  // in tab and creation order
};

// A script that cannot be read as intended; what() names the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads dialog dialogId from a UTF-8 resource script; header is the text of
// the resource-id header that the script includes. Throws ScriptError for
// anything it does not understand rather than guess.
DialogTemplate ParseDialogTemplate(std::string_view script, std::string_view header, int dialogId);

}  // namespace resource_script
