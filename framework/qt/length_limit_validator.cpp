#include "length_limit_validator.h"

#include <QLineEdit>
#include <algorithm>

LengthLimitValidator::LengthLimitValidator(QLineEdit& edit)
    : QValidator(&edit), m_edit(edit), m_lengthBefore(edit.text().size()) {
  connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_lengthBefore = text.size(); });
}

void LengthLimitValidator::SetTextAsProgram(const QString& text) {
  // QLineEdit validates text set with setText too; let this one through.
  m_programIsSetting = true;
  m_edit.setText(text);
  m_programIsSetting = false;
}

QValidator::State LengthLimitValidator::validate(QString& input, int& pos) const {
  if (m_programIsSetting) return Acceptable;
  const qsizetype length = input.size();
  // Within the cap, or not longer than before (a deletion, or a replacement in
  // a text the program made longer than the cap): nothing to cut.
  if (m_limit == 0 || length <= m_limit || length <= m_lengthBefore) return Acceptable;

  // The inserted text ends at the cursor: drop its tail beyond the room left.
  qsizetype excess = length - std::max(m_limit, m_lengthBefore);
  qsizetype cut = std::clamp<qsizetype>(pos - excess, 0, length);
  if (cut > 0 && cut < length && input.at(cut).isLowSurrogate() && input.at(cut - 1).isHighSurrogate()) {
    --cut;  // keep the pair whole: drop it rather than split it
    ++excess;
  }
  input.remove(cut, excess);
  pos = static_cast<int>(cut);
  return Acceptable;
}
