// Fields and their results: `XDocField` (a document field or a locator
// result), its candidate results `XDocFieldAlternative` and their parts
// `XDocSubField`, the validation view `XDocValidationItem` shared with table
// cells, the callbacks through which a field reports its changes, and the
// state records `XDocFieldStateLog` / `XDocFieldStateLogs`. Table fields carry
// an `XDocTable` (framework/xdoc_table.h). Out-of-line members live in
// VyxXDoc20_8 (platform/vyx/xdoc/xdoc_fields.cc); tested in
// tests/framework/xdoc_fields_test.cc and tests/platform/vyx/xdoc.
//
// Ownership: fields, alternatives, sub-fields, keywords, cells and state
// records are reference counted. `Create` hands out one reference; every add
// operation takes a reference of its own for the list, so the creator
// releases its reference right after adding; the list releases its
// reference exactly once, when the item is deleted or the owner cleared.
// Words are borrowed from the representation that owns them.
#ifndef FRAMEWORK_XDOC_FIELDS_H_
#define FRAMEWORK_XDOC_FIELDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/collection.h"
#include "framework/inline_text.h"
#include "framework/small_list.h"
#include "framework/xdoc_rect.h"
#include "framework/xdoc_words.h"
#include "framework/xml.h"

namespace Vyx {

class XDocTable;
class XDocFieldAlternative;
class XDocSubField;

// The field type a method writes (framework/extraction_method.h has the
// values; declared here alone so the document model does not need the
// method contract's library).
enum eExtractionFieldType : int32_t;

// Whether the keywords of a result were looked for and found.
enum XDocKeywordState : int32_t {
  XDocKeywordStateNotSearched = 0,
  XDocKeywordStateFound = 1,
  XDocKeywordStateNotFound = 2,
};

// The words of a field, an alternative or a sub-field (borrowed), up to three
// of them in the object itself: a located result is mostly one word (of the
// benchmark's 6,393 alternatives 6,093 are one word and 6,293 at most
// three), so making an alternative costs no block for its words. Longer
// lists take one heap block.
using XDocResultWords = SmallList<XDocWord*, 3>;

// Who produced an alternative.
enum eAlternativeSource : int32_t {
  eAlternativeSourceLocator = 0,
  eAlternativeSourceKnowledgeBase = 1,
  eAlternativeSourceUser = 2,
};

// Changes of a document's fields, reported by the field (and its table) to
// the document that holds it.
class XDocFieldCallback {
 public:
  virtual void OnFieldTextChanged(unsigned field_index) = 0;
  virtual void OnFieldStateChanged(unsigned field_index) = 0;
  virtual void OnTableCellTextChanged(unsigned field_index, unsigned row, unsigned column) = 0;
  virtual void OnTableCellStateChanged(unsigned field_index, unsigned row, unsigned column) = 0;
  virtual void OnTableRowAdded(unsigned field_index, unsigned row) = 0;
  virtual void OnTableRowDeleted(unsigned field_index, unsigned row) = 0;
  virtual void OnTableRowMoved(unsigned field_index, unsigned from, unsigned to) = 0;
  virtual void OnTableRowsSwapped(unsigned field_index, unsigned first, unsigned second) = 0;
  virtual void OnTableRowsCleared(unsigned field_index) = 0;
  virtual void OnFieldVerifiedChanged(unsigned field_index) = 0;

 protected:
  XDocFieldCallback() = default;
  XDocFieldCallback(const XDocFieldCallback&) = default;
  XDocFieldCallback& operator=(const XDocFieldCallback&) = default;
  ~XDocFieldCallback() = default;
};

// Changes of a table, reported to the field that holds it.
class XDocTableCallback {
 public:
  virtual void OnTableCellTextChanged(unsigned row, unsigned column) = 0;
  virtual void OnTableCellStateChanged(unsigned row, unsigned column) = 0;
  virtual void OnTableRowAdded(unsigned row) = 0;
  virtual void OnTableRowDeleted(unsigned row) = 0;
  virtual void OnTableRowMoved(unsigned from, unsigned to) = 0;
  virtual void OnTableRowsSwapped(unsigned first, unsigned second) = 0;
  virtual void OnTableRowsCleared() = 0;

