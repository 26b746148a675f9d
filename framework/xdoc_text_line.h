// `XDocTextLine`: one line of text of a representation, the words on it in
// reading order, its rectangle and its place on the page and in the
// document. The format locator builds its line texts from these and tags the
// lines it matched. Lines belong to their representation
// (`XDocRepresentation::AddTextLine`), which destroys them; the words are
// borrowed from the same representation. Out-of-line members live in
// VyxXDoc20_8 (platform/vyx/xdoc/xdoc_text_line.cc); tested in
// tests/framework/xdoc_text_line_test.cc.
#ifndef FRAMEWORK_XDOC_TEXT_LINE_H_
#define FRAMEWORK_XDOC_TEXT_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "framework/small_list.h"
#include "framework/xdoc_rect.h"
#include "framework/xdoc_words.h"
#include "framework/xml.h"

namespace Vyx {

class XDocRepresentation;

// A copy takes the word list (the same words), the numbers, the tag and a
// copy of the extra list of its own, so source and copy each delete only
// their own list.
class XDocTextLine : public XmlSaxCallback {
 public:
  XDocTextLine(const XDocTextLine& other)
      : XmlSaxCallback(other),
        m_Words(other.m_Words),
        m_Left(other.m_Left),
        m_Top(other.m_Top),
        m_Width(other.m_Width),
        m_Height(other.m_Height),
        m_IndexOnDocument(other.m_IndexOnDocument),
        m_IndexOnPage(other.m_IndexOnPage),
        m_PageIndex(other.m_PageIndex),
        m_LongTag(other.m_LongTag),
        m_StringTag(other.m_StringTag),
        m_Value1(other.m_Value1),
        m_Value2(other.m_Value2),
        m_ExtraList(other.m_ExtraList != nullptr ? new std::vector<int32_t>(*other.m_ExtraList)
                                                 : nullptr),
        m_Value3(other.m_Value3) {}

  XDocTextLine& operator=(const XDocTextLine& other) {
    if (this == &other) return *this;
    std::vector<int32_t>* extra =
        other.m_ExtraList != nullptr ? new std::vector<int32_t>(*other.m_ExtraList) : nullptr;
    m_Words = other.m_Words;
    m_Left = other.m_Left;
    m_Top = other.m_Top;
    m_Width = other.m_Width;
    m_Height = other.m_Height;
    m_IndexOnDocument = other.m_IndexOnDocument;
    m_IndexOnPage = other.m_IndexOnPage;
    m_PageIndex = other.m_PageIndex;
    m_LongTag = other.m_LongTag;
    m_StringTag = other.m_StringTag;
    m_Value1 = other.m_Value1;
    m_Value2 = other.m_Value2;
    delete m_ExtraList;
    m_ExtraList = extra;
    m_Value3 = other.m_Value3;
    return *this;
  }

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  uint32_t GetWordCount() const { return static_cast<uint32_t>(m_Words.size()); }
  // The word at position `index` of the line (borrowed); an index outside
  // the line throws OutOfBoundsException 8.
  XDocWord* GetWord(unsigned index) const {
    if (index >= m_Words.size()) ThrowWordIndex(index);
    return m_Words[index];
  }
  // Appends `word` to the line: its TextLineIndex becomes the line's
  // IndexOnDocument and its IndexInTextLine its position. A word that is
  // already on a line throws XDocException and changes nothing.
  void AddWord(XDocWord* word);
  // Drops the words (the words keep their indexes) and the extra list.
  void Clear();

  int32_t GetLeft() const { return m_Left; }
  void SetLeft(int32_t value) { m_Left = value; }
  int32_t GetTop() const { return m_Top; }
  void SetTop(int32_t value) { m_Top = value; }
  int32_t GetWidth() const { return m_Width; }
  void SetWidth(int32_t value) { m_Width = value; }
  int32_t GetHeight() const { return m_Height; }
  void SetHeight(int32_t value) { m_Height = value; }
  int32_t GetIndexOnDocument() const { return m_IndexOnDocument; }
  void SetIndexOnDocument(int32_t value) { m_IndexOnDocument = value; }
  int32_t GetIndexOnPage() const { return m_IndexOnPage; }
  void SetIndexOnPage(int32_t value) { m_IndexOnPage = value; }
  int32_t GetPageIndex() const { return m_PageIndex; }
  void SetPageIndex(int32_t value) { m_PageIndex = value; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  std::wstring GetStringTag() const { return m_StringTag; }

  int32_t GetRight() const { return m_Left + m_Width; }
  int32_t GetBottom() const { return m_Top + m_Height; }
  void FillRECT(XDocRECT* rect) const {
    rect->left = m_Left;
    rect->top = m_Top;
    rect->right = GetRight();
    rect->bottom = GetBottom();
  }
  // The common part of the line's rectangle and `other` in `destination`;
  // false (and a zero `destination`) when they do not overlap.
  bool IntersectRect(XDocRECT* destination, XDocRECT* other) const {
    XDocRECT own;
    FillRECT(&own);
    return Vyx::IntersectRect(destination, &own, other);
  }

 protected:
  XDocTextLine() = default;
  // Calls Clear(); the extra list goes with it.
  virtual ~XDocTextLine();

 private:
  friend class XDocRepresentation;
  friend class XdcWriter;

  // The words in the object up to this many: most lines of an invoice are a
  // table row of about eight words (the benchmark's pages average 6.8 words
  // a line, and 2,749 of their 3,000 lines have at most eight), so a line
  // and its word list lie together in the representation's block, beside
  // the words; a longer line keeps its list in one heap block.
  static constexpr uint32_t kInlineWords = 8;

  // Throws OutOfBoundsException 8 for GetWord (out of line: the throw is
  // no part of the reading).
  [[noreturn]] void ThrowWordIndex(unsigned index) const;

  SmallList<XDocWord*, kInlineWords> m_Words;
  int32_t m_Left = -1;
  int32_t m_Top = -1;
  int32_t m_Width = -1;
  int32_t m_Height = -1;
  int32_t m_IndexOnDocument = -1;
  int32_t m_IndexOnPage = -1;
  int32_t m_PageIndex = -1;
  int32_t m_LongTag = 0;
  std::wstring m_StringTag;
  int32_t m_Value1 = 0;
  int32_t m_Value2 = 0;
  // Owned, or null; nothing in this library fills it.
  std::vector<int32_t>* m_ExtraList = nullptr;
  int32_t m_Value3 = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_XDOC_TEXT_LINE_H_
