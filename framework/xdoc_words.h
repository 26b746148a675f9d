// The recognised text of a document: words (`XDocWord`) with their place on
// the page and in the reading structure, characters (`XDocChar`) and their
// lists (`XDocChars`), and keyword records (`XDocKeyword`). Used by the
// representations, fields and every method that reads words. Out-of-line
// members live in VyxXDoc20_8 (platform/vyx/xdoc/xdoc_words.cc); tested in
// tests/framework/xdoc_words_test.cc and tests/platform/vyx/xdoc.
#ifndef FRAMEWORK_XDOC_WORDS_H_
#define FRAMEWORK_XDOC_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/collection.h"
#include "framework/inline_text.h"
#include "framework/xdoc_rect.h"
#include "framework/xml.h"

namespace Vyx {

class XDocRepresentation;
class XDocTextLine;

// Bit flags of a word, as the recognition reported them; 0 is no flag.
using XDocWordFlags = int32_t;

// One recognised word. A word belongs to the representation that made it
// (`XDocRepresentation::AddWord`), which destroys it; fields, alternatives,
// sub-fields and text lines only borrow it. Its indexes say where it stands:
// `IndexOnDocument` in the representation's word list, `TextLineIndex` and
// `IndexInTextLine` in the representation's text lines (set by
// `XDocTextLine::AddWord`), `PageIndex` and `IndexOnPage` on its page.
//
// The text lies in the word itself up to `kInlineTextChars` characters and
// in one heap block of the word's beyond that, so the searches that read the
// words in order find most texts beside the rest of the word. Copies take
// every value and a text of their own (a word owns nothing else).
class XDocWord : public XmlSaxCallback {
 public:
  // 13 characters keep 99.7 % of the words of the locator benchmark's
  // invoice pages in the word (amounts, dates, names, article numbers; 12
  // would keep 99.0 %), and only IBANs and long compounds go to the heap.
  // The word is then 160 bytes: 12 characters leave it there, 14 take it to
  // 168.
  static constexpr uint32_t kInlineTextChars = 13;

  XDocWord(const XDocWord&) = default;
  XDocWord& operator=(const XDocWord&) = default;

  // Resets every member to the defaults of a new word.
  void Clear();

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  int32_t GetLeft() const { return m_Left; }
  void SetLeft(int32_t value) { m_Left = value; }
  int32_t GetTop() const { return m_Top; }
  void SetTop(int32_t value) { m_Top = value; }
  int32_t GetWidth() const { return m_Width; }
  void SetWidth(int32_t value) { m_Width = value; }
  int32_t GetHeight() const { return m_Height; }
  void SetHeight(int32_t value) { m_Height = value; }
  int32_t GetPageIndex() const { return m_PageIndex; }
  void SetPageIndex(int32_t value) { m_PageIndex = value; }
  int32_t GetTextLineIndex() const { return m_TextLineIndex; }
  int32_t GetBlockIndex() const { return m_BlockIndex; }
  int32_t GetIndexInBlock() const { return m_IndexInBlock; }
  void SetIndexInBlock(int32_t value) { m_IndexInBlock = value; }
  int32_t GetIndexInTextLine() const { return m_IndexInTextLine; }
  void SetIndexInTextLine(int32_t value) { m_IndexInTextLine = value; }
  int32_t GetIndexOnDocument() const { return m_IndexOnDocument; }
  void SetIndexOnDocument(int32_t value) { m_IndexOnDocument = value; }
  int32_t GetIndexOnPage() const { return m_IndexOnPage; }
  void SetIndexOnPage(int32_t value) { m_IndexOnPage = value; }
  XDocWordFlags GetWordFlags() const { return m_WordFlags; }
  void SetWordFlags(XDocWordFlags value) { m_WordFlags = value; }
  uint32_t GetTag() const { return m_Tag; }
  void SetTag(uint32_t value) { m_Tag = value; }
  // Valid while the word lives and its text is not set again.
  std::wstring_view GetText() const { return m_Text.view(); }
  // `text` may be a view of the word's own text. A text of more than
  // 2^32 - 1 characters throws std::length_error.
  void SetText(std::wstring_view text) { m_Text.assign(text); }
  const std::wstring& GetStringTag() const { return m_StringTag; }
  void SetStringTag(const std::wstring& tag) { m_StringTag = tag; }
  int32_t GetLongTag() const { return m_LongTag; }
  void SetLongTag(int32_t value) { m_LongTag = value; }
  bool GetRightToLeft() const { return m_RightToLeft; }
  void SetRightToLeft(bool value) { m_RightToLeft = value; }

