// Writing a document file (.xdc, docs/xdc-format.md): XDocument::Save and
// SaveToString. The document is checked before anything is written, so a
// document the reader would refuse is never saved.
#include <string>
#include <unordered_map>
#include <utility>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/xdoc_table.h"
#include "framework/xdocument.h"
#include "platform/vyx/base/xml_writer.h"
#include "platform/vyx/xdoc/xdc_format.h"
#include "platform/vyx/xdoc/xdc_reader.h"

namespace Vyx {

namespace {

// Whether XML 1.0 can carry the character unchanged.
bool IsXmlChar(wchar_t c) {
  // The cast makes the value unsigned, so where wchar_t is signed a negative character turns into
  // a huge number and fails every range. The ranges leave out U+0000, the other control characters
  // below 0x20 except tab, line feed and carriage return, the surrogates U+D800 to U+DFFF, and
  // U+FFFE and U+FFFF.
  const uint32_t u = static_cast<uint32_t>(c);
  return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
         (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
}

// Upper-case hexadecimal with at least four digits, for the U+ form in error texts. Digits come
// out lowest first and go in at the front: 0x1F gives "F", "1F", "01F" and then "001F". Larger
// values keep all their digits, so 0x1F600 gives "1F600".
std::wstring Hex(uint32_t value) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    // Once value reaches 0 the loop keeps going while the text is shorter than four digits, and
    // each extra turn puts a leading zero in front. The body runs before the test, so 0 gives
    // "0000" and not an empty text.
    value /= 16;
  } while (value != 0 || text.size() < 4);
  return text;
}

}  // namespace

// Friend of the model classes: reads their members as they stand.
class XdcWriter {
 public:
  // Keeps a reference and copies nothing: the document must outlive the writer and stay unchanged
  // until Write has returned.
  explicit XdcWriter(const XDocument& document) : m_Document(document) {}

  // Check has to run first, for the validation and because it fills m_WordIndex, without which
  // WriteWordRefs would refuse every word. The result is a reference to m_Out, so it is good only
  // as long as this writer. m_Out is not emptied here, so one writer serves one call.
  XmlWriter& Write() {
    Check();
    WriteDocument();
    return m_Out;
  }

 private:
  void Check();
  void WriteDocument();
  void WriteSource(const CDocument& source);
  void WriteRepresentation(const XDocRepresentation& representation);
  void WriteField(const XDocField& field);
  // Takes its name for error texts from m_Where, which the caller must set beforehand;
  // WriteSubField, WriteKeyword and WriteChars rely on it in the same way.
  void WriteAlternative(const XDocFieldAlternative& alternative);
  void WriteSubField(const XDocSubField& sub_field);
  void WriteKeyword(const XDocKeyword& keyword);
  // owner is the text an error starts with; the words themselves carry nothing that tells who
  // refers to them.
  void WriteWordRefs(const XDocResultWords& words, const std::wstring& owner);
  void WriteChars(const XDocChars& chars);
  // depth is 0 for a character of the list itself and grows by one with each level of
  // alternatives.
  void WriteChar(const XDocChar& item, int depth);
  void WriteTable(const XDocTable& table);

  // Every string attribute goes through here, so no text reaches m_Out without the character
  // check. A new string member must be written with Text and not with m_Out directly.
  void Text(const char* name, const std::wstring& value);
  void Int(const char* name, int64_t value) { m_Out.AddIntAttribute(name, value); }
  void Double(const char* name, double value) { m_Out.AddDoubleAttribute(name, value); }
  void Bool(const char* name, bool value) { m_Out.AddIntAttribute(name, value ? 1 : 0); }
  void Count(const char* name, size_t value) {
    m_Out.AddIntAttribute(name, static_cast<int64_t>(value));
  }

  const XDocument& m_Document;
  XmlWriter m_Out;
  // Position of each word as (representation, index in its word list), keyed by the word's
  // address. Check fills it, WriteWordRefs reads it.
  std::unordered_map<const XDocWord*, std::pair<int32_t, int32_t>> m_WordIndex;
  // Shared by all the Write methods: whoever starts an object sets it, and whoever goes on after a
  // nested object has to set it back.
  std::wstring m_Where;  // the object being written, for error texts
};

