// Pattern matching of the format locator: regular expressions applied to
// line texts, with and without a dictionary anchor, and the quality of every
// match.
#include "regexploc/pattern_matching.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "framework/dictionary.h"
#include "framework/extraction_method.h"
#include "framework/regex.h"
#include "framework/string_helpers.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"

namespace Vyx {

namespace {

constexpr double kQualityScale = 10000.0;

double QualityOf(double ratio) { return std::trunc(ratio * kQualityScale); }

// The word indexes of the hit within its line, when the hit's words are
// words of the document on that line; false otherwise.
bool HitWordsOnLine(XDocument* document, XDocTextLine* line, const SearchHit& hit,
                    int32_t* first, int32_t* last) {
  const int32_t document_words = static_cast<int32_t>(document->GetWordCount());
  if (hit.first < 0 || hit.first >= document_words || hit.last < 0 ||
      hit.last >= document_words) {
    return false;
  }
  *first = document->GetWord(static_cast<unsigned>(hit.first))->GetIndexInTextLine();
  *last = document->GetWord(static_cast<unsigned>(hit.last))->GetIndexInTextLine();
  return *first >= 0 && *first <= *last && *last < static_cast<int32_t>(line->GetWordCount());
}

// The part of `text` a result covers, or empty when the result does not lie
// inside it.
std::wstring PartOf(const std::wstring& text, const _Match* result) {
  const int32_t start = result->GetStart();
  const int32_t length = result->GetLength();
  if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) >
                                     text.size()) {
    return std::wstring();
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

// The ratio of a dictionary part: matched characters (plus ignored ones and,
// when blanks are ignored, the gaps between its words) per character of its
// words.
double PartRatio(size_t part_length, int32_t ignored, int32_t gaps, int32_t word_length,
                 bool ignore_blanks) {
  if (word_length == 0) return 0.0;
  const double matched = static_cast<double>(part_length) + ignored + (ignore_blanks ? gaps : 0);
  return matched / word_length;
}

}  // namespace

std::wstring ReplaceEscapedTabs(const std::wstring& pattern, wchar_t tab_marker) {
  std::wstring result;
  result.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = pattern[i];
    if (c != L'\\' || i + 1 == pattern.size()) {
      result.push_back(c);
      continue;
    }
    // An escape pair: either the escaped tab, or kept as it stands (so that
    // the second character of "\\" never starts an escape).
    if (pattern[i + 1] == L't') {
      result.push_back(tab_marker);
    } else {
      result.push_back(c);
      result.push_back(pattern[i + 1]);
    }
    ++i;
  }
  return result;
}

void CorrectStartAndLength(const std::wstring& part, int32_t start, int32_t length,
                           wchar_t tab_marker, int32_t* start_out, int32_t* length_out) {
  *start_out = start;
  *length_out = length;
  if (part.empty()) return;
  const auto is_separator = [tab_marker](wchar_t c) { return c == L' ' || c == tab_marker; };
  if (is_separator(part.front())) {
    *start_out = start + 1;
    *length_out = length - 1;
  } else if (is_separator(part.back())) {
    *length_out = length - 1;
  }
}

void MarkSurroundingLinesAsMatched(XDocument* document, int32_t line) {
  const int64_t count = document->GetTextLineCount();
  const int64_t from = std::max<int64_t>(int64_t{line} - kMatchedLineRadius, 0);
  const int64_t to = std::min<int64_t>(int64_t{line} + kMatchedLineRadius, count);
  for (int64_t j = from; j < to; ++j) {
    document->GetTextLine(static_cast<unsigned>(j))->SetLongTag(kMatchedLineTag);
  }
}

PatternMatching::PatternMatching(RegExpLocator& locator, KeywordSearch& search,
                                 const LineTexts& line_texts)
    : m_Locator(locator),
      m_Search(search),
      m_LineTexts(line_texts),
      m_TabMarker(line_texts.GetTabMarker()) {}

bool PatternMatching::LineIsActive(XDocument* document, const XDocTextLine* line) const {
  const int32_t page = line->GetPageIndex();
  if (page < 0 || page >= static_cast<int32_t>(document->GetPageCount())) return false;
  return document->GetPage(static_cast<unsigned>(page))->GetLongTag() != 0;
}

