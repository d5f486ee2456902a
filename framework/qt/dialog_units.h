#pragma once

#include <QFont>
#include <QRect>

#include "framework/dialog_template.h"

// Maps dialog units to pixels the way the Windows dialog manager does: from
// the dialog font's average character width and height, so the layout follows
// the font and the screen's resolution.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& dialogFont);

  int BaseX() const { return m_baseX; }
  int BaseY() const { return m_baseY; }

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  QRect ToPixels(const resources::DialogUnitRect& rect) const;

 private:
  int m_baseX;
  int m_baseY;
};