// Throws on the first character that XML cannot hold, which ends the whole save. Nothing is
// replaced or dropped, since the text read back would then differ from the one in the document.
void XdcWriter::Text(const char* name, const std::wstring& value) {
  for (const wchar_t c : value) {
    if (!IsXmlChar(c)) {
      throw XDocException(ErrorId::kXDocFormat,
                          m_Where + L": the text of " +
                              std::wstring(name, name + std::char_traits<char>::length(name)) +
                              L" holds the character U+" + Hex(static_cast<uint32_t>(c)) +
                              L", which a document file cannot carry");
    }
  }
  m_Out.AddAttribute(name, value);
}

// Runs over the whole document before the first element is started. The word positions are
// collected for all representations up front because a field may refer to a word of any of them.
// The selected alternative of a field, the characters of the texts and the nesting of character
// alternatives are checked later, while the elements are built in memory.
void XdcWriter::Check() {
  const XDocument& d = m_Document;
  // A document without a source document is valid; WriteDocument then leaves the element out.
  if (d.m_CDocument != nullptr) xdc::CheckSourceDocument(*d.m_CDocument);
  for (size_t r = 0; r < d.m_Representations.size(); ++r) {
    const XDocRepresentation& representation = *d.m_Representations[r];
    xdc::CheckRepresentation(representation, r);
    for (size_t w = 0; w < representation.m_Words.size(); ++w) {
      // emplace keeps the entry that is already there, so a word listed twice is known by its
      // first position.
      m_WordIndex.emplace(representation.m_Words[w],
                          std::make_pair(static_cast<int32_t>(r), static_cast<int32_t>(w)));
    }
  }
  // With no representations the default has to be 0; otherwise it has to name an existing one.
  // With two representations 0 and 1 pass, while 2 and -1 throw. The case for the empty list is
  // needed because 0 would fail the ordinary range test against a size of 0.
  if (d.m_Representations.empty() ? d.m_DefaultRepresentation != 0
                                  : d.m_DefaultRepresentation < 0 ||
                                        static_cast<size_t>(d.m_DefaultRepresentation) >=
                                            d.m_Representations.size()) {
    throw XDocException(ErrorId::kXDocFormat,
                        L"the default representation " +
                            std::to_wstring(d.m_DefaultRepresentation) + L" does not exist");
  }
}

// Attributes belong to the start tag, so all of them, the counts included, are added before the
// first child element is started. The same order holds in every Write method below; an attribute
// added after a child would have no open tag to go into.
void XdcWriter::WriteDocument() {
  const XDocument& d = m_Document;
  // Set before the first Text call, so that an error in one of the document's own texts does not
  // begin with an empty name.
  m_Where = L"the document";
  m_Out.StartElement(xdc::kDocument);
  Int("Version", xdc::kVersion);
  Text("WriterVersion", d.m_Version);
  Text("ExtractionClass", d.m_ExtractionClass);
  Text("OriginalClassBeforeReclassification", d.m_OriginalClassBeforeReclassification);
  Text("OriginalClassBeforeRedirection", d.m_OriginalClassBeforeRedirection);
  Text("Folder", d.m_Folder);
  Text("ErrorDescription", d.m_ErrorDescription);
  Int("DefaultRepresentation", d.m_DefaultRepresentation);
  Int("TimeOCR", d.m_TimeOCR);
  Int("TimeExtraction", d.m_TimeExtraction);
  Int("IndexInFolder", d.m_IndexInFolder);
  Text("AsyncErrMsg", d.m_AsyncErrMsg);
  Bool("Valid", d.m_Valid);
  Bool("Verified", d.m_Verified);
  Int("NextValidationInstance", d.m_NextValidationInstance);
  Bool("Reclassified", d.m_Reclassified);
  Bool("SaveCompressed", d.m_SaveCompressed);
  Bool("ValidateAllPerformed", d.m_ValidateAllPerformed);
  Bool("DocRevForceValid", d.m_DocRevForceValid);
  Text("DocRevForceValidReason", d.m_DocRevForceValidReason);
  Bool("IsUnconfidentClass", d.m_IsUnconfidentClass);
  // The counts are taken from the same lists the loops below run over, so they match the number of
  // children as long as nothing changes the document in between.
  Count(xdc::kRepresentationCount, d.m_Representations.size());
  Count(xdc::kFieldCount, d.m_Fields.size());
  Count(xdc::kLocatorCount, d.m_Locators.size());
  if (d.m_CDocument != nullptr) WriteSource(*d.m_CDocument);
  for (const XDocRepresentation* representation : d.m_Representations) {
    WriteRepresentation(*representation);
  }
  // WriteField picks the element name from the field's own m_IsLocator and not from the list it
  // came from. The flag therefore has to agree with the list for the field and locator counts
  // above to fit the elements.
  for (const XDocField* field : d.m_Fields) WriteField(*field);
  for (const XDocField* field : d.m_Locators) WriteField(*field);
  m_Out.EndElement();
}

