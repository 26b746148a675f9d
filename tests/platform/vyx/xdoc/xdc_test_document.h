// A document that uses every part of the .xdc format, shared by the reader
// and writer tests: two pages with words and lines, a second
// representation with an image entry, fields and locator results with
// alternatives, sub-fields, keywords, characters, word references and a
// table.
#ifndef TESTS_PLATFORM_VYX_XDOC_XDC_TEST_DOCUMENT_H_
#define TESTS_PLATFORM_VYX_XDOC_XDC_TEST_DOCUMENT_H_

#include <cmath>
#include <limits>

#include "framework/xdoc_table.h"
#include "framework/xdocument.h"
#include "tests/support/document_builder.h"
#include "tests/support/ref.h"

namespace Vyx {

// Each call builds a new document, so a test may change its own. The round-trip test reads fixed
// positions from it: nine words, "Total" as word 5, two alternatives, two table rows. A word, line
// or row added here shifts those numbers there.
inline test_support::Ref<XDocument> RichDocument() {
  using test_support::Ref;
  // Word indexes run on over the lines: 0 to 2 are "Invoice", "Number" and "12345", 3 and 4 the
  // date line, 5 to 7 the total line. The part after the @ is not text, since word 5 reads back as
  // plain "Total". The GetWord calls below rest on this count.
  Ref<XDocument> document = test_support::DocumentBuilder()
                                .Page(2480, 3508, 300)
                                .Line(L"Invoice@100,200,150x30 Number 12345")
                                .Line(L"Date: 2024-01-31")
                                .Page(1240, 1754, 150)
                                .Line(L"Total@100,900,80x40 12.50 \u20AC")
                                .Field(L"Total")
                                .Locator(L"AmountLoc")
                                .Build();
  document->SetFolder(L"C:\\batch\\001");
  document->SetTimeOCR(1200);
  // In XML a literal tab or line break in an attribute is read back as a space, and a bare
  // carriage return as a newline, so these need escaping as much as the quote, the ampersand and
  // the brackets.
  document->SetDocRevForceValidReason(L"quote \" and <tag> & tab\there\nnewline\r");
  CDocument* source = document->GetCDocument();
  source->GetPage(1)->SetRotation(XDocRotationType270);
  source->GetPage(1)->SetPageClassificationResult(L"Invoice");
  source->GetPage(1)->SetPageClassificationConfidence(0.875);
  source->GetPage(0)->SetSuppressOCR(true);
  source->GetSourceFile(0)->SetText(L"first batch");

  XDocRepresentation* ocr = document->GetRepresentation(0);
  ocr->SetTextUnavailable(L"page 3 blank");
  // Differs from the 270 set on the source page, so a reader that mixes up the two kinds of page
  // is noticed.
  ocr->GetPage(1)->SetRotation(XDocRotationType90);
  ocr->GetPage(0)->SetLongTag(1);
  ocr->GetWord(2)->SetWordFlags(5);
  ocr->GetWord(2)->SetStringTag(L"digits");
  ocr->GetWord(5)->SetRightToLeft(true);
  ocr->GetTextLine(2)->SetLongTag(7);
  // A word on no line and no page.
  ocr->AddWord(-1)->SetText(L"stray");

  Ref<XDocRepresentation> zones(XDocRepresentation::Create());
  zones->SetName(L"ZoneLoc");
  zones->AddPage()->SetWidth(10);
  Ref<XDocImage> image(XDocImage::Create());
  image->SetName(L"Zone1");
  image->SetPageNr(-1);
  image->SetOLeft(1);
  image->SetRHeight(40);
  image->SetP3X(99);
  zones->AddImage(image.get());
  // Both alternatives below refer to this word as well as to a word of the first representation,
  // so a saved reference has to tell the representation and not just the word index.
  XDocWord* zone_word = zones->AddWord(0);
  zone_word->SetText(L"zoned");
  document->AddRepresentation(zones.get());

  XDocField* total = document->GetField(0);
  total->SetText(L"12.50");
  total->SetConfidence(0.93);
  total->SetDoubleValue(12.5);
  // Negative and too large for 32 bits, so a narrowed or unsigned value would not come back equal.
  total->SetDateValue(-62135596800LL);
  total->SetLeft(300);
  total->SetPageNr(1);
  total->SetForcedValid(true);
  total->SetUseForStatistics(false);
  total->SetFieldType(static_cast<eExtractionFieldType>(3));
  total->AddWord(ocr->GetWord(4));
  XDocTable* table = total->CreateTable();
  table->SetExtractionInfo(L"by header");
  XDocTableRow* row = table->AddRow();
  row->SetTag(3);
  Ref<XDocTableCell> cell(XDocTableCell::Create());
  cell->SetText(L"12.50");
  cell->SetDoubleValue(std::numeric_limits<double>::infinity());
  row->AddCell(cell.get());
  // A row with no cells has to survive as a row: the loaded table is expected to have two.
  table->AddRow();

  XDocField* locator = document->GetLocator(0);
  locator->SetFieldType(static_cast<eExtractionFieldType>(2));
  // The two passes differ in text, confidence, page, word and flags, so alternatives that were
  // swapped or merged would show. 1.0 / 3.0 has no finite decimal form and comes back equal just
  // if enough digits are written.
  for (int i = 0; i < 2; ++i) {
    Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
    alternative->SetText(i == 0 ? L"12.50" : L"12345");
    alternative->SetConfidence(i == 0 ? 0.8 : 1.0 / 3.0);
    alternative->SetDoubleTag(std::nan(""));
    alternative->SetPageNr(i);
    alternative->SetWinningKBName(L"kb");
    alternative->SetSource(eAlternativeSourceKnowledgeBase);
    alternative->SetConfidenceIsSet(i == 1);
    alternative->AddWord(ocr->GetWord(i == 0 ? 4 : 2));
    alternative->AddWord(zone_word);
    Ref<XDocSubField> amount(XDocSubField::Create());
    amount->SetName(L"Amount");
    amount->SetText(std::wstring(alternative->GetText()));
    amount->SetIndex(0);
    amount->SetConfidence(0.5);
    amount->SetIsPlaceholder(i == 1);
    amount->AddWord(ocr->GetWord(4));
    Ref<XDocChars> chars(XDocChars::Create());
    Ref<XDocChar> one(XDocChar::Create());
    one->SetText(L"1");
    one->SetRect(100, 900, 10, 40);
    one->SetConf(0.25);
    one->SetIsRejected(true);
    Ref<XDocChar> seven(XDocChar::Create());
    seven->SetText(L"7");
    one->AddAlternative(seven.get());
    chars->AppendItem(one.get());
    // False makes the sub-field add a reference of its own, so chars can still release the
    // creation reference at the end of the pass.
    amount->SetChars(chars.get(), false);
    alternative->AddSubField(amount.get());
    Ref<XDocKeyword> keyword(XDocKeyword::Create());
    keyword->SetText(L"Total");
    keyword->SetWordID(3);
    keyword->SetConfidence(0.9);
    keyword->SetID1(i);
    alternative->AddKeyword(keyword.get());
    alternative->GetChars()->AppendItem(one.get());
    locator->AddAlternative(alternative.get());
  }
  Ref<XDocKeyword> field_keyword(XDocKeyword::Create());
  field_keyword->SetText(L"Sum");
  locator->AddKeyword(field_keyword.get());
  Ref<XDocSubField> own(XDocSubField::Create());
  own->SetName(L"Currency");
  own->SetText(L"\U0001F4B6");  // outside the basic plane
  locator->AddSubField(own.get());
  return document;
}

}  // namespace Vyx

#endif  // TESTS_PLATFORM_VYX_XDOC_XDC_TEST_DOCUMENT_H_
