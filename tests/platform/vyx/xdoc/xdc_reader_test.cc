// A document file that is missing, malformed or inconsistent throws
// XDocException with a clear text and leaves the document as it was. Each
// corruption is named after its fault.
#include <gtest/gtest.h>

#include <string>

#include "framework/xdocument.h"
#include "tests/platform/vyx/xdoc/xdc_test_document.h"
#include "tests/support/byte_corruption.h"
#include "tests/support/document_builder.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;
using test_support::ReplaceFirst;

// Two pages, two lines, a located alternative with a word reference.
std::string SmallDocumentText() {
  // The words are numbered across lines and pages: Total is 0, 12.50 is 1 and Due is 2, on the
  // second page and second line. The corruption rows count on these numbers.
  const Ref<XDocument> document =
      DocumentBuilder().Line(L"Total 12.50").Page().Line(L"Due").Locator(L"L").Build();
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  alternative->SetText(L"12.50");
  // The alternative refers to a word the document already holds, so the saved text carries a
  // WordRef with Rep 0 and Index 1 instead of a second Word.
  alternative->AddWord(document->GetWord(1));
  document->GetLocator(0)->AddAlternative(alternative.get());
  return document->SaveToString();
}

// The document a failed load must leave untouched.
Ref<XDocument> Target() { return DocumentBuilder().Line(L"kept").Field(L"F").Build(); }

TEST(XdcReaderTest, SmallDocumentLoads) {
  const Ref<XDocument> document(XDocument::Create());
  document->LoadFromString(SmallDocumentText());
  EXPECT_EQ(document->GetWordCount(), 3u);
  // Comparing pointers shows that the loaded reference leads to the document's own word and not to
  // an equal copy.
  EXPECT_EQ(document->GetLocator(0)->GetAlternative(0)->GetWord(0), document->GetWord(1));
}

