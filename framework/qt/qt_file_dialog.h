#pragma once

#include "framework/platform.h"

class QWidget;

// Qt's own file dialog (the same on every desktop), modal, owned by parent
// (null: none): the chosen file's full path, empty when cancelled.
Text ShowQtFileDialog(QWidget* parent, const platform::FileDialogRequest& request);
