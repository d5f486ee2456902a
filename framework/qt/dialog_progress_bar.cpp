/*
 * Adapts Qt's bar to the platform's interface, clamping positions to the current range.
 */
#include "dialog_progress_bar.h"

#include <algorithm>

DialogProgressBar::DialogProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

void DialogProgressBar::SetRange(int lower, int upper) {
  // An empty range would make Qt's bar a busy indicator.
  setRange(lower, std::max(upper, lower + 1));
  setValue(std::clamp(value(), minimum(), maximum()));
}

int DialogProgressBar::SetPos(int position) {
  const int previous = value();
  // QProgressBar ignores a value outside its range, so 130 in 0 to 100 is clamped to 100 first.
  setValue(std::clamp(position, minimum(), maximum()));
  return previous;
}

int DialogProgressBar::Pos() const { return value(); }
