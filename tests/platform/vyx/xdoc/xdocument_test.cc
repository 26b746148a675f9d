// The extraction document's lists: adding, finding and deleting by index
// and by name, the document-wide indexes, the field callbacks, and the
// out-of-range exception every checked index answers with.
#include "framework/xdocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/xdoc_table.h"
#include "tests/support/document_builder.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;

// Exercises the document model from its lists down to single words: lookup by index and name,
// renumbering after a delete, state kept by field callbacks, and who holds what. Most tests build
// a small document, change it, then compare the indexes an object reports with the lists that
// contain it. Reference counts are probed by Holders, which adds a reference, releases it and
// returns the count from before, so a test's own Ref is included in the result. Counted objects
// are expected to survive their container, while words belong to the representation and are
// borrowed by fields.
template <typename T>
int32_t Holders(T* object) {
  const int32_t count = object->AddRefCount();
  object->Release();
  return count - 1;
}

// Hands back an owning Ref. Where a caller passes just its get() to an add call, the temporary
// dies at the end of that statement and the document's own reference keeps the field alive.
Ref<XDocField> NamedField(const wchar_t* name) {
  Ref<XDocField> field(XDocField::Create());
  field->SetName(name);
  return field;
}

TEST(XDocumentTest, FieldsAndLocatorsByIndexAndName) {
  Ref<XDocument> document(XDocument::Create());
  for (const wchar_t* name : {L"Date", L"Total", L"Vendor"}) document->AddField(NamedField(name).get());
  for (const wchar_t* name : {L"DateLoc", L"TotalLoc"}) {
    document->AddLocator(NamedField(name).get());
  }
  ASSERT_EQ(document->GetFieldCount(), 3u);
  // The field was created without an index; its position in the document's list supplies it.
  EXPECT_EQ(document->GetField(2)->GetIndex(), 2);
  EXPECT_FALSE(document->GetField(0)->GetIsLocator());
  // Set by the way of adding: both kinds come from the same NamedField helper, and AddLocator is
  // what makes this one a locator.
  EXPECT_TRUE(document->GetLocator(1)->GetIsLocator());
  EXPECT_EQ(document->GetFieldByName(L"Total"), document->GetField(1));
  EXPECT_EQ(document->GetLocatorByName(L"TotalLoc"), document->GetLocator(1));
  // Locator results are not fields, names compare exactly, and a missing
  // one is not made.
  EXPECT_EQ(document->GetLocatorByName(L"Total"), nullptr);
  EXPECT_EQ(document->GetLocatorByName(L"totalloc"), nullptr);
  EXPECT_EQ(document->GetLocatorCount(), 2u);

  EXPECT_TRUE(document->DeleteField(L"Date"));
  // A second delete of the same name finds nothing and answers false, whereas a delete by a bad
  // index throws.
  EXPECT_FALSE(document->DeleteField(L"Date"));
  ASSERT_EQ(document->GetFieldCount(), 2u);
  EXPECT_EQ(document->GetField(0)->GetName(), L"Total");
  EXPECT_EQ(document->GetField(0)->GetIndex(), 0);  // renumbered
  EXPECT_EQ(document->GetField(1)->GetIndex(), 1);
  // The unsigned literal selects the overload that takes an index; the other one takes a name.
  // TotalLoc then moves from 1 to 0.
  document->DeleteLocator(0u);
  EXPECT_EQ(document->GetLocator(0)->GetName(), L"TotalLoc");
  EXPECT_EQ(document->GetLocator(0)->GetIndex(), 0);
  EXPECT_TRUE(document->DeleteLocator(L"TotalLoc"));
  EXPECT_EQ(document->GetLocatorCount(), 0u);
}

