// Save then Load gives back an equal document; a document the reader would
// refuse is never written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "framework/xdoc_table.h"
#include "framework/xdocument.h"
#include "tests/platform/vyx/xdoc/xdc_test_document.h"
#include "tests/support/document_builder.h"
#include "tests/support/limit_texts.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;

std::string TempPath(const std::string& name) {
  // The name keeps tests that run at the same time from writing to one file. TempDir() ends in a
  // path separator, so the parts are simply joined.
  return ::testing::TempDir() + "xdc_writer_test_" + name + ".xdc";
}

// Widens each char on its own, which gives the right path just for ASCII.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line ends as they are on disk, so the result can be compared with
  // SaveToString byte for byte. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(XdcWriterTest, SaveThenLoadGivesAnEqualDocument) {
  const Ref<XDocument> original = RichDocument();
  const std::string path = TempPath("round_trip");
  original->Save(Wide(path));
  EXPECT_EQ(original->GetFilename(), Wide(path));

  const Ref<XDocument> loaded(XDocument::Create());
  loaded->Load(Wide(path));
  EXPECT_EQ(loaded->GetFilename(), Wide(path));
  // The writer writes every member, so equal texts mean equal documents.
  EXPECT_EQ(loaded->SaveToString(), original->SaveToString());
  // The file holds exactly the bytes SaveToString gives, with nothing put before or after them.
  EXPECT_EQ(ReadFile(path), original->SaveToString());

  // The structure behind the text: pages, lines and words tied together,
  // word references resolved to the loaded representation's own words.
  ASSERT_EQ(loaded->GetPageCount(), 2u);
  // 3 + 2 + 3 words from the lines and the stray one. ASSERT stops the test on a mismatch, because
  // GetWord(5) below needs the words to be there.
  ASSERT_EQ(loaded->GetWordCount(), 9u);
  const XDocWord* total = loaded->GetWord(5);
  EXPECT_EQ(total->GetText(), L"Total");
  EXPECT_EQ(total->GetPageIndex(), 1);
  // These compare pointers: the line, the page and the document have to lead to one word object,
  // not to equal copies.
  EXPECT_EQ(loaded->GetTextLine(2)->GetWord(0), total);
  EXPECT_EQ(loaded->GetPage(1)->GetWord(0), total);
  EXPECT_EQ(loaded->GetPage(1)->GetRotation(), XDocRotationType90);
  EXPECT_TRUE(loaded->GetPage(0)->GetWordsModified() == original->GetPage(0)->GetWordsModified());
  const XDocField* locator = loaded->GetLocatorByName(L"AmountLoc");
  ASSERT_NE(locator, nullptr);
  EXPECT_TRUE(locator->GetIsLocator());
  ASSERT_EQ(locator->GetAlternativeCount(), 2u);
  const XDocFieldAlternative* second = locator->GetAlternative(1);
  EXPECT_EQ(second->GetConfidence(), 1.0 / 3.0);
  // NaN is not equal to itself, so EXPECT_EQ would fail here even after a correct load.
  EXPECT_TRUE(std::isnan(second->GetDoubleTag()));
  // The second alternative was given word 2 of the first representation, then the zone word. Both
  // have to point into the loaded document; a pointer into the original would have the same text
  // and still be wrong.
  EXPECT_EQ(second->GetWord(0), loaded->GetWord(2));
  EXPECT_EQ(second->GetWord(1), loaded->GetRepresentationByName(L"ZoneLoc")->GetWord(0));
  EXPECT_EQ(second->GetSubField(0)->GetChars()->GetItem(0)->GetAlternative(0)->GetText(), L"7");
  EXPECT_EQ(locator->GetSubFieldByName(L"Currency")->GetText(), L"\U0001F4B6");
  const XDocField* field = loaded->GetFieldByName(L"Total");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetIndex(), 0);
  EXPECT_EQ(field->GetDateValue(), -62135596800LL);
  ASSERT_NE(field->GetTable(), nullptr);
  EXPECT_EQ(field->GetTable()->GetRowCount(), 2u);
  EXPECT_TRUE(std::isinf(field->GetTable()->GetRow(0)->GetCell(0)->GetDoubleValue()));
  EXPECT_EQ(loaded->GetDocRevForceValidReason(), original->GetDocRevForceValidReason());
  EXPECT_EQ(loaded->GetCDocument()->GetPage(1)->GetRotation(), XDocRotationType270);
  EXPECT_EQ(loaded->GetCDocument()->GetPage(0)->GetSuppressOCR(), true);
  // Owner links are pointers inside one document and cannot be compared as text, so they are
  // checked on the objects.
  EXPECT_EQ(loaded->GetCDocument()->GetSourceFile(0)->GetOwnerCDoc(), loaded->GetCDocument());
  EXPECT_EQ(loaded->GetCDocument()->GetOwnerXDoc(), loaded.get());
  std::remove(path.c_str());
}

