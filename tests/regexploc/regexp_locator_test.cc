// RegExpLocator: names and capability answers, the defaults of a fresh
// locator, the definition lists, and the factory registered by name.
#include "regexploc/regexp_locator.h"

#include <algorithm>
#include <memory>
#include <string>

#include "framework/exceptions.h"
#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "gtest/gtest.h"
#include "regexploc/regexp_loc_module.h"

namespace Vyx {
namespace {

// Owns one reference on a locator for the length of a test.
struct HeldLocator {
  // Takes over the reference that Create hands out without adding another, so the single Release
  // in the destructor balances it, also when a failed ASSERT leaves the test early.
  HeldLocator() : locator(RegExpLocator::Create()) {}
  ~HeldLocator() { locator->Release(); }
  // A copied holder would release the same reference a second time, so copying is ruled out.
  HeldLocator(const HeldLocator&) = delete;
  HeldLocator& operator=(const HeldLocator&) = delete;
  RegExpLocator* operator->() const { return locator; }
  RegExpLocator* locator;
};

// Scans the platform's factories in index order and returns the first whose name matches exactly,
// or null when none does. The pointer is lent: no reference is added, so the caller must not
// release it.
const ExtractionMethodFactory* FindFactory(const std::wstring& name) {
  const ExtractionMethodFactoryPlatform& platform =
      ExtractionMethodFactoryPlatform::GetFactoryPlatform();
  for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
    if (platform.GetFactory(i)->GetName() == name) return platform.GetFactory(i);
  }
  return nullptr;
}

TEST(RegExpLocatorTest, NamesAndCapabilities) {
  HeldLocator locator;
  EXPECT_EQ(locator->GetName(), L"RegularExpressions");
  EXPECT_EQ(locator->GetDisplayName(), L"Format Locator");
  EXPECT_EQ(locator->GetDescription(), L"Locates user defined regular expressions on a document.");
  EXPECT_EQ(locator->GetRequiredFieldType(), eExtractionFieldTypeSimpleField);
  EXPECT_TRUE(locator->CanLocate());
  EXPECT_FALSE(locator->CanExtract());
  EXPECT_FALSE(locator->CanEvaluate());
  EXPECT_TRUE(locator->NeedsOCR());
  EXPECT_FALSE(locator->SupportCharacterInfo());
  EXPECT_FALSE(locator->IsLocatorNeededInValidationScript());
  // The answer must not depend on the kind, so a negative value, zero and a large value are tried
  // as well.
  for (int32_t kind : {-1, 0, 1, 2, 100}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(locator->SupportTraining(kind));
  }
}

TEST(RegExpLocatorTest, FreshLocatorHasTheDefaults) {
  HeldLocator locator;
  EXPECT_EQ(locator->RegExpCount(), 0u);
  EXPECT_EQ(locator->KeywordCount(), 0u);
  EXPECT_FALSE(locator->GetUseOCRErrors());
  EXPECT_EQ(locator->GetKeywordReplaceChars(), L"!/()-.:,;");
  EXPECT_EQ(locator->GetKeywordString(), L"");
  // The default is one character, U+00B1, built with the count-and-character constructor.
  EXPECT_EQ(locator->GetTabMarker(), std::wstring(1, L'\u00B1'));
  EXPECT_TRUE(locator->GetDictionaryResults().empty());
  EXPECT_EQ(locator->GetProject(), nullptr);
  EXPECT_EQ(locator->GetLocatorDef(), nullptr);
}

TEST(RegExpLocatorTest, ListsAppendInOrderAndRemoveMovesLaterEntriesUp) {
  HeldLocator locator;
  locator->AddRegExp(L"a");
  locator->AddRegExp(L"b");
  locator->AddRegExp(L"c");
  locator->AddKeyword(L"Total");
  locator->AddKeyword(L"Sum");
  ASSERT_EQ(locator->RegExpCount(), 3u);
  ASSERT_EQ(locator->KeywordCount(), 2u);
  EXPECT_EQ(locator->GetRegExp(2)->GetRegExp(), L"c");
  EXPECT_EQ(locator->GetKeyword(1)->GetKeyword(), L"Sum");

  // Removing index 1 from a, b, c leaves a at 0 and moves c from 2 to 1. Indexes above a removed
  // entry are therefore stale, and a loop that removes while counting up would skip entries.
  locator->RemoveRegExp(1);
  ASSERT_EQ(locator->RegExpCount(), 2u);
  EXPECT_EQ(locator->GetRegExp(0)->GetRegExp(), L"a");
  EXPECT_EQ(locator->GetRegExp(1)->GetRegExp(), L"c");
  locator->RemoveKeyword(0);
  ASSERT_EQ(locator->KeywordCount(), 1u);
  EXPECT_EQ(locator->GetKeyword(0)->GetKeyword(), L"Sum");
}

TEST(RegExpLocatorTest, BadIndexThrowsOutOfBoundsAndChangesNothing) {
  HeldLocator locator;
  locator->AddRegExp(L"a");
  locator->AddKeyword(L"k1");
  locator->AddKeyword(L"k2");
  // One failing call: the operation, the index passed, and the list's count, which the exception
  // is expected to report.
  struct Row {
    const char* operation;
    unsigned index;
    int32_t count;
  };
  // The first index past the end equals the count, as in GetKeyword(2) with two keywords, so an
  // off-by-one bounds check shows up here. The largest unsigned value guards against a check made
  // on a signed index, where it would pass as -1.
  const Row rows[] = {
      {"GetRegExp", 1, 1},    {"RemoveRegExp", 1, 1},     {"GetRegExp", 0xFFFFFFFFu, 1},
      {"GetKeyword", 2, 2},   {"RemoveKeyword", 2, 2},    {"RemoveKeyword", 7, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.operation) + " " + std::to_string(row.index));
    const std::string operation = row.operation;
    // Exactly one of the four conditions holds for a row, and its call must throw. ADD_FAILURE is
    // reached only when it returns normally.
    try {
      if (operation == "GetRegExp") locator->GetRegExp(row.index);
      if (operation == "RemoveRegExp") locator->RemoveRegExp(row.index);
      if (operation == "GetKeyword") locator->GetKeyword(row.index);
      if (operation == "RemoveKeyword") locator->RemoveKeyword(row.index);
      ADD_FAILURE() << "no exception";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.GetErrorId(), 8);
      // The exception carries the index as a signed number, so 0xFFFFFFFF comes back as -1. The
      // cast applies the same conversion to the expected side.
      EXPECT_EQ(e.GetCurrentIndex(), static_cast<int32_t>(row.index));
      // The reported maximum is the number of entries, not the last valid index: with two keywords
      // it is 2, although index 1 is the last that works.
      EXPECT_EQ(e.GetMaximumIndex(), row.count);
    }
    // All rows share one locator, so a failed removal that still dropped an entry would also
    // falsify the rows after it.
    EXPECT_EQ(locator->RegExpCount(), 1u);
    EXPECT_EQ(locator->KeywordCount(), 2u);
  }
}