TEST(XDocumentTest, RepresentationsByNameAndTheDefault) {
  const Ref<XDocument> document =
      DocumentBuilder().Representation(L"OCR").Line(L"a b").Build();
  Ref<XDocRepresentation> zones(XDocRepresentation::Create());
  zones->SetName(L"ZoneLoc");
  document->AddRepresentation(zones.get());
  // One holder is the local Ref, the other the document.
  EXPECT_EQ(Holders(zones.get()), 2);

  EXPECT_TRUE(document->RepresentationExists(L"ZoneLoc"));
  EXPECT_FALSE(document->RepresentationExists(L"zoneloc"));
  EXPECT_EQ(document->GetRepresentationByName(L"ZoneLoc"), zones.get());
  EXPECT_EQ(document->GetRepresentationByName(L"none"), nullptr);
  // The document-wide words are those of the default representation (0).
  EXPECT_EQ(document->GetWordCount(), 2u);

  // Deleting the default makes the first remaining one the default.
  EXPECT_TRUE(document->DeleteRepresentation(L"OCR"));
  // The default is an index. It stays 0 while the list shifts beneath it, so it now names zones,
  // which has no words; the word count therefore drops from 2 to 0.
  EXPECT_EQ(document->GetDefaultRepresentation(), 0);
  EXPECT_EQ(document->GetRepresentation(0), zones.get());
  EXPECT_EQ(document->GetWordCount(), 0u);
  EXPECT_FALSE(document->DeleteRepresentation(L"OCR"));
  document.get()->DeleteRepresentation(0u);
  EXPECT_EQ(Holders(zones.get()), 1);
  // With no representation left, the document-wide counts answer 0 instead of throwing.
  EXPECT_EQ(document->GetPageCount(), 0u);
}

TEST(XDocumentTest, DocumentWideIndexesAddressTheDefaultRepresentation) {
  const Ref<XDocument> document = DocumentBuilder()
                                      .Line(L"one two")
                                      .Page()
                                      .Line(L"three")
                                      .Line(L"four five six")
                                      .Build();
  ASSERT_EQ(document->GetWordCount(), 6u);
  ASSERT_EQ(document->GetTextLineCount(), 3u);
  for (unsigned i = 0; i < document->GetWordCount(); ++i) {
    SCOPED_TRACE(testing::Message() << "word " << i);
    const XDocWord* word = document->GetWord(i);
    EXPECT_EQ(word->GetIndexOnDocument(), static_cast<int32_t>(i));
    const XDocTextLine* line = document->GetTextLine(static_cast<unsigned>(word->GetTextLineIndex()));
    EXPECT_EQ(line->GetWord(static_cast<unsigned>(word->GetIndexInTextLine())), word);
    const XDocPage* page = document->GetPage(static_cast<unsigned>(word->GetPageIndex()));
    EXPECT_EQ(page->GetWord(static_cast<unsigned>(word->GetIndexOnPage())), word);
  }
  EXPECT_EQ(document->GetPage(1)->GetTextLineCount(), 2u);
  EXPECT_EQ(document->GetPage(1)->GetTextLine(1), document->GetTextLine(2));
}

TEST(XDocumentTest, AWordBelongsToOneTextLine) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  // Index -1 adds a word that lies on no page, which is why this works on a representation without
  // pages.
  XDocWord* word = representation->AddWord(-1);
  XDocTextLine* first = representation->AddTextLine(-1);
  XDocTextLine* second = representation->AddTextLine(-1);
  first->AddWord(word);
  // The refusal must come before anything is changed: the second line stays empty and the word
  // keeps line index 0, as the next checks show.
  EXPECT_THROW(second->AddWord(word), XDocException);
  EXPECT_EQ(second->GetWordCount(), 0u);
  EXPECT_EQ(word->GetTextLineIndex(), 0);
  EXPECT_THROW(first->AddWord(nullptr), XDocException);
}

