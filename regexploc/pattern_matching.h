// Internal to regexploc; use regexploc/regexp_locator.h.
//
// Pattern matching of the format locator: every enabled regular expression
// is applied to the line texts of the document's active pages and each
// result becomes a `RegExpMatch` with a quality (0 to 10000) that rates how
// completely it covers whole words. A pattern with a dictionary reference
// (left part, U+00A7, name, U+00A7, right part) is anchored on the hits of a
// dictionary search: the left part must end just before a hit on its line,
// the right part begin just after it. Used by format_search.cc; tested in
// tests/regexploc/pattern_matching_test.cc.
//
// Patterns are compiled once, never per line (an expression keeps its
// compiled search pattern between runs; see
// RegularExpression::CompiledPattern), and never lower-cased (an escape such
// as \D or \p{Lu} would change its meaning): IgnoreCase makes the engine
// caseless and the line text is lower-cased instead. The expressions
// without a dictionary search the lines together, block by block: each
// line's words are joined once for all of them, and the matches are put in
// the order expression, line, result at the end. A line text that lacks
// the code units every match of an expression needs (Regex::MayMatch) is
// not searched by it.
#ifndef REGEXPLOC_PATTERN_MATCHING_H_
#define REGEXPLOC_PATTERN_MATCHING_H_

#include <cstdint>
#include <string>
#include <vector>

#include "regexploc/keyword_search.h"
#include "regexploc/line_texts.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

class LocatorRegions;
class XDocTextLine;
class XDocument;
class _Match;

// Line tag of the lines around a line where a pattern produced a result.
inline constexpr int32_t kMatchedLineTag = -42;
// How many lines before and after such a line are tagged.
inline constexpr int32_t kMatchedLineRadius = 92;

// The pattern with every escaped tab (backslash, t) replaced by the tab
// marker. An escaped backslash followed by t stays as it is: it means a
// backslash and the letter t.
std::wstring ReplaceEscapedTabs(const std::wstring& pattern, wchar_t tab_marker);

// Drops one separator (blank or tab marker) at the edge of a part: at its
// start when there is one, else at its end.
void CorrectStartAndLength(const std::wstring& part, int32_t start, int32_t length,
                           wchar_t tab_marker, int32_t* start_out, int32_t* length_out);

// Tags every text line within kMatchedLineRadius of `line` (from line - 92
// to line + 91) with kMatchedLineTag.
void MarkSurroundingLinesAsMatched(XDocument* document, int32_t line);

class PatternMatching {
 public:
  // The searches and line texts are those of the current run.
  PatternMatching(RegExpLocator& locator, KeywordSearch& search, const LineTexts& line_texts);
  PatternMatching(const PatternMatching&) = delete;
  PatternMatching& operator=(const PatternMatching&) = delete;

  // Resets every text line's tag to 0 and appends the matches of every
  // enabled expression that passes its syntax check, in the order
  // expression, line, result. A dictionary expression first searches its
  // dictionary. A part that does not compile throws from Regex.
  void GetRegExpMatches(XDocument* document, std::vector<RegExpMatch>* matches,
                        LocatorRegions* regions);

  void GetRegExpMatchesNoDict(std::vector<RegExpMatch>* matches, RegularExpression* expression,
                              XDocument* document, LocatorRegions* regions);
  void GetRegExpMatchesWithDict(std::vector<RegExpMatch>* matches,
                                RegularExpression* expression, XDocument* document,
                                LocatorRegions* regions, const std::wstring& dictionary_name);

  // Walks the result chain from `result` to the first left-part result that
  // ends with the word just before the hit (and, unless `no_distance_test`,
  // within the dictionary distance of it). On success `start` is its first
  // word (-1 when the part holds no word) and `found` true; when the chain
  // ends, `start` is -1 and `found` false. Returns the part's text.
  std::wstring LeftPartFits(_Match*& result, XDocTextLine* line, const std::wstring& text,
                            const SearchHit& hit, int32_t* start, bool* found,
                            const std::vector<int32_t>& indexes, bool ignore_blanks,
                            bool no_distance_test) const;
  // The mirror: the part begins with the word just after the hit; `end` is
  // its last word. Once a part that begins with the tab marker was seen, the
  // distance test is skipped for the rest of the walk.
  std::wstring RightPartFits(_Match*& result, XDocTextLine* line, const std::wstring& text,
                             const SearchHit& hit, int32_t* end, bool* found,
                             const std::vector<int32_t>& indexes, bool ignore_blanks,
                             bool no_distance_test) const;

 private:
  // Whether the page of the text line is one the locator searches.
  bool LineIsActive(XDocument* document, const XDocTextLine* line) const;

  // Searches the lines with consecutive expressions without a dictionary,
  // all of them line by line, so that each line's texts are built once and
  // searched while they are at hand; appends the matches in the order
  // expression, line, result. An expression that does not compile throws
  // from Regex after the expressions before it were searched.
  void SearchLines(const std::vector<RegularExpression*>& expressions, XDocument* document,
                   std::vector<RegExpMatch>* matches, LocatorRegions* regions);

  RegExpLocator& m_Locator;
  KeywordSearch& m_Search;
  const LineTexts& m_LineTexts;
  wchar_t m_TabMarker;
};

}  // namespace Vyx

#endif  // REGEXPLOC_PATTERN_MATCHING_H_
