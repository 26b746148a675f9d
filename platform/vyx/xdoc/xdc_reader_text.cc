// Loading a document file, second stage: the SAX callbacks of the
// representations and what they hold (pages, words, text lines, image
// entries), of character lists and characters, and of keyword records. The
// load context and attribute parsing are in xdc_reader.cc.
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "platform/vyx/xdoc/xdc_format.h"
#include "platform/vyx/xdoc/xdc_reader.h"

namespace Vyx {

using xdc::Attributes;
using xdc::IsElement;
using xdc::LoadContext;

namespace {

// The page index a <Word> or <TextLine> names: -1 or an existing page.
int32_t ReadPageIndex(const Attributes& a, uint32_t pages) {
  // Pages are counted as read so far, so a <Page> must come before the words and lines that name
  // it. With two pages, -1, 0 and 1 pass and 2 throws. The sign is tested before the cast so that
  // -1, meaning no page, is not turned into a huge index.
  const int32_t page = a.Int("Page", -1);
  if (page < -1 || (page >= 0 && static_cast<uint32_t>(page) >= pages)) {
    a.Fail("Page", L"page " + std::to_wstring(page) + L" does not exist");
  }
  return page;
}

}  // namespace

// ---- XDocRepresentation ---------------------------------------------------

void XDocRepresentation::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                        const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  const Attributes a(parser, name, attributes);
  if (context.BeginOwn(this, parser)) {
    m_Name = a.String("Name");
    m_TextUnavailable = a.String("TextUnavailable");
    // Slots 0 to 3 hold pages, words, text lines and images; OnEndElement reads them in this
    // order.
    xdc::OwnElement& own = context.Own(this);
    own.counts[0] = a.Count(xdc::kPageCount);
    own.counts[1] = a.Count(xdc::kWordCount);
    own.counts[2] = a.Count(xdc::kTextLineCount);
    own.counts[3] = a.Count(xdc::kImageCount);
    return;
  }
  // <Image> gets no callback, so an element nested in it would arrive here two levels below the
  // representation. This check refuses it instead of letting it pass as a direct child.
  context.RequireChildDepth(this, parser, name, xdc::kRepresentation);
  if (IsElement(name, xdc::kPage)) {
    parser->PushCallback(AddPage());
  } else if (IsElement(name, xdc::kWord)) {
    // The page is read here, ahead of the word's own attributes, because NewWord needs it to place
    // the word. The word then sees the same start event and leaves Page alone.
    parser->PushCallback(NewWord(ReadPageIndex(a, GetPageCount())));
  } else if (IsElement(name, xdc::kTextLine)) {
    XDocTextLine* line = AddTextLine(ReadPageIndex(a, GetPageCount()));
    // A line may list words that appear later in the file, so the indexes are parsed now and only
    // looked up when the representation closes. The stored line pointer relies on the
    // representation keeping the line until then.
    context.LineWords().push_back({line, a.IndexList("Words")});
    parser->PushCallback(line);
  } else if (IsElement(name, xdc::kImage)) {
    // Image entries are plain records: read here, without a callback.
    XDocImage* image = XDocImage::Create();
    // Any of these reads can throw on a malformed number, so the creation reference is released on
    // both paths. AddImage comes after all the setters, which keeps a half-read image out of the
    // list.
    try {
      image->SetName(a.String("Name"));
      image->SetPageNr(a.Int("PageNr", -1));
      image->SetOLeft(a.Int("OLeft", 0));
      image->SetOTop(a.Int("OTop", 0));
      image->SetOWidth(a.Int("OWidth", 0));
      image->SetOHeight(a.Int("OHeight", 0));
      image->SetRLeft(a.Int("RLeft", 0));
      image->SetRTop(a.Int("RTop", 0));
      image->SetRWidth(a.Int("RWidth", 0));
      image->SetRHeight(a.Int("RHeight", 0));
      image->SetP1X(a.Int("P1X", 0));
      image->SetP1Y(a.Int("P1Y", 0));
      image->SetP2X(a.Int("P2X", 0));
      image->SetP2Y(a.Int("P2Y", 0));
      image->SetP3X(a.Int("P3X", 0));
      image->SetP3Y(a.Int("P3Y", 0));
      image->SetP4X(a.Int("P4X", 0));
      image->SetP4Y(a.Int("P4Y", 0));
      AddImage(image);
    } catch (...) {
      image->Release();
      throw;
    }
    image->Release();
  } else {
    xdc::UnexpectedElement(parser, name, xdc::kRepresentation);
  }
}