TEST(RegExpLocatorTest, ListsHoldOneReferenceAndLendPointers) {
  // Held by a plain pointer instead of HeldLocator, because the locator has to be released in the
  // middle of the test and its returned count checked.
  RegExpLocator* locator = RegExpLocator::Create();
  locator->AddRegExp(L"x");
  locator->AddKeyword(L"y");
  RegularExpression* expression = locator->GetRegExp(0);
  Keyword* keyword = locator->GetKeyword(0);
  // The list's reference plus the one taken here.
  EXPECT_EQ(expression->AddRefCount(), 2);
  EXPECT_EQ(keyword->AddRefCount(), 2);
  // Release returns the references left. Zero means the locator is gone, and the two pointers
  // below are valid only through the references taken above.
  EXPECT_EQ(locator->Release(), 0);
  // The locator released its references; ours keep the objects alive.
  EXPECT_EQ(expression->GetRegExp(), L"x");
  EXPECT_EQ(keyword->GetKeyword(), L"y");
  EXPECT_EQ(expression->Release(), 0);
  EXPECT_EQ(keyword->Release(), 0);
}

TEST(RegExpLocatorTest, InitXDocLocFieldDropsSubFieldsAndKeepsAlternatives) {
  HeldLocator locator;
  XDocField* field = XDocField::Create();
  // Starting as a table field makes the later check for a simple field prove that the call changed
  // the type.
  field->SetFieldType(eExtractionFieldTypeTable);
  for (int i = 0; i < 2; ++i) {
    XDocSubField* sub_field = XDocSubField::Create();
    field->AddSubField(sub_field);
    // Gives up the creation reference once the field has the subfield, so the test has only the
    // field itself left to release.
    sub_field->Release();
  }
  XDocFieldAlternative* alternative = XDocFieldAlternative::Create();
  field->AddAlternative(alternative);
  alternative->Release();

  locator->InitXDocLocField(field);
  EXPECT_EQ(field->GetSubFieldCount(), 0u);
  EXPECT_EQ(field->GetAlternativeCount(), 1u);
  EXPECT_EQ(field->GetFieldType(), eExtractionFieldTypeSimpleField);
  // A null field must be accepted. There is nothing to compare, the call only has to return.
  locator->InitXDocLocField(nullptr);
  field->Release();
}