// Files come before pages, and each page names its file by number in SourceFileIndex. The items
// are fetched by index through the source document's getters, and the loops stay below the counts
// written in the start tag.
void XdcWriter::WriteSource(const CDocument& source) {
  m_Out.StartElement(xdc::kSourceDocument);
  Count(xdc::kSourceFileCount, source.GetSourceFileCount());
  Count(xdc::kPageCount, source.GetPageCount());
  for (uint32_t i = 0; i < source.GetSourceFileCount(); ++i) {
    const CDocSourceFile& file = *source.GetSourceFile(static_cast<int32_t>(i));
    // Error texts number the items from 0, as the lists do. m_Where stays at the last page when
    // this method returns, which does no harm because WriteRepresentation and WriteField both set
    // it anew.
    m_Where = L"source file " + std::to_wstring(i);
    m_Out.StartElement(xdc::kSourceFile);
    Text("FileName", file.m_Filename);
    Text("FileType", file.m_FileType);
    Text("Text", file.m_Text);
    Text("RelativeFilePath", file.m_RelativeFilePath);
    Int("FileIndex", file.m_FileIndex);
    Int("PageCount", file.m_PageCount);
    m_Out.EndElement();
  }
  for (uint32_t i = 0; i < source.GetPageCount(); ++i) {
    const CDocPage& page = *source.GetPage(static_cast<int32_t>(i));
    m_Where = L"source page " + std::to_wstring(i);
    m_Out.StartElement(xdc::kSourcePage);
    Int("XRes", page.m_XRes);
    Int("YRes", page.m_YRes);
    Int("SourceFileIndex", page.m_SourceFileIndex);
    Int("IndexOfSourceFile", page.m_IndexOfSourceFile);
    Int("Width", page.m_Width);
    Int("Height", page.m_Height);
    Int("LongTag", page.m_LongTag);
    Int("Rotation", page.m_Rotation);
    Text("DBReferencePath", page.m_DBReferencePath);
    Text("PageClassificationResult", page.m_PageClassificationResult);
    Double("PageClassificationConfidence", page.m_PageClassificationConfidence);
    Bool("SplitDocument", page.m_SplitDocument);
    Bool("SuppressOCR", page.m_SuppressOCR);
    Bool("ExecuteOCR", page.m_ExecuteOCR);
    m_Out.EndElement();
  }
  m_Out.EndElement();
}

