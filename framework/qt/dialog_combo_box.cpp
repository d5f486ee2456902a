/*
 * Implements the platform's combo box on Qt's, whose index-changed signal fires for the program's
 * changes as well as the user's. Methods that change the items or the selection therefore run
 * inside AsProgram, which sets m_programChanging so that the constructor's handler stays silent.
 * Other changes reach m_onUserChange.
 */
#include "dialog_combo_box.h"

#include "framework/win_constants.h"
#include "qt_text.h"

DialogComboBox::DialogComboBox(std::uint32_t style, QWidget* parent)
    : QComboBox(parent), m_sorted((style & win::kCBS_SORT) != 0) {
  setEditable((style & win::kCBS_DROPDOWNLIST) == win::kCBS_DROPDOWN);
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_programChanging && m_onUserChange) m_onUserChange();
  });
}

void DialogComboBox::ResetContent() {
  AsProgram([this] {
    clear();
    return 0;
  });
}

int DialogComboBox::AddString(const Text& text) {
  return AsProgram([&] {
    const QString item = ToQString(text);
    int index = count();
    if (m_sorted) {
      // Before the first item that comes after it, case aside.
      for (int i = 0; i < count(); ++i) {
        // Strictly less, so a text equal but for case goes after those already there.
        if (QString::compare(item, itemText(i), Qt::CaseInsensitive) < 0) {
          index = i;
          break;
        }
      }
    }
    // Read before insertItem, which can move the current index itself. With item 2 selected, an
    // insertion at 1 makes it 3 and one at 4 leaves it 2.
    const int selected = currentIndex();
    insertItem(index, item);
    // Qt selects the first item put into an empty box; Windows selects none.
    setCurrentIndex(selected < 0 ? -1 : selected + (index <= selected ? 1 : 0));
    return index;
  });
}

int DialogComboBox::Count() const { return count(); }

int DialogComboBox::Selection() const { return currentIndex(); }

int DialogComboBox::Select(int index) {
  if (index < -1 || index >= count()) {
    AsProgram([this] {
      setCurrentIndex(-1);
      return 0;
    });
    return -1;
  }
  return AsProgram([&] {
    setCurrentIndex(index);
    return index;
  });
}

Text DialogComboBox::ItemText(int index) const {
  return index >= 0 && index < count() ? itemText(index).toStdU16String() : Text();
}
