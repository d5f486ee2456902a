#pragma once

#include <QValidator>

class QLineEdit;

// Caps what the user types or pastes into a line edit at a number of UTF-16
// code units, as an edit control's text limit does: an insertion is cut to the
// room left (never between the halves of a surrogate pair). Text the program
// sets through SetTextAsProgram is never cut.
class LengthLimitValidator final : public QValidator {
 public:
  explicit LengthLimitValidator(QLineEdit& edit);

  // 0 lifts the cap.
  void SetLimit(qsizetype limit) { m_limit = limit; }
  qsizetype Limit() const { return m_limit; }

  // Sets the text as the program, past the cap.
  void SetTextAsProgram(const QString& text);

  State validate(QString& input, int& pos) const override;

 private:
  QLineEdit& m_edit;
  bool m_programIsSetting = false;
  qsizetype m_limit = 0;
  qsizetype m_lengthBefore = 0;  // the text's length before the edit under way
};