void PatternMatching::GetRegExpMatches(XDocument* document, std::vector<RegExpMatch>* matches,
                                       LocatorRegions* regions) {
  for (unsigned i = 0; i < document->GetTextLineCount(); ++i) {
    document->GetTextLine(i)->SetLongTag(0);
  }
  // Expressions without a dictionary wait here until the next dictionary
  // expression (or the end), then search the lines together.
  std::vector<RegularExpression*> waiting;
  for (unsigned i = 0; i < m_Locator.RegExpCount(); ++i) {
    RegularExpression* expression = m_Locator.GetRegExp(i);
    if (!expression->GetEnabled()) continue;
    const std::wstring dictionary_name = expression->GetDictionary();
    if (!dictionary_name.empty()) {
      SearchLines(waiting, document, matches, regions);
      waiting.clear();
      m_Search.SearchDictionary(eSearchTypePatternDictionary, -1, dictionary_name, document,
                                expression->GetSearchExact());
      if (expression->ValidateSyntax()) {
        GetRegExpMatchesWithDict(matches, expression, document, regions, dictionary_name);
      }
    } else if (expression->ValidateSyntax()) {
      waiting.push_back(expression);
    }
  }
  SearchLines(waiting, document, matches, regions);
}

void PatternMatching::GetRegExpMatchesNoDict(std::vector<RegExpMatch>* matches,
                                             RegularExpression* expression, XDocument* document,
                                             LocatorRegions* regions) {
  SearchLines({expression}, document, matches, regions);
}

namespace {

// What SearchLines keeps of a match until the matches are made, in their
// final order, once all lines are searched.
struct FoundMatch {
  int32_t line;
  int32_t page;
  int32_t first_word;
  int32_t last_word;
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  double quality;
  uint32_t text_start;  // in the texts of the matches of the call
  uint32_t text_length;
};

// One expression of SearchLines with what it keeps from line to line.
struct LineSearch {
  Regex* regex;
  bool ignore_case;
  bool whole_word;
  size_t variant;  // its line-text options among the LineVariants
  std::vector<FoundMatch> found;
  int64_t marked_until = 0;
};

// One set of line-text options and the texts of the current block's lines
// for it, one after the other. The buffers only grow: each block writes
// over what the one before left.
struct LineVariant {
  bool ignore_blanks;
  const std::wstring* ignore_characters;
  bool lowered = false;  // a caseless expression searches it
  std::vector<wchar_t> text;
  std::vector<wchar_t> lower;
  std::vector<int32_t> indexes;
  std::vector<size_t> starts;  // per line of the block, and one more at the end
  // The current block's texts: in the buffers above, or, for options that
  // keep every character, the joined lines themselves.
  const wchar_t* block_text = nullptr;
  const wchar_t* block_lower = nullptr;
  const int32_t* block_indexes = nullptr;
  const size_t* block_starts = nullptr;
  // The code units of each line's text of the block (at least those it
  // holds), and of its lower-cased text, kept when an expression that
  // searches it has a quick test (Regex::MayMatch).
  bool text_units = false;
  bool lower_units = false;
  std::vector<Regex::CodeUnits> units;
  std::vector<Regex::CodeUnits> lowered_units;
  const Regex::CodeUnits* block_units = nullptr;
  const Regex::CodeUnits* block_lowered_units = nullptr;
  // The ignored characters below 255, which the text holds nowhere.
  Regex::CodeUnits ignored_units;
  bool ignores_units = false;

  // Keeps every character of the joined lines.
  bool Plain() const { return !ignore_blanks && ignore_characters->empty(); }
};

// Makes a buffer at least `size` long; it never shrinks, so that a block
// writes over the one before without clearing it.
template <typename T>
T* Room(std::vector<T>* buffer, size_t size) {
  if (buffer->size() < size) buffer->resize(std::max(size, 2 * buffer->size()));
  return buffer->data();
}

// The code units of a text lower-cased character by character (as
// VyxChrToLower, which the lower-cased line texts are made with), from the
// code units of the text: each unit below 255 becomes its lower case; a
// unit of 255 and above may become anything, so a text that holds one gets
// every unit.
class LowerUnits {
 public:
  LowerUnits() {
    for (uint32_t unit = 0; unit < 255; ++unit) {
      const uint32_t lower = static_cast<uint32_t>(VyxChrToLower(static_cast<wchar_t>(unit)));
      m_Lower[unit] = static_cast<uint8_t>(lower < 255 ? lower : 255);
      if (lower == unit) m_Same.bits[unit >> 6] |= uint64_t{1} << (unit & 63);
    }
  }
  Regex::CodeUnits Of(const Regex::CodeUnits& units) const {
    Regex::CodeUnits lower;
    if ((units.bits[3] >> 63 & 1) != 0) {
      for (uint64_t& bits : lower.bits) bits = ~uint64_t{0};
      return lower;
    }
    for (size_t w = 0; w < 4; ++w) {
      lower.bits[w] |= units.bits[w] & m_Same.bits[w];
      // The few units that change, one by one.
      for (uint64_t rest = units.bits[w] & ~m_Same.bits[w]; rest != 0; rest &= rest - 1) {
        const uint32_t unit = m_Lower[w * 64 + static_cast<uint32_t>(__builtin_ctzll(rest))];
        lower.bits[unit >> 6] |= uint64_t{1} << (unit & 63);
      }
    }
    return lower;
  }

