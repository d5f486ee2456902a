#pragma once

#include <QProgressBar>

#include "framework/platform_controls.h"

// A progress bar as the template's "msctls_progress32" makes it: no text on
// it, a range of 0 to 100 until the program sets another, and a position
// that stays inside the range.
class DialogProgressBar final : public QProgressBar, public platform::ProgressBar {
 public:
  explicit DialogProgressBar(QWidget* parent);

  void SetRange(int lower, int upper) override;
  int SetPos(int position) override;
  int Pos() const override;
};
