// The dialog driver on the Qt back end: Qt's test events, delivered to the
// widget with the keyboard focus, as the window system would deliver them.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "framework/platform.h"
#include "framework/qt/qt_text.h"
#include "tests/dialog/dialog_driver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

Qt::Key QtKeyOf(Key key) {
  switch (key) {
    case Key::Return: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Tab: return Qt::Key_Tab;
    case Key::BackTab: return Qt::Key_Backtab;
    case Key::Space: return Qt::Key_Space;
    case Key::F1: return Qt::Key_F1;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Undo: return Qt::Key_Z;
    case Key::Copy: return Qt::Key_C;
  }
  return Qt::Key_unknown;
}

class QtDialogDriver;
// The driver that reads and answers message boxes: the innermost, where a
// scenario opened a dialog of its own and drives that too.
QtDialogDriver* g_watching = nullptr;

class QtDialogDriver final : public DialogDriver {
 public:
  explicit QtDialogDriver(QDialog& dialog) : m_dialog(&dialog), m_outer(std::exchange(g_watching, this)) {
    // Message boxes run their own modal loop inside the action that opened
    // them; this timer fires in that loop, reads the box and dismisses it.
    QObject::connect(&m_boxWatch, &QTimer::timeout, [this] { DismissMessageBox(); });
    m_boxWatch.start(5);
  }
  ~QtDialogDriver() override { g_watching = m_outer; }
  QtDialogDriver(const QtDialogDriver&) = delete;
  QtDialogDriver& operator=(const QtDialogDriver&) = delete;

  void Type(const Text& text) override {
    const QString string = ToQString(text);
    for (qsizetype i = 0; i < string.size(); ++i) {
      // A character outside the BMP is one key press carrying both halves.
      const qsizetype units = string.at(i).isHighSurrogate() && i + 1 < string.size() ? 2 : 1;
      QTest::sendKeyEvent(QTest::Click, Focus(), Qt::Key_unknown, string.mid(i, units), Qt::NoModifier);
      i += units - 1;
    }
    Settle();
  }

  void Press(Key key) override {
    const Qt::Key qtKey = QtKeyOf(key);
    const Qt::KeyboardModifiers modifiers = key == Key::BackTab                    ? Qt::ShiftModifier
                                            : key == Key::Undo || key == Key::Copy ? Qt::ControlModifier
                                                                                   : Qt::NoModifier;
    QTest::keyClick(Focus(), qtKey, modifiers);
    Settle();
  }

  void Paste(const Text& text) override {
    QGuiApplication::clipboard()->setText(ToQString(text));
    QTest::keyClick(Focus(), Qt::Key_V, Qt::ControlModifier);
    Settle();
  }

  void Click(int controlId) override {
    QTest::mouseClick(Item(controlId), Qt::LeftButton);
    Settle();
  }

  void RequestClose() override {
    // What the window system sends when the user closes the window.
    QCloseEvent close;
    QApplication::sendEvent(m_dialog, &close);
    Settle();
  }

  Text ItemText(int controlId) override { return WidgetText(Item(controlId)); }

