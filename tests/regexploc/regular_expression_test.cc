// RegularExpression: defaults, counting, the dictionary-reference readers,
// renaming, the syntax check and the anchoring of pattern parts.
#include "regexploc/regular_expression.h"

#include <cstdio>
#include <string>

#include "framework/exceptions.h"
#include "framework/regex.h"
#include "gtest/gtest.h"

namespace Vyx {
namespace {

// A readable form of a wide text for failure messages.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

// Owns one reference for the length of a test.
struct Held {
  explicit Held(RegularExpression* e) : expression(e) {}
  ~Held() { expression->Release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  RegularExpression* operator->() const { return expression; }
  RegularExpression* expression;
};

TEST(RegularExpressionTest, FreshExpressionHasTheDefaults) {
  Held e(RegularExpression::Create());
  EXPECT_EQ(e->GetRegExp(), L"");
  EXPECT_EQ(e->GetDescription(), L"");
  EXPECT_EQ(e->GetName(), L"");
  EXPECT_EQ(e->GetIgnoreChars(), L"");
  EXPECT_TRUE(e->GetEnabled());
  EXPECT_TRUE(e->GetIgnoreCase());
  EXPECT_TRUE(e->GetIgnoreBlanks());
  EXPECT_FALSE(e->GetWholeWord());
  EXPECT_FALSE(e->GetSearchExact());
  EXPECT_FALSE(e->GetTolerateOCRFault());
  EXPECT_FALSE(e->GetDeleteIgnoreChars());
}

TEST(RegularExpressionTest, TextAccessorsGiveTheMemberItself) {
  Held e(RegularExpression::Create(L"\\d+"));
  EXPECT_EQ(e->GetRegExp(), L"\\d+");
  e->GetRegExp() += L"x";
  e->GetIgnoreChars() = L".,";
  EXPECT_EQ(e->GetRegExp(), L"\\d+x");
  EXPECT_EQ(e->GetIgnoreChars(), L".,");
}

TEST(RegularExpressionTest, CountingAndCopy) {
  RegularExpression* e = RegularExpression::Create(L"a");
  EXPECT_EQ(e->AddRefCount(), 2);
  EXPECT_EQ(e->Release(), 1);
  e->SetWholeWord(true);
  e->SetName(L"Number");
  RegularExpression* copy = new RegularExpression(*e);
  EXPECT_EQ(copy->GetRegExp(), L"a");
  EXPECT_EQ(copy->GetName(), L"Number");
  EXPECT_TRUE(copy->GetWholeWord());
  EXPECT_EQ(copy->Release(), 0);  // the copied count was 1
  EXPECT_EQ(e->Release(), 0);
}

TEST(RegularExpressionTest, DictionaryReferenceReaders) {
  struct Row {
    std::wstring pattern;
    std::wstring dictionary, left, right;
  };
  const Row rows[] = {
      {L"abc\u00A7Cities\u00A7def", L"Cities", L"abc", L"def"},
      {L"abc\u00A7Cities", L"Cities", L"abc", L""},
      // A third section sign belongs to the right part and ends it.
      {L"abc\u00A7Cities\u00A7de\u00A7f", L"Cities", L"abc", L"de\u00A7"},
      {L"\\d{4}", L"", L"\\d{4}", L""},
      {L"\u00A7Cities\u00A7", L"Cities", L"", L""},
      {L"", L"", L"", L""},
      // The readers stop at the first NUL character.
      {std::wstring(L"ab\0\u00A7X\u00A7y", 7), L"", L"ab", L""},
      {std::wstring(L"ab\u00A7Ci\0ty\u00A7y", 10), L"Ci", L"ab", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.pattern));
    Held e(RegularExpression::Create(row.pattern));
    EXPECT_EQ(e->GetDictionary(), row.dictionary);
    EXPECT_EQ(e->GetRegExpPartLeftOfDict(), row.left);
    EXPECT_EQ(e->GetRegExpPartRightOfDict(), row.right);
  }
}

TEST(RegularExpressionTest, RenameDictionaryReplacesOnlyTheEnclosedName) {
  struct Row {
    std::wstring before, after;
  };
  const Row rows[] = {
      {L"x\u00A7Cities\u00A7y", L"x\u00A7Towns\u00A7y"},
      {L"x\u00A7Citiesy", L"x\u00A7Citiesy"},
      {L"Cities\u00A7cities\u00A7", L"Cities\u00A7cities\u00A7"},
      {L"\u00A7Cities\u00A7|\u00A7Cities\u00A7", L"\u00A7Towns\u00A7|\u00A7Towns\u00A7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.before));
    Held e(RegularExpression::Create(row.before));
    e->RenameDictionary(L"Cities", L"Towns");
    EXPECT_EQ(e->GetRegExp(), row.after);
  }
}

TEST(RegularExpressionTest, ValidateSyntaxCompilesTheWholePattern) {
  struct Row {
    std::wstring pattern;
    bool valid;
  };
  const Row rows[] = {
      {L"\\d{2}\\.\\d{2}\\.\\d{4}", true},
      {L"Nr\\.?\\s*\u00A7Cities\u00A7\\s+\\d+", true},
      {L"", true},
      {L"(abc", false},
      {L"[a-", false},
      {L"x{3,2}", false},
      // The dictionary reference is compiled too: a broken left part fails.
      {L"(\u00A7Cities\u00A7", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.pattern));
    Held e(RegularExpression::Create(row.pattern));
    EXPECT_EQ(e->ValidateSyntax(), row.valid);
  }
}

// The kept compiled pattern is the one asked for: a later call with another
// pattern or flag never gets the earlier one.
TEST(RegularExpressionTest, CompiledPatternFollowsThePatternAndTheFlag) {
  Held e(RegularExpression::Create(L"\\d+"));
  Regex* first = &e->CompiledPattern(L"\\d+", false);
  EXPECT_EQ(&e->CompiledPattern(L"\\d+", false), first);

  struct Step {
    const wchar_t* pattern;
    bool caseless;
    const wchar_t* text;
    int32_t first_start;  // of the first match in `text`
    int32_t first_length;
  };
  const Step steps[] = {
      {L"\\d+", false, L"ab 123", 3, 3},
      {L"[a-z]+", false, L"AB cd", 3, 2},
      {L"[a-z]+", true, L"AB cd", 0, 2},  // the caseless one matches "AB"
      {L"\\d+", false, L"ab 123", 3, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(Narrow(step.pattern) + (step.caseless ? " caseless" : ""));
    Regex& regex = e->CompiledPattern(step.pattern, step.caseless);
    EXPECT_EQ(regex.GetPattern(), step.pattern);
    EXPECT_EQ(regex.GetCaseInsensitive(), step.caseless);
    const _Match* match = regex.Match(step.text);
    ASSERT_TRUE(match->GetSuccess());
    EXPECT_EQ(match->GetStart(), step.first_start);
    EXPECT_EQ(match->GetLength(), step.first_length);
  }

  // A pattern that does not compile throws and keeps nothing: the next call
  // compiles afresh.
  EXPECT_THROW(e->CompiledPattern(L"(abc", false), BaseException);
  EXPECT_EQ(e->CompiledPattern(L"x", false).GetPattern(), L"x");

  // A copy starts with the same kept pattern; either compiling another
  // leaves the other's alone.
  Held copy(new RegularExpression(*e.expression));  // the copied count is 1
  EXPECT_EQ(&copy->CompiledPattern(L"x", false), &e->CompiledPattern(L"x", false));
  EXPECT_EQ(copy->CompiledPattern(L"y", false).GetPattern(), L"y");
  EXPECT_EQ(e->CompiledPattern(L"x", false).GetPattern(), L"x");
}

// The first match of `pattern` in `text`, as "start:length", or "none".
std::string FirstMatch(const std::wstring& pattern, const std::wstring& text, bool caseless) {
  Regex regex(pattern, caseless);
  const _Match* match = regex.Match(text);
  if (match == nullptr || !match->GetSuccess()) return "none";
  return std::to_string(match->GetStart()) + ":" + std::to_string(match->GetLength());
}

TEST(RegularExpressionTest, AnchorsBindTheWholePart) {
  struct Row {
    std::wstring part, text;
    bool at_end;
    std::string expected;
  };
  const Row rows[] = {
      // Without the group "Nr|No$" would find "Nr" at the start of a text that
      // does not end in it.
      {L"Nr|No", L"Nr 12 Date", true, "none"},
      {L"Nr|No", L"Invoice No", true, "8:2"},
      {L"Nr|No", L"Invoice Nr", true, "8:2"},
      {L"EUR|USD", L"total USD", false, "none"},
      {L"EUR|USD", L"USD 12", false, "0:3"},
      {L"\\d+", L"12 EUR", false, "0:2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.text));
    const std::wstring anchored =
        row.at_end ? AnchorPatternAtEnd(row.part) : AnchorPatternAtStart(row.part);
    EXPECT_EQ(FirstMatch(anchored, row.text, true), row.expected);
  }
}

TEST(RegularExpressionTest, CaselessMatchingKeepsTheMeaningOfUpperCaseEscapes) {
  // \D is "not a digit"; lower-casing the pattern would turn it into \d.
  // Matching caselessly instead keeps it, and still ignores the letters' case.
  EXPECT_EQ(FirstMatch(L"INV\\D\\d+", L"inv-42", true), "0:6");
  EXPECT_EQ(FirstMatch(L"inv\\d\\d+", L"inv-42", true), "none");
}

}  // namespace
}  // namespace Vyx
