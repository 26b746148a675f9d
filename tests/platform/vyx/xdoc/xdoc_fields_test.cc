// Fields, alternatives, sub-fields and tables as the library runs them:
// who holds which reference and releases it when, sorting, copying a
// sub-field onto another, and the change reports from cell to document.
#include "framework/xdoc_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/xdoc_table.h"
#include "framework/xdocument.h"
#include "tests/support/field_dump.h"
#include "tests/support/limit_texts.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::DumpAlternatives;
using test_support::Ref;
using ::testing::InSequence;

// The holder count of an object, read without changing it.
template <typename T>
int32_t Holders(T* object) {
  // AddRefCount returns the new count, so taking one off gives the count before the call: 2
  // holders give 3, then 2. The object needs a holder already, since Release destroys it when the
  // last reference goes.
  const int32_t count = object->AddRefCount();
  object->Release();
  return count - 1;
}

// Being a plain mock, it lets a call to a method without an expectation pass with a warning, while
// a call that does not match the expectations set on its method fails the test.
class MockFieldCallback : public XDocFieldCallback {
 public:
  virtual ~MockFieldCallback() = default;
  MOCK_METHOD(void, OnFieldTextChanged, (unsigned), (override));
  MOCK_METHOD(void, OnFieldStateChanged, (unsigned), (override));
  MOCK_METHOD(void, OnTableCellTextChanged, (unsigned, unsigned, unsigned), (override));
  MOCK_METHOD(void, OnTableCellStateChanged, (unsigned, unsigned, unsigned), (override));
  MOCK_METHOD(void, OnTableRowAdded, (unsigned, unsigned), (override));
  MOCK_METHOD(void, OnTableRowDeleted, (unsigned, unsigned), (override));
  MOCK_METHOD(void, OnTableRowMoved, (unsigned, unsigned, unsigned), (override));
  MOCK_METHOD(void, OnTableRowsSwapped, (unsigned, unsigned, unsigned), (override));
  MOCK_METHOD(void, OnTableRowsCleared, (unsigned), (override));
  MOCK_METHOD(void, OnFieldVerifiedChanged, (unsigned), (override));
};

// The order a locator fills a field in: sub-fields into a new alternative,
// each creation reference released right after the add, then the
// alternative into the field and its creation reference released.
TEST(XDocFieldTest, ResultsSurviveTheirCreatorsAndAreReleasedOnceByTheirOwner) {
  Ref<XDocField> field(XDocField::Create());
  // Create hands out one reference. With the watch reference the count is 2, the owner's add makes
  // it 3, and the release of the creation reference brings it back to 2. Without the watch, a
  // release before the add would destroy the object.
  XDocFieldAlternative* alternative = XDocFieldAlternative::Create();
  XDocSubField* sub_field = XDocSubField::Create();
  XDocKeyword* keyword = XDocKeyword::Create();
  // Watch references: one each, kept by the test.
  alternative->AddRefCount();
  sub_field->AddRefCount();
  keyword->AddRefCount();
  Ref<XDocFieldAlternative> watch_alternative(alternative);
  Ref<XDocSubField> watch_sub_field(sub_field);
  Ref<XDocKeyword> watch_keyword(keyword);

  sub_field->SetName(L"Amount");
  alternative->AddSubField(sub_field);
  sub_field->Release();
  alternative->AddKeyword(keyword);
  keyword->Release();
  field->AddAlternative(alternative);
  alternative->Release();

  EXPECT_EQ(Holders(alternative), 2);  // the field and the watch
  EXPECT_EQ(Holders(sub_field), 2);    // the alternative and the watch
  EXPECT_EQ(Holders(keyword), 2);
  EXPECT_EQ(field->GetAlternative(0)->GetSubFieldByName(L"Amount"), sub_field);

  // Destroying the field takes its reference from the alternative but not from the parts, because
  // the alternative lives on through the watch.
  field.Reset();
  EXPECT_EQ(Holders(alternative), 1);  // only the watch: released once
  EXPECT_EQ(Holders(sub_field), 2);    // still held by the living alternative
  // The last reference to the alternative goes, and with it the ones it held on the sub-field and
  // the keyword.
  watch_alternative.Reset();
  EXPECT_EQ(Holders(sub_field), 1);
  EXPECT_EQ(Holders(keyword), 1);
}

