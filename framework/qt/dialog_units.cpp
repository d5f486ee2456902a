#include "dialog_units.h"

#include <QFontMetrics>

namespace {

// a * b / c rounded to the nearest integer, as the dialog manager computes.
int MulDiv(int a, int b, int c) { return static_cast<int>((static_cast<long long>(a) * b * 2 + c) / (2LL * c)); }

}  // namespace

DialogUnits::DialogUnits(const QFont& dialogFont) {
  const QFontMetrics metrics(dialogFont);
  // Average width of the 52 Latin letters, rounded, and the character height.
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  m_baseX = (letters / 26 + 1) / 2;
  m_baseY = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const { return MulDiv(units, m_baseX, 4); }

int DialogUnits::ToPixelsY(int units) const { return MulDiv(units, m_baseY, 8); }

QRect DialogUnits::ToPixels(const resources::DialogUnitRect& rect) const {
  return QRect(ToPixelsX(rect.x), ToPixelsY(rect.y), ToPixelsX(rect.width), ToPixelsY(rect.height));
}