  int32_t GetRight() const { return m_Left + m_Width; }
  int32_t GetBottom() const { return m_Top + m_Height; }
  void FillRECT(XDocRECT* rect) const {
    rect->left = m_Left;
    rect->top = m_Top;
    rect->right = m_Left + m_Width;
    rect->bottom = m_Top + m_Height;
  }
  // The common part of the word's rectangle and `other` in `result`; false
  // (and a zero `result`) when they do not overlap.
  bool IntersectRect(XDocRECT* result, XDocRECT* other) const {
    XDocRECT own;
    FillRECT(&own);
    return Vyx::IntersectRect(result, &own, other);
  }

 protected:
  XDocWord() = default;
  // Calls Clear() before the strings go.
  virtual ~XDocWord();

 private:
  friend class XDocRepresentation;
  friend class XDocTextLine;

  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_PageIndex = -1;
  int32_t m_TextLineIndex = -1;
  int32_t m_BlockIndex = -1;
  int32_t m_IndexInBlock = -1;
  int32_t m_IndexInTextLine = -1;
  int32_t m_IndexOnDocument = -1;
  int32_t m_IndexOnPage = -1;
  XDocWordFlags m_WordFlags = 0;
  uint32_t m_Tag = 0;
  int32_t m_LongTag = 0;
  int32_t m_Reserved = 0;  // kept for the file layout; not read here
  InlineText<kInlineTextChars> m_Text;
  bool m_RightToLeft = false;
  std::wstring m_StringTag;
};

// Told when the text of a character changes.
class XDocCharCallback {
 public:
  virtual void OnXDocCharTextChanged() = 0;

 protected:
  XDocCharCallback() = default;
  XDocCharCallback(const XDocCharCallback&) = default;
  XDocCharCallback& operator=(const XDocCharCallback&) = default;
  ~XDocCharCallback() = default;
};

// Told when the text of a character list changes.
class XDocCharsCallback {
 public:
  virtual void OnXDocCharsTextChanged() = 0;

 protected:
  XDocCharsCallback() = default;
  XDocCharsCallback(const XDocCharsCallback&) = default;
  XDocCharsCallback& operator=(const XDocCharsCallback&) = default;
  ~XDocCharsCallback() = default;
};

// One recognised character with its rectangle, confidence and the other
// readings the recognition offered (alternatives, themselves characters).
// Reference counted: `Create` hands out one reference, the last `Release`
// destroys it. The character holds one reference on each alternative.
//
// A copy takes the values and lists the same alternatives with a reference
// of its own on each; it starts without holders and without callback.
class XDocChar : public XmlSaxCallback {
 public:
  static XDocChar* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocChar(const XDocChar& other);
  XDocChar& operator=(const XDocChar& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  // Not owned; told by SetText.
  void SetCallback(XDocCharCallback* callback) { m_Callback = callback; }

  int32_t GetLeft() const { return m_Left; }
  int32_t GetTop() const { return m_Top; }
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  const std::wstring& GetText() const { return m_Text; }
  double GetConf() const { return m_Conf; }
  bool GetIsRejected() const { return m_IsRejected; }
  int32_t GetAlternativeCount() const { return static_cast<int32_t>(m_Alternatives.size()); }

  // Stores the text and, when it changed, tells the callback.
  void SetText(const std::wstring& text);
  void SetRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetConf(double conf);
  void SetIsRejected(bool rejected);
  // The character takes a reference of its own on `alternative`. A
  // character that is this one or has it among its own alternatives (at any
  // depth) throws XDocException: the cycle would never be released.
  void AddAlternative(XDocChar* alternative);
  // Borrowed; an index outside the list throws OutOfBoundsException 8.
  XDocChar* GetAlternative(int32_t index) const;

 protected:
  XDocChar() = default;
  virtual ~XDocChar();

 private:
  friend class XDocChars;
  static bool Reaches(const XDocChar* start, const XDocChar* target);
  void ReleaseAlternatives();

  XDocCharCallback* m_Callback = nullptr;
  int32_t m_RefCount = 0;
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  std::wstring m_Text;
  double m_Conf = 0.0;
  bool m_IsRejected = false;
  int32_t m_Reserved = 0;
  std::vector<XDocChar*> m_Alternatives;
};

// The ordered characters of an alternative or sub-field. The list caches its
// joined text, bounding rectangle and confidences while its validity flag is
// set; every change made through this class clears the flag, so a change made
// through the `Collection` base must be followed by `Invalidate()`. A
// character whose text changes tells the list, which tells its own callback.
class XDocChars : public Collection<XDocChar>, public XmlSaxCallback, public XDocCharCallback {
 public:
  // A new empty list holding one reference for the caller.
  static XDocChars* Create();
  // A new list (one reference for the caller) with a copy of every
  // character, so the clone and the original can change independently.
  XDocChars* Clone() const;

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;
  void OnXDocCharTextChanged() override;