// Writes the parts in a fixed order of pages, words, text lines and images. Text lines come after
// the words because they hold no word data of their own, only word numbers.
void XdcWriter::WriteRepresentation(const XDocRepresentation& representation) {
  // The name goes into the error text before it is checked itself, so a bad character in the name
  // is reported under that very name.
  m_Where = L"representation \"" + representation.m_Name + L"\"";
  m_Out.StartElement(xdc::kRepresentation);
  Text("Name", representation.m_Name);
  Text("TextUnavailable", representation.m_TextUnavailable);
  Count(xdc::kPageCount, representation.m_Pages.size());
  Count(xdc::kWordCount, representation.m_Words.size());
  Count(xdc::kTextLineCount, representation.m_TextLines.size());
  Count(xdc::kImageCount, representation.m_Images.size());
  for (size_t i = 0; i < representation.m_Pages.size(); ++i) {
    const XDocPage& page = *representation.m_Pages[i];
    m_Where = L"page " + std::to_wstring(i);
    m_Out.StartElement(xdc::kPage);
    Text("SourceFileName", page.m_SourceFileName);
    Int("SourceFileIndex", page.m_SourceFileIndex);
    Int("XResolution", page.m_XResolution);
    Int("YResolution", page.m_YResolution);
    Int("Width", page.m_Width);
    Int("Height", page.m_Height);
    Int("LongTag", page.m_LongTag);
    Int("Rotation", page.m_Rotation);
    Bool("WordsModified", page.m_WordsModified);
    m_Out.EndElement();
  }
  for (size_t i = 0; i < representation.m_Words.size(); ++i) {
    const XDocWord& word = *representation.m_Words[i];
    m_Where = L"word " + std::to_wstring(i);
    m_Out.StartElement(xdc::kWord);
    // A word stores its place in the page, the line and the block as numbers, next to its
    // rectangle. The line's side of the relation is written again in the Words attribute of the
    // text line, so the two have to agree.
    Int("Page", word.GetPageIndex());
    Int("Line", word.GetTextLineIndex());
    Int("IndexInLine", word.GetIndexInTextLine());
    Int("Block", word.GetBlockIndex());
    Int("IndexInBlock", word.GetIndexInBlock());
    Int("Left", word.GetLeft());
    Int("Top", word.GetTop());
    Int("Width", word.GetWidth());
    Int("Height", word.GetHeight());
    Int("Flags", word.GetWordFlags());
    Int("Tag", word.GetTag());
    Int("LongTag", word.GetLongTag());
    Text("StringTag", word.GetStringTag());
    Bool("RightToLeft", word.GetRightToLeft());
    // Text takes a std::wstring, so a temporary one is built from what GetText returns. It lives
    // until the end of the statement, which is long enough for the attribute.
    Text("Text", std::wstring(word.GetText()));
    m_Out.EndElement();
  }
  for (size_t i = 0; i < representation.m_TextLines.size(); ++i) {
    const XDocTextLine& line = *representation.m_TextLines[i];
    m_Where = L"text line " + std::to_wstring(i);
    m_Out.StartElement(xdc::kTextLine);
    Int("Page", line.m_PageIndex);
    Int("Left", line.m_Left);
    Int("Top", line.m_Top);
    Int("Width", line.m_Width);
    Int("Height", line.m_Height);
    Int("LongTag", line.m_LongTag);
    Text("StringTag", line.m_StringTag);
    // The line's words as numbers with one space between them, in the order of the line: words 4,
    // 5 and 6 give "4 5 6". A line without words gives an empty attribute. The numbers come from
    // each word's GetIndexOnDocument and not from m_WordIndex as in WriteWordRefs, and no
    // representation is named, since a line refers to words of its own representation.
    std::wstring words;
    for (const XDocWord* word : line.m_Words) {
      // A number never gives an empty text, so an empty string here means the first word, and
      // there is no space at either end.
      if (!words.empty()) words += L' ';
      words += std::to_wstring(word->GetIndexOnDocument());
    }
    Text("Words", words);
    m_Out.EndElement();
  }
  for (size_t i = 0; i < representation.m_Images.size(); ++i) {
    const XDocImage& image = *representation.m_Images[i];
    m_Where = L"image entry " + std::to_wstring(i);
    m_Out.StartElement(xdc::kImage);
    Text("Name", image.GetName());
    Int("PageNr", image.GetPageNr());
    Int("OLeft", image.GetOLeft());
    Int("OTop", image.GetOTop());
    Int("OWidth", image.GetOWidth());
    Int("OHeight", image.GetOHeight());
    Int("RLeft", image.GetRLeft());
    Int("RTop", image.GetRTop());
    Int("RWidth", image.GetRWidth());
    Int("RHeight", image.GetRHeight());
    Int("P1X", image.GetP1X());
    Int("P1Y", image.GetP1Y());
    Int("P2X", image.GetP2X());
    Int("P2Y", image.GetP2Y());
    Int("P3X", image.GetP3X());
    Int("P3Y", image.GetP3Y());
    Int("P4X", image.GetP4X());
    Int("P4Y", image.GetP4Y());
    m_Out.EndElement();
  }
  m_Out.EndElement();
}

