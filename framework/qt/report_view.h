#pragma once

#include <QStandardItemModel>
#include <QTableView>
#include <cstdint>
#include <vector>

#include "framework/platform_controls.h"

// A list view in report style (LVS_REPORT): a table of texts with a row of
// column headings, whole rows selected, no grid, no row numbers. Clicking a
// heading sorts the rows by that column, clicking it again the other way;
// Ctrl+C copies the selected rows as tab-separated lines.
class ReportView final : public QTableView, public platform::ListView {
 public:
  ReportView(std::uint32_t style, QWidget* parent);

  int InsertColumn(int column, const Text& heading, int format, int width) override;
  int InsertItem(int index, const Text& text) override;
  bool SetItemText(int item, int subItem, const Text& text) override;
  Text ItemText(int item, int subItem) const override;
  int ItemCount() const override;
  bool DeleteAllItems() override;
  void ReserveItems(int) override {}  // the model grows as rows come
  int NextSelected(int after) const override;
  bool SetColumnHeading(int column, const Text& heading) override;
  int FocusedRow() const override;

  // The selected rows, top to bottom: cells joined by tabs, rows ended by
  // CR LF, as spreadsheets take them from the clipboard.
  QString SelectedRowsText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SortBy(int column);

  QStandardItemModel m_model;
  std::vector<int> m_widths;  // each column's width as it was inserted
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