// The texts around an object's own text storage of `limit` characters and
// texts with the characters the file escapes, in it and beyond it.
std::vector<std::wstring> WithEscapedTexts(size_t limit) {
  std::vector<std::wstring> texts;
  for (const LimitText& row : TextsAroundLimit(limit)) texts.push_back(row.text);
  // Where wchar_t has 16 bits each clef takes two units, so the text is 2 + 4 + 2 = 8 units long;
  // with 32 bits it is 6.
  texts.push_back(L"\U0001D11E\"12\"\U0001D11E");
  texts.push_back(std::wstring(300, L'x') + L"\U0001F4B6 & <end>");
  return texts;
}

TEST(XdcWriterTest, WordTextsOfEveryLengthRoundTrip) {
  // Texts kept in the word and on its heap block, and ones the file escapes.
  const std::vector<std::wstring> texts = WithEscapedTexts(XDocWord::kInlineTextChars);
  // Builds a line with one "w" for each text, such as "w w w" for three, and replaces the words
  // afterwards. Texts given to the builder directly would be split at their spaces.
  std::wstring line = L"w";
  for (size_t i = 1; i < texts.size(); ++i) line += L" w";
  const Ref<XDocument> original = DocumentBuilder().Page(2480, 3508, 300).Line(line).Build();
  ASSERT_EQ(original->GetWordCount(), std::size(texts));
  for (unsigned i = 0; i < std::size(texts); ++i) original->GetWord(i)->SetText(texts[i]);

  const Ref<XDocument> loaded(XDocument::Create());
  loaded->LoadFromString(original->SaveToString());
  ASSERT_EQ(loaded->GetWordCount(), std::size(texts));
  for (unsigned i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded->GetWord(i)->GetText(), texts[i]);
  }
  EXPECT_EQ(loaded->SaveToString(), original->SaveToString());
}

TEST(XdcWriterTest, AlternativeTextsOfEveryLengthRoundTrip) {
  // Texts kept in the alternative and on its heap block, and ones the file
  // escapes.
  const std::vector<std::wstring> texts =
      WithEscapedTexts(XDocFieldAlternative::kInlineTextChars);
  const Ref<XDocument> original = RichDocument();
  XDocField* locator = original->GetLocator(0);
  // Taken before the loop: RichDocument already has two alternatives, so text i is found at 2 + i
  // after loading.
  const unsigned first = locator->GetAlternativeCount();
  for (const std::wstring& text : texts) {
    Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
    alternative->SetText(text);
    locator->AddAlternative(alternative.get());
  }

  const Ref<XDocument> loaded(XDocument::Create());
  loaded->LoadFromString(original->SaveToString());
  const XDocField* loaded_locator = loaded->GetLocator(0);
  ASSERT_EQ(loaded_locator->GetAlternativeCount(), first + std::size(texts));
  for (unsigned i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded_locator->GetAlternative(first + i)->GetText(), texts[i]);
  }
  EXPECT_EQ(loaded->SaveToString(), original->SaveToString());
}