 protected:
  XDocTableCallback() = default;
  XDocTableCallback(const XDocTableCallback&) = default;
  XDocTableCallback& operator=(const XDocTableCallback&) = default;
  ~XDocTableCallback() = default;
};

// Changes of a cell, reported by the cell to its row and by the row to its
// table.
class XDocTableCellCallback {
 public:
  virtual void OnTableCellTextChanged(unsigned row, unsigned column) = 0;
  virtual void OnTableCellStateChanged(unsigned row, unsigned column) = 0;

 protected:
  XDocTableCellCallback() = default;
  XDocTableCellCallback(const XDocTableCellCallback&) = default;
  XDocTableCellCallback& operator=(const XDocTableCellCallback&) = default;
  ~XDocTableCellCallback() = default;
};

// Position, text and validation state of a field or a table cell, so that
// validation code treats both alike.
class XDocValidationItem {
 public:
  virtual int32_t AddRefCount() = 0;
  virtual int32_t Release() = 0;
  virtual int32_t GetLeft() const = 0;
  virtual int32_t GetTop() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t GetPageNr() const = 0;
  virtual void SetLeft(int32_t value) = 0;
  virtual void SetTop(int32_t value) = 0;
  virtual void SetWidth(int32_t value) = 0;
  virtual void SetHeight(int32_t value) = 0;
  virtual void SetPageNr(int32_t value) = 0;
  virtual const std::wstring& GetText() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual const std::wstring& GetErrorDescription() const = 0;
  virtual void SetErrorDescription(const std::wstring& text) = 0;
  virtual void SetDoubleValue(double value) = 0;
  virtual double GetDoubleValue() const = 0;
  virtual void SetDoubleFormatted(bool value) = 0;
  virtual bool GetDoubleFormatted() const = 0;
  virtual void SetDateValue(int64_t value) = 0;
  virtual int64_t GetDateValue() const = 0;
  virtual void SetDateFormatted(bool value) = 0;
  virtual bool GetDateFormatted() const = 0;
  virtual void SetFormattingFailed(bool value) = 0;
  virtual bool GetFormattingFailed() const = 0;
  virtual void SetForcedValid(bool value) = 0;
  virtual bool GetForcedValid() const = 0;
  virtual void SetForcedValidDescription(const std::wstring& text) = 0;
  virtual const std::wstring& GetForcedValidDescription() const = 0;