// Every checked index of the model answers with OutOfBoundsException 8,
// the index and the count, instead of reading past the end.
TEST(XDocumentTest, IndexesOutsideAListThrowOutOfBounds) {
  // Gives the counts used in the table below: one page, one line, two words and one locator.
  const Ref<XDocument> document = DocumentBuilder().Line(L"a b").Locator(L"L").Build();
  XDocRepresentation* representation = document->GetRepresentation(0);
  XDocField* locator = document->GetLocator(0);
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  locator->AddAlternative(alternative.get());
  XDocTable* table = locator->CreateTable();
  XDocTableRow* row = table->AddRow();
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  Ref<XDocChar> item(XDocChar::Create());
  const Ref<XDocument> empty(XDocument::Create());

  // One refused call with the index and count its exception must carry. The index is signed
  // because some rows pass negative values.
  struct Row {
    const char* name;
    std::function<void()> call;
    int32_t index;
    int32_t count;
  };
  // The lambdas capture by reference and run later in the loop, so the objects above must stay
  // alive until then. Many rows use an index equal to the count, the smallest one past the end:
  // GetWord(2) on two words. Page -2 is refused although -1 is accepted, since -1 alone stands for
  // no page.
  const Row rows[] = {
      {"document GetField", [&] { document->GetField(0); }, 0, 0},
      {"document GetLocator", [&] { document->GetLocator(1); }, 1, 1},
      {"document GetRepresentation", [&] { document->GetRepresentation(1); }, 1, 1},
      {"document DeleteField", [&] { document->DeleteField(0u); }, 0, 0},
      {"document DeleteLocator", [&] { document->DeleteLocator(7u); }, 7, 1},
      {"document DeleteRepresentation", [&] { document->DeleteRepresentation(2u); }, 2, 1},
      {"document GetPage", [&] { document->GetPage(1); }, 1, 1},
      {"document GetWord", [&] { document->GetWord(2); }, 2, 2},
      {"document GetTextLine", [&] { document->GetTextLine(1); }, 1, 1},
      {"empty document GetWord", [&] { empty->GetWord(0); }, 0, 0},
      {"empty document GetPage", [&] { empty->GetPage(3); }, 3, 0},
      {"representation GetImage", [&] { representation->GetImage(0); }, 0, 0},
      {"representation DeleteImage", [&] { representation->DeleteImage(0); }, 0, 0},
      {"representation AddWord on a missing page", [&] { representation->AddWord(1); }, 1, 1},
      {"representation AddTextLine on page -2", [&] { representation->AddTextLine(-2); }, -2, 1},
      {"page GetWord", [&] { document->GetPage(0)->GetWord(2); }, 2, 2},
      {"page GetTextLine", [&] { document->GetPage(0)->GetTextLine(1); }, 1, 1},
      {"text line GetWord", [&] { document->GetTextLine(0)->GetWord(5); }, 5, 2},
      {"source GetPage", [&] { document->GetCDocument()->GetPage(-1); }, -1, 1},
      {"source GetSourceFile", [&] { document->GetCDocument()->GetSourceFile(1); }, 1, 1},
      {"field GetAlternative", [&] { locator->GetAlternative(1); }, 1, 1},
      {"field GetSubField", [&] { locator->GetSubField(0); }, 0, 0},
      {"field GetKeyword", [&] { locator->GetKeyword(0); }, 0, 0},
      {"field GetWord", [&] { locator->GetWord(0); }, 0, 0},
      {"alternative GetSubField", [&] { alternative->GetSubField(0); }, 0, 0},
      {"alternative DeleteSubField", [&] { alternative->DeleteSubField(0); }, 0, 0},
      {"alternative GetWord", [&] { alternative->GetWord(0); }, 0, 0},
      {"alternative GetKeyword", [&] { alternative->GetKeyword(0); }, 0, 0},
      {"sub-field GetWord", [&] { sub_field->GetWord(0); }, 0, 0},
      {"sub-field GetKeyword", [&] { sub_field->GetKeyword(0); }, 0, 0},
      {"table GetRow", [&] { table->GetRow(1); }, 1, 1},
      {"table DeleteRow", [&] { table->DeleteRow(1); }, 1, 1},
      {"row GetCell", [&] { row->GetCell(0); }, 0, 0},
      {"character GetAlternative", [&] { item->GetAlternative(0); }, 0, 0},
      {"document field callback", [&] { document->OnFieldTextChanged(0); }, 0, 0},
      {"document verified callback", [&] { document->OnFieldVerifiedChanged(3); }, 3, 0},
  };
  for (const Row& row_case : rows) {
    SCOPED_TRACE(row_case.name);
    try {
      row_case.call();
      // Reached when the call returned normally. It records the failure without leaving the loop,
      // so the remaining rows still run.
      ADD_FAILURE() << "no exception";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
      EXPECT_EQ(e.GetCurrentIndex(), row_case.index);
      // The reported maximum is the count, not the last valid index: for GetWord(2) on two words
      // it is 2, not 1.
      EXPECT_EQ(e.GetMaximumIndex(), row_case.count);
    }
  }
  // Nothing was changed by the refused calls.
  EXPECT_EQ(representation->GetWordCount(), 2u);
  EXPECT_EQ(representation->GetTextLineCount(), 1u);
  EXPECT_EQ(table->GetRowCount(), 1u);
  EXPECT_EQ(document->GetLocatorCount(), 1u);
}

