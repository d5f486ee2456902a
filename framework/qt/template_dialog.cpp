#include "template_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "dialog_combo_box.h"
#include "dialog_progress_bar.h"
#include "dialog_units.h"
#include "framework/win_constants.h"
#include "limited_line_edit.h"
#include "qt_file_dialog.h"
#include "qt_message_box.h"
#include "qt_message_poster.h"
#include "qt_text.h"
#include "report_view.h"

namespace {

using resources::ControlKind;
using resources::ControlTemplate;
using resources::DialogTemplate;

// The template's face first; where it is not installed, a Japanese Gothic
// font that is, so that every text of the dialog renders in one face.
QFont DialogFont(const resources::DialogFont& requested) {
  QFont font;
  font.setFamilies({ToQString(requested.face), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic")});
  font.setPointSize(requested.pointSize);
  font.setItalic(requested.italic);
  if (requested.weight > 0) font.setWeight(static_cast<QFont::Weight>(requested.weight));
  return font;
}

// The label's text as a screen reader says it: without its mnemonic marks,
// "&&" standing for "&".
QString WithoutMnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && ++i == text.size()) break;
    plain += text[i];
  }
  return plain;
}

// Edits, combo boxes, progress bars and list views have no caption of their
// own: the label before them names them, as on Windows (a list view would
// have no name otherwise; buttons, check boxes and labels are named by
// their own text). Qt on Linux names a combo box by its selection whatever
// it is given, and tells its label through the buddy's labelled-by
// relation, which screen readers there speak.
void NameAfterLabel(const QLabel& label) {
  QWidget* control = label.buddy();
  const bool captionless = qobject_cast<QLineEdit*>(control) != nullptr ||
                           qobject_cast<QPlainTextEdit*>(control) != nullptr || qobject_cast<QComboBox*>(control) != nullptr ||
                           qobject_cast<QProgressBar*>(control) != nullptr ||
                           qobject_cast<QAbstractItemView*>(control) != nullptr;
  if (captionless) control->setAccessibleName(WithoutMnemonic(label.text()));
}

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, platform::DialogEvents& events)
    : m_events(events), m_poster(std::make_shared<QtMessagePoster>(*this, events)) {
  // A top-level window of its own (taskbar entry) with a title and nothing
  // else: no system menu, close, minimise or maximise box, no sizing border.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (dialogTemplate.style & win::kWS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  const bool resizable = dialogTemplate.style & win::kWS_THICKFRAME;
  if (resizable && (dialogTemplate.style & win::kWS_MAXIMIZEBOX)) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(ToQString(dialogTemplate.caption));
  setFont(DialogFont(dialogTemplate.font));

  setAcceptDrops(dialogTemplate.exStyle & win::kWS_EX_ACCEPTFILES);

  const DialogUnits units(font());
  // A sizing border (WS_THICKFRAME) lets the user make it larger than the
  // template, never smaller; without one the size is the template's.
  m_templateSize = QSize(units.ToPixelsX(dialogTemplate.rect.width), units.ToPixelsY(dialogTemplate.rect.height));
  if (resizable) {
    setMinimumSize(m_templateSize);
    resize(m_templateSize);
    setSizeGripEnabled(false);
  } else {
    setFixedSize(m_templateSize);
  }

  QLabel* previousLabel = nullptr;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = CreateControl(control);
    QRect place = units.ToPixels(control.rect);
    // A combo box's height in the template is that of its dropped list; the
    // closed box is as high as its font makes it.
    if (control.kind == ControlKind::ComboBox) place.setHeight(widget->sizeHint().height());
    widget->setGeometry(place);
    if (resizable) {
      m_laidOut.push_back({widget, place, control.layout});
      // A report list in a window that grows: its last column takes the
      // width the list has beyond the others, as it does on Windows.
      if (auto* list = dynamic_cast<ReportView*>(widget)) list->horizontalHeader()->setStretchLastSection(true);
    }
    widget->setProperty("controlId", control.id);
    if (control.id != -1) m_items.emplace(control.id, widget);
    if (control.style & win::kWS_TABSTOP) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (!m_tabStops.empty()) QWidget::setTabOrder(m_tabStops.back(), widget);
      m_tabStops.push_back(widget);
    } else {
      widget->setFocusPolicy(Qt::NoFocus);
    }
    // A label names the control created right after it, as a Windows dialog
    // names it for screen readers; its mnemonic focuses that control.
    if (previousLabel != nullptr) {
      previousLabel->setBuddy(widget);
      NameAfterLabel(*previousLabel);
    }
    // A label that shows the program's text (SS_NOPREFIX) has no mnemonic:
    // it takes no buddy, which would make Qt read its '&' as one.
    const bool noPrefix = control.kind == ControlKind::Label && (control.style & win::kSS_NOPREFIX);
    previousLabel = noPrefix ? nullptr : qobject_cast<QLabel*>(widget);
  }
}