TEST(XDocFieldTest, ClearEmptiesEveryListAndKeepsTheFieldsIdentity) {
  Ref<XDocField> field(XDocField::Create());
  field->SetName(L"Total");
  field->SetIndex(4);
  field->SetText(L"12.50");
  field->SetConfidence(0.8);
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  Ref<XDocKeyword> keyword(XDocKeyword::Create());
  Ref<XDocTableCell> cell(XDocTableCell::Create());
  field->AddAlternative(alternative.get());
  field->AddSubField(sub_field.get());
  field->AddKeyword(keyword.get());
  field->CreateTable()->AddRow()->AddCell(cell.get());
  EXPECT_EQ(Holders(cell.get()), 2);

  // Clear resets the results and lets go of what they hold, down through table and row to the
  // cell. Name and index stay, since they tell which field this is.
  field->Clear();
  EXPECT_EQ(field->GetAlternativeCount(), 0u);
  EXPECT_EQ(field->GetSubFieldCount(), 0u);
  EXPECT_EQ(field->GetKeywordCount(), 0u);
  EXPECT_EQ(field->GetWordCount(), 0u);
  EXPECT_EQ(field->GetTable(), nullptr);
  EXPECT_EQ(field->GetText(), L"");
  EXPECT_EQ(field->GetConfidence(), 0.0);
  EXPECT_EQ(field->GetAlternativeIndex(), -1);
  EXPECT_EQ(field->GetName(), L"Total");
  EXPECT_EQ(field->GetIndex(), 4);
  // Just the test's own Ref is left on each object; a higher count would mean that a list kept its
  // reference.
  for (int32_t holders :
       {Holders(alternative.get()), Holders(sub_field.get()), Holders(keyword.get()),
        Holders(cell.get())}) {
    EXPECT_EQ(holders, 1);
  }
  // The cell outlived its row; a text change must not reach the gone row.
  cell->SetText(L"x");
}

TEST(XDocFieldTest, ClearSubFieldsAndClearKeywordsTouchOnlyTheirList) {
  Ref<XDocField> field(XDocField::Create());
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  Ref<XDocKeyword> keyword(XDocKeyword::Create());
  field->AddAlternative(alternative.get());
  field->AddSubField(sub_field.get());
  field->AddKeyword(keyword.get());
  field->ClearSubFields();
  EXPECT_EQ(field->GetSubFieldCount(), 0u);
  EXPECT_EQ(field->GetKeywordCount(), 1u);
  field->ClearKeywords();
  EXPECT_EQ(field->GetKeywordCount(), 0u);
  EXPECT_EQ(field->GetAlternativeCount(), 1u);
  EXPECT_EQ(Holders(sub_field.get()), 1);
  EXPECT_EQ(Holders(keyword.get()), 1);
}

