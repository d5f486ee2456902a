#pragma once

// The program's UTF-16 text to and from Qt's, and the text a control shows:
// one home for the back end and its tests alike.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QString>
#include <string>
#include <string_view>

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A multi-line edit's text as it was set: its no-break spaces kept (which
// toPlainText makes plain), its paragraphs ended by line breaks.
inline std::u16string PlainTextEditText(const QPlainTextEdit& edit) {
  QString text = edit.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return text.toStdU16String();
}

// What a label, edit (one line or several), button, check box or group box shows, or a combo
// box's selected text (as a window's text is on Windows); empty for any
// other widget.
inline std::u16string WidgetText(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text().toStdU16String();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return PlainTextEditText(*text);
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdU16String();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text().toStdU16String();
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title().toStdU16String();
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText().toStdU16String();
  return {};
}