TEST(XDocumentTest, FieldCallbacksKeepTheDocumentsStateCurrent) {
  const Ref<XDocument> document = DocumentBuilder().Field(L"A").Field(L"B").Build();
  XDocField* a = document->GetField(0);
  XDocField* b = document->GetField(1);

  document->SetValidateAllPerformed(true);
  // No callback is called by hand here. The field has to know its document and index for the flag
  // set above to be cleared.
  b->SetText(L"changed");  // reported by the field itself
  EXPECT_FALSE(document->GetValidateAllPerformed());

  // Set again because the text change has just cleared it; otherwise the table check below would
  // pass without testing anything.
  document->SetValidateAllPerformed(true);
  b->CreateTable()->AddRow();
  EXPECT_FALSE(document->GetValidateAllPerformed());

  a->SetForcedValid(true);
  // Makes the document work out its validity again after the field's state changed. The result
  // covers all fields, so forcing A alone is not enough while B is open.
  document->OnFieldStateChanged(0);
  EXPECT_FALSE(document->GetValid());  // B is neither valid nor forced
  b->SetForcedValid(true);
  document->OnFieldStateChanged(1);
  EXPECT_TRUE(document->GetValid());
  document->OnFieldVerifiedChanged(1);
  // Forcing both fields valid made the document valid but does not make it verified; the two
  // states are tracked apart.
  EXPECT_FALSE(document->GetVerified());
}

TEST(XDocumentTest, FieldsOutlivingTheirDocumentReportNowhere) {
  Ref<XDocField> deleted = NamedField(L"Deleted");
  Ref<XDocField> kept = NamedField(L"Kept");
  {
    Ref<XDocument> document(XDocument::Create());
    document->AddField(deleted.get());
    document->AddField(kept.get());
    // Takes out the first field while the document lives on, so the two fields cover both ways of
    // being detached: by a delete, and by the end of the document.
    document->DeleteField(0u);
    deleted->SetText(L"x");  // no longer the document's field
    EXPECT_EQ(Holders(kept.get()), 2);
  }
  // Back to the local Ref alone: the document released its reference when it went away.
  EXPECT_EQ(Holders(kept.get()), 1);
  kept->SetText(L"y");  // the document is gone; under ASan a stale report would show
}

// Words and lines lie in blocks the representation owns: each keeps its
// address and values while thousands more are added after it (many blocks),
// a refused add takes no place, and every list (document, page, line) names
// the same word.
TEST(XDocRepresentationTest, WordsAndLinesKeepTheirAddressAsMoreAreAdded) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  representation->AddPage();
  constexpr unsigned kWords = 5000;
  std::vector<XDocWord*> made;
  std::vector<XDocTextLine*> lines;
  XDocTextLine* line = nullptr;
  for (unsigned i = 0; i < kWords; ++i) {
    // A page index that names no page, now and then (also at a block's end).
    if (i % 16 == 0) {
      // The representation has just page 0, so 7 is refused. Both adds run before the valid ones
      // of the same round, so a place wrongly taken by a refused add would shift the indexes
      // checked later.
      EXPECT_THROW(representation->AddWord(7), OutOfBoundsException);
      EXPECT_THROW(representation->AddTextLine(7), OutOfBoundsException);
    }
    // Words 0, 3, 6 and so on lie on no page and the rest on page 0, so positions on the page
    // differ from positions in the document.
    const int32_t page_index = i % 3 == 0 ? -1 : 0;
    if (i % 8 == 0) {
      line = representation->AddTextLine(page_index);
      // Tagged with its own position, read before the push_back, so a later pass can tell whether
      // the line kept its values.
      line->SetLongTag(static_cast<int32_t>(lines.size()));
      lines.push_back(line);
    }
    XDocWord* word = representation->AddWord(page_index);
    word->SetLeft(static_cast<int32_t>(i));
    // Long texts live outside the word, short ones inside it.
    word->SetText(i % 2 == 0 ? L"w" : L"a text of some length " + std::to_wstring(i));
    word->SetStringTag(std::to_wstring(i));
    line->AddWord(word);
    made.push_back(word);
  }
  // Exactly the accepted words. The 313 refused adds, one in each round divisible by 16, must not
  // be counted.
  ASSERT_EQ(representation->GetWordCount(), kWords);
  ASSERT_EQ(representation->GetTextLineCount(), lines.size());
  for (unsigned i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    ASSERT_EQ(representation->GetTextLine(i), lines[i]);
    EXPECT_EQ(lines[i]->GetIndexOnDocument(), static_cast<int32_t>(i));
    EXPECT_EQ(lines[i]->GetLongTag(), static_cast<int32_t>(i));
    // 5000 words in groups of 8 fill 625 lines evenly, so the last line is full too.
    EXPECT_EQ(lines[i]->GetWordCount(), 8u);
  }
  for (unsigned i = 0; i < kWords; ++i) {
    SCOPED_TRACE(testing::Message() << "word " << i);
    XDocWord* word = representation->GetWord(i);
    // Compares addresses first and stops the test on a mismatch, as the value checks below would
    // then be reading another word.
    ASSERT_EQ(word, made[i]);
    EXPECT_EQ(word->GetIndexOnDocument(), static_cast<int32_t>(i));
    EXPECT_EQ(word->GetLeft(), static_cast<int32_t>(i));
    EXPECT_EQ(word->GetText(),
              i % 2 == 0 ? L"w" : L"a text of some length " + std::to_wstring(i));
    EXPECT_EQ(word->GetStringTag(), std::to_wstring(i));
    const XDocTextLine* own_line =
        representation->GetTextLine(static_cast<unsigned>(word->GetTextLineIndex()));
    EXPECT_EQ(own_line->GetWord(static_cast<unsigned>(word->GetIndexInTextLine())), word);
    // The position on a page has a meaning just for words that lie on one. Word 4 is at position 2
    // there, after words 1 and 2.
    if (word->GetPageIndex() == 0) {
      EXPECT_EQ(representation->GetPage(0)->GetWord(static_cast<unsigned>(word->GetIndexOnPage())),
                word);
    } else {
      EXPECT_EQ(word->GetPageIndex(), -1);
    }
  }
}