// Words belong to the representations, so fields, alternatives and sub-fields write only where a
// word is found. The third word of the second representation becomes Rep 1, Index 2. One element
// is written per entry, in list order and with duplicates kept, so the number of elements equals
// the count the caller has already written.
void XdcWriter::WriteWordRefs(const XDocResultWords& words, const std::wstring& owner) {
  for (const XDocWord* word : words) {
    // Looks for the address only. A copy of a word with the same text and place is not found, and
    // the word is not dereferenced here.
    const auto found = m_WordIndex.find(word);
    if (found == m_WordIndex.end()) {
      // Without a position the reference cannot be expressed in the file, so the save stops
      // instead of silently losing the word.
      throw XDocException(ErrorId::kXDocFormat,
                          owner + L" refers to a word that is in no representation of the "
                                  L"document");
    }
    m_Out.StartElement(xdc::kWordRef);
    Int("Rep", found->second.first);
    Int("Index", found->second.second);
    m_Out.EndElement();
  }
}

void XdcWriter::WriteField(const XDocField& field) {
  // Kept in a local because the nested writers change m_Where; every later name in this method is
  // built from this copy.
  const std::wstring where =
      std::wstring(field.m_IsLocator ? L"locator result \"" : L"field \"") + field.m_Name + L"\"";
  m_Where = where;
  // -1 stands for no selection, any other value has to be an index into m_Alternatives. With three
  // alternatives -1 to 2 pass, while -2 and 3 throw. With none, only -1 passes. XDocField keeps to
  // this range in DeleteAlternative and SortAlternatives.
  if (field.m_AlternativeIndex < -1 ||
      (field.m_AlternativeIndex >= 0 &&
       static_cast<size_t>(field.m_AlternativeIndex) >= field.m_Alternatives.size())) {
    throw XDocException(ErrorId::kXDocFormat,
                        where + L": the selected alternative " +
                            std::to_wstring(field.m_AlternativeIndex) + L" does not exist");
  }
  // Locator results and fields share one class and one set of attributes; only the element name
  // tells them apart.
  m_Out.StartElement(field.m_IsLocator ? xdc::kLocator : xdc::kField);
  Text("Name", field.m_Name);
  Text("Text", field.m_Text);
  Int("RepIndex", field.m_RepIndex);
  Int("AlternativeIndex", field.m_AlternativeIndex);
  Double("Confidence", field.m_Confidence);
  Double("DoubleValue", field.m_DoubleValue);
  Int("DateValue", field.m_DateValue);
  Int("Left", field.m_Left);
  Int("Top", field.m_Top);
  Int("Width", field.m_Width);
  Int("Height", field.m_Height);
  Int("PageNr", field.m_PageNr);
  Int("LongTag", field.m_LongTag);
  Text("StringTag", field.m_StringTag);
  Text("OriginalText", field.m_OriginalText);
  Text("ValidatedText", field.m_ValidatedText);
  Text("ErrorDescription", field.m_ErrorDescription);
  Text("LocatorType", field.m_LocatorType);
  Int("TabIndex", field.m_TabIndex);
  Int("FieldType", field.m_FieldType);
  Int("KeywordState", field.m_KeywordState);
  Bool("Valid", field.m_Valid);
  Bool("Verified", field.m_Verified);
  Bool("OriginalValid", field.m_OriginalValid);
  Bool("OriginalVerified", field.m_OriginalVerified);
  Bool("Modified", field.m_Modified);
  Bool("ExtractionConfident", field.m_ExtractionConfident);
  Bool("DoubleFormatted", field.m_DoubleFormatted);
  Bool("DateFormatted", field.m_DateFormatted);
  Bool("FormattingFailed", field.m_FormattingFailed);
  Bool("Preserve", field.m_Preserve);
  Bool("ForcedValid", field.m_ForcedValid);
  Text("ForcedValidDescription", field.m_ForcedValidDescription);
  Bool("ForceCapital", field.m_ForceCapital);
  Bool("UseForStatistics", field.m_UseForStatistics);
  Bool("ShowInCorrection", field.m_ShowInCorrection);
  Bool("ForcedInCorrection", field.m_ForcedInCorrection);
  Bool("NeedsTraining", field.m_NeedsTraining);
  Bool("SuppressTraining", field.m_SuppressTraining);
  // Children follow in the order word references, alternatives, sub-fields, keywords, table. The
  // table has no count because there is at most one, and its element is simply absent when the
  // field has none.
  Count(xdc::kAlternativeCount, field.m_Alternatives.size());
  Count(xdc::kSubFieldCount, field.m_SubFields.size());
  Count(xdc::kKeywordCount, field.m_Keywords.size());
  Count(xdc::kWordCount, field.m_Words.size());
  WriteWordRefs(field.m_Words, where);
  for (size_t i = 0; i < field.m_Alternatives.size(); ++i) {
    // Has to be set before the call: WriteAlternative copies m_Where on entry and builds the names
    // of its own parts from it, such as field "Total", alternative 1, sub-field 0.
    m_Where = where + L", alternative " + std::to_wstring(i);
    WriteAlternative(*field.m_Alternatives[i]);
  }
  for (size_t i = 0; i < field.m_SubFields.size(); ++i) {
    m_Where = where + L", sub-field " + std::to_wstring(i);
    WriteSubField(*field.m_SubFields[i]);
  }
  // Goes back to the field's name. Otherwise a bad character in a keyword or in the table would be
  // reported under the last sub-field.
  m_Where = where;
  for (const XDocKeyword* keyword : field.m_Keywords) WriteKeyword(*keyword);
  // Comes last because WriteTable leaves m_Where at its last row.
  if (field.m_Table != nullptr) WriteTable(*field.m_Table);
  m_Out.EndElement();
}