TEST(XdcReaderTest, CorruptedFilesAreRefusedAndChangeNothing) {
  // The rows edit this text by searching for exact attribute spellings, so they are tied to the
  // names, values and order in which the writer puts attributes. A change to the writer or to the
  // builder's defaults has to be carried over to them.
  const std::string good = SmallDocumentText();
  struct Row {
    const char* fault;
    std::string text;
    // Only a fragment is compared, which leaves the rest of the wording free to change as long as
    // the fault is still named.
    const char* message;  // a part of the description
  };
  // Numbers are chosen close to what exists. Pages 0 and 1 are there, so page 2 is the first
  // missing one, and 4294967296 is 2^32, which would become 0 if cut to 32 bits. The blank in
  // front of Line="1" keeps the search from matching a longer attribute name that ends in Line.
  // With the words listed as "1 0", word 0 claims place 0 of its line while the line has word 1
  // there, so the two sides contradict each other.
  const Row rows[] = {
      {"not XML", "hello", "not well-formed"},
      {"empty", "", "not well-formed"},
      {"another root", "<Project/>", "starts with <XDocument>"},
      {"unknown version", ReplaceFirst(good, "Version=\"1\"", "Version=\"2\""), "version 2"},
      {"word at the top level",
       ReplaceFirst(good, "<SourceDocument", "<Word/><SourceDocument"),
       "<Word>: not expected inside <XDocument>"},
      {"page inside a word",
       ReplaceFirst(good, "Text=\"Total\"/>", "Text=\"Total\"><Page/></Word>"),
       "<Page>: not expected inside <Word>"},
      {"word reference inside a word reference",
       ReplaceFirst(good, "Index=\"1\"/>", "Index=\"1\"><WordRef Rep=\"0\" Index=\"0\"/></WordRef>"),
       "not expected inside <Alternative>"},
      {"two source documents",
       ReplaceFirst(good, "<Representation", "<SourceDocument/><Representation"),
       "one source document"},
      {"a letter in a number", ReplaceFirst(good, "Left=\"100\"", "Left=\"1O0\""),
       "attribute Left: \"1O0\" is not a whole number"},
      {"a fraction in a whole number", ReplaceFirst(good, "Left=\"100\"", "Left=\"1.5\""),
       "not a whole number"},
      {"a number beyond 32 bits", ReplaceFirst(good, "Left=\"100\"", "Left=\"4294967296\""),
       "outside"},
      {"a bad flag", ReplaceFirst(good, "RightToLeft=\"0\"", "RightToLeft=\"yes\""),
       "neither 0 nor 1"},
      {"a bad confidence", ReplaceFirst(good, "Confidence=\"0\"", "Confidence=\"high\""),
       "not a number"},
      {"a negative count", ReplaceFirst(good, "WordCount=\"3\"", "WordCount=\"-3\""),
       "cannot be negative"},
      {"a count that does not match", ReplaceFirst(good, "WordCount=\"3\"", "WordCount=\"4\""),
       "WordCount says 4 but the element holds 3"},
      {"a word on a line that does not exist", ReplaceFirst(good, " Line=\"1\"", " Line=\"5\""),
       "points at text line 5, which does not exist"},
      {"a word on a page that does not exist", ReplaceFirst(good, "Page=\"1\"", "Page=\"2\""),
       "page 2 does not exist"},
      {"a line listing a word that does not exist",
       ReplaceFirst(good, "Words=\"0 1\"", "Words=\"0 7\""), "lists word 7, which does not exist"},
      {"a line listing its words out of order",
       ReplaceFirst(good, "Words=\"0 1\"", "Words=\"1 0\""),
       "word 0 says it is word 0 of text line 0, which lists another word there"},
      {"a malformed word list", ReplaceFirst(good, "Words=\"0 1\"", "Words=\"0,1\""),
       "not a list of indexes"},
      {"a word reference into a missing representation",
       ReplaceFirst(good, "<WordRef Rep=\"0\"", "<WordRef Rep=\"3\""),
       "representation 3 does not exist"},
      {"a word reference to a missing word",
       ReplaceFirst(good, "<WordRef Rep=\"0\" Index=\"1\"", "<WordRef Rep=\"0\" Index=\"30\""),
       "word 30 does not exist"},
      {"a word reference without its index",
       ReplaceFirst(good, "<WordRef Rep=\"0\" Index=\"1\"", "<WordRef Rep=\"0\""),
       "needs Rep and Index"},
      {"a negative page size", ReplaceFirst(good, "Width=\"2480\"", "Width=\"-2480\""),
       "negative size"},
      {"a negative word size", ReplaceFirst(good, "Height=\"30\"", "Height=\"-30\""),
       "negative size"},
      {"a source page of a missing source file",
       ReplaceFirst(good, "SourceFileIndex=\"0\" IndexOfSourceFile",
                    "SourceFileIndex=\"2\" IndexOfSourceFile"),
       "points at source file 2"},
      {"a default representation that does not exist",
       ReplaceFirst(good, "DefaultRepresentation=\"0\"", "DefaultRepresentation=\"1\""),
       "DefaultRepresentation 1 names no representation"},
      {"a selected alternative that does not exist",
       ReplaceFirst(good, "AlternativeIndex=\"-1\"", "AlternativeIndex=\"1\""),
       "AlternativeIndex 1 names no alternative"},
      {"trailing junk", good + "<XDocument/>", "not well-formed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // A new target for each row keeps a change made by one wrongly accepted text from showing up
    // in the rows after it.
    const Ref<XDocument> target = Target();
    // The saved text stands in for the whole document: whatever the writer puts out is compared at
    // once, without asking each getter.
    const std::string before = target->SaveToString();
    try {
      target->LoadFromString(row.text);
      // ADD_FAILURE does not leave the test, so the comparison below and the remaining rows still
      // run.
      ADD_FAILURE() << "loaded";
    } catch (const XDocException& e) {
      // Every fault in the content shares this one error id, and only the description tells them
      // apart.
      EXPECT_EQ(e.GetErrorId(), ErrorId::kXDocFormat);
      // The description is wide and the fragment narrow. Widening char by char is enough because
      // the fragments are plain ASCII.
      EXPECT_NE(e.GetDescription().find(std::wstring(row.message, row.message + strlen(row.message))),
                std::wstring::npos)
          << "description: " << std::string(e.GetDescription().begin(), e.GetDescription().end());
    }
    EXPECT_EQ(target->SaveToString(), before);
  }
}

TEST(XdcReaderTest, EveryTruncationIsRefused) {
  const std::string good = SmallDocumentText();
  // One target serves all cuts. Since no load may succeed or alter it, a change made by any cut
  // would still be there in the single comparison at the end.
  const Ref<XDocument> target = Target();
  const std::string before = target->SaveToString();
  // The return inside leaves only the lambda, so the remaining prefixes are still tried.
  test_support::ForEachTruncation(good, 1, [&](const std::string& prefix, size_t length) {
    // Only the final line end may go: without it the document is whole.
    if (length + 1 == good.size() && good.back() == '\n') return;
    SCOPED_TRACE(testing::Message() << "cut at " << length);
    EXPECT_THROW(target->LoadFromString(prefix), XDocException);
  });
  EXPECT_EQ(target->SaveToString(), before);
}

TEST(XdcReaderTest, FlippedBytesGiveADocumentOrAnXDocException) {
  const std::string good = SmallDocumentText();
  // Some changed bytes still give a valid document, for instance within a word's text, so both
  // outcomes are accepted. Any other exception type passes the catch and fails the test, with the
  // byte position in the trace. Each position gets a new document because a load that succeeds
  // fills it.
  for (size_t position = 0; position < good.size(); ++position) {
    SCOPED_TRACE(testing::Message() << "byte " << position);
    const Ref<XDocument> target(XDocument::Create());
    try {
      target->LoadFromString(test_support::FlipByte(good, position, 0x01));
    } catch (const XDocException&) {
      // refused with the document's own exception: fine
    }
  }
}

TEST(XdcReaderTest, MissingFileIsAFileError) {
  const Ref<XDocument> target = Target();
  const std::wstring path = L"/nonexistent/folder/missing.xdc";
  try {
    target->Load(path);
    FAIL() << "loaded";
  } catch (const XDocException& e) {
    // A file that cannot be read has its own id, different from the one for bad content, so
    // callers can tell the two apart without reading the description.
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXDocFile);
    EXPECT_NE(e.GetDescription().find(path), std::wstring::npos);
  }
  // The target still has its one word, "kept". Its file name is empty too, so a failed load must
  // not leave the path behind.
  EXPECT_EQ(target->GetWordCount(), 1u);
  EXPECT_TRUE(target->GetFilename().empty());
}

