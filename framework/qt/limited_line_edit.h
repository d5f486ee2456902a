#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>
#include <utility>

// A line edit that takes what a Windows single-line edit control takes:
// pasted, middle-clicked, dropped and composed text ends at its first NUL or
// line break, and typing or inserting stops at the text limit (in UTF-16
// code units, never between the halves of a surrogate pair). Text the
// program sets is not capped.
//
// Undo is the edit control's too: one level, which Ctrl+Z toggles, kept
// whether or not an insertion was cut; text the program sets empties it.
// So the field holds two texts at most, however long it is used.
class LimitedLineEdit final : public QLineEdit {
 public:
  explicit LimitedLineEdit(QWidget* parent);

  // 0 lifts the cap.
  void SetLimit(qsizetype limit) { m_limit = limit; }
  qsizetype Limit() const { return m_limit; }

  // Sets the text as the program, past the cap; empties the undo.
  void SetTextAsProgram(const QString& text);

  // Inserts what would be pasted, cut as an edit control cuts it.
  void PasteFitted(const QString& text);

  // Called whenever the field loses the keyboard focus (EN_KILLFOCUS).
  void OnFocusLost(std::function<void()> lost) { m_focusLost = std::move(lost); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Files dragged from a file manager are left to the window, which takes
  // them if it accepts files (a Windows edit control takes no files).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct State {
    QString text;
    int selectionStart = 0;
    int cursor = 0;  // the selection runs from selectionStart to cursor
  };

  // Code units an insertion may add in place of `replaced` of them.
  qsizetype Room(qsizetype replaced) const;
  State Current() const;
  void Restore(const State& state);
  // After every change by the user: the state before it becomes the undo
  // step, and Qt's own unbounded history is let go.
  void UserEdited();
  void Undo();

  qsizetype m_limit = 0;
  State m_shown;                  // what the field showed after the last change
  std::optional<State> m_undo;  // what Ctrl+Z brings back
  bool m_restoring = false;
  std::function<void()> m_focusLost;
};

// `text` as an edit control takes it: up to its first NUL, CR or LF, then
// at most `room` code units without splitting a surrogate pair (room < 0:
// no cap).
QString FitInsertion(QString text, qsizetype room);