TEST(XdcWriterTest, LoadedFieldsReportToTheDocumentThatLoadedThem) {
  const Ref<XDocument> original = DocumentBuilder().Field(L"A").Build();
  const Ref<XDocument> loaded(XDocument::Create());
  loaded->LoadFromString(original->SaveToString());
  // The flag is set after loading, then a new text in the loaded field has to clear it. That works
  // just if the load connected the field to this document. The text must differ from the one the
  // field has, since an unchanged text is not reported.
  loaded->SetValidateAllPerformed(true);
  loaded->GetField(0)->SetText(L"new");
  EXPECT_FALSE(loaded->GetValidateAllPerformed());
}

TEST(XdcWriterTest, EmptyDocumentRoundTrips) {
  const Ref<XDocument> original(XDocument::Create());
  const Ref<XDocument> loaded(XDocument::Create());
  loaded->LoadFromString(original->SaveToString());
  // A load must not add an empty representation or CDocument that the original lacks.
  EXPECT_EQ(loaded->GetRepresentationCount(), 0u);
  EXPECT_EQ(loaded->GetCDocument(), nullptr);
  EXPECT_EQ(loaded->SaveToString(), original->SaveToString());
}

// Word lists longer than the room their object has for them in itself (a
// line's eight, a result's three) are written and read back whole and in
// order, beside short ones.
TEST(XdcWriterTest, LongAndShortWordListsRoundTrip) {
  std::wstring long_line;
  // Gives "w0 w1" and so on up to "w11": twelve words, past the eight a line has room for.
  for (int i = 0; i < 12; ++i) long_line += (i > 0 ? L" w" : L"w") + std::to_wstring(i);
  const Ref<XDocument> original =
      DocumentBuilder().Line(L"short line").Line(long_line).Field(L"F").Locator(L"L").Build();
  // Every word of the document in reverse, and one word alone.
  const unsigned count = original->GetWordCount();
  XDocField* field = original->GetField(0);
  Ref<XDocFieldAlternative> many(XDocFieldAlternative::Create());
  Ref<XDocSubField> part(XDocSubField::Create());
  // The unsigned index is tested before it is lowered, so the loop runs from 13 down to 0 for the
  // 14 words and does not wrap. The reverse order shows up a reader that sorts the references.
  for (unsigned i = count; i-- > 0;) {
    field->AddWord(original->GetWord(i));
    many->AddWord(original->GetWord(i));
    part->AddWord(original->GetWord(i));
  }
  many->AddSubField(part.get());
  Ref<XDocFieldAlternative> one(XDocFieldAlternative::Create());
  one->AddWord(original->GetWord(3));
  original->GetLocator(0)->AddAlternative(many.get());
  original->GetLocator(0)->AddAlternative(one.get());

  const Ref<XDocument> loaded(XDocument::Create());
  loaded->LoadFromString(original->SaveToString());
  EXPECT_EQ(loaded->SaveToString(), original->SaveToString());
  ASSERT_EQ(loaded->GetWordCount(), count);
  ASSERT_EQ(loaded->GetTextLineCount(), 2u);
  const XDocTextLine* line = loaded->GetTextLine(1);
  ASSERT_EQ(line->GetWordCount(), 12u);
  // "short" and "line" are words 0 and 1, so word i of the long line is word 2 + i of the
  // document, up to 13.
  for (unsigned i = 0; i < 12; ++i) EXPECT_EQ(line->GetWord(i), loaded->GetWord(2 + i)) << i;
  const XDocField* loaded_field = loaded->GetField(0);
  const XDocFieldAlternative* loaded_many = loaded->GetLocator(0)->GetAlternative(0);
  const XDocSubField* loaded_part = loaded_many->GetSubField(0);
  ASSERT_EQ(loaded_field->GetWordCount(), count);
  ASSERT_EQ(loaded_many->GetWordCount(), count);
  ASSERT_EQ(loaded_part->GetWordCount(), count);
  for (unsigned i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << "word " << i);
    // Undoes the reverse order: with 14 words, reference 0 is word 13 and reference 13 is word 0.
    const XDocWord* expected = loaded->GetWord(count - 1 - i);
    EXPECT_EQ(loaded_field->GetWord(i), expected);
    EXPECT_EQ(loaded_many->GetWord(i), expected);
    EXPECT_EQ(loaded_part->GetWord(i), expected);
  }
  const XDocFieldAlternative* loaded_one = loaded->GetLocator(0)->GetAlternative(1);
  ASSERT_EQ(loaded_one->GetWordCount(), 1u);
  EXPECT_EQ(loaded_one->GetWord(0), loaded->GetWord(3));
}

