// RegExpLocator's pattern test: the locator's regular expressions tried on a
// typed text instead of a document. The text is split into words and made a
// line text as the search makes one of a document line (without gaps, so
// words are joined by blanks only); each expression is compiled as the search
// compiles it. Tested in tests/regexploc/test_string_test.cc.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/project.h"
#include "framework/record_filter.h"
#include "framework/regex.h"
#include "framework/string_helpers.h"
#include "regexploc/line_texts.h"
#include "regexploc/pattern_matching.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

namespace {

// Between two entries of the result, and between an entry's text and its
// expression index.
constexpr wchar_t kEntrySeparator = L'\u00F0';
constexpr wchar_t kIndexSeparator = L'\u00A5';

// Releases the filter whatever leaves the scope.
class HeldFilter {
 public:
  HeldFilter() : m_Filter(RecordFilter::Create()) {}
  ~HeldFilter() { m_Filter->Release(); }
  HeldFilter(const HeldFilter&) = delete;
  HeldFilter& operator=(const HeldFilter&) = delete;
  RecordFilter* operator->() const { return m_Filter; }

 private:
  RecordFilter* m_Filter;
};

}  // namespace

std::wstring RegExpLocator::GetLineText(std::wstring& text, bool ignore_blanks, bool ignore_case,
                                        const std::wstring& ignore_characters,
                                        std::vector<int32_t>* indexes) {
  indexes->clear();
  const Project* project = GetProject();
  if (m_UseOCRErrors && project != nullptr) {
    // Unlike a document line, where a character stands for the pair's
    // second text, here the pair's whole first text is replaced.
    for (int32_t i = 0; i < project->GetOCRErrorCount(); ++i) {
      std::wstring first;
      std::wstring second;
      project->GetOCRError(i, &first, &second);
      text = Replace(text, first, second);
    }
  }

  std::vector<std::wstring> words;
  {
    HeldFilter filter;
    filter->SetDelimiterChars(L" ");
    filter->SetRemoveChars(std::wstring());
    filter->SetConvertToLowerCase(ignore_case);
    filter->SetKeepEmptyFields(true);
    filter->SplitLine(text, words);
  }

  std::wstring result;
  for (size_t j = 0; j < words.size(); ++j) {
    const int32_t index = static_cast<int32_t>(j);
    if (j > 0 && !ignore_blanks) {
      result.push_back(L' ');
      indexes->push_back(index);
    }
    result.append(words[j]);
    indexes->insert(indexes->end(), words[j].size(), index);
  }
  // The words are lower-cased already when case is ignored; the ignore
  // characters are compared in the same case (the expression keeps its own).
  RemoveIgnoreChars(&result, indexes,
                    ignore_case ? VyxStrToLower(ignore_characters) : ignore_characters);
  return result;
}

std::wstring RegExpLocator::TestString(std::wstring& text) {
  const std::wstring typed = text;
  const wchar_t tab_marker = m_TabMarker.empty() ? L'\u00B1' : m_TabMarker[0];
  std::vector<RegExpMatch> matches;
  std::vector<int32_t> indexes;
  for (size_t i = 0; i < m_RegExps.size(); ++i) {
    // Disabled expressions are tried too: the test is for trying them out.
    const RegularExpression* expression = m_RegExps[i];
    const bool ignore_case = expression->GetIgnoreCase();
    text = typed;
    text = GetLineText(text, expression->GetIgnoreBlanks(), ignore_case,
                       expression->GetIgnoreChars(), &indexes);
    if (text.empty()) continue;
    // As in the search, the pattern is never lower-cased (an escape such as
    // \D would change its meaning); the engine is caseless instead, over the
    // lower-cased text.
    if (ignore_case) text = VyxStrToLower(text);
    Regex regex(ReplaceEscapedTabs(expression->GetRegExp(), tab_marker), ignore_case);
    for (const _Match* result = regex.Match(text); result != nullptr && result->GetSuccess();
         result = result->GetNext()) {
      const size_t start = static_cast<size_t>(std::max(result->GetStart(), 0));
      const size_t length = static_cast<size_t>(std::max(result->GetLength(), 0));
      RegExpMatch match;
      match.text = start <= text.size() ? text.substr(start, length) : std::wstring();
      std::replace(match.text.begin(), match.text.end(), tab_marker, L' ');
      match.pattern_index = static_cast<int32_t>(i);
      matches.push_back(std::move(match));
    }
  }

  std::wstring entries;
  for (size_t k = 0; k < matches.size(); ++k) {
    if (k > 0) entries.push_back(kEntrySeparator);
    entries += matches[k].text;
    entries.push_back(kIndexSeparator);
    entries += std::to_wstring(matches[k].pattern_index);
  }
  return entries;
}

}  // namespace Vyx
