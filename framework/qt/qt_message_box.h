#pragma once

#include "core/text.h"

class QWidget;

// A modal QMessageBox with the Windows MB_ bits' icon and buttons, owned by
// parent (null: none); returns IDOK, IDCANCEL, IDYES or IDNO.
int ShowQtMessageBox(QWidget* parent, const Text& text, const Text& title, unsigned type);