void XDocRepresentation::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  const xdc::OwnElement own = context.Own(this);
  // The end of an <Image> also arrives here, as it has no callback, and EndOwn answers false for
  // it. The steps below run once, in a fixed order: compare counts, join words to lines, then
  // check the whole.
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kPageCount, own.counts[0], m_Pages.size());
  xdc::CheckCount(parser, name, xdc::kWordCount, own.counts[1], m_Words.size());
  xdc::CheckCount(parser, name, xdc::kTextLineCount, own.counts[2], m_TextLines.size());
  xdc::CheckCount(parser, name, xdc::kImageCount, own.counts[3], m_Images.size());
  // Representations do not nest, so every pending word list is one of ours.
  for (const xdc::PendingLineWords& pending : context.LineWords()) {
    pending.line->m_Words.reserve(pending.words.size());
    for (const int32_t index : pending.words) {
      // With five words, a line listing "0 4" is joined and one listing 5 throws. The cast is
      // sound because IndexList accepts no negative index.
      if (static_cast<size_t>(index) >= m_Words.size()) {
        xdc::FormatError(parser, name,
                         L"text line " + std::to_wstring(pending.line->m_IndexOnDocument) +
                             L" lists word " + std::to_wstring(index) + L", which does not exist");
      }
      // Words are appended in the order the line lists them, which becomes their order within the
      // line.
      pending.line->m_Words.push_back(m_Words[static_cast<size_t>(index)]);
    }
  }
  // The list must be emptied before the next representation is read. Otherwise its end would take
  // these lines again and look up their indexes among the wrong words.
  context.LineWords().clear();
  try {
    // The index passed is that of the last representation, so this one must have been added to the
    // document before its element was read. The check needs the joined lines and cannot run
    // earlier.
    xdc::CheckRepresentation(*this, context.GetDocument()->GetRepresentationCount() - 1);
  } catch (const XDocException& e) {
    // CheckRepresentation knows nothing of the parser, so its description is thrown again with the
    // line and element added, as for other format errors.
    xdc::FormatError(parser, name, e.GetDescription());
  }
}

// ---- XDocPage -------------------------------------------------------------

void XDocPage::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                              const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  // Pages take no children: a start event other than the page's own is refused.
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kPage);
  const Attributes a(parser, name, attributes);
  m_SourceFileName = a.String("SourceFileName");
  m_SourceFileIndex = a.Unsigned("SourceFileIndex", 0);
  m_XResolution = a.Int("XResolution", 0);
  m_YResolution = a.Int("YResolution", 0);
  m_Width = a.Int("Width", 0);
  m_Height = a.Int("Height", 0);
  m_LongTag = a.Int("LongTag", 0);
  m_Rotation = static_cast<XDocRotationType>(a.Int("Rotation", XDocRotationTypeUndetermined));
  m_WordsModified = a.Bool("WordsModified", false);
}

void XDocPage::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

// ---- XDocWord -------------------------------------------------------------

void XDocWord::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                              const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kWord);
  // Page, IndexOnDocument and IndexOnPage were given when the
  // representation added the word.
  const Attributes a(parser, name, attributes);
  m_Left = a.Int("Left", 0);
  m_Top = a.Int("Top", 0);
  m_Width = a.Int("Width", 0);
  m_Height = a.Int("Height", 0);
  // The line and block positions are stored as the file gives them. Agreement between words and
  // text lines is judged later, by CheckRepresentation at the end of the representation.
  m_TextLineIndex = a.Int("Line", -1);
  m_IndexInTextLine = a.Int("IndexInLine", -1);
  m_BlockIndex = a.Int("Block", -1);
  m_IndexInBlock = a.Int("IndexInBlock", -1);
  m_WordFlags = a.Int("Flags", 0);
  m_Tag = a.Unsigned("Tag", 0);
  SetText(a.String("Text"));
  m_StringTag = a.String("StringTag");
  m_LongTag = a.Int("LongTag", 0);
  m_RightToLeft = a.Bool("RightToLeft", false);
}

void XDocWord::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