// Fields, alternatives and sub-fields borrow words: they may outlive the
// representation that owns them and still be copied, cleared and released,
// since none of that reads a word (under ASan a read of a freed word shows).
TEST(XDocRepresentationTest, FieldsBorrowingWordsOutliveTheWords) {
  // Declared outside the block so that these three outlive the document and, with it, the words
  // they refer to.
  Ref<XDocField> field = NamedField(L"Total");
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  {
    Ref<XDocument> document = DocumentBuilder().Line(L"total 12.50 EUR").Build();
    document->AddField(field.get());
    for (unsigned i = 0; i < document->GetWordCount(); ++i) {
      // All three objects borrow the same words, so each has pointers left over once the block
      // ends.
      field->AddWord(document->GetWord(i));
      alternative->AddWord(document->GetWord(i));
      sub_field->AddWord(document->GetWord(i));
    }
    field->AddAlternative(alternative.get());
    alternative->AddSubField(sub_field.get());
    EXPECT_EQ(field->GetWord(1)->GetText(), L"12.50");
  }
  Ref<XDocSubField> copy(XDocSubField::Create());
  // Runs after the words are gone, so the copy may take over the borrowed pointers but must not
  // look through them.
  sub_field->CopyTo(copy.get());
  EXPECT_EQ(field->GetAlternativeCount(), 1u);
  // The field lets go of the alternative first; the Reset below then drops the test's own
  // reference, so its cleanup also runs with the words already freed.
  field->DeleteAlternative(0);
  alternative.Reset();
}

TEST(XDocRepresentationTest, ImageEntriesAreHeldAndReleasedOnce) {
  Ref<XDocImage> entry(XDocImage::Create());
  {
    Ref<XDocRepresentation> representation(XDocRepresentation::Create());
    representation->AddImage(entry.get());
    Ref<XDocImage> second(XDocImage::Create());
    representation->AddImage(second.get());
    EXPECT_EQ(Holders(entry.get()), 2);
    representation->DeleteImage(1);
    // The local Ref keeps the deleted entry alive, so its count can still be read: the
    // representation has dropped its share.
    EXPECT_EQ(Holders(second.get()), 1);
    EXPECT_EQ(representation->GetImage(0), entry.get());
    EXPECT_THROW(representation->AddImage(nullptr), XDocException);
  }
  // Ending the representation releases the entry it still held, exactly once: a missed release
  // would leave 2 here.
  EXPECT_EQ(Holders(entry.get()), 1);
}

}  // namespace
}  // namespace Vyx
