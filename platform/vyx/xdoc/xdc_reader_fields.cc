// Loading a document file, third stage: the SAX callbacks of fields and
// locator results, their alternatives and sub-fields, and of tables, rows and
// cells. The load context and attribute parsing are in xdc_reader.cc.
#include "framework/xdoc_fields.h"
#include "framework/xdoc_table.h"
#include "platform/vyx/xdoc/xdc_format.h"
#include "platform/vyx/xdoc/xdc_reader.h"

namespace Vyx {

using xdc::Attributes;
using xdc::IsElement;
using xdc::LoadContext;

namespace {

// Adds a new counted child with `add`, releases the creation reference and
// hands the child the element.
template <typename Child, typename Add>
void AddAndPush(XmlSaxParser* parser, Add add) {
  // Create returns a child with one reference that belongs to this function, and both paths must
  // give it up exactly once. When add throws, the handler drops it so that the failed child does
  // not leak, and the exception goes on to end the load.
  Child* child = Child::Create();
  try {
    add(child);
  } catch (...) {
    child->Release();
    throw;
  }
  // After this Release the raw pointer stays valid only through the reference the parent's list
  // took in add, so add must really keep the child. The push comes last because the child then
  // receives this same start event and reads its attributes as a member of its parent.
  child->Release();
  parser->PushCallback(child);
}

}  // namespace

// ---- XDocField ------------------------------------------------------------

void XDocField::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                               const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  const Attributes a(parser, name, attributes);
  // BeginOwn answers true just for the first start event this field receives, which is its own
  // element. Later ones are children and go to the dispatch below, so the attribute block runs
  // once per field.
  if (context.BeginOwn(this, parser)) {
    // Members are set directly: the setters would report to the document.
    m_Name = a.String("Name");
    m_Text = a.String("Text");
    m_RepIndex = a.Int("RepIndex", 0);
    // The index is stored unchecked here because the alternatives arrive later as child elements.
    // OnEndElement compares it with the finished list; -1 means that no alternative is named.
    m_AlternativeIndex = a.Int("AlternativeIndex", -1);
    m_Confidence = a.Double("Confidence", 0.0);
    m_DoubleValue = a.Double("DoubleValue", 0.0);
    m_DateValue = a.Int64("DateValue", 0);
    m_Left = a.Int("Left", 0);
    m_Top = a.Int("Top", 0);
    m_Width = a.Int("Width", 0);
    m_Height = a.Int("Height", 0);
    m_PageNr = a.Int("PageNr", -1);
    m_LongTag = a.Int("LongTag", 0);
    m_StringTag = a.String("StringTag");
    m_OriginalText = a.String("OriginalText");
    m_ValidatedText = a.String("ValidatedText");
    m_ErrorDescription = a.String("ErrorDescription");
    m_LocatorType = a.String("LocatorType");
    m_TabIndex = a.Int("TabIndex", 0);
    // The fallback is the member's present value, not a constant, so a file without FieldType
    // leaves the type the field was created with.
    m_FieldType = static_cast<eExtractionFieldType>(a.Int("FieldType", m_FieldType));
    m_KeywordState = static_cast<XDocKeywordState>(a.Int("KeywordState", 0));
    m_Valid = a.Bool("Valid", false);
    m_Verified = a.Bool("Verified", false);
    m_OriginalValid = a.Bool("OriginalValid", false);
    m_OriginalVerified = a.Bool("OriginalVerified", false);
    m_Modified = a.Bool("Modified", false);
    m_ExtractionConfident = a.Bool("ExtractionConfident", false);
    m_DoubleFormatted = a.Bool("DoubleFormatted", false);
    m_DateFormatted = a.Bool("DateFormatted", false);
    m_FormattingFailed = a.Bool("FormattingFailed", false);
    m_Preserve = a.Bool("Preserve", false);
    m_ForcedValid = a.Bool("ForcedValid", false);
    m_ForcedValidDescription = a.String("ForcedValidDescription");
    m_ForceCapital = a.Bool("ForceCapital", false);
    // This flag and ShowInCorrection default to true, unlike the other flags here. A writer that
    // leaves attributes out at their defaults must therefore write these two when they are false.
    m_UseForStatistics = a.Bool("UseForStatistics", true);
    m_ShowInCorrection = a.Bool("ShowInCorrection", true);
    m_ForcedInCorrection = a.Bool("ForcedInCorrection", false);
    m_NeedsTraining = a.Bool("NeedsTraining", false);
    m_SuppressTraining = a.Bool("SuppressTraining", false);
    // The four slots have no names, so their order is an agreement between this block and
    // OnEndElement: alternatives, sub-fields, keywords, words. Change both together, or a count is
    // compared with the wrong list. A count missing from the file is stored as -1.
    xdc::OwnElement& own = context.Own(this);
    own.counts[0] = a.Count(xdc::kAlternativeCount);
    own.counts[1] = a.Count(xdc::kSubFieldCount);
    own.counts[2] = a.Count(xdc::kKeywordCount);
    own.counts[3] = a.Count(xdc::kWordCount);
    return;
  }
  // Locator results share this class with fields. The flag selects only the element name used in
  // error messages; the same children are accepted for both.
  const char* self = m_IsLocator ? xdc::kLocator : xdc::kField;
  // A child must sit exactly one level below the field's element. This stops a deeper element, for
  // instance one nested in a child that has no callback of its own, from being taken as a direct
  // child of the field.
  context.RequireChildDepth(this, parser, name, self);
  if (IsElement(name, xdc::kWordRef)) {
    // A word reference may name any representation, so it is resolved only at the end of the load.
    // Until then the context holds a pointer to m_Words and a position in it; the field must stay
    // alive and the list must not be reordered or shortened in between.
    xdc::ReadWordRef(context, parser, name, attributes, m_Words);
  } else if (IsElement(name, xdc::kAlternative)) {
    AddAndPush<XDocFieldAlternative>(parser, [this](XDocFieldAlternative* child) {
      AddAlternative(child);
    });
  } else if (IsElement(name, xdc::kSubField)) {
    AddAndPush<XDocSubField>(parser, [this](XDocSubField* child) { AddSubField(child); });
  } else if (IsElement(name, xdc::kKeyword)) {
    AddAndPush<XDocKeyword>(parser, [this](XDocKeyword* child) { AddKeyword(child); });
  } else if (IsElement(name, xdc::kTable)) {
    // The test comes before CreateTable, so a second table is refused while the first is still
    // untouched. The table is pushed directly, without the reference handling of AddAndPush,
    // because no creation reference is held here.
    if (m_Table != nullptr) xdc::FormatError(parser, name, L"a field has one table");
    parser->PushCallback(CreateTable());
  } else {
    xdc::UnexpectedElement(parser, name, self);
  }
}