  // Not owned; told when the text of a character of the list changes.
  void SetCallback(XDocCharsCallback* callback) { m_Callback = callback; }
  void Invalidate() { m_Valid = false; }

  // The list operations of the base, each also clearing the cache and
  // making the list the callback of the characters it takes.
  void AppendItem(XDocChar* item);
  void InsertItem(int32_t index, XDocChar* item);
  void RemoveItem(int32_t index);
  void Clear();

  // Cached values: the characters' texts joined, the rectangle around the
  // characters that have a surface (all 0 when none has), the mean and the
  // smallest confidence (0.0 for an empty list) and the number of rejected
  // characters.
  std::wstring GetText();
  int32_t GetLeft();
  int32_t GetTop();
  int32_t GetWidth();
  int32_t GetHeight();
  double GetConf();
  double GetMinConf();
  int32_t GetRejectedCount();

 protected:
  XDocChars() = default;
  ~XDocChars() override;

 private:
  void Update();

  XDocCharsCallback* m_Callback = nullptr;
  bool m_Valid = false;
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_RejectedCount = 0;
  int32_t m_Reserved = 0;
  std::wstring m_Text;
  double m_Conf = 0.0;
  double m_MinConf = 0.0;
  bool m_Reserved2 = false;
};

// Where a search term was found: the word, the text, the rectangle and
// page, and two ids the finder chooses (the format locator stores its
// keyword and record numbers). Reference counted: `Create` hands out one
// reference, the last `Release` destroys it. A copy takes every value and
// starts without holders.
class XDocKeyword : public XmlSaxCallback {
 public:
  static XDocKeyword* Create();
  int32_t AddRefCount();
  int32_t Release();

  XDocKeyword(const XDocKeyword& other);
  XDocKeyword& operator=(const XDocKeyword& other);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

  int32_t GetWordID() const { return m_WordID; }
  void SetWordID(int32_t value) { m_WordID = value; }
  double GetConfidence() const { return m_Confidence; }
  void SetConfidence(double value) { m_Confidence = value; }
  std::wstring GetText() const { return m_Text; }
  void SetText(std::wstring text) { m_Text = std::move(text); }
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
  int32_t GetID1() const { return m_ID1; }
  void SetID1(int32_t value) { m_ID1 = value; }
  int32_t GetID2() const { return m_ID2; }
  void SetID2(int32_t value) { m_ID2 = value; }

 protected:
  XDocKeyword() = default;
  virtual ~XDocKeyword();

 private:
  int32_t m_WordID = -1;
  double m_Confidence = 0.0;
  std::wstring m_Text;
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_PageNr = -1;
  int32_t m_ID1 = 0;
  int32_t m_ID2 = 0;
  int32_t m_RefCount = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_XDOC_WORDS_H_
