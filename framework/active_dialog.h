#pragma once

// The window of the innermost dialog that is running modally, if any: it owns
// the message boxes shown meanwhile.

namespace platform {
class DialogWindow;
}

platform::DialogWindow* ActiveDialogWindow();
