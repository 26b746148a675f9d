// Tables of table fields: rows, cells, their reference counting and the chain
// of change reports cell -> row -> table -> field. Their SAX callbacks are in
// xdc_reader_fields.cc.
#include "framework/xdoc_table.h"

#include <new>

#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx {

using xdoc_internal::Adopt;
using xdoc_internal::CheckedItem;

// ---- XDocTableCell --------------------------------------------------------

XDocTableCell* XDocTableCell::Create() { return Adopt(new (std::nothrow) XDocTableCell()); }

int32_t XDocTableCell::AddRefCount() { return ++m_RefCount; }

int32_t XDocTableCell::Release() {
  // The count is kept in a local because delete this destroys m_RefCount with the cell. A result
  // of 0 tells the caller that the cell is gone and its pointer must not be used again.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

XDocTableCell::XDocTableCell(const XDocTableCell& other)
    : XmlSaxCallback(other), XDocValidationItem(other) {
  *this = other;
}

XDocTableCell& XDocTableCell::operator=(const XDocTableCell& other) {
  // m_RefCount is not assigned, since it counts the holders of this object and not its content.
  // m_Text is written directly, so an assignment sends no change report, unlike SetText.
  m_Left = other.m_Left;
  m_Top = other.m_Top;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  m_PageNr = other.m_PageNr;
  m_TextLineIndexStart = other.m_TextLineIndexStart;
  m_TextLineIndexEnd = other.m_TextLineIndexEnd;
  m_RowIndex = other.m_RowIndex;
  m_ColumnIndex = other.m_ColumnIndex;
  m_Text = other.m_Text;
  m_ErrorDescription = other.m_ErrorDescription;
  m_LongTag = other.m_LongTag;
  m_DoubleTag = other.m_DoubleTag;
  m_DoubleValue = other.m_DoubleValue;
  m_DateValue = other.m_DateValue;
  m_Valid = other.m_Valid;
  m_Modified = other.m_Modified;
  m_ExtractionConfident = other.m_ExtractionConfident;
  m_DoubleFormatted = other.m_DoubleFormatted;
  m_DateFormatted = other.m_DateFormatted;
  m_FormattingFailed = other.m_FormattingFailed;
  m_ForcedValid = other.m_ForcedValid;
  m_ForcedValidDescription = other.m_ForcedValidDescription;
  m_GCID = other.m_GCID;
  m_Reserved = other.m_Reserved;
  m_CellCallback = other.m_CellCallback;
  return *this;
}

XDocTableCell::~XDocTableCell() = default;

void XDocTableCell::SetText(const std::wstring& text) {
  // Setting the same text again stops here, so the reports up the chain mean a real difference.
  // The new text is stored before the report, and a listener that reads the cell sees it.
  if (text == m_Text) return;
  m_Text = text;
  if (m_CellCallback != nullptr) {
    m_CellCallback->OnTableCellTextChanged(static_cast<unsigned>(m_RowIndex),
                                           static_cast<unsigned>(m_ColumnIndex));
  }
}

// ---- XDocTableRow ---------------------------------------------------------

XDocTableRow::~XDocTableRow() { Clear(); }

void XDocTableRow::Clear() {
  // Cells that other holders keep must not report to a row that is gone.
  for (XDocTableCell* cell : m_Cells) {
    // A cell that was later added to another row reports to that row by now, and this test leaves
    // such a link alone.
    if (cell->m_CellCallback == this) cell->m_CellCallback = nullptr;
  }
  xdoc_internal::ReleaseAll(m_Cells);
  m_ValidationRules.clear();
}

void XDocTableRow::OnTableCellTextChanged(unsigned row, unsigned column) {
  if (m_RowCallback != nullptr) {
    // The row's own index goes up in place of the one the cell passed, so the table hears the
    // position this row holds now.
    m_RowCallback->OnTableCellTextChanged(static_cast<unsigned>(m_IndexInTable), column);
  }
}

void XDocTableRow::OnTableCellStateChanged(unsigned row, unsigned column) {
  if (m_RowCallback != nullptr) {
    m_RowCallback->OnTableCellStateChanged(static_cast<unsigned>(m_IndexInTable), column);
  }
}

void XDocTableRow::AddCell(XDocTableCell* cell) {
  if (cell == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, L"XDocTableRow::AddCell: no object given");
  }
  // The column is the list size before the append: the third cell gets column 2. The cell's own
  // members change only after AppendCounted has succeeded.
  const int32_t column = xdoc_internal::ClampIndex(m_Cells.size());
  xdoc_internal::AppendCounted(m_Cells, cell);
  cell->m_RowIndex = m_IndexInTable;
  cell->m_ColumnIndex = column;
  cell->m_CellCallback = this;
}

XDocTableCell* XDocTableRow::GetCell(unsigned index) const { return CheckedItem(m_Cells, index); }

// ---- XDocTable ------------------------------------------------------------

XDocTable::~XDocTable() {
  // No row is reported as deleted here, in contrast to ClearRows, which tells the field once the
  // rows are gone.
  std::vector<XDocTableRow*> rows;
  rows.swap(m_Rows);
  for (XDocTableRow* row : rows) delete row;
}

void XDocTable::OnTableCellTextChanged(unsigned row, unsigned column) {
  if (m_TableCallback != nullptr) m_TableCallback->OnTableCellTextChanged(row, column);
}

void XDocTable::OnTableCellStateChanged(unsigned row, unsigned column) {
  if (m_TableCallback != nullptr) m_TableCallback->OnTableCellStateChanged(row, column);
}

XDocTableRow* XDocTable::AddRow() {
  // With the slot reserved first, push_back cannot throw and the new row cannot be lost between
  // new and the list. The table owns its rows through plain pointers without a count.
  xdoc_internal::ReserveForAppend(m_Rows);
  XDocTableRow* row = new XDocTableRow();
  row->m_IndexInTable = xdoc_internal::ClampIndex(m_Rows.size());
  row->m_OwnerTable = this;
  row->m_RowCallback = this;
  m_Rows.push_back(row);
  // The report goes out last, when the row is linked and in the list, so a listener can already
  // fetch it with GetRow.
  if (m_TableCallback != nullptr) {
    m_TableCallback->OnTableRowAdded(static_cast<unsigned>(row->m_IndexInTable));
  }
  return row;
}

XDocTableRow* XDocTable::GetRow(unsigned index) const { return CheckedItem(m_Rows, index); }

void XDocTable::DeleteRow(unsigned index) {
  XDocTableRow* row = CheckedItem(m_Rows, index);
  // The row leaves the list before it is destroyed, so m_Rows holds no pointer to a dead row while
  // its cells are released.
  m_Rows.erase(m_Rows.begin() + index);
  delete row;
  // The later rows and their cells move up by one.
  for (size_t i = index; i < m_Rows.size(); ++i) {
    XDocTableRow* moved = m_Rows[i];
    moved->m_IndexInTable = static_cast<int32_t>(i);
    for (XDocTableCell* cell : moved->m_Cells) cell->m_RowIndex = static_cast<int32_t>(i);
  }
  // The index reported is the one the row had before. After deleting row 1 of four, the former
  // rows 2 and 3 are already numbered 1 and 2 when the field hears of it.
  if (m_TableCallback != nullptr) m_TableCallback->OnTableRowDeleted(index);
}

void XDocTable::ClearRows() {
  std::vector<XDocTableRow*> rows;
  rows.swap(m_Rows);
  for (XDocTableRow* row : rows) delete row;
  if (m_TableCallback != nullptr) m_TableCallback->OnTableRowsCleared();
}

}  // namespace Vyx