TemplateDialog::~TemplateDialog() { m_poster->WindowGone(); }

QWidget* TemplateDialog::CreateControl(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(ToQString(control.text), this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setTextFormat(Qt::PlainText);
      // As a Windows static: a line too long for the label goes on at a word
      // break on the next.
      label->setWordWrap(true);
      return label;
    }
    case ControlKind::Edit: {
      if (control.style & win::kES_MULTILINE) {
        // As a multi-line edit: lines wrapped at the width, a scroll bar
        // for those below; Tab goes on to the next control.
        auto* text = new QPlainTextEdit(this);
        text->setReadOnly(control.style & win::kES_READONLY);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy((control.style & win::kWS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                            : Qt::ScrollBarAlwaysOff);
        text->setTabChangesFocus(true);
        if (!(control.style & win::kWS_BORDER)) text->setFrameShape(QFrame::NoFrame);
        return text;
      }
      auto* edit = new LimitedLineEdit(this);
      edit->setFrame(control.style & win::kWS_BORDER);
      edit->setReadOnly(control.style & win::kES_READONLY);
      const int id = control.id;
      connect(edit, &QLineEdit::textChanged, this, [this, id] { m_events.Command(id, win::kEN_CHANGE); });
      edit->OnFocusLost([this, id] { m_events.Command(id, win::kEN_KILLFOCUS); });
      return edit;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(ToQString(control.text), this);
      // Enter presses the focused button, else the default one.
      button->setAutoDefault(true);
      button->setDefault(control.style & win::kBS_DEFPUSHBUTTON);
      const int id = control.id;
      connect(button, &QPushButton::clicked, this, [this, id] { m_events.Command(id, win::kBN_CLICKED); });
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(ToQString(control.text), this);
      // A plain CHECKBOX leaves its state to the program, which sets it when
      // told of the click; an AUTOCHECKBOX turns itself.
      const bool automatic = (control.style & win::kBS_TYPEMASK) == win::kBS_AUTOCHECKBOX;
      const int id = control.id;
      connect(box, &QCheckBox::clicked, this, [this, box, automatic, id](bool checked) {
        if (!automatic) box->setChecked(!checked);
        m_events.Command(id, win::kBN_CLICKED);
      });
      return box;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(ToQString(control.text), this);
    case ControlKind::ComboBox: {
      auto* combo = new DialogComboBox(control.style, this);
      const int id = control.id;
      combo->OnUserChangedSelection([this, id] { m_events.Command(id, win::kCBN_SELCHANGE); });
      return combo;
    }
    case ControlKind::ProgressBar:
      return new DialogProgressBar(this);
    case ControlKind::ListView: {
      auto* list = new ReportView(control.style, this);
      const int id = control.id;
      connect(list, &QAbstractItemView::doubleClicked, this, [this, id](const QModelIndex& index) {
        m_events.Notify(id, win::kNM_DBLCLK, index.row(), index.column());
      });
      return list;
    }
  }
  return nullptr;
}

QWidget* TemplateDialog::Item(int id) const {
  const auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : it->second;
}

LimitedLineEdit* TemplateDialog::Edit(int id) const { return dynamic_cast<LimitedLineEdit*>(Item(id)); }

void TemplateDialog::FocusFirstTabStop() {
  if (!m_tabStops.empty()) m_tabStops.front()->setFocus(Qt::TabFocusReason);
}

void TemplateDialog::PlaceOnPrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The whole frame, title bar included, once the window manager has framed
  // the window; until then the frame is the window itself.
  const QMargins margins = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  QRect frame(QPoint(0, 0), size().grownBy(margins));
  frame.moveCenter(area.center());
  // Wholly inside the area, top-left first if it is too small.
  frame.moveRight(std::min(frame.right(), area.right()));
  frame.moveBottom(std::min(frame.bottom(), area.bottom()));
  frame.moveLeft(std::max(frame.left(), area.left()));
  frame.moveTop(std::max(frame.top(), area.top()));
  // The window asks for its own (client) area: Qt gives a window placed by
  // setGeometry static gravity, so the window manager puts the client where
  // it is asked and the frame around it. Asking for the frame's corner
  // instead left the frame a title bar's height too high.
  setGeometry(frame.marginsRemoved(margins));
}

void TemplateDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window manager frames the window after it is shown: place it again
  // as soon as the frame is known (tries for two seconds, as a busy machine
  // may frame late; without a window manager there is no frame and nothing
  // moves).
  auto tries = std::make_shared<int>(80);
  auto* watch = new QTimer(this);
  connect(watch, &QTimer::timeout, this, [this, watch, tries] {
    const bool framed = windowHandle() != nullptr && !windowHandle()->frameMargins().isNull();
    if (framed) PlaceOnPrimaryScreen();
    if (framed || --*tries == 0) watch->deleteLater();
    else return;
    watch->stop();
  });
  watch->start(25);
}

Text TemplateDialog::ItemText(int id) const { return WidgetText(Item(id)); }

void TemplateDialog::SetItemText(int id, const Text& text) {
  // As the program: an edit's typing limit does not apply.
  QWidget* item = Item(id);
  if (auto* edit = dynamic_cast<LimitedLineEdit*>(item)) {
    edit->SetTextAsProgram(ToQString(text));
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(item)) {
    lines->setPlainText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(item)) {
    label->setText(ToQString(text));
    NameAfterLabel(*label);
  } else if (auto* button = qobject_cast<QAbstractButton*>(item)) {
    button->setText(ToQString(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(item)) {
    group->setTitle(ToQString(text));
  }
}

void TemplateDialog::LimitItemText(int id, std::size_t limit) {
  if (LimitedLineEdit* edit = Edit(id)) edit->SetLimit(static_cast<qsizetype>(limit));
}

void TemplateDialog::FocusItem(int id) {
  if (QWidget* item = Item(id)) item->setFocus(Qt::OtherFocusReason);
}

void TemplateDialog::EnableItem(int id, bool enable) {
  if (QWidget* item = Item(id)) item->setEnabled(enable);
}

bool TemplateDialog::IsItemEnabled(int id) const {
  const QWidget* item = Item(id);
  return item != nullptr && item->isEnabled();
}

int TemplateDialog::FocusedItem() const {
  // The dialog's focus child, which has the keyboard focus while the
  // dialog is active.
  const QWidget* focus = focusWidget();
  if (focus == nullptr) return 0;
  for (const auto& [id, item] : m_items) {
    if (item == focus || item->isAncestorOf(focus)) return id;
  }
  return 0;
}

void TemplateDialog::SetItemRedraw(int id, bool redraw) {
  if (QWidget* item = Item(id)) item->setUpdatesEnabled(redraw);
}

void TemplateDialog::SelectAllItemText(int id) {
  if (QLineEdit* edit = Edit(id)) edit->selectAll();
}

void TemplateDialog::EndModal(int result) { done(result); }

int TemplateDialog::ShowMessageBox(const Text& text, const Text& title, unsigned type) {
  return ShowQtMessageBox(this, text, title, type);
}

Text TemplateDialog::ShowFileDialog(const platform::FileDialogRequest& request) {
  return ShowQtFileDialog(this, request);
}

void TemplateDialog::reject() { m_events.Command(win::kIDCANCEL, win::kBN_CLICKED); }

void TemplateDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int dx = width() - m_templateSize.width();
  const int dy = height() - m_templateSize.height();
  for (const LaidOut& control : m_laidOut) {
    const QRect& at = control.place;
    const layout::Place place = layout::Placed({at.x(), at.y(), at.width(), at.height()}, control.layout, dx, dy);
    control.widget->setGeometry(place.x, place.y, place.width, place.height);
  }
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
  m_events.Close();
  // Closed only where the dialog ended itself.
  if (isVisible()) event->ignore();
  else event->accept();
}

platform::ComboBox* TemplateDialog::ComboBoxItem(int id) { return dynamic_cast<DialogComboBox*>(Item(id)); }

platform::ProgressBar* TemplateDialog::ProgressBarItem(int id) { return dynamic_cast<DialogProgressBar*>(Item(id)); }

platform::ListView* TemplateDialog::ListViewItem(int id) { return dynamic_cast<ReportView*>(Item(id)); }

int TemplateDialog::CheckState(int id) const {
  const auto* box = qobject_cast<const QCheckBox*>(Item(id));
  return static_cast<int>(box != nullptr && box->isChecked() ? win::kBST_CHECKED : win::kBST_UNCHECKED);
}

void TemplateDialog::SetCheckState(int id, int state) {
  if (auto* box = qobject_cast<QCheckBox*>(Item(id))) box->setChecked(state == static_cast<int>(win::kBST_CHECKED));
}

std::shared_ptr<platform::MessagePoster> TemplateDialog::Poster() { return m_poster; }

namespace {

// The local files a drag carries; empty when it carries anything else.
std::vector<Text> DroppedFiles(const QMimeData* data) {
  std::vector<Text> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdU16String());
  }
  return paths;
}

}  // namespace

void TemplateDialog::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TemplateDialog::dropEvent(QDropEvent* event) {
  const std::vector<Text> paths = DroppedFiles(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  m_events.DropFiles(paths);
}