void XDocField::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  // The record is copied, not referenced, because EndOwn removes it from the context when the
  // field closes, and the counts are still needed after that.
  const xdc::OwnElement own = context.Own(this);
  // An end event that does not close the field itself leaves the record in place and checks
  // nothing. The lists are complete only at the field's own end.
  if (!context.EndOwn(this, parser)) return;
  // A file that announces a count must hold exactly that many children. For example, an announced
  // count of 3 with two alternatives read throws, which catches a truncated or badly edited list.
  xdc::CheckCount(parser, name, xdc::kAlternativeCount, own.counts[0], m_Alternatives.size());
  xdc::CheckCount(parser, name, xdc::kSubFieldCount, own.counts[1], m_SubFields.size());
  xdc::CheckCount(parser, name, xdc::kKeywordCount, own.counts[2], m_Keywords.size());
  xdc::CheckCount(parser, name, xdc::kWordCount, own.counts[3], m_Words.size());
  // With two alternatives, -1, 0 and 1 pass, while 2 and -2 throw. The sign is tested before the
  // cast because a negative number turned into size_t becomes huge, and the permitted -1 would
  // then be refused.
  if (m_AlternativeIndex < -1 ||
      (m_AlternativeIndex >= 0 && static_cast<size_t>(m_AlternativeIndex) >= m_Alternatives.size())) {
    xdc::FormatError(parser, name,
                     L"AlternativeIndex " + std::to_wstring(m_AlternativeIndex) +
                         L" names no alternative");
  }
}

// ---- XDocFieldAlternative -------------------------------------------------