void XdcWriter::WriteAlternative(const XDocFieldAlternative& alternative) {
  // A copy, as in WriteField: the sub-field loop below overwrites m_Where, and its names must
  // start from the alternative's name each time.
  const std::wstring where = m_Where;
  m_Out.StartElement(xdc::kAlternative);
  Int("RepIndex", alternative.m_RepIndex);
  Double("Confidence", alternative.m_Confidence);
  Double("DoubleTag", alternative.m_DoubleTag);
  Int("Left", alternative.m_Left);
  Int("Top", alternative.m_Top);
  Int("Width", alternative.m_Width);
  Int("Height", alternative.m_Height);
  Int("PageNr", alternative.m_PageNr);
  Int("LongTag", alternative.m_LongTag);
  Text("StringTag", alternative.m_StringTag);
  Text("ErrorMessage", alternative.m_ErrorMessage);
  // Alternatives hold their text in a type of their own, seen through view(); the temporary
  // std::wstring gives Text the type it takes.
  Text("Text", std::wstring(alternative.m_Text.view()));
  Int("KeywordState", alternative.m_KeywordState);
  Text("WinningKBName", alternative.m_WinningKBName);
  Text("TrainingDocFilename", alternative.m_TrainingDocFilename);
  Int("KBDocIndex", alternative.m_KBDocIndex);
  Int("Source", alternative.m_Source);
  Bool("ConfidenceIsSet", alternative.m_ConfidenceIsSet);
  Count(xdc::kSubFieldCount, alternative.m_SubFields.size());
  Count(xdc::kKeywordCount, alternative.m_Keywords.size());
  Count(xdc::kWordCount, alternative.m_Words.size());
  WriteWordRefs(alternative.m_Words, where);
  for (size_t i = 0; i < alternative.m_SubFields.size(); ++i) {
    m_Where = where + L", sub-field " + std::to_wstring(i);
    WriteSubField(*alternative.m_SubFields[i]);
  }
  // Keywords and characters take their error name from m_Where, so it has to be the alternative
  // again and not its last sub-field.
  m_Where = where;
  for (const XDocKeyword* keyword : alternative.m_Keywords) WriteKeyword(*keyword);
  // Reads the member and not GetChars, which creates an empty character list when there is none.
  // An alternative without characters gets no element, and saving does not change it.
  if (alternative.m_Chars != nullptr) WriteChars(*alternative.m_Chars);
  m_Out.EndElement();
}

