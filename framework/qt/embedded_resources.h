#pragma once

#include "framework/resource_script/dialog_template.h"

// The program's resource script and resource-id header are embedded in the
// executable as Qt resources under these paths (see res/CMakeLists.txt).
inline constexpr char kEmbeddedScriptPath[] = ":/resources/script.rc";
inline constexpr char kEmbeddedHeaderPath[] = ":/resources/resource.h";

// Dialog templateId from the embedded script. Throws
// resource_script::ScriptError when the script is missing or wrong.
const resource_script::DialogTemplate& EmbeddedDialogTemplate(int templateId);