// ---- XDocTextLine ---------------------------------------------------------

void XDocTextLine::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                  const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kTextLine);
  // Page, IndexOnDocument and IndexOnPage were given when the
  // representation added the line; its words are joined at the end of the
  // representation.
  const Attributes a(parser, name, attributes);
  // An absent position or size reads as -1 for a line, whereas words and characters use 0.
  m_Left = a.Int("Left", -1);
  m_Top = a.Int("Top", -1);
  m_Width = a.Int("Width", -1);
  m_Height = a.Int("Height", -1);
  m_LongTag = a.Int("LongTag", 0);
  m_StringTag = a.String("StringTag");
}

void XDocTextLine::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

// ---- XDocChars and XDocChar -----------------------------------------------

void XDocChars::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                               const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  if (context.BeginOwn(this, parser)) {
    context.Own(this).counts[0] = Attributes(parser, name, attributes).Count(xdc::kCharCount);
    // Kept for XDocChar, which measures the nesting of alternatives from this depth. One value is
    // enough because character lists do not nest, and each new <Chars> overwrites it.
    context.SetCharsDepth(parser->GetDepth());
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kChars);
  if (!IsElement(name, xdc::kChar)) xdc::UnexpectedElement(parser, name, xdc::kChars);
  XDocChar* item = XDocChar::Create();
  try {
    AppendItem(item);
  } catch (...) {
    item->Release();
    throw;
  }
  // The list's own reference keeps the character alive from here, which makes the push below
  // valid.
  item->Release();
  parser->PushCallback(item);
}

void XDocChars::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kCharCount, own.counts[0], GetCount());
  // Characters take their text and position only after AppendItem has put them in the list.
  // Invalidate therefore waits until the last one has been read.
  Invalidate();
}

void XDocChar::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                              const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  if (context.BeginOwn(this, parser)) {
    const Attributes a(parser, name, attributes);
    m_Left = a.Int("Left", 0);
    m_Top = a.Int("Top", 0);
    m_Width = a.Int("Width", 0);
    m_Height = a.Int("Height", 0);
    m_Text = a.String("Text");
    m_Conf = a.Double("Conf", 0.0);
    m_IsRejected = a.Bool("Rejected", false);
    return;
  }
  // A <Char> inside a <Char> is one of its alternatives; they nest no
  // deeper than a written file may hold them.
  context.RequireChildDepth(this, parser, name, xdc::kChar);
  if (!IsElement(name, xdc::kChar)) xdc::UnexpectedElement(parser, name, xdc::kChar);
  // A character sits one level below <Chars>, and the extra 1 discounts it. With <Chars> at depth
  // 5, a character is at 6 and its alternative at 7, giving 7 - 5 - 1 = 1 level. The test precedes
  // Create, so a file nested too deeply is refused before another object is made.
  if (parser->GetDepth() - context.GetCharsDepth() - 1 > xdc::kMaxCharDepth) {
    xdc::FormatError(parser, name,
                     L"character alternatives nest deeper than " +
                         std::to_wstring(xdc::kMaxCharDepth) + L" levels");
  }
  XDocChar* alternative = XDocChar::Create();
  try {
    AddAlternative(alternative);
  } catch (...) {
    alternative->Release();
    throw;
  }
  alternative->Release();
  // The alternative is an XDocChar as well, so this method handles it in turn and may add
  // alternatives of its own, up to the limit above.
  parser->PushCallback(alternative);
}

void XDocChar::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  // Each nested character closes only its own record; those of the characters around it stay open.
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

// ---- XDocKeyword ----------------------------------------------------------

void XDocKeyword::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                 const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kKeyword);
  const Attributes a(parser, name, attributes);
  // -1 marks a keyword without a word; the number is stored as read and not looked up here.
  m_WordID = a.Int("WordID", -1);
  m_Confidence = a.Double("Confidence", 0.0);
  m_Text = a.String("Text");
  m_Left = a.Int("Left", 0);
  m_Top = a.Int("Top", 0);
  m_Width = a.Int("Width", 0);
  m_Height = a.Int("Height", 0);
  m_PageNr = a.Int("PageNr", -1);
  m_ID1 = a.Int("ID1", 0);
  m_ID2 = a.Int("ID2", 0);
}

void XDocKeyword::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

}  // namespace Vyx
