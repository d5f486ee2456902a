#include "limited_line_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

// Keeps what stands before the first NUL, CR or LF, then at most room units; a negative room means
// no cap.
QString FitInsertion(QString text, qsizetype room) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text.at(i);
    if (unit == QChar(u'\0') || unit == QChar(u'\r') || unit == QChar(u'\n')) {
      text.truncate(i);
      break;
    }
  }
  if (room >= 0 && text.size() > room) {
    qsizetype cut = room;
    // With room 3 and a surrogate pair at units 2 and 3, a cut at 3 would split it, so the cut
    // moves to 2.
    if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate()) --cut;  // drop the pair whole
    text.truncate(cut);
  }
  return text;
}

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &LimitedLineEdit::UserEdited);
}

LimitedLineEdit::State LimitedLineEdit::Current() const {
  State state{text(), cursorPosition(), cursorPosition()};
  if (hasSelectedText()) {
    const int start = selectionStart();
    const int end = start + static_cast<int>(selectedText().size());
    // selectionStart is the end away from the cursor. With positions 1 to 4 selected and the
    // cursor at 1 it is 4, and Restore selects with length -3, which keeps the direction.
    state.selectionStart = state.cursor == start ? end : start;
  }
  return state;
}

void LimitedLineEdit::Restore(const State& state) {
  m_restoring = true;
  setText(state.text);  // also lets Qt's history go
  setSelection(state.selectionStart, state.cursor - state.selectionStart);
  m_restoring = false;
}

void LimitedLineEdit::UserEdited() {
  if (m_restoring || text() == m_shown.text) return;  // already taken in
  m_undo = m_shown;
  m_shown = Current();
  Restore(m_shown);
}

void LimitedLineEdit::SetTextAsProgram(const QString& text) {
  m_restoring = true;
  setText(text);
  m_restoring = false;
  m_undo.reset();  // as setting a control's text empties its undo
  m_shown = Current();
}

void LimitedLineEdit::Undo() {
  if (!m_undo || isReadOnly()) return;
  const State undone = *m_undo;
  m_undo = m_shown;  // a second Ctrl+Z takes the undo back
  m_shown = undone;
  Restore(undone);
}

qsizetype LimitedLineEdit::Room(qsizetype replaced) const {
  if (m_limit == 0) return -1;
  // With a limit of 10, 8 units present and 3 of them replaced, 10 - (8 - 3) leaves 5. Text the
  // program set beyond the limit gives 0, since a negative result would mean no cap.
  return std::max<qsizetype>(0, m_limit - (text().size() - replaced));
}

void LimitedLineEdit::PasteFitted(const QString& text) {
  if (isReadOnly()) return;
  const QString fitted = FitInsertion(text, Room(selectedText().size()));
  // Inserting an empty text would still delete the selection.
  if (fitted.isEmpty()) return;
  insert(fitted);  // replacing the selection
  // If insert has already led here through textEdited, the text equals m_shown's and this call
  // does nothing.
  UserEdited();
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Undo || event == QKeySequence::Redo) {
    Undo();
    event->accept();
    return;
  }
  if (event == QKeySequence::Paste) {
    PasteFitted(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    event->accept();
    return;
  }
  // A typed character (one or a surrogate pair) that has no room is refused
  // whole, as a full edit control refuses it.
  const QString typed = event->text();
  const bool character = !typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F;
  // The m_limit test is needed because Room's -1 for no cap would refuse every character.
  if (character && m_limit > 0 && typed.size() > Room(selectedText().size())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void LimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
    // Without a selection the paste goes in at the click and replaces nothing, so Room counts the
    // whole text.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    PasteFitted(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void LimitedLineEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();  // Qt offers it to the parent next
    return;
  }
  QLineEdit::dragEnterEvent(event);
}

void LimitedLineEdit::dropEvent(QDropEvent* event) {
  if (event->source() == this || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);  // a move within the field keeps its length
    return;
  }
  // The new drop event only points to its data, so fitted has to outlive it.
  QMimeData fitted;
  fitted.setText(FitInsertion(event->mimeData()->text(), Room(0)));
  QDropEvent drop(event->position(), event->possibleActions(), &fitted, event->buttons(), event->modifiers(),
                  event->type());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setAccepted(drop.isAccepted());
}

void LimitedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (!commit.isEmpty()) {
    // An input method can name a stretch to replace; otherwise the commit replaces the selection.
    // Either way those units count as free room.
    const qsizetype replaced = event->replacementLength() != 0 ? event->replacementLength() : selectedText().size();
    const QString fitted = FitInsertion(commit, Room(replaced));
    if (fitted != commit) {
      QInputMethodEvent cut(event->preeditString(), event->attributes());
      cut.setCommitString(fitted, event->replacementStart(), event->replacementLength());
      QLineEdit::inputMethodEvent(&cut);
      event->accept();
      return;
    }
  }
  QLineEdit::inputMethodEvent(event);
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's Paste and Undo go the same way as their keys.
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto reroute = [&](const char* name, auto action, bool enabled) {
    if (QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name))) {
      disconnect(item, &QAction::triggered, nullptr, nullptr);
      connect(item, &QAction::triggered, this, action);
      item->setEnabled(enabled);
    }
  };
  reroute("edit-paste", [this] { PasteFitted(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); },
          !isReadOnly());
  // Restore's setText empties Qt's own history, so m_undo decides whether the item is enabled.
  // Redo is hidden because a second Undo does its work.
  reroute("edit-undo", [this] { Undo(); }, m_undo.has_value() && !isReadOnly());
  if (QAction* redo = menu->findChild<QAction*>(QStringLiteral("edit-redo"))) redo->setVisible(false);
  menu->popup(event->globalPos());
}

void LimitedLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (m_focusLost) m_focusLost();
}
