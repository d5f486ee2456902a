#pragma once

// Without a font that has Japanese, every caption of the dialog is empty
// boxes. Says so once on stderr, naming the package to install.
void WarnIfNoFontCoversTheTexts(const char* program);