 protected:
  XDocValidationItem() = default;
  XDocValidationItem(const XDocValidationItem&) = default;
  XDocValidationItem& operator=(const XDocValidationItem&) = default;
  ~XDocValidationItem() = default;
};

// One part of a result (a sub-field of a field group, a column value): its
// text, confidence, rectangle and page, the words and keywords behind it and,
// when the recogniser gave character detail, its characters.
//
// A copy takes every value and lists the same words, keywords and characters,
// with a reference of its own on each counted one; it starts without holders.
class XDocSubField : public XmlSaxCallback {
 public:
  // A new sub-field holding one reference for the caller.
  static XDocSubField* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocSubField(const XDocSubField& other);
  XDocSubField& operator=(const XDocSubField& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  int32_t GetRepIndex() const { return m_RepIndex; }
  uint32_t GetWordCount() const { return static_cast<uint32_t>(m_Words.size()); }
  uint32_t GetKeywordCount() const { return static_cast<uint32_t>(m_Keywords.size()); }
  double GetConfidence() const { return m_Confidence; }
  void SetConfidence(double value) { m_Confidence = value; }
  int32_t GetLeft() const { return m_Left; }
  void SetLeft(int32_t value) { m_Left = value; }
  int32_t GetTop() const { return m_Top; }
  void SetTop(int32_t value) { m_Top = value; }
  int32_t GetWidth() const { return m_Width; }
  void SetWidth(int32_t value) { m_Width = value; }
  int32_t GetHeight() const { return m_Height; }
  void SetHeight(int32_t value) { m_Height = value; }
  int32_t GetPageNr() const { return m_PageNr; }
  void SetPageNr(int32_t value) { m_PageNr = value; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  const std::wstring& GetStringTag() const { return m_StringTag; }
  void SetStringTag(const std::wstring& tag) { m_StringTag = tag; }
  const std::wstring& GetName() const { return m_Name; }
  const std::wstring& GetText() const { return m_Text; }
  void SetText(const std::wstring& text) { m_Text = text; }
  int32_t GetIndex() const { return m_Index; }
  void SetIndex(int32_t value) { m_Index = value; }
  int32_t GetTabIndex() const { return m_TabIndex; }
  void SetTabIndex(int32_t value) { m_TabIndex = value; }
  XDocKeywordState GetKeywordState() const { return m_KeywordState; }
  void SetKeywordState(XDocKeywordState value) { m_KeywordState = value; }
  bool GetExtractionConfident() const { return m_ExtractionConfident; }
  void SetExtractionConfident(bool value) { m_ExtractionConfident = value; }
  bool GetNeedsTraining() const { return m_NeedsTraining; }
  void SetNeedsTraining(bool value) { m_NeedsTraining = value; }
  bool GetSuppressTraining() const { return m_SuppressTraining; }
  void SetSuppressTraining(bool value) { m_SuppressTraining = value; }
  bool GetIsPlaceholder() const { return m_IsPlaceholder; }
  void SetIsPlaceholder(bool value) { m_IsPlaceholder = value; }

  int32_t GetRight() const { return m_Left + m_Width; }
  int32_t GetBottom() const { return m_Top + m_Height; }
  void FillRECT(XDocRECT* rect) const {
    rect->left = m_Left;
    rect->top = m_Top;
    rect->right = m_Left + m_Width;
    rect->bottom = m_Top + m_Height;
  }
  // The common part of the sub-field's rectangle and `other` in `result`;
  // false (and a zero `result`) when they do not overlap.
  bool IntersectRect(XDocRECT* result, XDocRECT* other) const {
    XDocRECT own;
    FillRECT(&own);
    return Vyx::IntersectRect(result, &own, other);
  }

  void SetName(const std::wstring& name);
  // Borrowed words; an index outside a list throws OutOfBoundsException 8.
  XDocWord* GetWord(unsigned index) const;
  void AddWord(XDocWord* word);
  XDocKeyword* GetKeyword(unsigned index) const;
  // Takes a reference of its own on the keyword.
  void AddKeyword(XDocKeyword* keyword);
  void ClearKeywords();
  // The characters, borrowed; null when the sub-field has none.
  XDocChars* GetChars() const { return m_Chars; }
  // Replaces the characters: the old list is released; with `take_over` the
  // sub-field keeps the caller's reference on `chars`, otherwise it takes one
  // of its own. Null leaves the sub-field without characters.
  void SetChars(XDocChars* chars, bool take_over);
  // Copies this sub-field's result onto `target`: text, confidence,
  // rectangle, page, tags, keyword state, flags, words, keywords (with
  // references of the target's own) and a clone of the characters. The
  // target keeps its name, index and tab index: those say which slot of its
  // alternative it is.
  void CopyTo(XDocSubField* target) const;

 protected:
  XDocSubField() = default;
  virtual ~XDocSubField();

 private:
  friend class XdcWriter;
  void ReleaseLists();
  void TakeListsFrom(const XDocSubField& other);

  int32_t m_RefCount = 0;
  int32_t m_Reserved1 = 0;
  int32_t m_RepIndex = 0;
  XDocResultWords m_Words;
  std::vector<XDocKeyword*> m_Keywords;
  int32_t m_Reserved2 = 0;
  // The member that holds the characters (one reference), or null.
  XDocChars* m_Chars = nullptr;
  double m_Confidence = 0.0;
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_PageNr = -1;
  int32_t m_LongTag = 0;
  std::wstring m_StringTag;
  std::wstring m_Name;
  std::wstring m_Text;
  int32_t m_Index = 0;
  int32_t m_TabIndex = 0;
  XDocKeywordState m_KeywordState = XDocKeywordStateNotSearched;
  bool m_ExtractionConfident = false;
  bool m_NeedsTraining = false;
  bool m_SuppressTraining = false;
  bool m_IsPlaceholder = false;
};

// One candidate result of a field: its text, confidence and place, the words
// it was built from, the keywords that led to it and its sub-fields.
//
// A copy takes every value and lists the same words, keywords, sub-fields and
// characters, with a reference of its own on each counted one; it starts
// without holders.
//
// The text lies in the alternative itself up to `kInlineTextChars`
// characters, so that a locator's short results (amounts, dates, numbers)
// cost no allocation of their own.
class XDocFieldAlternative : public XmlSaxCallback {
 public:
  // 11 characters keep 95 % of the locator benchmark's results in the
  // object and make it 360 bytes, one 16-byte step of the allocator above
  // the 344 a text of 7 would give (65 % kept); 15 would keep 99 % at 376.
  // Odd counts leave no padding before the 4-byte members after the text.
  static constexpr uint32_t kInlineTextChars = 11;

  // A new alternative holding one reference for the caller.
  static XDocFieldAlternative* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocFieldAlternative(const XDocFieldAlternative& other);
  XDocFieldAlternative& operator=(const XDocFieldAlternative& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  int32_t GetRepIndex() const { return m_RepIndex; }
  uint32_t GetWordCount() const { return static_cast<uint32_t>(m_Words.size()); }
  uint32_t GetKeywordCount() const { return static_cast<uint32_t>(m_Keywords.size()); }
  uint32_t GetSubFieldCount() const { return static_cast<uint32_t>(m_SubFields.size()); }
  double GetConfidence() const { return m_Confidence; }
  // Stores the value only; ConfidenceIsSet is not touched.
  void SetConfidence(double value) { m_Confidence = value; }
  double GetDoubleTag() const { return m_DoubleTag; }
  void SetDoubleTag(double value) { m_DoubleTag = value; }
  int32_t GetLeft() const { return m_Left; }
  void SetLeft(int32_t value) { m_Left = value; }
  int32_t GetTop() const { return m_Top; }
  void SetTop(int32_t value) { m_Top = value; }
  int32_t GetWidth() const { return m_Width; }
  void SetWidth(int32_t value) { m_Width = value; }
  int32_t GetHeight() const { return m_Height; }
  void SetHeight(int32_t value) { m_Height = value; }
  int32_t GetPageNr() const { return m_PageNr; }
  void SetPageNr(int32_t value) { m_PageNr = value; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  const std::wstring& GetStringTag() const { return m_StringTag; }
  void SetStringTag(const std::wstring& tag) { m_StringTag = tag; }
  const std::wstring& GetErrorMessage() const { return m_ErrorMessage; }
  void SetErrorMessage(const std::wstring& message) { m_ErrorMessage = message; }
  // Valid while the alternative lives and its text is not set again.
  std::wstring_view GetText() const { return m_Text.view(); }
  // `text` may be a view of the alternative's own text.
  void SetText(std::wstring_view text) { m_Text.assign(text); }
  XDocKeywordState GetKeywordState() const { return m_KeywordState; }
  void SetKeywordState(XDocKeywordState value) { m_KeywordState = value; }
  const std::wstring& GetWinningKBName() const { return m_WinningKBName; }
  void SetWinningKBName(std::wstring name) { m_WinningKBName = std::move(name); }
  const std::wstring& GetTrainingDocFilename() const { return m_TrainingDocFilename; }
  void SetTrainingDocFilename(std::wstring name) { m_TrainingDocFilename = std::move(name); }
  int32_t GetKBDocIndex() const { return m_KBDocIndex; }
  void SetKBDocIndex(int32_t value) { m_KBDocIndex = value; }
  eAlternativeSource GetSource() const { return m_Source; }
  void SetSource(eAlternativeSource value) { m_Source = value; }
  bool GetConfidenceIsSet() const { return m_ConfidenceIsSet; }
  void SetConfidenceIsSet(bool value) { m_ConfidenceIsSet = value; }

  int32_t GetRight() const { return m_Left + m_Width; }
  int32_t GetBottom() const { return m_Top + m_Height; }

  // Takes a reference of its own on the sub-field.
  void AddSubField(XDocSubField* sub_field);
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  XDocSubField* GetSubField(unsigned index) const;
  // The first sub-field of that name (exact comparison), or null.
  XDocSubField* GetSubFieldByName(const std::wstring& name) const;
  // Releases the sub-field at `index`; an index outside the list throws
  // OutOfBoundsException 8.
  void DeleteSubField(unsigned index);
  // Borrowed words; an index outside the list throws OutOfBoundsException 8.
  XDocWord* GetWord(unsigned index) const {
    if (index >= m_Words.size()) ThrowWordIndex(index);
    return m_Words[index];
  }
  // A null word throws XDocException and changes nothing.
  void AddWord(XDocWord* word) {
    if (word == nullptr) ThrowNoWord();
    m_Words.push_back(word);
  }
  // Makes room for `count` words in all, so that adding them allocates once.
  void ReserveWords(size_t count) { m_Words.reserve(count); }
  XDocKeyword* GetKeyword(unsigned index) const;
  // Takes a reference of its own on the keyword.
  void AddKeyword(XDocKeyword* keyword);
  void ClearKeywords();
  // The characters, made empty on first use; the alternative holds them.
  XDocChars* GetChars();

 protected:
  XDocFieldAlternative() = default;
  virtual ~XDocFieldAlternative();

 private:
  friend class XdcWriter;
  void ReleaseLists();
  void TakeListsFrom(const XDocFieldAlternative& other);
  // Throws OutOfBoundsException 8 for GetWord (out of line: the throw is no
  // part of the reading).
  [[noreturn]] void ThrowWordIndex(unsigned index) const;
  // Throws XDocException for AddWord without a word.
  [[noreturn]] static void ThrowNoWord();

  int32_t m_RefCount = 0;
  int32_t m_Reserved1 = 0;
  int32_t m_RepIndex = 0;
  XDocResultWords m_Words;
  std::vector<XDocKeyword*> m_Keywords;
  std::vector<XDocSubField*> m_SubFields;
  // The member that holds the characters (one reference), or null.
  XDocChars* m_Chars = nullptr;
  double m_Confidence = 0.0;
  double m_DoubleTag = 0.0;
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Reserved2 = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_PageNr = -1;
  int32_t m_LongTag = 0;
  std::wstring m_StringTag;
  std::wstring m_ErrorMessage;
  InlineText<kInlineTextChars> m_Text;
  int32_t m_Reserved3 = 0;
  XDocKeywordState m_KeywordState = XDocKeywordStateNotSearched;
  std::wstring m_WinningKBName;
  std::wstring m_TrainingDocFilename;
  int32_t m_KBDocIndex = -1;
  eAlternativeSource m_Source = eAlternativeSourceLocator;
  bool m_ConfidenceIsSet = false;
};

// A document field or a locator result. It holds its alternatives,
// sub-fields and keywords (one reference each), borrows its words, owns its
// table when it has one, and reports changes of its text, state and table
// to its field callback (the document that holds it) with its `Index`.
//
// Not copyable: a field owns its table and is known to its document by its
// index.
class XDocField : public XmlSaxCallback,
                  public XDocValidationItem,
                  public XDocTableCallback,
                  public XDocCharsCallback {
 public:
  // A new field in its initial state, holding one reference for the caller.
  static XDocField* Create();
  int32_t AddRefCount() override;
  int32_t Release() override;

  XDocField(const XDocField&) = delete;
  XDocField& operator=(const XDocField&) = delete;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  // The initial state of every member the constructor leaves open; with
  // `clear_results` the results are removed first (Clear()).
  void Init(bool clear_results);
  // Removes the results, in this order: the table is deleted, then the
  // alternatives, the sub-fields and the keywords are released first to last,
  // and the words are dropped. Each list is emptied before its items are
  // released. The text, confidence, rectangle, page and selected alternative
  // go back to their initial values; name, index, type and flags stay.
  void Clear();
  void ClearSubFields();

  // Not owned.
  void SetFieldCallback(XDocFieldCallback* callback) { m_FieldCallback = callback; }
  int32_t GetRepIndex() const { return m_RepIndex; }
  uint32_t GetWordCount() const { return static_cast<uint32_t>(m_Words.size()); }
  uint32_t GetAlternativeCount() const { return static_cast<uint32_t>(m_Alternatives.size()); }
  uint32_t GetSubFieldCount() const { return static_cast<uint32_t>(m_SubFields.size()); }
  uint32_t GetKeywordCount() const { return static_cast<uint32_t>(m_Keywords.size()); }
  int32_t GetAlternativeIndex() const { return m_AlternativeIndex; }
  double GetConfidence() const { return m_Confidence; }
  void SetConfidence(double value) { m_Confidence = value; }
  double GetDoubleValue() const override { return m_DoubleValue; }
  void SetDoubleValue(double value) override { m_DoubleValue = value; }
  int64_t GetDateValue() const override { return m_DateValue; }
  void SetDateValue(int64_t value) override { m_DateValue = value; }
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
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  std::wstring GetStringTag() const { return m_StringTag; }
  void SetStringTag(const std::wstring& tag) { m_StringTag = tag; }
  const std::wstring& GetName() const { return m_Name; }
  const std::wstring& GetOriginalText() const { return m_OriginalText; }
  void SetOriginalText(const std::wstring& text) { m_OriginalText = text; }
  const std::wstring& GetValidatedText() const { return m_ValidatedText; }
  void SetValidatedText(const std::wstring& text) { m_ValidatedText = text; }
  const std::wstring& GetErrorDescription() const override { return m_ErrorDescription; }
  void SetErrorDescription(const std::wstring& text) override { m_ErrorDescription = text; }
  const std::wstring& GetLocatorType() const { return m_LocatorType; }
  void SetLocatorType(const std::wstring& type) { m_LocatorType = type; }
  int32_t GetIndex() const { return m_Index; }
  void SetIndex(int32_t value) { m_Index = value; }
  int32_t GetTabIndex() const { return m_TabIndex; }
  void SetTabIndex(int32_t value) { m_TabIndex = value; }
  eExtractionFieldType GetFieldType() const { return m_FieldType; }
  void SetFieldType(eExtractionFieldType type) { m_FieldType = type; }
  XDocKeywordState GetKeywordState() const { return m_KeywordState; }
  void SetKeywordState(XDocKeywordState value) { m_KeywordState = value; }
  bool GetValid() const { return m_Valid; }
  bool GetVerified() const { return m_Verified; }
  bool GetOriginalValid() const { return m_OriginalValid; }
  void SetOriginalValid(bool value) { m_OriginalValid = value; }
  bool GetOriginalVerified() const { return m_OriginalVerified; }
  void SetOriginalVerified(bool value) { m_OriginalVerified = value; }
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
  bool GetPreserve() const { return m_Preserve; }
  void SetPreserve(bool value) { m_Preserve = value; }
  bool GetForcedValid() const override { return m_ForcedValid; }
  void SetForcedValid(bool value) override { m_ForcedValid = value; }
  const std::wstring& GetForcedValidDescription() const override {
    return m_ForcedValidDescription;
  }
  void SetForcedValidDescription(const std::wstring& text) override {
    m_ForcedValidDescription = text;
  }
  bool GetForceCapital() const { return m_ForceCapital; }
  void SetForceCapital(bool value) { m_ForceCapital = value; }
  bool GetIsLocator() const { return m_IsLocator; }
  void InternalSetIsLocator(bool value) { m_IsLocator = value; }
  bool GetUseForStatistics() const { return m_UseForStatistics; }
  void SetUseForStatistics(bool value) { m_UseForStatistics = value; }
  bool GetShowInCorrection() const { return m_ShowInCorrection; }
  void SetShowInCorrection(bool value) { m_ShowInCorrection = value; }
  bool GetForcedInCorrection() const { return m_ForcedInCorrection; }
  void SetForcedInCorrection(bool value) { m_ForcedInCorrection = value; }
  bool GetNeedsTraining() const { return m_NeedsTraining; }
  void SetNeedsTraining(bool value) { m_NeedsTraining = value; }
  bool GetSuppressTraining() const { return m_SuppressTraining; }
  void SetSuppressTraining(bool value) { m_SuppressTraining = value; }

  int32_t GetRight() const { return m_Left + m_Width; }
  int32_t GetBottom() const { return m_Top + m_Height; }

  // The field's text; SetText tells the field callback when it changed.
  const std::wstring& GetText() const override;
  void SetText(const std::wstring& text) override;
  void SetName(const std::wstring& name);

  // Takes a reference of its own on the alternative.
  void AddAlternative(XDocFieldAlternative* alternative);
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  XDocFieldAlternative* GetAlternative(unsigned index) const;
  // Releases the alternative at `index` (OutOfBoundsException 8 outside the
  // list); the selected alternative index follows the alternatives it names.
  void DeleteAlternative(unsigned index);
  // Orders the alternatives by confidence, highest first; alternatives of
  // equal confidence keep their order. The selected alternative index
  // follows the alternative it named.
  void SortAlternatives();
  // Sub-fields of the field itself (one reference each).
  void AddSubField(XDocSubField* sub_field);
  XDocSubField* GetSubField(unsigned index) const;
  XDocSubField* GetSubFieldByName(const std::wstring& name) const;
  // Takes a reference of its own on the keyword.
  void AddKeyword(XDocKeyword* keyword);
  XDocKeyword* GetKeyword(unsigned index) const;
  void ClearKeywords();
  // Borrowed words.
  void AddWord(XDocWord* word);
  XDocWord* GetWord(unsigned index) const;
  // The field's table, null until CreateTable made one; the field owns it.
  XDocTable* GetTable() const { return m_Table; }
  // Gives the field an empty table (the one it had is deleted) and returns
  // it; the table reports its changes to this field.
  XDocTable* CreateTable();

  // Table changes, passed on to the field callback with the field's index.
  void OnTableCellTextChanged(unsigned row, unsigned column) override;
  void OnTableCellStateChanged(unsigned row, unsigned column) override;
  void OnTableRowAdded(unsigned row) override;
  void OnTableRowDeleted(unsigned row) override;
  void OnTableRowMoved(unsigned from, unsigned to) override;
  void OnTableRowsSwapped(unsigned first, unsigned second) override;
  void OnTableRowsCleared() override;
  // A character list of the field changed its text: reported as a change of
  // the field's text.
  void OnXDocCharsTextChanged() override;

 protected:
  XDocField() { Init(true); }
  // Calls Clear(), then the members go.
  virtual ~XDocField();

 private:
  friend class XDocument;
  friend class XdcWriter;

  int32_t m_RefCount = 0;
  int32_t m_Reserved1 = 0;
  XDocFieldCallback* m_FieldCallback = nullptr;
  int32_t m_RepIndex;
  XDocResultWords m_Words;
  std::vector<XDocFieldAlternative*> m_Alternatives;
  std::vector<XDocSubField*> m_SubFields;
  std::vector<XDocKeyword*> m_Keywords;
  int32_t m_Reserved2 = 0;
  int32_t m_AlternativeIndex;
  double m_Confidence;
  double m_DoubleValue;
  int64_t m_DateValue;
  int32_t m_Left;
  int32_t m_Top;
  int32_t m_Width;
  int32_t m_Height;
  int32_t m_PageNr;
  int32_t m_LongTag;
  std::wstring m_StringTag;
  std::wstring m_Name;
  std::wstring m_Text;
  std::wstring m_OriginalText;
  std::wstring m_ValidatedText;
  std::wstring m_ErrorDescription;
  std::wstring m_LocatorType;
  int32_t m_Index = 0;
  int32_t m_TabIndex = 0;
  eExtractionFieldType m_FieldType;
  // The member that holds the table (owned), or null.
  XDocTable* m_Table = nullptr;
  XDocKeywordState m_KeywordState = XDocKeywordStateNotSearched;
  bool m_Valid;
  bool m_Verified;
  bool m_OriginalValid;
  bool m_OriginalVerified;
  bool m_Modified;
  bool m_ExtractionConfident;
  bool m_DoubleFormatted;
  bool m_DateFormatted;
  bool m_FormattingFailed;
  bool m_Preserve;
  bool m_ForcedValid;
  std::wstring m_ForcedValidDescription;
  bool m_ForceCapital;
  bool m_IsLocator = false;
  bool m_UseForStatistics;
  bool m_ShowInCorrection;
  bool m_ForcedInCorrection;
  bool m_NeedsTraining = false;
  bool m_SuppressTraining = false;
};

// The state of a field at one moment. Reference counted: `Create` hands out
// one reference, the last `Release` destroys it. A copy takes every value and
// starts without holders.
class XDocFieldStateLog {
 public:
  static XDocFieldStateLog* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocFieldStateLog(const XDocFieldStateLog& other);
  XDocFieldStateLog& operator=(const XDocFieldStateLog& other);

  // Resets the record: confidence 0.0, empty texts, every flag false.
  void Clear();

  double GetConfidence() const { return m_Confidence; }
  void SetConfidence(double value) { m_Confidence = value; }
  std::wstring GetInfoText() const { return m_InfoText; }
  void SetInfoText(const std::wstring& text) { m_InfoText = text; }
  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  const std::wstring& GetErrorDescription() const { return m_ErrorDescription; }
  void SetErrorDescription(const std::wstring& text) { m_ErrorDescription = text; }
  bool GetValid() const { return m_Valid; }
  void SetValid(bool value) { m_Valid = value; }
  bool GetExtractionConfident() const { return m_ExtractionConfident; }
  void SetExtractionConfident(bool value) { m_ExtractionConfident = value; }
  bool GetForcedValid() const { return m_ForcedValid; }
  void SetForcedValid(bool value) { m_ForcedValid = value; }

 protected:
  XDocFieldStateLog() { Clear(); }
  ~XDocFieldStateLog();

 private:
  int32_t m_RefCount = 0;
  double m_Confidence;
  std::wstring m_InfoText;
  std::wstring m_Name;
  std::wstring m_ErrorDescription;
  bool m_Valid;
  bool m_ExtractionConfident;
  bool m_ForcedValid;
};

// The state history of a field: a `Collection` of state records.
class XDocFieldStateLogs : public Collection<XDocFieldStateLog> {
 public:
  // A new empty history holding one reference for the caller.
  static XDocFieldStateLogs* Create();

 protected:
  XDocFieldStateLogs() = default;
  ~XDocFieldStateLogs() override;
};

}  // namespace Vyx

#endif  // FRAMEWORK_XDOC_FIELDS_H_