  Text ShownText(int controlId) override {
    // A multi-line edit draws its text as it is.
    if (const auto* lines = qobject_cast<QPlainTextEdit*>(Item(controlId))) return PlainTextEditText(*lines);
    // Drawn as a label that takes its text literally (one without a buddy,
    // which alone makes Qt read '&' as a mnemonic), or with its mnemonics.
    auto* label = qobject_cast<QLabel*>(Item(controlId));
    QLabel literal(label->text(), label->parentWidget());
    literal.setFont(label->font());
    literal.setTextFormat(label->textFormat());
    literal.setAlignment(label->alignment());
    literal.setWordWrap(label->wordWrap());
    literal.setGeometry(label->geometry());
    if (label->grab().toImage() == literal.grab().toImage()) return label->text().toStdU16String();
    Text shown;
    const Text text = label->text().toStdU16String();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'&' && ++i == text.size()) break;
      shown += text[i];
    }
    return shown;
  }

  bool TextFits(int controlId) override {
    // A multi-line edit: every line wrapped inside its width, and those
    // below reached by its scroll bar.
    if (auto* lines = qobject_cast<QPlainTextEdit*>(Item(controlId))) {
      Settle();  // its scroll bars are shown once the new text is laid out
      const QScrollBar* across = lines->horizontalScrollBar();
      const QScrollBar* down = lines->verticalScrollBar();
      const bool wrapped = lines->lineWrapMode() != QPlainTextEdit::NoWrap && across->maximum() == 0;
      return wrapped && (down->maximum() == 0 || down->isVisible());
    }
    // The rectangle the label's text takes, laid out as the label draws it.
    auto* label = qobject_cast<QLabel*>(Item(controlId));
    const QRect place = label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return place.contains(label->fontMetrics().boundingRect(place, flags, label->text()));
  }

  void SetItemTextAsProgram(int controlId, const Text& text) override {
    dynamic_cast<platform::DialogWindow&>(*m_dialog).SetItemText(controlId, text);
  }

  int FocusedItem() override {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != m_dialog) return 0;
    return focus->property("controlId").toInt();
  }

  Selection SelectionOf(int controlId) override {
    auto* edit = qobject_cast<QLineEdit*>(Item(controlId));
    if (!edit->hasSelectedText()) return {edit->cursorPosition(), edit->cursorPosition()};
    return {edit->selectionStart(), edit->selectionEnd()};
  }

  bool IsOpen() override { return !m_dialog.isNull() && m_dialog->isVisible(); }

  std::vector<MessageBoxSeen> TakeMessageBoxes() override { return std::exchange(m_boxes, {}); }

  std::vector<bool> TakeFileDialogs() override { return std::exchange(m_fileDialogs, {}); }

  void AnswerFileDialogsWith(const Text& fileName) override {
    m_fileName = ToQString(fileName);
    m_nextFileNames.clear();
  }
  void AnswerNextFileDialogsWith(const std::vector<Text>& fileNames) override {
    m_fileName.clear();
    m_nextFileNames.clear();
    for (const Text& name : fileNames) m_nextFileNames.push_back(ToQString(name));
  }
  void AnswerMessageBoxesWith(const std::vector<Key>& keys) override { m_boxKeys = keys; }

  bool IsEnabled(int controlId) override { return Item(controlId)->isEnabled(); }

  bool IsChecked(int controlId) override { return qobject_cast<QCheckBox*>(Item(controlId))->isChecked(); }

  int ProgressPos(int controlId) override { return qobject_cast<QProgressBar*>(Item(controlId))->value(); }

  int ListRowCount(int controlId) override { return List(controlId)->model()->rowCount(); }

  void Maximise() override {
    m_dialog->setWindowState(m_dialog->windowState() | Qt::WindowMaximized);
    WaitUntil([&] { return m_dialog->isMaximized(); }, 5000);
    Settle();
  }

  void ResizeClientTo(int width, int height) override {
    m_dialog->resize(width, height);
    Settle();
  }

  ItemPlace ClientSize() override { return {0, 0, m_dialog->width(), m_dialog->height()}; }

  ItemPlace PlaceOf(int controlId) override {
    const QRect place = Item(controlId)->geometry();
    return {place.x(), place.y(), place.width(), place.height()};
  }

  int ListRowsShown(int controlId) override {
    QTableView* list = List(controlId);
    const int rowHeight = list->verticalHeader()->defaultSectionSize();
    return rowHeight > 0 ? list->viewport()->height() / rowHeight : 0;
  }

  bool ListScrollsAcross(int controlId) override {
    Settle();  // the scroll bars follow the columns once laid out
    return List(controlId)->horizontalScrollBar()->maximum() > 0;
  }

  Text ListCell(int controlId, int row, int column) override {
    const QAbstractItemModel* model = List(controlId)->model();
    return model->data(model->index(row, column)).toString().toStdU16String();
  }

  void ClickListHeading(int controlId, int column) override {
    QHeaderView* header = List(controlId)->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    Settle();
  }

  void DoubleClickListRow(int controlId, int row) override {
    QTableView* list = List(controlId);
    const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
    // The first click, then the second, which the system reports as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    Settle();
  }

  bool DropFiles(const std::vector<Text>& paths, int overControlId) override {
    QWidget* target = overControlId != 0 ? Item(overControlId) : m_dialog.data();
    // The files as a file manager offers them: their URLs, and the same as
    // plain text.
    QMimeData data;
    QList<QUrl> urls;
    QStringList lines;
    for (const Text& path : paths) {
      urls << QUrl::fromLocalFile(ToQString(path));
      lines << urls.back().toString();
    }
    data.setUrls(urls);
    data.setText(lines.join(u'\n'));
    // As Qt routes a drag: the enter to the widget under the pointer, or,
    // while it does not take it, to its parents in turn; the drop to the
    // one that took the enter.
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    Settle();
    return drop.isAccepted();
  }

  Text ClipboardText() override { return QGuiApplication::clipboard()->text().toStdU16String(); }

  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) override {
    return QTest::qWaitFor(condition, timeoutMs);
  }

 private:
  QTableView* List(int controlId) {
    auto* list = qobject_cast<QTableView*>(Item(controlId));
    if (list == nullptr) throw std::runtime_error("no list view " + std::to_string(controlId));
    return list;
  }

  // Lets the window system finish what the action started (a message box
  // closing hands the activation back to the dialog), as a person's next key
  // press would come after it.
  void Settle() {
    QCoreApplication::processEvents();
    if (IsOpen() && QApplication::activeModalWidget() == m_dialog) {
      static_cast<void>(QTest::qWaitForWindowActive(m_dialog, 2000));
    }
  }

  QWidget* Focus() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : m_dialog.data();
  }

  QWidget* Item(int controlId) {
    for (QWidget* child : m_dialog->findChildren<QWidget*>()) {
      if (child->property("controlId").toInt() == controlId) return child;
    }
    throw std::runtime_error("no control " + std::to_string(controlId));
  }

  void DismissMessageBox() {
    if (g_watching != this) return;
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      if (!files->isVisible() || files == m_answered || !QTest::qWaitForWindowActive(files)) return;
      m_answered = files;
      m_fileDialogs.push_back(files->parentWidget() == m_dialog && files->isModal());
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QString answer = m_fileName;
      if (!m_nextFileNames.empty()) {
        answer = m_nextFileNames.front();
        m_nextFileNames.erase(m_nextFileNames.begin());
      }
      if (!answer.isEmpty() && name != nullptr) {
        // The name in the name field, which has the focus (set whole, so that
        // no completion pops up over it), then Enter.
        name->setFocus(Qt::OtherFocusReason);
        name->setText(answer);
        QTest::keyClick(name, Qt::Key_Return);
        return;
      }
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr && focus->window() == files ? focus : files, Qt::Key_Escape);
      return;
    }
    const QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || !QTest::qWaitForWindowActive(box)) return;
    MessageBoxSeen seen;
    seen.text = box->text().toStdU16String();
    seen.title = box->windowTitle().toStdU16String();
    seen.exclamationIcon = box->icon() == QMessageBox::Warning;
    for (QAbstractButton* button : box->buttons()) seen.buttons.push_back(button->text().toStdU16String());
    seen.ownedByDialog = box->parentWidget() == m_dialog && box->isModal();
    m_boxes.push_back(std::move(seen));
    const std::vector<Key> keys = m_boxKeys.empty() ? std::vector<Key>{Key::Return} : m_boxKeys;
    // Keys once its default button has the focus, as a person sees it: a
    // Tab sent before would go to the first button instead of the next, and
    // a box shown from a worker's message is active a moment before its
    // button is focused. (Answered all the same where it never comes, so
    // that no run hangs.)
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const QWidget* focus = QApplication::focusWidget();
          return box == nullptr || (focus != nullptr && focus->window() == box);
        },
        2000));
    for (const Key key : keys) {
      if (!box->isVisible()) break;
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr && focus->window() == box ? focus : box.data(), QtKeyOf(key));
    }
  }

  QPointer<QDialog> m_dialog;
  QtDialogDriver* m_outer;
  QTimer m_boxWatch;
  std::vector<MessageBoxSeen> m_boxes;
  std::vector<bool> m_fileDialogs;
  QString m_fileName;  // what file dialogs are answered with; empty: Esc
  std::vector<QString> m_nextFileNames;  // what the next ones are answered with, before m_fileName
  std::vector<Key> m_boxKeys;  // what message boxes are answered with; empty: Enter
  QPointer<QFileDialog> m_answered;  // the last one, closing
};

}  // namespace

DialogRun RunDialog(const std::function<std::intptr_t()>& doModal, const Text& caption,
                    const std::function<void(DialogDriver&)>& scenario) {
  DialogRun run;
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (window == nullptr || window->windowTitle() != ToQString(caption) || !QTest::qWaitForWindowActive(window)) {
      ADD_FAILURE() << "the dialog did not open";
      if (window != nullptr) window->done(-1);
      return;
    }
    QtDialogDriver driver(*window);
    scenario(driver);
    run.closedDuringScenario = !driver.IsOpen();
    if (driver.IsOpen()) window->done(-1);
  });
  run.result = doModal();
  return run;
}