 private:
  uint8_t m_Lower[255];
  Regex::CodeUnits m_Same;  // the units that are their own lower case
};

// A line of the current block.
struct BlockLine {
  unsigned index;
  XDocTextLine* line;
  int32_t page;
};

// How many lines are searched together: their texts stay in the cache
// while every expression runs over them, and each expression runs over many
// lines in a row.
constexpr size_t kBlockLines = 32;

}  // namespace

void PatternMatching::SearchLines(const std::vector<RegularExpression*>& expressions,
                                  XDocument* document, std::vector<RegExpMatch>* matches,
                                  LocatorRegions* regions) {
  if (expressions.empty()) return;
  // Compiled in the expressions' order (or kept from an earlier run); one
  // that does not compile ends the list, and its error follows the search
  // of those before it.
  std::vector<LineSearch> searches;
  std::vector<LineVariant> variants;
  std::exception_ptr failure;
  searches.reserve(expressions.size());
  for (RegularExpression* expression : expressions) {
    Regex* regex;
    try {
      regex = &expression->CompiledPattern(
          ReplaceEscapedTabs(expression->GetRegExp(), m_TabMarker), expression->GetIgnoreCase());
    } catch (...) {
      failure = std::current_exception();
      break;
    }
    size_t v = 0;
    while (v < variants.size() &&
           (variants[v].ignore_blanks != expression->GetIgnoreBlanks() ||
            *variants[v].ignore_characters != expression->GetIgnoreChars())) {
      ++v;
    }
    if (v == variants.size()) {
      LineVariant& variant = variants.emplace_back();
      variant.ignore_blanks = expression->GetIgnoreBlanks();
      variant.ignore_characters = &expression->GetIgnoreChars();
      for (const wchar_t c : expression->GetIgnoreChars()) {
        const uint32_t code = static_cast<uint32_t>(c);
        if (code < 255) variant.ignored_units.bits[code >> 6] |= uint64_t{1} << (code & 63);
        variant.ignores_units = variant.ignores_units || code < 255;
      }
    }
    variants[v].lowered = variants[v].lowered || expression->GetIgnoreCase();
    if (regex->HasGuard()) {
      (expression->GetIgnoreCase() ? variants[v].lower_units : variants[v].text_units) = true;
    }
    searches.push_back(LineSearch{regex, expression->GetIgnoreCase(),
                                  expression->GetWholeWord(), v, {}, 0});
  }
  bool lower_joined = false;
  bool joined_units = false;
  bool joined_lower_units = false;
  for (LineVariant& variant : variants) {
    lower_joined = lower_joined || variant.lowered;
    joined_units = joined_units || variant.text_units;
    joined_lower_units = joined_lower_units || variant.lower_units;
  }

  // Which pages are searched, read once for all lines.
  const unsigned page_count = document->GetPageCount();
  std::vector<bool> page_active(page_count);
  std::vector<const XDocPage*> pages(page_count);
  for (unsigned p = 0; p < page_count; ++p) {
    pages[p] = document->GetPage(p);
    page_active[p] = pages[p]->GetLongTag() != 0;
  }

  LineTexts::JoinedLine joined;
  std::vector<Regex::CodeUnits> line_units;        // of each joined line of a block
  std::vector<Regex::CodeUnits> line_lower_units;  // of its lower-cased form
  // The words read here serve the keyword searches of the run as well,
  // when there are any: keywords, or patterns with a dictionary. (Words not
  // noted are read by the searches themselves.)
  bool searches_words = !m_Search.GetKeywords().empty();
  for (unsigned i = 0; !searches_words && i < m_Locator.RegExpCount(); ++i) {
    RegularExpression* expression = m_Locator.GetRegExp(i);
    searches_words = expression->GetEnabled() && !expression->GetDictionary().empty();
  }
  WordTexts* noted = searches_words ? &m_Search.GetWordTexts() : nullptr;
  if (noted != nullptr) noted->Use(document);
  std::vector<int32_t> own_indexes;
  std::wstring texts;  // the texts of the matches, one after the other
  // As large as the last search of the same expressions needed.
  RegExpLocator::LineSearchRoom& room = m_Locator.GetLineSearchRoom();
  const bool same_expressions =
      room.expressions.size() == searches.size() &&
      std::equal(room.expressions.begin(), room.expressions.end(), expressions.begin());
  if (same_expressions) {
    texts.reserve(room.texts);
    for (size_t k = 0; k < searches.size(); ++k) searches[k].found.reserve(room.found[k]);
  }
  const bool ocr_errors = m_LineTexts.HasOcrErrors();
  // The lines, looked up once: every expression tags some of them.
  const unsigned line_count = document->GetTextLineCount();
  std::vector<XDocTextLine*> lines(line_count);
  for (unsigned i = 0; i < line_count; ++i) lines[i] = document->GetTextLine(i);
  // The lines of the searched pages, taken block by block.
  std::vector<BlockLine> searched;
  if (!searches.empty()) {
    for (unsigned i = 0; i < line_count; ++i) {
      XDocTextLine* line = lines[i];
      const int32_t page = line->GetPageIndex();
      if (page < 0 || page >= static_cast<int32_t>(page_count) ||
          !page_active[static_cast<unsigned>(page)]) {
        continue;
      }
      searched.push_back(BlockLine{i, line, page});
    }
  }
  // Block by block. The words and their texts are read as the joining
  // needs them: asking for them a block or a few lines ahead made no
  // difference in time.
  for (size_t block_from = 0; block_from < searched.size(); block_from += kBlockLines) {
    const BlockLine* block = searched.data() + block_from;
    const size_t block_size = std::min(kBlockLines, searched.size() - block_from);
    // The block's lines joined once (also the words' places and lengths
    // that the matches' measures read), then the texts of every set of
    // options taken from them.
    joined.Clear();
    for (size_t b = 0; b < block_size; ++b) {
      m_LineTexts.JoinLine(block[b].line, lower_joined && !ocr_errors, &joined, noted);
    }
    const size_t joined_size = joined.text.size();
    // The code units of each joined line, which every set of options takes
    // a part of, and those of its lower-cased form made from them; with
    // OCR-error pairs each text is read itself.
    const auto units_of = [block_size](const wchar_t* from, const size_t* starts,
                                       std::vector<Regex::CodeUnits>* units) {
      units->assign(block_size, Regex::CodeUnits());
      for (size_t b = 0; b < block_size; ++b) {
        (*units)[b].Add(from + starts[b], starts[b + 1] - starts[b]);
      }
    };
    if (!ocr_errors && (joined_units || joined_lower_units)) {
      units_of(joined.text.data(), joined.starts.data(), &line_units);
      if (joined_lower_units) {
        static const LowerUnits lower_units;
        line_lower_units.resize(block_size);
        for (size_t b = 0; b < block_size; ++b) line_lower_units[b] = lower_units.Of(line_units[b]);
      }
    }
    for (LineVariant& variant : variants) {
      if (ocr_errors) {
        // The pairs apply to the finished text of each line.
        variant.text.clear();
        variant.lower.clear();
        variant.indexes.clear();
        variant.starts.clear();
        for (size_t b = 0; b < block_size; ++b) {
          variant.starts.push_back(variant.text.size());
          const std::wstring own = m_LineTexts.GetLineText(
              block[b].line, variant.ignore_blanks, *variant.ignore_characters, &own_indexes);
          variant.text.insert(variant.text.end(), own.begin(), own.end());
          variant.indexes.insert(variant.indexes.end(), own_indexes.begin(), own_indexes.end());
          if (variant.lowered) {
            std::wstring lowered;
            AppendLowerCase(own, &lowered);
            variant.lower.insert(variant.lower.end(), lowered.begin(), lowered.end());
          }
        }
        variant.starts.push_back(variant.text.size());
        variant.block_text = variant.text.data();
        variant.block_lower = variant.lower.data();
        variant.block_indexes = variant.indexes.data();
        variant.block_starts = variant.starts.data();
      } else if (variant.Plain()) {
        variant.block_text = joined.text.data();
        variant.block_lower = joined.lower.data();
        variant.block_indexes = joined.indexes.data();
        variant.block_starts = joined.starts.data();
      } else {
        wchar_t* text = Room(&variant.text, joined_size);
        wchar_t* lower = variant.lowered ? Room(&variant.lower, joined_size) : nullptr;
        int32_t* indexes = Room(&variant.indexes, joined_size);
        size_t* starts = Room(&variant.starts, block_size + 1);
        m_LineTexts.TextFromJoined(joined, variant.ignore_blanks, *variant.ignore_characters, text,
                                   indexes, lower, starts);
        variant.block_text = text;
        variant.block_lower = lower;
        variant.block_indexes = indexes;
        variant.block_starts = starts;
      }
      if (ocr_errors) {
        if (variant.text_units) {
          units_of(variant.block_text, variant.block_starts, &variant.units);
        }
        if (variant.lower_units) {
          units_of(variant.block_lower, variant.block_starts, &variant.lowered_units);
        }
        variant.block_units = variant.units.data();
        variant.block_lowered_units = variant.lowered_units.data();
        continue;
      }
      // A text holds some of its joined line's characters, the same or
      // fewer: it keeps them or leaves them out, and it leaves out every
      // ignored character. Its lower-cased form is taken at the same places,
      // so an ignored letter's other case may stay there: the lower-cased
      // text is given the units of the joined lower-cased line.
      variant.block_units = line_units.data();
      variant.block_lowered_units = line_lower_units.data();
      if (variant.text_units && variant.ignores_units) {
        variant.units.resize(block_size);
        for (size_t b = 0; b < block_size; ++b) {
          for (size_t w = 0; w < 4; ++w) {
            variant.units[b].bits[w] = line_units[b].bits[w] & ~variant.ignored_units.bits[w];
          }
        }
        variant.block_units = variant.units.data();
      }
    }

    for (LineSearch& search : searches) {
      const LineVariant& variant = variants[search.variant];
      // Read once for the block: the matching is a call that could change
      // anything, so the compiler would read them again for every line.
      const size_t* block_starts = variant.block_starts;
      const wchar_t* block_text = variant.block_text;
      const int32_t* block_indexes = variant.block_indexes;
      const wchar_t* block_subject = search.ignore_case ? variant.block_lower : block_text;
      const Regex::CodeUnits* block_units =
          !search.regex->HasGuard() ? nullptr
          : search.ignore_case      ? variant.block_lowered_units
                                    : variant.block_units;
      const LineTexts::JoinedWord* joined_words = joined.words.data();
      const size_t* word_starts = joined.word_starts.data();
      Regex* regex = search.regex;
      for (size_t b = 0; b < block_size; ++b) {
        // A text without the code units every match needs is not searched
        // (the search would find nothing). Once one search of the line was
        // made, the rest of the line is left to the matcher: after a match
        // the rest nearly always still holds those units.
        if (block_units != nullptr && !regex->MayMatch(block_units[b])) continue;
        const unsigned i = block[b].index;
        const size_t begin = block_starts[b];
        const size_t size = block_starts[b + 1] - begin;
        const wchar_t* original = block_text + begin;
        const int32_t* indexes = block_indexes + begin;
        const wchar_t* subject = block_subject + begin;
        // The line's words, as the joining found them.
        const LineTexts::JoinedWord* words = joined_words + word_starts[b];
        const int32_t word_count = static_cast<int32_t>(word_starts[b + 1] - word_starts[b]);
        Regex::Cursor cursor;
        int32_t start = 0;
        int32_t length = 0;
        bool found = false;
        while (regex->NextMatch(subject, size, &cursor, &start, &length)) {
          found = true;
          if (length <= 0 || start < 0 ||
              static_cast<size_t>(start) + static_cast<size_t>(length) > size) {
            continue;
          }
          FoundMatch match;
          match.line = static_cast<int32_t>(i);
          match.page = block[b].page;
          match.first_word = indexes[start];
          match.last_word = indexes[start + length - 1];
          match.text_start = static_cast<uint32_t>(texts.size());
          match.text_length = static_cast<uint32_t>(length);
          // The match's text shows a blank where the line text has the tab
          // marker.
          texts.resize(texts.size() + match.text_length);
          wchar_t* to = texts.data() + match.text_start;
          for (uint32_t c = 0; c < match.text_length; ++c) {
            const wchar_t from = original[static_cast<size_t>(start) + c];
            to[c] = from == m_TabMarker ? L' ' : from;
          }
          // The bounding box of its words (as CalcMatchCoords), and their
          // length joined by single blanks (as GetWordLengthFromLine).
          match.left = match.top = match.width = match.height = 0;
          int32_t words_length = 0;
          if (match.first_word >= 0 && match.first_word <= match.last_word &&
              match.last_word < word_count) {
            const LineTexts::JoinedWord& first = words[match.first_word];
            int32_t left = first.left;
            int32_t top = first.top;
            int32_t right = first.right;
            int32_t bottom = first.bottom;
            size_t characters = first.length;
            for (int32_t k = match.first_word + 1; k <= match.last_word; ++k) {
              const LineTexts::JoinedWord& word = words[k];
              left = std::min(left, word.left);
              top = std::min(top, word.top);
              right = std::max(right, word.right);
              bottom = std::max(bottom, word.bottom);
              characters += word.length + 1;
            }
            match.left = left;
            match.top = top;
            match.width = right - left;
            match.height = bottom - top;
            words_length = static_cast<int32_t>(characters);
          }
          double ratio = 1.0;
          if (search.whole_word) {
            if (words_length == 0) {
              ratio = 0.0;
            } else {
              const int32_t ignored = CountIgnoreCharsOfJoined(
                  joined, b, match.first_word, match.last_word, *variant.ignore_characters);
              double matched = static_cast<double>(match.text_length) + ignored;
              if (variant.ignore_blanks) matched += match.last_word - match.first_word;
              ratio = matched / words_length;
            }
          }
          match.quality = QualityOf(ratio);
          search.found.push_back(match);
        }
        if (!found) continue;
        // Lines come in ascending order: only the lines past those already
        // tagged by this expression need the tag.
        const int64_t from = std::max<int64_t>(int64_t{i} - kMatchedLineRadius,
                                               search.marked_until);
        const int64_t to = std::min<int64_t>(int64_t{i} + kMatchedLineRadius, line_count);
        for (int64_t j = from; j < to; ++j) {
          lines[static_cast<size_t>(j)]->SetLongTag(kMatchedLineTag);
        }
        search.marked_until = std::max(search.marked_until, to);
      }
    }
  }

  // The matches in the order expression, line, result, each made once in
  // its place.
  size_t total = matches->size();
  for (const LineSearch& search : searches) total += search.found.size();
  if (total > matches->capacity()) matches->reserve(std::max(total, 2 * matches->capacity()));
  // The matches share one buffer of their texts.
  room.expressions.assign(expressions.begin(),
                          expressions.begin() + static_cast<std::ptrdiff_t>(searches.size()));
  room.found.resize(searches.size());
  for (size_t k = 0; k < searches.size(); ++k) room.found[k] = searches[k].found.size();
  room.texts = texts.size();
  const auto shared_texts = std::make_shared<const std::wstring>(std::move(texts));
  for (const LineSearch& search : searches) {
    for (const FoundMatch& found : search.found) {
      // The regions' test (CheckRegions: the page is one of the document's)
      // before the match is made.
      if (regions != nullptr &&
          !AreaInRegions(*pages[static_cast<size_t>(found.page)], found.page, found.left,
                         found.top, found.width, found.height,
                         static_cast<int32_t>(page_count), regions)) {
        continue;
      }
      RegExpMatch& match = matches->emplace_back();
      match.first_word = found.first_word;
      match.last_word = found.last_word;
      match.text = MatchText(shared_texts, found.text_start, found.text_length);
      match.left = found.left;
      match.top = found.top;
      match.width = found.width;
      match.height = found.height;
      match.page = found.page;
      match.line = found.line;
      match.quality = found.quality;
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void PatternMatching::GetRegExpMatchesWithDict(std::vector<RegExpMatch>* matches,
                                               RegularExpression* expression,
                                               XDocument* document, LocatorRegions* regions,
                                               const std::wstring& dictionary_name) {
  const DictionaryResult* result = m_Search.FindDictResult(dictionary_name);
  if (result == nullptr) return;
  const bool ignore_case = expression->GetIgnoreCase();
  const bool ignore_blanks = expression->GetIgnoreBlanks();
  const bool whole_word = expression->GetWholeWord();
  const std::wstring& ignore_characters = expression->GetIgnoreChars();

  // The anchors bind the whole part, also a part with alternatives.
  std::unique_ptr<Regex> left_regex;
  std::unique_ptr<Regex> right_regex;
  bool left_ends_with_tab = false;
  bool right_starts_with_tab = false;
  const std::wstring left_part = ReplaceEscapedTabs(expression->GetRegExpPartLeftOfDict(),
                                                    m_TabMarker);
  const std::wstring right_part = ReplaceEscapedTabs(expression->GetRegExpPartRightOfDict(),
                                                     m_TabMarker);
  if (!left_part.empty()) {
    left_ends_with_tab = left_part.back() == m_TabMarker;
    left_regex = std::make_unique<Regex>(L"(?:" + left_part + L")$", ignore_case);
  }
  if (!right_part.empty()) {
    right_starts_with_tab = right_part.front() == m_TabMarker;
    right_regex = std::make_unique<Regex>(L"^(?:" + right_part + L")", ignore_case);
  }
  Dictionary* dictionary = m_Search.FindDictionary(dictionary_name);
  const bool replace_values = dictionary != nullptr && DictionaryHasReplaceValues(dictionary);

  std::wstring left_text;
  std::wstring right_text;
  std::vector<int32_t> left_indexes;
  std::vector<int32_t> right_indexes;
  const int32_t line_count = static_cast<int32_t>(document->GetTextLineCount());
  for (const SearchHit& hit : result->hits) {
    if (hit.line < 0 || hit.line >= line_count) continue;
    XDocTextLine* line = document->GetTextLine(static_cast<unsigned>(hit.line));
    if (!LineIsActive(document, line)) continue;
    int32_t first = 0;
    int32_t last = 0;
    if (!HitWordsOnLine(document, line, hit, &first, &last)) continue;
    m_LineTexts.GetLineTexts(line, &left_text, &right_text, hit, ignore_blanks,
                             ignore_characters, &left_indexes, &right_indexes);

    std::wstring left_match;
    int32_t start = first;
    int32_t left_length = 0;
    bool left_found = true;
    if (left_regex) {
      _Match* chain = left_regex->Match(left_text);
      if (!chain->GetSuccess()) continue;
      left_match = LeftPartFits(chain, line, left_text, hit, &start, &left_found, left_indexes,
                                ignore_blanks, left_ends_with_tab);
      if (start == -1) start = first;
      left_length = GetWordLengthFromLine(line, start, first - 1);
    }
    std::wstring right_match;
    int32_t end = last;
    int32_t right_length = 0;
    bool right_found = true;
    if (right_regex) {
      _Match* chain = right_regex->Match(right_text);
      if (!chain->GetSuccess()) continue;
      right_match = RightPartFits(chain, line, right_text, hit, &end, &right_found,
                                  right_indexes, ignore_blanks, right_starts_with_tab);
      if (end == -1) end = last;
      right_length = GetWordLengthFromLine(line, last + 1, end);
    }
    if (!left_found || !right_found) continue;

    RegExpMatch match;
    match.first_word = start;
    match.last_word = end;
    match.line = hit.line;
    match.page = line->GetPageIndex();
    std::wstring text;
    std::wstring plain_text;
    for (int32_t k = start; k <= end; ++k) {
      if (k > start) {
        text += L' ';
        plain_text += L' ';
      }
      const std::wstring_view word_text = line->GetWord(static_cast<unsigned>(k))->GetText();
      if (replace_values && first <= k && k <= last) {
        // The entry's replace value stands once for all of the hit's words.
        if (k == first) text += DictionaryReplaceValue(dictionary, hit.record_id);
      } else {
        text += word_text;
      }
      plain_text += word_text;
    }
    match.text = std::move(text);
    CalcMatchCoords(line, &match);

    const int32_t parts = 2 - (left_match.empty() ? 1 : 0) - (right_match.empty() ? 1 : 0);
    const int32_t hit_length = GetWordLengthFromLine(line, first, last);
    const double denominator = static_cast<double>(plain_text.size()) - parts;
    double ratio = 0.0;
    // A plain text no longer than its number of parts has no sound ratio:
    // such a match gets quality 0.
    if (denominator > 0.0) {
      if (whole_word) {
        const double left_ratio =
            PartRatio(left_match.size(),
                      CountIgnoreChars(line, start, first - 1, ignore_characters),
                      first - 1 - start, left_length, ignore_blanks);
        const double right_ratio =
            PartRatio(right_match.size(), CountIgnoreChars(line, last + 1, end, ignore_characters),
                      end - last - 1, right_length, ignore_blanks);
        ratio = (left_length * left_ratio + hit_length * hit.factor + right_length * right_ratio) /
                denominator;
      } else {
        ratio = (left_length + hit_length * hit.factor + right_length) / denominator;
      }
    }
    match.quality = QualityOf(ratio);
    if (CheckRegions(match, regions, document)) matches->push_back(std::move(match));
    MarkSurroundingLinesAsMatched(document, hit.line);
  }
}

std::wstring PatternMatching::LeftPartFits(_Match*& result, XDocTextLine* line,
                                           const std::wstring& text, const SearchHit& hit,
                                           int32_t* start, bool* found,
                                           const std::vector<int32_t>& indexes,
                                           bool ignore_blanks, bool no_distance_test) const {
  XDocument* document = m_LineTexts.GetDocument();
  int32_t hit_first = 0;
  int32_t hit_last = 0;
  const bool hit_on_line = HitWordsOnLine(document, line, hit, &hit_first, &hit_last);
  for (; result != nullptr && result->GetSuccess(); result = result->GetNext()) {
    const std::wstring part = PartOf(text, result);
    int32_t s = 0;
    int32_t n = 0;
    CorrectStartAndLength(part, result->GetStart(), result->GetLength(), m_TabMarker, &s, &n);
    if (n == 0) {
      *start = -1;
      *found = true;
      return part;
    }
    if (!hit_on_line || s < 0 || n < 0 || static_cast<size_t>(s) + static_cast<size_t>(n) >
                                               indexes.size()) {
      continue;
    }
    const int32_t part_first = indexes[static_cast<size_t>(s)];
    const int32_t part_last = indexes[static_cast<size_t>(s + n - 1)];
    if (part_last != hit_first - 1) continue;
    if (no_distance_test ||
        WordGap(*line->GetWord(static_cast<unsigned>(part_last)),
                *document->GetWord(static_cast<unsigned>(hit.first))) <
            m_LineTexts.GetDict2RegExpDistance()) {
      *start = part_first;
      *found = true;
      return part;
    }
  }
  *start = -1;
  *found = false;
  return std::wstring();
}

std::wstring PatternMatching::RightPartFits(_Match*& result, XDocTextLine* line,
                                            const std::wstring& text, const SearchHit& hit,
                                            int32_t* end, bool* found,
                                            const std::vector<int32_t>& indexes,
                                            bool ignore_blanks, bool no_distance_test) const {
  XDocument* document = m_LineTexts.GetDocument();
  int32_t hit_first = 0;
  int32_t hit_last = 0;
  const bool hit_on_line = HitWordsOnLine(document, line, hit, &hit_first, &hit_last);
  bool tab_seen = false;
  for (; result != nullptr && result->GetSuccess(); result = result->GetNext()) {
    const std::wstring part = PartOf(text, result);
    if (!part.empty() && part.front() == m_TabMarker) tab_seen = true;
    int32_t s = 0;
    int32_t n = 0;
    CorrectStartAndLength(part, result->GetStart(), result->GetLength(), m_TabMarker, &s, &n);
    if (n == 0) {
      *end = -1;
      *found = true;
      return part;
    }
    if (!hit_on_line || s < 0 || n < 0 || static_cast<size_t>(s) + static_cast<size_t>(n) >
                                               indexes.size()) {
      continue;
    }
    const int32_t part_first = indexes[static_cast<size_t>(s)];
    const int32_t part_last = indexes[static_cast<size_t>(s + n - 1)];
    if (part_first != hit_last + 1) continue;
    if (no_distance_test || tab_seen ||
        WordGap(*document->GetWord(static_cast<unsigned>(hit.last)),
                *line->GetWord(static_cast<unsigned>(part_first))) <
            m_LineTexts.GetDict2RegExpDistance()) {
      *end = part_last;
      *found = true;
      return part;
    }
  }
  *end = -1;
  *found = false;
  return std::wstring();
}

}  // namespace Vyx