TEST(RegExpLocatorTest, SettersReplaceTheValues) {
  HeldLocator locator;
  locator->SetUseOCRErrors(true);
  locator->SetKeywordReplaceChars(L"#");
  locator->SetKeywordString(L"hit");
  EXPECT_TRUE(locator->GetUseOCRErrors());
  EXPECT_EQ(locator->GetKeywordReplaceChars(), L"#");
  EXPECT_EQ(locator->GetKeywordString(), L"hit");
}

// Matches of one search share a buffer of their texts: each reads its own
// stretch, and writing into one (as the pattern test does when it shows
// the tab marker as a blank) changes neither the buffer nor the others.
TEST(SharedTextTest, SharedStretchesReadAloneAndWriteApart) {
  // "No 4711" fills positions 0 to 6, the tab marker sits at 7, and "Sum 12.50" takes the nine
  // characters from 8 on.
  const auto buffer = std::make_shared<const std::wstring>(L"No 4711\u00B1Sum 12.50");
  RegExpMatch first;
  first.text = MatchText(buffer, 0, 7);
  RegExpMatch second;
  second.text = MatchText(buffer, 8, 9);
  RegExpMatch copy = second;
  EXPECT_EQ(first.text, L"No 4711");
  EXPECT_EQ(first.text.size(), 7u);
  EXPECT_EQ(second.text, L"Sum 12.50");
  EXPECT_TRUE(MatchText(buffer, 3, 0).empty());

  // The write goes through the text's own iterators. Both must point into the same private
  // characters, whichever of begin and end is evaluated first, or the range would be invalid.
  std::replace(copy.text.begin(), copy.text.end(), L' ', L'_');
  EXPECT_EQ(copy.text, L"Sum_12.50");
  EXPECT_EQ(second.text, L"Sum 12.50");
  EXPECT_EQ(*buffer, L"No 4711\u00B1Sum 12.50");

  std::wstring joined = L"[";
  joined += first.text;
  EXPECT_EQ(joined, L"[No 4711");
  EXPECT_EQ(first.text.str(), L"No 4711");

  // A text set from a string holds its own characters.
  RegExpMatch own;
  own.text = std::wstring(L"abc");
  std::replace(own.text.begin(), own.text.end(), L'b', L'x');
  EXPECT_EQ(own.text, L"axc");
  // A copy shares the characters until one of the two writes.
  RegExpMatch own_copy = own;
  // Here the original writes first and the copy must keep "axc". The copy writes next, so both
  // directions of the sharing are covered.
  std::replace(own.text.begin(), own.text.end(), L'a', L'y');
  EXPECT_EQ(own.text, L"yxc");
  EXPECT_EQ(own_copy.text, L"axc");
  std::replace(own_copy.text.begin(), own_copy.text.end(), L'c', L'z');
  EXPECT_EQ(own_copy.text, L"axz");
  EXPECT_EQ(own.text, L"yxc");
  // A text moved from is empty; the one moved to reads on.
  RegExpMatch moved = std::move(own_copy);
  EXPECT_EQ(moved.text, L"axz");
  EXPECT_TRUE(own_copy.text.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(own_copy.text.str(), L"");
  own.text = L"";
  EXPECT_TRUE(own.text.empty());
  // An empty text gives an empty range, so algorithms run over it do nothing.
  EXPECT_EQ(own.text.begin(), own.text.end());
}

// Hits written by one merge share one buffer of their texts: extending one
// of them (or a copy) changes only that one, and a shared text compares as
// its characters do.
TEST(SharedTextTest, ExtendingASharedTextLeavesTheOthers) {
  // "Total" is at 0 to 4, "amount" at 6 to 11 and "due" at 12 to 14. No blank separates the last
  // two, so appending to "amount" in place would overwrite the "d" of "due".
  auto buffer = std::make_shared<std::wstring>(L"Total amountdue");
  const SharedText total(buffer, 0, 5);
  SharedText amount(buffer, 6, 6);
  SharedText copy = total;
  // The first append has to leave the shared buffer, the second extends the characters the copy
  // then owns.
  copy += L' ';
  copy += std::wstring(L"sum");
  amount += L"!";
  EXPECT_EQ(copy, L"Total sum");
  EXPECT_EQ(amount, L"amount!");
  EXPECT_EQ(total, L"Total");
  EXPECT_EQ(*buffer, L"Total amountdue");
  EXPECT_EQ(SharedText(buffer, 12, 3), SharedText(L"due"));
  EXPECT_EQ(SharedText(buffer, 12, 0), SharedText());
  // "Tota" is a prefix of "Total" in the same buffer, so equality has to take the length into
  // account, not just the start.
  EXPECT_FALSE(total == SharedText(buffer, 0, 4));
  EXPECT_EQ(total.str(), std::wstring(L"Total"));
}

TEST(RegExpLocFactoryTest, RegistersByNameAndCreatesLocators) {
  EXPECT_EQ(RegExpLocFactory::GetFactoryName(), L"RegularExpressions");
  RegisterRegExpLoc();
  const ExtractionMethodFactory* factory = FindFactory(L"RegularExpressions");
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetName(), L"RegularExpressions");

  // The factory returns the base type. The cast below proves that the object behind it is a
  // RegExpLocator.
  ExtractionMethod* method = factory->CreateExtractionMethod();
  ASSERT_NE(method, nullptr);
  auto* locator = dynamic_cast<RegExpLocator*>(method);
  ASSERT_NE(locator, nullptr);
  EXPECT_EQ(method->GetName(), factory->GetName());
  EXPECT_EQ(factory->GetDisplayName(), L"Format Locator");
  EXPECT_EQ(factory->GetDescription(), L"Locates user defined regular expressions on a document.");
  // The caller holds the one reference.
  EXPECT_EQ(method->Release(), 0);

  // The pointer from FindFactory carries no reference of its own, so every use of it comes before
  // this call.
  UnregisterRegExpLoc();
  EXPECT_EQ(FindFactory(L"RegularExpressions"), nullptr);
  // Unregistering again is harmless.
  UnregisterRegExpLoc();
}

TEST(RegExpLocStringsTest, TableTextsWithTheirArguments) {
  EXPECT_EQ(RegExpLocString(101), L"Format Locator");
  EXPECT_EQ(RegExpLocString(102), L"Locates user defined regular expressions on a document.");
  EXPECT_EQ(RegExpLocString(103, L"Towns", L"", L""),
            L"A dictionary with the name \"Towns\" does not exist.");
  // A placeholder inside an argument is inserted as it stands.
  EXPECT_EQ(RegExpLocString(103, L"%s%d", L"", L""),
            L"A dictionary with the name \"%s%d\" does not exist.");
  // An unknown number gives an empty text instead of an exception.
  EXPECT_EQ(RegExpLocString(999), L"");
}

TEST(RegExpLocFactoryTest, CreateHandsOutOneReference) {
  ExtractionMethodFactory* factory = RegExpLocFactory::Create();
  // The result 2 shows that Create returned a count of 1. Two releases then bring it to zero.
  EXPECT_EQ(factory->AddRefCount(), 2);
  EXPECT_EQ(factory->Release(), 1);
  EXPECT_EQ(factory->Release(), 0);
}

}  // namespace
}  // namespace Vyx