// Serves the sub-fields of fields and of alternatives alike; m_Where tells which one it is.
// Nothing called from here changes m_Where, so the name set by the caller holds to the end without
// a local copy.
void XdcWriter::WriteSubField(const XDocSubField& sub_field) {
  m_Out.StartElement(xdc::kSubField);
  Int("RepIndex", sub_field.m_RepIndex);
  Double("Confidence", sub_field.m_Confidence);
  Int("Left", sub_field.m_Left);
  Int("Top", sub_field.m_Top);
  Int("Width", sub_field.m_Width);
  Int("Height", sub_field.m_Height);
  Int("PageNr", sub_field.m_PageNr);
  Int("LongTag", sub_field.m_LongTag);
  Text("StringTag", sub_field.m_StringTag);
  Text("Name", sub_field.m_Name);
  Text("Text", sub_field.m_Text);
  Int("Index", sub_field.m_Index);
  Int("TabIndex", sub_field.m_TabIndex);
  Int("KeywordState", sub_field.m_KeywordState);
  Bool("ExtractionConfident", sub_field.m_ExtractionConfident);
  Bool("NeedsTraining", sub_field.m_NeedsTraining);
  Bool("SuppressTraining", sub_field.m_SuppressTraining);
  Bool("IsPlaceholder", sub_field.m_IsPlaceholder);
  Count(xdc::kKeywordCount, sub_field.m_Keywords.size());
  Count(xdc::kWordCount, sub_field.m_Words.size());
  WriteWordRefs(sub_field.m_Words, m_Where);
  for (const XDocKeyword* keyword : sub_field.m_Keywords) WriteKeyword(*keyword);
  if (sub_field.m_Chars != nullptr) WriteChars(*sub_field.m_Chars);
  m_Out.EndElement();
}

// Keywords are leaves and get no name of their own: an error in the text is reported under the
// field, alternative or sub-field that holds them.
void XdcWriter::WriteKeyword(const XDocKeyword& keyword) {
  m_Out.StartElement(xdc::kKeyword);
  Int("WordID", keyword.GetWordID());
  Double("Confidence", keyword.GetConfidence());
  Text("Text", keyword.GetText());
  Int("Left", keyword.GetLeft());
  Int("Top", keyword.GetTop());
  Int("Width", keyword.GetWidth());
  Int("Height", keyword.GetHeight());
  Int("PageNr", keyword.GetPageNr());
  Int("ID1", keyword.GetID1());
  Int("ID2", keyword.GetID2());
  m_Out.EndElement();
}

// An existing but empty character list is written as an element with a count of 0, which keeps it
// apart from a missing list.
void XdcWriter::WriteChars(const XDocChars& chars) {
  m_Out.StartElement(xdc::kChars);
  Count(xdc::kCharCount, chars.GetCount());
  for (uint32_t i = 0; i < chars.GetCount(); ++i) {
    WriteChar(*chars.GetItem(static_cast<int32_t>(i)), 0);
  }
  m_Out.EndElement();
}

// Calls itself for the alternatives of a character, which are characters too and may have
// alternatives of their own. The limit also ends the recursion if a chain of alternatives should
// lead back to itself.
void XdcWriter::WriteChar(const XDocChar& item, int depth) {
  // Alternatives nest one element each; the reader refuses files nested
  // deeper than the parser's limit, so such a chain is not written.
  if (depth > xdc::kMaxCharDepth) {
    // A depth equal to the limit is still written. As the list's own characters have depth 0, a
    // chain may hold kMaxCharDepth + 1 character elements, one inside the other, before this
    // throws.
    throw XDocException(ErrorId::kXDocFormat,
                        m_Where + L": character alternatives nest deeper than " +
                            std::to_wstring(xdc::kMaxCharDepth) + L" levels");
  }
  m_Out.StartElement(xdc::kChar);
  Int("Left", item.GetLeft());
  Int("Top", item.GetTop());
  Int("Width", item.GetWidth());
  Int("Height", item.GetHeight());
  Double("Conf", item.GetConf());
  Bool("Rejected", item.GetIsRejected());
  Text("Text", item.GetText());
  for (int32_t i = 0; i < item.GetAlternativeCount(); ++i) {
    // Alternatives of one character all get the same depth. Only going down a level counts, not
    // how many there are side by side.
    WriteChar(*item.GetAlternative(i), depth + 1);
  }
  m_Out.EndElement();
}

