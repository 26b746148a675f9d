// The table of a table field: `XDocTable` with its rows (`XDocTableRow`) made
// of cells (`XDocTableCell`). A cell reports changes to its row, the row to
// its table and the table to its field (`XDocTableCallback`), which passes
// them on to the document. Out-of-line members live in VyxXDoc20_8
// (platform/vyx/xdoc/xdoc_table.cc); tested in
// tests/framework/xdoc_fields_test.cc and tests/platform/vyx/xdoc.
//
// Ownership: the field owns its table (`XDocField::CreateTable`), the table
// owns its rows, a row holds one reference on each of its cells.
#ifndef FRAMEWORK_XDOC_TABLE_H_
#define FRAMEWORK_XDOC_TABLE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "framework/xdoc_fields.h"
#include "framework/xml.h"

namespace Vyx {

class XDocTable;

// One cell: its text, place and validation state.
//
// A copy takes every value (the callback is shared) and starts without
// holders.
class XDocTableCell : public XmlSaxCallback, public XDocValidationItem {
 public:
  // A new empty cell holding one reference for the caller.
  static XDocTableCell* Create();
  int32_t AddRefCount() override;
  int32_t Release() override;

  XDocTableCell(const XDocTableCell& other);
  XDocTableCell& operator=(const XDocTableCell& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  int32_t GetLeft() const override { return m_Left; }
  void SetLeft(int32_t value) override { m_Left = value; }
  int32_t GetTop() const override { return m_Top; }
  void SetTop(int32_t value) override { m_Top = value; }
  int32_t GetWidth() const override { return m_Width; }
  void SetWidth(int32_t value) override { m_Width = value; }
  int32_t GetHeight() const override { return m_Height; }
  void SetHeight(int32_t value) override { m_Height = value; }
  int32_t GetPageNr() const override { return m_PageNr; }
  void SetPageNr(int32_t value) override { m_PageNr = value; }
  int32_t GetTextLineIndexStart() const { return m_TextLineIndexStart; }
  void SetTextLineIndexStart(int32_t value) { m_TextLineIndexStart = value; }
  int32_t GetTextLineIndexEnd() const { return m_TextLineIndexEnd; }
  void SetTextLineIndexEnd(int32_t value) { m_TextLineIndexEnd = value; }
  int32_t GetRowIndex() const { return m_RowIndex; }
  void SetRowIndex(int32_t value) { m_RowIndex = value; }
  int32_t GetColumnIndex() const { return m_ColumnIndex; }
  void SetColumnIndex(int32_t value) { m_ColumnIndex = value; }
  const std::wstring& GetText() const override { return m_Text; }
  // Stores the text and, when it changed, tells the cell callback with the
  // cell's row and column.
  void SetText(const std::wstring& text) override;
  const std::wstring& GetErrorDescription() const override { return m_ErrorDescription; }
  void SetErrorDescription(const std::wstring& text) override { m_ErrorDescription = text; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  double GetDoubleTag() const { return m_DoubleTag; }
  void SetDoubleTag(double value) { m_DoubleTag = value; }
  double GetDoubleValue() const override { return m_DoubleValue; }
  void SetDoubleValue(double value) override { m_DoubleValue = value; }
  int64_t GetDateValue() const override { return m_DateValue; }
  void SetDateValue(int64_t value) override { m_DateValue = value; }
  bool GetValid() const { return m_Valid; }
  bool GetModified() const { return m_Modified; }
  void SetModified(bool value) { m_Modified = value; }
  bool GetExtractionConfident() const { return m_ExtractionConfident; }
  void SetExtractionConfident(bool value) { m_ExtractionConfident = value; }
  bool GetDoubleFormatted() const override { return m_DoubleFormatted; }
  void SetDoubleFormatted(bool value) override { m_DoubleFormatted = value; }
  bool GetDateFormatted() const override { return m_DateFormatted; }
  void SetDateFormatted(bool value) override { m_DateFormatted = value; }
  bool GetFormattingFailed() const override { return m_FormattingFailed; }
  void SetFormattingFailed(bool value) override { m_FormattingFailed = value; }
  bool GetForcedValid() const override { return m_ForcedValid; }
  void SetForcedValid(bool value) override { m_ForcedValid = value; }
  const std::wstring& GetForcedValidDescription() const override {
    return m_ForcedValidDescription;
  }
  void SetForcedValidDescription(const std::wstring& text) override {
    m_ForcedValidDescription = text;
  }
  int32_t GetGCID() const { return m_GCID; }
  void SetGCID(int32_t value) { m_GCID = value; }
  // Not owned.
  void SetCellCallback(XDocTableCellCallback* callback) { m_CellCallback = callback; }

  int32_t GetRight() const { return m_Left + m_Width; }
  int32_t GetBottom() const { return m_Top + m_Height; }

 protected:
  XDocTableCell() = default;
  virtual ~XDocTableCell();

 private:
  friend class XDocTable;
  friend class XDocTableRow;
  friend class XdcWriter;

  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_PageNr = -1;
  int32_t m_TextLineIndexStart = -1;
  int32_t m_TextLineIndexEnd = -1;
  int32_t m_RowIndex = -1;
  int32_t m_ColumnIndex = -1;
  std::wstring m_Text;
  std::wstring m_ErrorDescription;
  int32_t m_LongTag = 0;
  double m_DoubleTag = 0.0;
  double m_DoubleValue = 0.0;
  int64_t m_DateValue = 0;
  bool m_Valid = false;
  bool m_Modified = false;
  bool m_ExtractionConfident = false;
  bool m_DoubleFormatted = false;
  bool m_DateFormatted = false;
  bool m_FormattingFailed = false;
  bool m_ForcedValid = false;
  std::wstring m_ForcedValidDescription;
  int32_t m_GCID = 0;
  int32_t m_RefCount = 0;
  int32_t m_Reserved = 0;
  XDocTableCellCallback* m_CellCallback = nullptr;
};

// One row of a table: its cells in column order. Rows are made and deleted
// by their table (`XDocTable::AddRow`, `DeleteRow`).
//
// Not copyable: a row is known to its table by its position.
class XDocTableRow : public XmlSaxCallback, public XDocTableCellCallback {
 public:
  XDocTableRow(const XDocTableRow&) = delete;
  XDocTableRow& operator=(const XDocTableRow&) = delete;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;
  // A cell changed: passed on to the row callback with this row's index.
  void OnTableCellTextChanged(unsigned row, unsigned column) override;
  void OnTableCellStateChanged(unsigned row, unsigned column) override;

  // Releases every cell and drops the validation rules.
  void Clear();

  int32_t GetTextLineIndexStart() const { return m_TextLineIndexStart; }
  void SetTextLineIndexStart(int32_t value) { m_TextLineIndexStart = value; }
  int32_t GetTextLineIndexEnd() const { return m_TextLineIndexEnd; }
  void SetTextLineIndexEnd(int32_t value) { m_TextLineIndexEnd = value; }
  int32_t GetIndexInTable() const { return m_IndexInTable; }
  int32_t GetStartPage() const { return m_StartPage; }
  int32_t GetEndPage() const { return m_EndPage; }
  bool GetValid() const { return m_Valid; }
  void SetValid(bool value) { m_Valid = value; }
  std::wstring GetErrorDescription() const { return m_ErrorDescription; }
  void SetErrorDescription(std::wstring text) { m_ErrorDescription = std::move(text); }
  int32_t GetTag() const { return m_Tag; }
  void SetTag(int32_t value) { m_Tag = value; }
  uint32_t GetCellCount() const { return static_cast<uint32_t>(m_Cells.size()); }
  uint32_t GetValidationRuleCount() const { return static_cast<uint32_t>(m_ValidationRules.size()); }
  XDocTable* GetOwnerTable() const { return m_OwnerTable; }
  // Not owned.
  void SetRowCallback(XDocTableCellCallback* callback) { m_RowCallback = callback; }

  // Appends `cell` with a reference of its own; the cell's row and column
  // become this row's index and its position, and it reports to this row.
  void AddCell(XDocTableCell* cell);
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  XDocTableCell* GetCell(unsigned index) const;

 protected:
  XDocTableRow() = default;
  // Calls Clear().
  virtual ~XDocTableRow();

 private:
  friend class XDocTable;
  friend class XdcWriter;

  int32_t m_TextLineIndexStart = -1;
  int32_t m_TextLineIndexEnd = -1;
  int32_t m_IndexInTable = -1;
  int32_t m_StartPage = -1;
  int32_t m_EndPage = -1;
  bool m_Valid = false;
  std::wstring m_ErrorDescription;
  int32_t m_Tag = 0;
  std::vector<XDocTableCell*> m_Cells;
  // Names of the validation rules that apply to the row; nothing here
  // fills it.
  std::vector<std::wstring> m_ValidationRules;
  int32_t m_Reserved = 0;
  XDocTable* m_OwnerTable = nullptr;
  XDocTableCellCallback* m_RowCallback = nullptr;
};

// The rows of a table field. Row changes (added, deleted, cleared) and cell
// changes are reported to the table callback (the owner field).
//
// Not copyable: it owns its rows.
class XDocTable : public XmlSaxCallback, public XDocTableCellCallback {
 public:
  XDocTable(const XDocTable&) = delete;
  XDocTable& operator=(const XDocTable&) = delete;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;
  // A cell of row `row` changed: passed on to the table callback.
  void OnTableCellTextChanged(unsigned row, unsigned column) override;
  void OnTableCellStateChanged(unsigned row, unsigned column) override;

  int32_t GetStartPage() const { return m_StartPage; }
  void SetStartPage(int32_t value) { m_StartPage = value; }
  int32_t GetEndPage() const { return m_EndPage; }
  void SetEndPage(int32_t value) { m_EndPage = value; }
  int32_t GetTag() const { return m_Tag; }
  void SetTag(int32_t value) { m_Tag = value; }
  bool GetValid() const { return m_Valid; }
  void SetValid(bool value) { m_Valid = value; }
  const std::wstring& GetErrorDescription() const { return m_ErrorDescription; }
  void SetErrorDescription(const std::wstring& text) { m_ErrorDescription = text; }
  std::wstring GetDebugInfo() const { return m_DebugInfo; }
  void ClearDebugInfo() { m_DebugInfo.clear(); }
  std::wstring GetExtractionInfo() const { return m_ExtractionInfo; }
  void SetExtractionInfo(std::wstring text) { m_ExtractionInfo = std::move(text); }
  void ClearExtractionInfo() { m_ExtractionInfo.clear(); }
  uint32_t GetRowCount() const { return static_cast<uint32_t>(m_Rows.size()); }
  uint32_t GetColumnCount() const { return static_cast<uint32_t>(m_Columns.size()); }
  uint32_t GetHeaderLineCount() const { return static_cast<uint32_t>(m_HeaderLines.size()); }
  void ClearEndOfTableLines() { m_EndOfTableLines.clear(); }
  XDocField* GetOwnerField() const { return m_OwnerField; }
  // Not owned.
  void SetTableCallback(XDocTableCallback* callback) { m_TableCallback = callback; }

  // Appends a new empty row (owned by the table) and reports it added.
  XDocTableRow* AddRow();
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  XDocTableRow* GetRow(unsigned index) const;
  // Deletes the row at `index` (OutOfBoundsException 8 outside the list);
  // the later rows move up and keep their indexes in step.
  void DeleteRow(unsigned index);
  // Deletes every row, first to last, and reports the table cleared.
  void ClearRows();

 protected:
  XDocTable() = default;
  // Deletes the rows.
  virtual ~XDocTable();

 private:
  friend class XDocField;
  friend class XdcWriter;

  int32_t m_StartPage = -1;
  int32_t m_EndPage = -1;
  int32_t m_Tag = 0;
  bool m_Valid = false;
  std::wstring m_ErrorDescription;
  std::wstring m_DebugInfo;
  std::wstring m_ExtractionInfo;
  std::vector<XDocTableRow*> m_Rows;
  // Column names, header and end-of-table text-line indexes: kept for the
  // callers that read their counts; nothing here fills them.
  std::vector<std::wstring> m_Columns;
  std::vector<int32_t> m_HeaderLines;
  std::vector<int32_t> m_EndOfTableLines;
  int32_t m_Reserved1 = 0;
  int32_t m_Reserved2 = 0;
  XDocField* m_OwnerField = nullptr;
  XDocTableCallback* m_TableCallback = nullptr;
  int32_t m_Reserved3 = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_XDOC_TABLE_H_