TEST(XDocFieldTest, SortAlternativesIsStableAndHighestFirst) {
  struct Row {
    const char* name;
    std::vector<std::pair<const wchar_t*, double>> alternatives;
    const char* expected;
  };
  // In the ties row a, b, c, d, e with 0.5, 0.9, 0.5, 0.7, 0.9 becomes b, e, d, a, c: b stays
  // before e and a before c. The part in brackets is the same throughout because nothing but text
  // and confidence is set.
  const Row rows[] = {
      {"empty", {}, "(none)"},
      {"one", {{L"a", 0.5}}, "\"a\" 0.5 [0,0 0x0 p-1]"},
      {"ties keep their order",
       {{L"a", 0.5}, {L"b", 0.9}, {L"c", 0.5}, {L"d", 0.7}, {L"e", 0.9}},
       "\"b\" 0.9 [0,0 0x0 p-1] | \"e\" 0.9 [0,0 0x0 p-1] | \"d\" 0.7 [0,0 0x0 p-1] | "
       "\"a\" 0.5 [0,0 0x0 p-1] | \"c\" 0.5 [0,0 0x0 p-1]"},
      {"negative and above one",
       {{L"low", -0.2}, {L"high", 1.3}, {L"mid", 0.0}},
       "\"high\" 1.3 [0,0 0x0 p-1] | \"mid\" 0 [0,0 0x0 p-1] | \"low\" -0.2 [0,0 0x0 p-1]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<XDocField> field(XDocField::Create());
    for (const auto& [text, confidence] : row.alternatives) {
      Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
      alternative->SetText(text);
      alternative->SetConfidence(confidence);
      field->AddAlternative(alternative.get());
    }
    field->SortAlternatives();
    EXPECT_EQ(DumpAlternatives(*field), row.expected);
  }
}

TEST(XDocFieldTest, DeleteAlternativeReleasesAndRejectsBadIndexes) {
  Ref<XDocField> field(XDocField::Create());
  Ref<XDocFieldAlternative> first(XDocFieldAlternative::Create());
  Ref<XDocFieldAlternative> second(XDocFieldAlternative::Create());
  field->AddAlternative(first.get());
  field->AddAlternative(second.get());
  field->DeleteAlternative(0);
  EXPECT_EQ(Holders(first.get()), 1);
  ASSERT_EQ(field->GetAlternativeCount(), 1u);
  EXPECT_EQ(field->GetAlternative(0), second.get());
  try {
    // Index 1 equals the count and is the first one past the end. The exception reports that
    // count, 1, as the maximum, not the last valid index 0.
    field->DeleteAlternative(1);
    FAIL() << "no exception";
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
    EXPECT_EQ(e.GetCurrentIndex(), 1);
    EXPECT_EQ(e.GetMaximumIndex(), 1);
  }
  EXPECT_EQ(field->GetAlternativeCount(), 1u);
  EXPECT_THROW(field->AddAlternative(nullptr), XDocException);
}

// The target keeps its name, index and tab index and takes the other values checked here from the
// source: text, confidence, place, tag, flag, keywords and characters. Its old keywords are
// replaced, not added to.
TEST(XDocSubFieldTest, CopyToCopiesTheResultIntoTheTargetsSlot) {
  Ref<XDocSubField> source(XDocSubField::Create());
  source->SetName(L"VendorID");
  source->SetIndex(0);
  source->SetText(L"4711");
  source->SetConfidence(0.6);
  source->SetLeft(1);
  source->SetTop(2);
  source->SetWidth(3);
  source->SetHeight(4);
  source->SetPageNr(1);
  source->SetLongTag(8);
  source->SetExtractionConfident(true);
  Ref<XDocKeyword> keyword(XDocKeyword::Create());
  source->AddKeyword(keyword.get());
  Ref<XDocChars> chars(XDocChars::Create());
  Ref<XDocChar> item(XDocChar::Create());
  item->SetText(L"4");
  chars->AppendItem(item.get());
  source->SetChars(chars.get(), false);

  Ref<XDocSubField> target(XDocSubField::Create());
  target->SetName(L"DBL_Col_VendorID");
  target->SetIndex(3);
  target->SetTabIndex(2);
  Ref<XDocKeyword> old_keyword(XDocKeyword::Create());
  target->AddKeyword(old_keyword.get());
  source->CopyTo(target.get());

  EXPECT_EQ(target->GetName(), L"DBL_Col_VendorID");
  EXPECT_EQ(target->GetIndex(), 3);
  EXPECT_EQ(target->GetTabIndex(), 2);
  EXPECT_EQ(target->GetText(), L"4711");
  EXPECT_EQ(target->GetConfidence(), 0.6);
  // Right and bottom are derived: left 1 + width 3 = 4, and top 2 + height 4 = 6.
  EXPECT_EQ(target->GetRight(), 4);
  EXPECT_EQ(target->GetBottom(), 6);
  EXPECT_EQ(target->GetPageNr(), 1);
  EXPECT_EQ(target->GetLongTag(), 8);
  EXPECT_TRUE(target->GetExtractionConfident());
  ASSERT_EQ(target->GetKeywordCount(), 1u);
  EXPECT_EQ(target->GetKeyword(0), keyword.get());
  // Keywords are shared, not copied: the source, the target and the test each hold the one object.
  EXPECT_EQ(Holders(keyword.get()), 3);
  EXPECT_EQ(Holders(old_keyword.get()), 1);
  // The characters are the target's own copy.
  ASSERT_NE(target->GetChars(), nullptr);
  EXPECT_NE(target->GetChars(), chars.get());
  // Changing an item of the target shows that the items are copied too, and not just the list
  // around them.
  target->GetChars()->GetItem(0)->SetText(L"9");
  EXPECT_EQ(chars->GetText(), L"4");
  EXPECT_THROW(source->CopyTo(nullptr), XDocException);
}

TEST(XDocSubFieldTest, SetCharsTakesOverOrAddsAReference) {
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  XDocChars* handed_over = XDocChars::Create();
  // True hands the caller's reference to the sub-field; false leaves it with the caller and adds a
  // new one. Here the creation reference is handed over and this second one stays with the watch,
  // so the count is 2.
  handed_over->AddRefCount();
  Ref<XDocChars> watch(handed_over);
  sub_field->SetChars(handed_over, true);  // the creation reference goes to the sub-field
  EXPECT_EQ(handed_over->GetRefCount(), 2);
  // The list is set again while the sub-field already holds it: the count goes to 3, then the
  // sub-field gives up one of its two references. Keeping both would leave the list alive after
  // its holders are gone.
  handed_over->AddRefCount();
  sub_field->SetChars(handed_over, true);  // handed over again: the extra one is dropped
  EXPECT_EQ(handed_over->GetRefCount(), 2);

  Ref<XDocChars> shared(XDocChars::Create());
  sub_field->SetChars(shared.get(), false);
  EXPECT_EQ(shared->GetRefCount(), 2);
  EXPECT_EQ(handed_over->GetRefCount(), 1);
  sub_field->SetChars(nullptr, false);
  EXPECT_EQ(sub_field->GetChars(), nullptr);
  EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST(XDocFieldTest, ChangesReachTheFieldCallbackWithTheFieldsIndex) {
  // Declared before the field so that it is destroyed after it, because the field reports through
  // this pointer.
  MockFieldCallback callback;
  Ref<XDocField> field(XDocField::Create());
  field->SetIndex(2);
  field->SetFieldCallback(&callback);
  XDocTable* table = field->CreateTable();
  {
    // The expectations have to be met in this order, each once. The field's index 2 comes first in
    // each call, then the row and the cell: the change to "x" happens in row 1, the one to "y" in
    // row 0 because DeleteRow(0) came between.
    InSequence in_order;
    EXPECT_CALL(callback, OnFieldTextChanged(2u));
    EXPECT_CALL(callback, OnTableRowAdded(2u, 0u));
    EXPECT_CALL(callback, OnTableRowAdded(2u, 1u));
    EXPECT_CALL(callback, OnTableCellTextChanged(2u, 1u, 0u));
    EXPECT_CALL(callback, OnTableRowDeleted(2u, 0u));
    EXPECT_CALL(callback, OnTableCellTextChanged(2u, 0u, 0u));
    EXPECT_CALL(callback, OnTableRowsCleared(2u));
    EXPECT_CALL(callback, OnFieldTextChanged(2u));
  }
  field->SetText(L"a");
  field->SetText(L"a");  // unchanged: no report
  table->AddRow();
  XDocTableRow* row = table->AddRow();
  Ref<XDocTableCell> cell(XDocTableCell::Create());
  row->AddCell(cell.get());
  cell->SetText(L"x");
  table->DeleteRow(0);
  EXPECT_EQ(row->GetIndexInTable(), 0);
  EXPECT_EQ(cell->GetRowIndex(), 0);
  cell->SetText(L"y");  // reported with the row's new index
  // Clearing gives one report for the table, not one for each row; a further OnTableRowDeleted
  // would exceed its single expected call. The row pointer must not be used after this.
  table->ClearRows();
  EXPECT_EQ(table->GetRowCount(), 0u);
  // A character list that reports to the field counts as a text change.
  Ref<XDocChars> chars(XDocChars::Create());
  chars->SetCallback(field.get());
  Ref<XDocChar> item(XDocChar::Create());
  // The append and the new text together may give just one report, as a single OnFieldTextChanged
  // is left to be met.
  chars->AppendItem(item.get());
  item->SetText(L"q");
}

// Texts kept in the alternative and on its heap block.
std::vector<std::wstring> AlternativeTexts() {
  std::vector<std::wstring> texts;
  for (const LimitText& row : TextsAroundLimit(XDocFieldAlternative::kInlineTextChars)) {
    texts.push_back(row.text);
  }
  return texts;
}

// Set, then copied by the copy constructor and by assignment onto an
// alternative of every other text: each copy keeps its text when the
// original changes, and the original keeps its own when a copy changes.
TEST(XDocFieldAlternativeTest, TextsOfEveryLengthAreSetAndCopied) {
  for (const std::wstring& text : AlternativeTexts()) {
    for (const std::wstring& other : AlternativeTexts()) {
      SCOPED_TRACE(std::to_string(text.size()) + " onto " + std::to_string(other.size()));
      Ref<XDocFieldAlternative> original(XDocFieldAlternative::Create());
      // The first text decides which kind of storage SetText has to replace, so the pairs cover
      // changes between inline and heap storage as well as within one kind.
      original->SetText(other);
      original->SetText(text);
      EXPECT_EQ(original->GetText(), text);
      Ref<XDocFieldAlternative> constructed(new XDocFieldAlternative(*original));
      constructed->AddRefCount();
      Ref<XDocFieldAlternative> assigned(XDocFieldAlternative::Create());
      assigned->SetText(other);
      *assigned = *original;
      EXPECT_EQ(constructed->GetText(), text);
      EXPECT_EQ(assigned->GetText(), text);
      original->SetText(L"changed");
      EXPECT_EQ(constructed->GetText(), text);
      EXPECT_EQ(assigned->GetText(), text);
      assigned->SetText(other);
      EXPECT_EQ(constructed->GetText(), text);
      EXPECT_EQ(original->GetText(), L"changed");
      // A part of its own text.
      constructed->SetText(constructed->GetText().substr(text.size() / 2));
      // The argument was a piece of the text being replaced, so SetText must not free or overwrite
      // it before the copy is done. For a text of nine characters the second half starts at 4 and
      // has five.
      EXPECT_EQ(constructed->GetText(), text.substr(text.size() / 2));
    }
  }
}

// Word counts on each side of the three words a result holds in itself.
constexpr unsigned kResultWordCounts[] = {0, 1, 3, 4, 12};

std::vector<XDocWord*> NewWords(XDocRepresentation* representation, unsigned count) {
  std::vector<XDocWord*> words;
  // With -1 the word goes on no line and no page. The words belong to the representation, so it
  // has to outlive these pointers.
  for (unsigned i = 0; i < count; ++i) words.push_back(representation->AddWord(-1));
  return words;
}

template <typename Result>
void AddWords(Result* result, const std::vector<XDocWord*>& words) {
  for (XDocWord* word : words) result->AddWord(word);
}

// The words in order, and the index past them refused with its place.
template <typename Result>
void ExpectWords(const Result& result, const std::vector<XDocWord*>& words) {
  // ASSERT leaves just this helper, not the test that called it. It keeps the loop below from
  // reading past a list that is too short.
  ASSERT_EQ(result.GetWordCount(), words.size());
  for (unsigned i = 0; i < words.size(); ++i) EXPECT_EQ(result.GetWord(i), words[i]) << "word " << i;
  // Indexes start at 0, so the count is the first bad index. Both numbers in the exception are
  // this count: 3 and 3 for three words, 0 and 0 for none.
  const unsigned past = static_cast<unsigned>(words.size());
  try {
    result.GetWord(past);
    ADD_FAILURE() << "GetWord(" << past << ") returned";
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kIndexOutOfRange);
    EXPECT_EQ(e.GetCurrentIndex(), static_cast<int32_t>(past));
    EXPECT_EQ(e.GetMaximumIndex(), static_cast<int32_t>(past));
  }
}

TEST(XDocResultWordsTest, EveryLengthReadsBackInOrder) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  for (const unsigned count : kResultWordCounts) {
    SCOPED_TRACE(std::to_string(count) + " words");
    const std::vector<XDocWord*> words = NewWords(representation.get(), count);
    Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
    AddWords(alternative.get(), words);
    // A null word is refused without being added, which the count check in ExpectWords shows right
    // after.
    EXPECT_THROW(alternative->AddWord(nullptr), XDocException);
    ExpectWords(*alternative, words);
    // Room made first holds the same words.
    Ref<XDocFieldAlternative> reserved(XDocFieldAlternative::Create());
    reserved->ReserveWords(count);
    AddWords(reserved.get(), words);
    ExpectWords(*reserved, words);
    Ref<XDocSubField> sub_field(XDocSubField::Create());
    AddWords(sub_field.get(), words);
    EXPECT_THROW(sub_field->AddWord(nullptr), XDocException);
    ExpectWords(*sub_field, words);
    Ref<XDocField> field(XDocField::Create());
    AddWords(field.get(), words);
    EXPECT_THROW(field->AddWord(nullptr), XDocException);
    ExpectWords(*field, words);
    field->Clear();
    ExpectWords(*field, {});
  }
}