// Called by WriteField with m_Where at the field's name, which is extended to forms such as field
// "Items", table, row 2. Rows and cells are written in list order.
void XdcWriter::WriteTable(const XDocTable& table) {
  const std::wstring where = m_Where + L", table";
  m_Where = where;
  m_Out.StartElement(xdc::kTable);
  Int("StartPage", table.m_StartPage);
  Int("EndPage", table.m_EndPage);
  Int("Tag", table.m_Tag);
  Bool("Valid", table.m_Valid);
  Text("ErrorDescription", table.m_ErrorDescription);
  Text("DebugInfo", table.m_DebugInfo);
  Text("ExtractionInfo", table.m_ExtractionInfo);
  Count(xdc::kRowCount, table.m_Rows.size());
  for (size_t r = 0; r < table.m_Rows.size(); ++r) {
    const XDocTableRow& row = *table.m_Rows[r];
    // Built from the local copy, so the row numbers replace each other and do not pile up.
    m_Where = where + L", row " + std::to_wstring(r);
    m_Out.StartElement(xdc::kRow);
    Int("TextLineIndexStart", row.m_TextLineIndexStart);
    Int("TextLineIndexEnd", row.m_TextLineIndexEnd);
    Int("StartPage", row.m_StartPage);
    Int("EndPage", row.m_EndPage);
    Bool("Valid", row.m_Valid);
    Text("ErrorDescription", row.m_ErrorDescription);
    Int("Tag", row.m_Tag);
    // Counted for each row on its own, so rows may differ in their number of cells.
    Count(xdc::kCellCount, row.m_Cells.size());
    // The cells do not change m_Where: an error in a cell names the table and the row, along with
    // the attribute.
    for (const XDocTableCell* cell : row.m_Cells) {
      m_Out.StartElement(xdc::kCell);
      Int("Left", cell->m_Left);
      Int("Top", cell->m_Top);
      Int("Width", cell->m_Width);
      Int("Height", cell->m_Height);
      Int("PageNr", cell->m_PageNr);
      Int("TextLineIndexStart", cell->m_TextLineIndexStart);
      Int("TextLineIndexEnd", cell->m_TextLineIndexEnd);
      Text("Text", cell->m_Text);
      Text("ErrorDescription", cell->m_ErrorDescription);
      Int("LongTag", cell->m_LongTag);
      Double("DoubleTag", cell->m_DoubleTag);
      Double("DoubleValue", cell->m_DoubleValue);
      Int("DateValue", cell->m_DateValue);
      Bool("Valid", cell->m_Valid);
      Bool("Modified", cell->m_Modified);
      Bool("ExtractionConfident", cell->m_ExtractionConfident);
      Bool("DoubleFormatted", cell->m_DoubleFormatted);
      Bool("DateFormatted", cell->m_DateFormatted);
      Bool("FormattingFailed", cell->m_FormattingFailed);
      Bool("ForcedValid", cell->m_ForcedValid);
      Text("ForcedValidDescription", cell->m_ForcedValidDescription);
      Int("GCID", cell->m_GCID);
      m_Out.EndElement();
    }
    m_Out.EndElement();
  }
  m_Out.EndElement();
}

// ---- XDocument ------------------------------------------------------------

std::string XDocument::SaveToString() const {
  // Check errors and bad characters leave as XDocException without a file name, as there is no
  // file; Save adds one. The writer and the output it owns are gone after the return, while the
  // returned string belongs to the caller.
  XdcWriter writer(*this);
  return writer.Write().GetOutput();
}

// Not const like SaveToString, because a successful save changes the document's file name.
void XDocument::Save(const std::wstring& path) {
  XdcWriter writer(*this);
  try {
    // Write has built the complete output in memory before WriteFile is called, so a document that
    // fails a check or holds a bad character never touches the file at path.
    writer.Write().WriteFile(path);
  } catch (const XDocException& e) {
    // Keeps the error id, so callers can still tell a format error from others, and only puts the
    // path in front of the description.
    throw XDocException(e.GetErrorId(), L"Document file \"" + path + L"\": " + e.GetDescription());
  } catch (const XmlException& e) {
    // The XML layer's own exception does not leave this method. Callers of Save get a single
    // exception type, with the id for file errors.
    throw XDocException(ErrorId::kXDocFile,
                        L"Document file \"" + path + L"\": cannot be written: " +
                            e.GetDescription());
  }
  // Reached only after the file was written; when saving fails the document keeps the file name it
  // had.
  m_Filename = path;
}

}  // namespace Vyx