TEST(XdcReaderTest, AbsentAttributesTakeTheDefaultsOfNewObjects) {
  const Ref<XDocument> document(XDocument::Create());
  // Nearly all attributes are left out here, and there are no count attributes either: a count is
  // checked against the elements only when it is present.
  document->LoadFromString(
      "<XDocument><SourceDocument><SourceFile/><SourcePage/></SourceDocument>"
      "<Representation><Page/><Word Page=\"0\"/><TextLine Page=\"0\"/></Representation>"
      "<Locator Name=\"L\"><Alternative/></Locator></XDocument>");
  // A missing version is read as 1, while a version that is present but unknown, such as 2, is
  // refused.
  EXPECT_EQ(document->GetXDocVersion(), 1);
  EXPECT_EQ(document->GetCDocument()->GetSourceFile(0)->GetFileType(), L"NONE");
  EXPECT_EQ(document->GetCDocument()->GetPage(0)->GetRotation(), XDocRotationTypeUndetermined);
  const XDocWord* word = document->GetWord(0);
  // The text line lists no words and the word names no line, so the two agree and the word stays
  // without a line.
  EXPECT_EQ(word->GetTextLineIndex(), -1);
  EXPECT_EQ(word->GetIndexOnPage(), 0);
  EXPECT_EQ(document->GetTextLine(0)->GetWidth(), -1);
  EXPECT_EQ(document->GetLocatorByName(L"L")->GetAlternative(0)->GetPageNr(), -1);
  EXPECT_TRUE(document->GetLocatorByName(L"L")->GetUseForStatistics());
}

// The reader and the writer agree on how deep character alternatives may
// nest, so whatever loads also saves.
TEST(XdcReaderTest, CharacterAlternativesNestAsDeepAsAWrittenFileMay) {
  // The tags are all opened before any is closed, so each Char lies inside the one before it.
  // Depth counts the alternatives below the outermost Char: 0 gives a single element and 512 gives
  // 513 of them.
  auto text_with_depth = [](int depth) {
    std::string chars;
    for (int i = 0; i <= depth; ++i) chars += "<Char Text=\"a\">";
    for (int i = 0; i <= depth; ++i) chars += "</Char>";
    return "<XDocument><Locator Name=\"L\"><Alternative><Chars>" + chars +
           "</Chars></Alternative></Locator></XDocument>";
  };
  const Ref<XDocument> document(XDocument::Create());
  document->LoadFromString(text_with_depth(512));
  EXPECT_NO_THROW(document->SaveToString());
  // One level more is refused while loading, and the document keeps the 512 levels from the load
  // before. The steps below build on that content.
  EXPECT_THROW(document->LoadFromString(text_with_depth(513)), XDocException);

  // Borrowed from the document, which keeps the whole chain alive. The loop follows the first
  // alternative each time and stops at the innermost character, 512 levels down.
  XDocChar* deepest = document->GetLocator(0)->GetAlternative(0)->GetChars()->GetItem(0);
  while (deepest->GetAlternativeCount() > 0) deepest = deepest->GetAlternative(0);
  Ref<XDocChar> one_more(XDocChar::Create());
  // This brings the chain to 513 levels without going through the reader. The writer therefore has
  // to check the limit itself, or it would write a file that cannot be loaded again.
  deepest->AddAlternative(one_more.get());
  EXPECT_THROW(document->SaveToString(), XDocException);
}

TEST(XdcReaderTest, ModelElementsOutsideADocumentLoadAreRefused) {
  Ref<XDocField> field(XDocField::Create());
  // The field is handed to the parser directly, so no document load is under way that its content
  // could belong to.
  XmlSaxParser parser;
  const std::string text = "<Field Name=\"x\"/>";
  EXPECT_THROW(parser.ParseBuffer(text.data(), text.size(), field.get()), XDocException);
  // The refusal comes before any attribute is taken over, so the field does not end up half
  // filled.
  EXPECT_TRUE(field->GetName().empty());
}

}  // namespace
}  // namespace Vyx