TEST(XDocResultWordsTest, CopiesTakeTheWordsOfEveryLengthAndStayApart) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  // A word in none of the lists. Added to one side after a copy, it shows whether both sides share
  // their storage.
  XDocWord* extra = representation->AddWord(-1);
  for (const unsigned from : kResultWordCounts) {
    const std::vector<XDocWord*> words = NewWords(representation.get(), from);
    // Runs 5 x 5 = 25 pairs. Three onto twelve has to drop nine old words, four onto three has to
    // outgrow the room in the object, and zero onto any count has to leave an empty list.
    for (const unsigned to : kResultWordCounts) {
      SCOPED_TRACE(std::to_string(from) + " words onto " + std::to_string(to));
      // New words for each pair, so an old word left behind in the target differs from the
      // expected ones.
      const std::vector<XDocWord*> old_words = NewWords(representation.get(), to);
      Ref<XDocFieldAlternative> source(XDocFieldAlternative::Create());
      AddWords(source.get(), words);
      Ref<XDocFieldAlternative> target(XDocFieldAlternative::Create());
      AddWords(target.get(), old_words);
      *target = *source;
      ExpectWords(*target, words);
      target->AddWord(extra);
      ExpectWords(*source, words);

      Ref<XDocSubField> source_part(XDocSubField::Create());
      AddWords(source_part.get(), words);
      Ref<XDocSubField> assigned(XDocSubField::Create());
      AddWords(assigned.get(), old_words);
      *assigned = *source_part;
      ExpectWords(*assigned, words);
      Ref<XDocSubField> copied_onto(XDocSubField::Create());
      AddWords(copied_onto.get(), old_words);
      source_part->CopyTo(copied_onto.get());
      ExpectWords(*copied_onto, words);
      copied_onto->AddWord(extra);
      ExpectWords(*source_part, words);
    }
    SCOPED_TRACE(std::to_string(from) + " words into a new alternative");
    Ref<XDocFieldAlternative> source(XDocFieldAlternative::Create());
    AddWords(source.get(), words);
    Ref<XDocFieldAlternative> copy(new XDocFieldAlternative(*source));
    ExpectWords(*copy, words);
    // Here the source changes and the copy must stay as it was, the other way round from the
    // assignments above.
    source->AddWord(extra);
    ExpectWords(*copy, words);
  }
}

}  // namespace
}  // namespace Vyx