// Each row breaks a document the way a caller could, through public
// setters; Save must refuse it and leave an earlier file whole.
TEST(XdcWriterTest, RefusesDocumentsTheReaderWouldNotAccept) {
  struct Row {
    const char* name;
    void (*spoil)(XDocument*);
  };
  // Each row starts from a fresh document with the words "a" and "b" on one line and an empty
  // locator, so an index such as 3 for word 0 contradicts the lists. The literal with \x01 is
  // split in two because b is a hex digit and would become part of the escape.
  const Row rows[] = {
      {"a text XML cannot carry",
       [](XDocument* d) { d->GetWord(0)->SetText(std::wstring(L"a\x01" L"b")); }},
      {"a lone surrogate", [](XDocument* d) { d->SetFolder(std::wstring(1, wchar_t(0xD800))); }},
      {"a word with a negative width", [](XDocument* d) { d->GetWord(1)->SetWidth(-1); }},
      {"a page with a negative height", [](XDocument* d) { d->GetPage(0)->SetHeight(-5); }},
      {"a source page with a negative width",
       [](XDocument* d) { d->GetCDocument()->GetPage(0)->SetWidth(-2); }},
      {"a source page of a missing source file",
       [](XDocument* d) { d->GetCDocument()->GetPage(0)->SetSourceFileIndex(4); }},
      {"a word whose line index was changed",
       [](XDocument* d) { d->GetWord(0)->SetIndexInTextLine(3); }},
      {"a word whose document index was changed",
       [](XDocument* d) { d->GetWord(0)->SetIndexOnDocument(9); }},
      {"a line whose index was changed",
       [](XDocument* d) { d->GetTextLine(0)->SetIndexOnDocument(4); }},
      {"an alternative with a word of another document",
       [](XDocument* d) {
         // Static keeps the other document and its word alive after the lambda returns, while Save
         // looks at the reference.
         static const Ref<XDocument> other = DocumentBuilder().Line(L"x").Build();
         Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
         alternative->AddWord(other->GetWord(0));
         d->GetLocator(0)->AddAlternative(alternative.get());
       }},
  };
  const std::string path = TempPath("refused");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Ref<XDocument> document = DocumentBuilder().Line(L"a b").Locator(L"L").Build();
    // The first Save has to succeed: it shows that the document was accepted before the change and
    // leaves the file that the refused Save must not touch.
    document->Save(Wide(path));
    const std::string before = ReadFile(path);
    row.spoil(document.get());
    EXPECT_THROW(document->Save(Wide(path)), XDocException);
    EXPECT_THROW(document->SaveToString(), XDocException);
    // A writer that opened the target before checking the document would have emptied the file by
    // now.
    EXPECT_EQ(ReadFile(path), before);
  }
  std::remove(path.c_str());
}

TEST(XdcWriterTest, SaveToAFolderThatDoesNotExistFails) {
  const Ref<XDocument> document(XDocument::Create());
  try {
    document->Save(Wide(::testing::TempDir() + "no_such_folder/x.xdc"));
    FAIL() << "no exception";
  } catch (const XDocException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXDocFile);
  }
  // Save takes over the path as the filename just when it succeeds, so a failed one leaves the
  // name empty.
  EXPECT_TRUE(document->GetFilename().empty());
}

}  // namespace
}  // namespace Vyx
