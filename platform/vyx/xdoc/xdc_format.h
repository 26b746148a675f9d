// Internal to VyxXDoc20_8: the element and attribute names of the document
// file (.xdc) and its version, shared by the reader (xdc_reader*.cc) and the
// writer (xdc_writer.cc). The layout is described in docs/xdc-format.md;
// keep both in step.
#ifndef PLATFORM_VYX_XDOC_XDC_FORMAT_H_
#define PLATFORM_VYX_XDOC_XDC_FORMAT_H_

#include <cstdint>

namespace Vyx::xdc {

// The format version this library writes; it reads 1 to this.
inline constexpr int32_t kVersion = 1;

// How deep character alternatives may nest in a written file: well inside
// the parser's element depth limit (XmlSaxParser::kMaxDepth).
inline constexpr int kMaxCharDepth = 512;

// Elements.
inline constexpr char kDocument[] = "XDocument";
inline constexpr char kSourceDocument[] = "SourceDocument";
inline constexpr char kSourceFile[] = "SourceFile";
inline constexpr char kSourcePage[] = "SourcePage";
inline constexpr char kRepresentation[] = "Representation";
inline constexpr char kPage[] = "Page";
inline constexpr char kWord[] = "Word";
inline constexpr char kTextLine[] = "TextLine";
inline constexpr char kImage[] = "Image";
inline constexpr char kField[] = "Field";
inline constexpr char kLocator[] = "Locator";
inline constexpr char kAlternative[] = "Alternative";
inline constexpr char kSubField[] = "SubField";
inline constexpr char kKeyword[] = "Keyword";
inline constexpr char kWordRef[] = "WordRef";
inline constexpr char kChars[] = "Chars";
inline constexpr char kChar[] = "Char";
inline constexpr char kTable[] = "Table";
inline constexpr char kRow[] = "Row";
inline constexpr char kCell[] = "Cell";

// Count attributes of the container elements.
inline constexpr char kRepresentationCount[] = "RepresentationCount";
inline constexpr char kFieldCount[] = "FieldCount";
inline constexpr char kLocatorCount[] = "LocatorCount";
inline constexpr char kSourceFileCount[] = "SourceFileCount";
inline constexpr char kPageCount[] = "PageCount";
inline constexpr char kWordCount[] = "WordCount";
inline constexpr char kTextLineCount[] = "TextLineCount";
inline constexpr char kImageCount[] = "ImageCount";
inline constexpr char kAlternativeCount[] = "AlternativeCount";
inline constexpr char kSubFieldCount[] = "SubFieldCount";
inline constexpr char kKeywordCount[] = "KeywordCount";
inline constexpr char kCharCount[] = "CharCount";
inline constexpr char kRowCount[] = "RowCount";
inline constexpr char kCellCount[] = "CellCount";

}  // namespace Vyx::xdc

#endif  // PLATFORM_VYX_XDOC_XDC_FORMAT_H_