void XDocFieldAlternative::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                          const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  const Attributes a(parser, name, attributes);
  // The same two-way split as in XDocField: the first start event fills the members, later ones
  // are children. An alternative accepts no nested alternatives and no table, so those names end
  // in UnexpectedElement.
  if (context.BeginOwn(this, parser)) {
    m_RepIndex = a.Int("RepIndex", 0);
    m_Confidence = a.Double("Confidence", 0.0);
    m_DoubleTag = a.Double("DoubleTag", 0.0);
    m_Left = a.Int("Left", 0);
    m_Top = a.Int("Top", 0);
    m_Width = a.Int("Width", 0);
    m_Height = a.Int("Height", 0);
    m_PageNr = a.Int("PageNr", -1);
    m_LongTag = a.Int("LongTag", 0);
    m_StringTag = a.String("StringTag");
    m_ErrorMessage = a.String("ErrorMessage");
    m_Text.assign(a.String("Text"));
    m_KeywordState = static_cast<XDocKeywordState>(a.Int("KeywordState", 0));
    m_WinningKBName = a.String("WinningKBName");
    m_TrainingDocFilename = a.String("TrainingDocFilename");
    m_KBDocIndex = a.Int("KBDocIndex", -1);
    m_Source = static_cast<eAlternativeSource>(a.Int("Source", 0));
    m_ConfidenceIsSet = a.Bool("ConfidenceIsSet", false);
    // The slots are numbered differently from those of XDocField: 0 is sub-fields here, 1 keywords
    // and 2 words. Slot 3 stays at its initial -1 and is not read at the end.
    xdc::OwnElement& own = context.Own(this);
    own.counts[0] = a.Count(xdc::kSubFieldCount);
    own.counts[1] = a.Count(xdc::kKeywordCount);
    own.counts[2] = a.Count(xdc::kWordCount);
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kAlternative);
  if (IsElement(name, xdc::kWordRef)) {
    xdc::ReadWordRef(context, parser, name, attributes, m_Words);
  } else if (IsElement(name, xdc::kSubField)) {
    AddAndPush<XDocSubField>(parser, [this](XDocSubField* child) { AddSubField(child); });
  } else if (IsElement(name, xdc::kKeyword)) {
    AddAndPush<XDocKeyword>(parser, [this](XDocKeyword* child) { AddKeyword(child); });
  } else if (IsElement(name, xdc::kChars)) {
    // The null test has to come before GetChars, which is relied on to supply a list where the
    // alternative has none yet. Asked afterwards, the test could no longer tell a first <Chars>
    // from a second.
    if (m_Chars != nullptr) xdc::FormatError(parser, name, L"an alternative has one character list");
    parser->PushCallback(GetChars());
  } else {
    xdc::UnexpectedElement(parser, name, xdc::kAlternative);
  }
}

void XDocFieldAlternative::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  // Copied before EndOwn for the same reason as in XDocField: the record is gone once the element
  // has closed.
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kSubFieldCount, own.counts[0], m_SubFields.size());
  xdc::CheckCount(parser, name, xdc::kKeywordCount, own.counts[1], m_Keywords.size());
  xdc::CheckCount(parser, name, xdc::kWordCount, own.counts[2], m_Words.size());
}

// ---- XDocSubField ---------------------------------------------------------

void XDocSubField::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                  const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  const Attributes a(parser, name, attributes);
  // Sub-fields are read the same way whether a field or an alternative owns them, since both
  // parents add and push them through AddAndPush. Nothing here depends on which parent it was.
  if (context.BeginOwn(this, parser)) {
    m_RepIndex = a.Int("RepIndex", 0);
    m_Confidence = a.Double("Confidence", 0.0);
    m_Left = a.Int("Left", 0);
    m_Top = a.Int("Top", 0);
    m_Width = a.Int("Width", 0);
    m_Height = a.Int("Height", 0);
    m_PageNr = a.Int("PageNr", -1);
    m_LongTag = a.Int("LongTag", 0);
    m_StringTag = a.String("StringTag");
    m_Name = a.String("Name");
    m_Text = a.String("Text");
    m_Index = a.Int("Index", 0);
    m_TabIndex = a.Int("TabIndex", 0);
    m_KeywordState = static_cast<XDocKeywordState>(a.Int("KeywordState", 0));
    m_ExtractionConfident = a.Bool("ExtractionConfident", false);
    m_NeedsTraining = a.Bool("NeedsTraining", false);
    m_SuppressTraining = a.Bool("SuppressTraining", false);
    m_IsPlaceholder = a.Bool("IsPlaceholder", false);
    // Only two slots are used, keywords in 0 and words in 1, and OnEndElement reads them back in
    // that order.
    xdc::OwnElement& own = context.Own(this);
    own.counts[0] = a.Count(xdc::kKeywordCount);
    own.counts[1] = a.Count(xdc::kWordCount);
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kSubField);
  if (IsElement(name, xdc::kWordRef)) {
    xdc::ReadWordRef(context, parser, name, attributes, m_Words);
  } else if (IsElement(name, xdc::kKeyword)) {
    AddAndPush<XDocKeyword>(parser, [this](XDocKeyword* child) { AddKeyword(child); });
  } else if (IsElement(name, xdc::kChars)) {
    if (m_Chars != nullptr) xdc::FormatError(parser, name, L"a sub-field has one character list");
    // SetChars must run before the push, because the pushed pointer is read back from m_Chars. It
    // also makes the null test above refuse any further <Chars> in this sub-field.
    SetChars(XDocChars::Create(), true);
    parser->PushCallback(m_Chars);
  } else {
    xdc::UnexpectedElement(parser, name, xdc::kSubField);
  }
}

void XDocSubField::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kKeywordCount, own.counts[0], m_Keywords.size());
  xdc::CheckCount(parser, name, xdc::kWordCount, own.counts[1], m_Words.size());
}

