/*
 * Shows rows of text under clickable headings, with every cell an item in a model the view owns.
 * Columns come first: a row cannot be added without one, and each heading item stores the
 * alignment its cells copy. Cells are written through SetItemText, so no place in the table lacks
 * an item, and sorting relies on that. A heading click takes all rows out and puts them back in
 * order, so row numbers a caller holds may then mean other rows.
 */
#include "report_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <numeric>
#include <vector>

#include "framework/cell_order.h"
#include "framework/dynamic_layout.h"
#include "framework/win_constants.h"
#include "qt_text.h"

ReportView::ReportView(std::uint32_t style, QWidget* parent) : QTableView(parent), m_model(0, 0) {
  setModel(&m_model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(style & win::kLVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
  setShowGrid(false);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab leaves the list, as in a dialog
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
}

bool ReportView::SetColumnHeading(int column, const Text& heading) {
  QStandardItem* const item = m_model.horizontalHeaderItem(column);
  if (item == nullptr) return false;
  // Changed in place, so the alignment stored in the heading item stays.
  item->setText(ToQString(heading));
  return true;
}

// The position is clamped: 99 in a list of two columns appends at 2, which is returned. The
// heading is set before the cells are filled, as SetItemText reads their alignment from it.
int ReportView::InsertColumn(int column, const Text& heading, int format, int width) {
  column = std::clamp(column, 0, m_model.columnCount());
  if (!m_model.insertColumn(column)) return -1;
  auto* item = new QStandardItem(ToQString(heading));
  const Qt::Alignment across = format == static_cast<int>(win::kLVCFMT_RIGHT)    ? Qt::AlignRight
                               : format == static_cast<int>(win::kLVCFMT_CENTER) ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
  item->setTextAlignment(across | Qt::AlignVCenter);
  item->setData(static_cast<int>(across), Qt::UserRole);  // for the column's cells
  m_model.setHorizontalHeaderItem(column, item);
  for (int row = 0; row < m_model.rowCount(); ++row) SetItemText(row, column, Text());  // every cell an item
  // Each column at the width asked for; where the last one stretches to
  // fill the list (a list in a window that grows), it takes what the others
  // leave, however little, as on Windows, and a column that was the last
  // goes back to its own width once another follows.
  m_widths.insert(m_widths.begin() + column, width);
  const int last = m_model.columnCount() - 1;
  for (int each = 0; each <= last; ++each) {
    const int asked = m_widths[static_cast<std::size_t>(each)];
    const bool filled = each == last && horizontalHeader()->stretchLastSection();
    // With widths 80 and 120 and the last column stretching, the second is set to no more than
    // kNarrowestFilledColumn; once a third column follows, it gets its 120 back.
    setColumnWidth(each, filled ? std::min(asked, layout::kNarrowestFilledColumn) : asked);
  }
  return column;
}

// insertRow leaves the new row's cells without items; the loop fills them all, the text in the
// first column and empty text in the rest.
int ReportView::InsertItem(int index, const Text& text) {
  if (m_model.columnCount() == 0) return -1;
  index = std::clamp(index, 0, m_model.rowCount());
  if (!m_model.insertRow(index)) return -1;
  for (int column = 0; column < m_model.columnCount(); ++column)
    SetItemText(index, column, column == 0 ? text : Text());
  return index;
}

// Puts a new item in place of the old one, which the model deletes; alignment comes from the
// column's heading.
bool ReportView::SetItemText(int item, int subItem, const Text& text) {
  if (item < 0 || item >= m_model.rowCount() || subItem < 0 || subItem >= m_model.columnCount()) return false;
  auto* cell = new QStandardItem(ToQString(text));
  const QStandardItem* heading = m_model.horizontalHeaderItem(subItem);
  const int across = heading != nullptr ? heading->data(Qt::UserRole).toInt() : Qt::AlignLeft;
  cell->setTextAlignment(Qt::Alignment(across) | Qt::AlignVCenter);
  m_model.setItem(item, subItem, cell);
  return true;
}

Text ReportView::ItemText(int item, int subItem) const {
  const QStandardItem* cell = m_model.item(item, subItem);
  return cell != nullptr ? cell->text().toStdU16String() : Text();
}

int ReportView::ItemCount() const { return m_model.rowCount(); }

// Columns, headings and widths stay. Returns false when the list is already empty, as Qt refuses
// to remove zero rows.
bool ReportView::DeleteAllItems() { return m_model.removeRows(0, m_model.rowCount()); }

// Start with -1, then pass each result back in until -1 is returned.
int ReportView::NextSelected(int after) const {
  for (int row = std::max(after + 1, 0); row < m_model.rowCount(); ++row) {
    if (selectionModel()->isRowSelected(row, QModelIndex())) return row;
  }
  return -1;
}

int ReportView::FocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

QString ReportView::SelectedRowsText() const {
  QString text;
  for (int row = NextSelected(-1); row != -1; row = NextSelected(row)) {
    for (int column = 0; column < m_model.columnCount(); ++column) {
      if (column > 0) text += u'\t';
      text += ToQString(ItemText(row, column));
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

void ReportView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    // With nothing selected the clipboard keeps its content; the key is accepted either way, so
    // Qt's own copying of the current cell does not run.
    if (NextSelected(-1) != -1) QGuiApplication::clipboard()->setText(SelectedRowsText());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ReportView::SortBy(int column) {
  // Must run before m_sortColumn changes: another column starts ascending, while repeated clicks
  // on one column alternate.
  m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  m_sortColumn = column;
  // The rows move whole and stay in the order they had where their cells
  // tie; the selection and the current row move with them.
  const int current = currentIndex().row();
  // Recorded first, because taking rows out of the model also drops them from the selection.
  std::vector<bool> selected;
  for (int row = 0; row < m_model.rowCount(); ++row)
    selected.push_back(selectionModel()->isRowSelected(row, QModelIndex()));
  std::vector<QList<QStandardItem*>> rows;
  while (m_model.rowCount() > 0) rows.push_back(m_model.takeRow(m_model.rowCount() - 1));  // from the end: cheap
  // After reversing, rows[i] is old row i, the numbering that selected and current use. The items
  // belong to this function until appendRow hands them back.
  std::reverse(rows.begin(), rows.end());
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<Text> keys;
  for (const QList<QStandardItem*>& cells : rows) keys.push_back(cells.value(column)->text().toStdU16String());
  // order[place] is the old row that goes to place. Descending swaps the arguments rather than
  // reversing the result, so ties keep their order: for keys b, a, b, with a less than b,
  // ascending gives 1, 0, 2 and descending 0, 2, 1.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return m_sortOrder == Qt::AscendingOrder ? CellLess(keys[a], keys[b]) : CellLess(keys[b], keys[a]);
  });
  QItemSelection selection;
  int currentPlace = -1;
  for (std::size_t place = 0; place < order.size(); ++place) {
    const int row = order[place];
    m_model.appendRow(rows[row]);
    if (row == current) currentPlace = static_cast<int>(place);
    if (selected[row]) {
      selection.select(m_model.index(static_cast<int>(place), 0),
                       m_model.index(static_cast<int>(place), m_model.columnCount() - 1));
    }
  }
  // Without a current row, current is -1, matches nothing, and this is skipped. NoUpdate leaves
  // the selection alone; the next call replaces it whole.
  if (currentPlace >= 0)
    selectionModel()->setCurrentIndex(m_model.index(currentPlace, 0), QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  horizontalHeader()->setSortIndicatorShown(true);
  // The view's own sorting is not enabled, so this only draws the arrow.
  horizontalHeader()->setSortIndicator(column, m_sortOrder);
}