// ---- XDocTable, XDocTableRow, XDocTableCell -------------------------------

void XDocTable::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                               const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  const Attributes a(parser, name, attributes);
  if (context.BeginOwn(this, parser)) {
    // Here -1 stands for a page that was not given, since 0 is a usable page index.
    m_StartPage = a.Int("StartPage", -1);
    m_EndPage = a.Int("EndPage", -1);
    m_Tag = a.Int("Tag", 0);
    m_Valid = a.Bool("Valid", false);
    m_ErrorDescription = a.String("ErrorDescription");
    m_DebugInfo = a.String("DebugInfo");
    m_ExtractionInfo = a.String("ExtractionInfo");
    context.Own(this).counts[0] = a.Count(xdc::kRowCount);
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kTable);
  // UnexpectedElement does not return, so everything below may assume a <Row>.
  if (!IsElement(name, xdc::kRow)) xdc::UnexpectedElement(parser, name, xdc::kTable);
  // Rows are added without reports: the document has not taken the field
  // yet.
  XDocTableCallback* callback = m_TableCallback;
  // The callback is taken away for the AddRow call alone and put back on both the normal and the
  // throwing path. Without the restore in the handler, a failed load would leave the table
  // permanently detached from its listener.
  m_TableCallback = nullptr;
  XDocTableRow* row = nullptr;
  try {
    row = AddRow();
  } catch (...) {
    m_TableCallback = callback;
    throw;
  }
  m_TableCallback = callback;
  // AddRow returns a row the table already holds, so there is no creation reference to release.
  // The callback is back in place before the row reads its attributes and cells.
  parser->PushCallback(row);
}

void XDocTable::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  // The row count is compared at the table's own end, when every <Row> has been added.
  xdc::CheckCount(parser, name, xdc::kRowCount, own.counts[0], m_Rows.size());
}

void XDocTableRow::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                  const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  const Attributes a(parser, name, attributes);
  if (context.BeginOwn(this, parser)) {
    m_TextLineIndexStart = a.Int("TextLineIndexStart", -1);
    m_TextLineIndexEnd = a.Int("TextLineIndexEnd", -1);
    m_StartPage = a.Int("StartPage", -1);
    m_EndPage = a.Int("EndPage", -1);
    m_Valid = a.Bool("Valid", false);
    m_ErrorDescription = a.String("ErrorDescription");
    m_Tag = a.Int("Tag", 0);
    context.Own(this).counts[0] = a.Count(xdc::kCellCount);
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kRow);
  if (!IsElement(name, xdc::kCell)) xdc::UnexpectedElement(parser, name, xdc::kRow);
  // The cell joins the row before it has read anything. AddCell gives it its position, so the
  // order of <Cell> elements in the file decides the columns, and the cell's own start then fills
  // in the rest.
  AddAndPush<XDocTableCell>(parser, [this](XDocTableCell* child) { AddCell(child); });
}

void XDocTableRow::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kCellCount, own.counts[0], m_Cells.size());
}

void XDocTableCell::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                   const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  // A cell holds no child elements, so a start event that is not its own is an error at once. That
  // is why there is no depth check and no count to record.
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kCell);
  // Row and column were given when the row added the cell.
  const Attributes a(parser, name, attributes);
  m_Left = a.Int("Left", 0);
  m_Top = a.Int("Top", 0);
  m_Width = a.Int("Width", 0);
  m_Height = a.Int("Height", 0);
  m_PageNr = a.Int("PageNr", -1);
  m_TextLineIndexStart = a.Int("TextLineIndexStart", -1);
  m_TextLineIndexEnd = a.Int("TextLineIndexEnd", -1);
  m_Text = a.String("Text");
  m_ErrorDescription = a.String("ErrorDescription");
  m_LongTag = a.Int("LongTag", 0);
  m_DoubleTag = a.Double("DoubleTag", 0.0);
  m_DoubleValue = a.Double("DoubleValue", 0.0);
  m_DateValue = a.Int64("DateValue", 0);
  m_Valid = a.Bool("Valid", false);
  m_Modified = a.Bool("Modified", false);
  m_ExtractionConfident = a.Bool("ExtractionConfident", false);
  m_DoubleFormatted = a.Bool("DoubleFormatted", false);
  m_DateFormatted = a.Bool("DateFormatted", false);
  m_FormattingFailed = a.Bool("FormattingFailed", false);
  m_ForcedValid = a.Bool("ForcedValid", false);
  m_ForcedValidDescription = a.String("ForcedValidDescription");
  m_GCID = a.Int("GCID", 0);
}

void XDocTableCell::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  // The result can be ignored because there are no counts to compare, but the call is still
  // needed. Open elements are recorded by object address, and a record left behind could be
  // mistaken for that of a later object at the same address.
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

}  // namespace Vyx
