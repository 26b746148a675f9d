// Line texts of the format locator: separators by gap, ignored characters,
// OCR-error variants, the dictionary distance, and the word measures.
#include "regexploc/line_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/string_helpers.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "tests/support/document_builder.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;

// A one-page document (2480 x 3508 px) with the one line described.
Ref<XDocument> OneLine(const std::wstring& line, int32_t dpi = 300) {
  // A line may give its words a place with At or leave it out, as "x" does where a test needs
  // nothing but a page of a certain resolution.
  return DocumentBuilder().Page(2480, 3508, dpi).Line(line).Build();
}

// Builds the place that follows a word in the builder's line syntax: At(200, 60) gives
// "@200,100,60x30". Top and height are fixed, so words built with it differ in their horizontal
// place alone, and the gap between two of them is the second left minus the first left and width.
std::wstring At(int32_t left, int32_t width) {
  return L"@" + std::to_wstring(left) + L",100," + std::to_wstring(width) + L"x30";
}

// Passed to LineTexts as the separator for wide gaps. It is one character long, so a wide gap
// takes up as much room in the text and the indexes as a blank does.
const std::wstring kTab(1, L'\u00B1');

// Writes out runs of equal values, since an index list names one word for each character of a
// text. {{0, 5}, {1, 7}} becomes five zeros and seven ones: "Total", then the separator with
// "amount".
std::vector<int32_t> Repeat(std::initializer_list<std::pair<int32_t, int>> runs) {
  std::vector<int32_t> out;
  for (const auto& [value, count] : runs) out.insert(out.end(), static_cast<size_t>(count), value);
  return out;
}

// The separator belongs to the word after it, which is why "amount" with its six characters has
// seven entries. Ignoring blanks drops a near separator along with its entry, but leaves the
// marker of a wide gap in place.
TEST(LineTextsTest, SeparatorFollowsTheGapAndTheBlankOption) {
  struct Row {
    const char* name;
    int32_t gap;
    bool ignore_blanks;
    std::wstring text;
    // One entry for each character of the text: the position in the line of the word it came from.
    std::vector<int32_t> indexes;
  };
  const Row rows[] = {
      {"near, blanks kept", 10, false, L"Total amount", Repeat({{0, 5}, {1, 7}})},
      {"near, blanks ignored", 10, true, L"Totalamount", Repeat({{0, 5}, {1, 6}})},
      {"far apart", 80, false, L"Total" + kTab + L"amount", Repeat({{0, 5}, {1, 7}})},
      {"far apart, blanks ignored", 80, true, L"Total" + kTab + L"amount",
       Repeat({{0, 5}, {1, 7}})},
      // 53 px is the dictionary distance at 300 dpi: from there on the marker.
      {"just below the distance", 52, false, L"Total amount", Repeat({{0, 5}, {1, 7}})},
      {"at the distance", 53, false, L"Total" + kTab + L"amount", Repeat({{0, 5}, {1, 7}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // "Total" ends at 100 + 100 = 200, so a left edge of 200 + gap makes the distance between the
    // two words exactly the row's gap.
    Ref<XDocument> document = OneLine(L"Total" + At(100, 100) + L" amount" + At(200 + row.gap, 120));
    XDocTextLine* line = document->GetTextLine(0);
    LineTexts texts(document.get(), kTab, {});
    std::vector<int32_t> indexes;
    EXPECT_EQ(texts.GetLineText(line, row.ignore_blanks, L"", &indexes), row.text);
    EXPECT_EQ(indexes, row.indexes);
  }
}

// Text and indexes have to change together. A removed character takes its entry with it, and a
// replacement of two characters gets two entries of the same word: "12.500" with its leading blank
// has seven entries of word 1, where "12.5O" has six.
TEST(LineTextsTest, CharacterPassRemovesIgnoredCharactersAndAppliesOcrPairs) {
  struct Row {
    const char* name;
    std::wstring ignore;
    // Applied in the order listed. The order matters, because the outcome of one pair is what a
    // later pair replaces.
    std::vector<OcrErrorPair> pairs;
    std::wstring text;
    std::vector<int32_t> indexes;
  };
  const Row rows[] = {
      {"decimal point ignored", L".", {}, L"Sum 125O", Repeat({{0, 3}, {1, 5}})},
      {"letter O read as zero", L"", {{L"O", L"0"}}, L"Sum 12.50", Repeat({{0, 3}, {1, 6}})},
      {"a pair of two characters grows the text", L"", {{L"O", L"00"}}, L"Sum 12.500",
       Repeat({{0, 3}, {1, 7}})},
      {"both", L".", {{L"O", L"0"}, {L"S", L"5"}}, L"5um 1250", Repeat({{0, 3}, {1, 5}})},
      // A later pair tests the original character against what now stands
      // there: "O" became "0", then "O" also matches the second pair and
      // replaces that "0".
      {"later pairs see the replaced text", L"", {{L"O", L"0"}, {L"O", L"Q"}}, L"Sum 12.5Q",
       Repeat({{0, 3}, {1, 6}})},
      {"replacement by nothing", L"", {{L"u", L""}}, L"Sm 12.5O", Repeat({{0, 2}, {1, 6}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The gap is 200 - 190 = 10 px, well below the 53 px limit at 300 dpi, so the words are joined
    // by a blank and not by the marker.
    Ref<XDocument> document = OneLine(L"Sum" + At(100, 90) + L" 12.5O" + At(200, 150));
    XDocTextLine* line = document->GetTextLine(0);
    LineTexts texts(document.get(), kTab, row.pairs);
    std::vector<int32_t> indexes;
    EXPECT_EQ(texts.GetLineText(line, false, row.ignore, &indexes), row.text);
    EXPECT_EQ(indexes, row.indexes);
  }
}

// The same word is read with ignore sets from different character ranges, alone and mixed, so that
// a lookup which treats the ranges differently has to agree on all of them.
TEST(LineTextsTest, IgnoreCharactersOfEveryRange) {
  struct Row {
    const char* name;
    std::wstring ignore;
    std::wstring text;
  };
  // The word holds characters below 64, from 64 to 127 and beyond ASCII.
  const Row rows[] = {
      {"below 64", L".", L"1_2~3\u00B74"},
      {"64 to 127", L"_~", L"12.3\u00B74"},
      {"beyond ASCII", L"\u00B7", L"1_2.~34"},
      {"all of them", L"\u00B7~._", L"1234"},
      {"none present", L"x\u00E9", L"1_2.~3\u00B74"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<XDocument> document = OneLine(L"1_2.~3\u00B74" + At(100, 200));
    LineTexts texts(document.get(), kTab, {});
    std::vector<int32_t> indexes;
    EXPECT_EQ(texts.GetLineText(document->GetTextLine(0), false, row.ignore, &indexes), row.text);
    // The line holds a single word, so whatever is left must point to word 0. With all four
    // ignored, the eight characters shrink to "1234" and the indexes to four zeros.
    EXPECT_EQ(indexes, std::vector<int32_t>(row.text.size(), 0));
  }
}

// Both pairs match the original "B". The first removes it at the very end of the text, so when the
// second one matches there is no character left to overwrite. The "A" before it must neither
// become "x" nor lose its index.
TEST(LineTextsTest, OcrPairThatEmptiesTheLastCharacterLeavesLaterPairsNothingToReplace) {
  Ref<XDocument> document = OneLine(L"AB" + At(100, 60));
  XDocTextLine* line = document->GetTextLine(0);
  LineTexts texts(document.get(), kTab, {{L"B", L""}, {L"B", L"x"}});
  std::vector<int32_t> indexes;
  EXPECT_EQ(texts.GetLineText(line, false, L"", &indexes), L"A");
  EXPECT_EQ(indexes, std::vector<int32_t>{0});
}

// Lines joined once give, for every blank and ignore option, the text and
// indexes GetLineText builds for each line, one after the other; the
// lower-cased text is VyxStrToLower's; the words' places and lengths, and
// the ignored characters counted from them, are those read from the words.
TEST(LineTextsTest, TextsFromJoinedLinesAreTheLineTexts) {
  struct Row {
    const char* name;
    // Position of a word in the line and its new text. Setting texts this way allows empty words
    // and words with blanks inside, while in the builder's line a blank parts two words.
    std::vector<std::pair<unsigned, std::wstring>> word_texts;  // set after building
  };
  const Row rows[] = {
      {"plain words", {}},
      {"blanks inside a word", {{1, L" Due  "}}},
      {"an empty first word", {{0, L""}}},
      {"an empty word before a blank one", {{1, L""}, {2, L" x"}}},
      {"beyond ASCII", {{0, L"\u00C4RGER\u00B1"}, {3, L"\u03A3-1"}}},
  };
  // The sets include the blank and the marker, which also serve as separators, and letters beyond
  // ASCII. The expected text comes from GetLineText each time, so the test demands that both ways
  // agree rather than stating the texts itself.
  const std::wstring ignores[] = {L"", L" ", L"-.", kTab, L"\u00C4", L"E\u00B1 "};
  for (const Row& row : rows) {
    // Two near gaps and a far one at 300 dpi.
    Ref<XDocument> document = OneLine(L"Total" + At(100, 100) + L" amount" + At(210, 120) +
                                      L" 1,250.00" + At(340, 160) + L" EUR" + At(700, 80));
    XDocTextLine* line = document->GetTextLine(0);
    // Must happen before JoinLine, so that the joined line and the later GetLineText calls read
    // the same word texts.
    for (const auto& [position, text] : row.word_texts) line->GetWord(position)->SetText(text);
    LineTexts texts(document.get(), kTab, {});
    // The line twice: each is taken from its own stretch of the joined
    // text.
    LineTexts::JoinedLine joined;
    // The joined line is not cleared between the two calls, so the second call appends behind the
    // first.
    texts.JoinLine(line, true, &joined);
    texts.JoinLine(line, true, &joined);
    // One entry more than there are lines: the last one marks the end, so each line's stretch runs
    // from its own entry to the next.
    ASSERT_EQ(joined.starts.size(), 3u);
    // Four words per line, with the end again as the last entry. The words of line i are those
    // from word_starts[i] up to, but not including, word_starts[i + 1].
    ASSERT_EQ(joined.word_starts, (std::vector<size_t>{0, 4, 8}));
    for (size_t at : {size_t{0}, size_t{1}}) {
      for (unsigned k = 0; k < 4; ++k) {
        SCOPED_TRACE(std::string(row.name) + ", word " + std::to_string(k));
        const XDocWord* word = line->GetWord(k);
        // Words of all joined lines stand in one list. Word 2 of the second line, for example, is
        // entry 4 + 2 = 6.
        const LineTexts::JoinedWord& facts = joined.words[joined.word_starts[at] + k];
        EXPECT_EQ(facts.left, word->GetLeft());
        EXPECT_EQ(facts.top, word->GetTop());
        EXPECT_EQ(facts.right, word->GetRight());
        EXPECT_EQ(facts.bottom, word->GetBottom());
        // The joined text keeps the word unchanged, with its case, its inner blanks and any
        // ignored characters. Those are dealt with later, in TextFromJoined, which is why one
        // joined line can serve each combination of options.
        EXPECT_EQ(joined.text.substr(facts.at, facts.length), word->GetText());
      }
    }
    for (const bool ignore_blanks : {false, true}) {
      for (const std::wstring& ignore : ignores) {
        SCOPED_TRACE(std::string(row.name) + (ignore_blanks ? ", blanks ignored" : "") +
                     ", ignoring " + std::to_string(ignore.size()) + " characters");
        std::vector<int32_t> expected_indexes;
        const std::wstring expected = texts.GetLineText(line, ignore_blanks, ignore,
                                                        &expected_indexes);
        for (const bool with_lower : {true, false}) {
          // The output buffers are as long as the joined text, so the texts built for both lines
          // together have to fit into that many characters under each option.
          const size_t room = joined.text.size();
          std::vector<wchar_t> text(room, L'#');
          std::vector<wchar_t> lower(room, L'#');
          // Like the '#' in the texts and the 99 in the starts, -7 is a value no correct result
          // holds here, so an element that was not written shows up in the comparisons.
          std::vector<int32_t> indexes(room, -7);
          std::vector<size_t> starts(3, 99);
          // A null pointer for the lower-cased text means that none is wanted. Text, indexes and
          // starts must come out the same with and without it.
          const size_t written =
              texts.TextFromJoined(joined, ignore_blanks, ignore, text.data(), indexes.data(),
                                   with_lower ? lower.data() : nullptr, starts.data());
          // Both lines are equal, so with n characters each they start at 0 and n, and the end is
          // 2n. The value returned is that same end.
          EXPECT_EQ(starts, (std::vector<size_t>{0, expected.size(), 2 * expected.size()}));
          ASSERT_EQ(written, 2 * expected.size());
          for (size_t at : {size_t{0}, expected.size()}) {
            EXPECT_EQ(std::wstring(text.data() + at, expected.size()), expected);
            EXPECT_EQ(std::vector<int32_t>(indexes.data() + at,
                                           indexes.data() + at + expected.size()),
                      expected_indexes);
            if (with_lower) {
              EXPECT_EQ(std::wstring(lower.data() + at, expected.size()),
                        VyxStrToLower(expected));
            }
          }
        }
        for (int32_t first = 0; first < 4; ++first) {
          for (int32_t last = first; last < 4; ++last) {
            EXPECT_EQ(CountIgnoreCharsOfJoined(joined, 1, first, last, ignore),
                      CountIgnoreChars(line, first, last, ignore));
          }
        }
      }
    }
  }
}

// A three-page document whose texts recur on many lines, with lone dashes,
// characters beyond ASCII, empty words, and enough distinct texts that the
// table of texts, sized for a quarter as many texts as words, grows.
Ref<XDocument> WordTableDocument() {
  // Each line has ten words, which makes 1200 words on 120 lines. With the empty text set below,
  // 607 of their texts are distinct, about twice the 300 that a quarter of the words would be.
  DocumentBuilder builder;
  for (int page = 0; page < 3; ++page) {
    builder.Page();
    for (int line = 0; line < 40; ++line) {
      std::wstring description = L"Total - \u00C4rger \u03A3umme";
      for (int k = 0; k < 5; ++k) {
        // A running number over the whole document, from n0 to n599, so none of these texts occurs
        // twice.
        description += L" n" + std::to_wstring((page * 40 + line) * 5 + k);
      }
      // Together with the "Total" at the start of the line this gives three spellings that differ
      // in case alone and must get three ids.
      description += line % 2 == 0 ? L" total" : L" TOTAL";
      builder.Line(description);
    }
  }
  Ref<XDocument> document = builder.Build();
  // Words are counted through the document, ten to a line: 3 lies in the first line, 12 in the
  // second, and 40 is the first word of the fifth. The two empty words must share one id, and the
  // new dash must share that of the other dashes.
  document->GetWord(3)->SetText(L"");
  document->GetWord(12)->SetText(L"");
  document->GetWord(40)->SetText(L"-");
  return document;
}

// The table gives every word's line, text and index as the word itself
// does, equal ids to equal texts only, whether the line search noted the
// words first (all, some, in any order, twice) or not at all; a word that
// is not the document's word of its own index is read, not noted.
TEST(WordTextsTest, NotedAndReadWordsAgreeWithTheWords) {
  struct Row {
    const char* name;
    std::vector<unsigned> joined_lines;  // joined (and so noted) before asking
    bool misplaced_word;                 // one word gives another index on the document
  };
  // Three pages of 40 lines each, as WordTableDocument builds them.
  std::vector<unsigned> every_line(120);
  for (unsigned i = 0; i < every_line.size(); ++i) every_line[i] = i;
  std::vector<unsigned> reversed(every_line.rbegin(), every_line.rend());
  std::vector<unsigned> outer_pages;
  for (unsigned i : every_line) {
    if (i < 40 || i >= 80) outer_pages.push_back(i);
  }
  // Noting a word a second time must not give its text a new id, or the id check and the final
  // count below would fail.
  std::vector<unsigned> twice = every_line;
  twice.insert(twice.end(), every_line.begin(), every_line.end());
  const Row rows[] = {
      {"nothing noted", {}, false},
      {"every line noted", every_line, false},
      {"the lines of the first and last page noted", outer_pages, false},
      {"every line noted backwards", reversed, false},
      {"every line noted twice", twice, false},
      {"a misplaced word", every_line, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<XDocument> document = WordTableDocument();
    // Word 7 now claims the index of word 8. The table must report that index for word 7 and still
    // give its own text "n3", not the "n4" of its neighbour.
    if (row.misplaced_word) document->GetWord(7)->SetIndexOnDocument(8);
    LineTexts texts(document.get(), kTab, {});
    WordTexts table;
    table.Use(document.get());
    // The generation tells whether ids handed out earlier still hold: it stays while the table
    // serves the same document and changes with another.
    const uint64_t generation = table.Generation();
    LineTexts::JoinedLine joined;
    for (unsigned i : row.joined_lines) {
      // The joined line is thrown away for each line; what has to last across the lines is the
      // table alone.
      joined.Clear();
      texts.JoinLine(document->GetTextLine(i), false, &joined, &table);
    }
    // Using the same document again must keep what was noted, so the generation has to stay as it
    // was.
    table.Use(document.get());
    EXPECT_EQ(table.Generation(), generation);
    ASSERT_EQ(table.WordCount(), document->GetWordCount());
    std::map<std::wstring, int32_t> ids;
    for (unsigned w = 0; w < document->GetWordCount(); ++w) {
      SCOPED_TRACE("word " + std::to_string(w));
      const XDocWord* word = document->GetWord(w);
      EXPECT_EQ(table.Word(w), word);
      EXPECT_EQ(table.LineOf(w), word->GetTextLineIndex());
      const int32_t id = table.TextOf(w);
      EXPECT_EQ(table.Text(id), word->GetText());
      EXPECT_EQ(table.IsDash(id), word->GetText() == L"-");
      EXPECT_EQ(table.IndexOf(w), word->GetIndexOnDocument());
      // An existing entry is left alone by emplace, so `known` holds the id that the text had at
      // its first occurrence, and the next check compares the current word's id with it.
      const auto [known, added] = ids.emplace(word->GetText(), id);
      EXPECT_EQ(known->second, id);
      if (added) {
        // The other direction: no text seen before may hold the new text's id.
        EXPECT_EQ(std::count_if(ids.begin(), ids.end(),
                                [id](const auto& entry) { return entry.second == id; }),
                  1);
      }
    }
    // Compared after the loop, once the text of each word has been asked for, so words that were
    // not noted are entered by then too.
    EXPECT_EQ(table.TextCount(), ids.size());
    // Another document starts the table over.
    Ref<XDocument> other = OneLine(L"Total n5");
    table.Use(other.get());
    // Right after the change the table holds no texts; asking for word 1 enters its text. "n5"
    // also occurs in the first document, but its old id says nothing here.
    EXPECT_NE(table.Generation(), generation);
    EXPECT_EQ(table.TextCount(), 0u);
    EXPECT_EQ(table.Text(table.TextOf(1)), L"n5");
  }
}

// The distance follows the resolution: two thirds of 300 dpi give about two thirds of 53, that is
// 35. At 1 dpi it drops to 0, which is a valid result and not replaced by the 50 that stands in
// for a resolution of zero or less.
TEST(LineTextsTest, DictionaryDistanceFollowsTheFirstSourcePage) {
  struct Row {
    int32_t dpi;
    int32_t distance;
  };
  for (const Row& row : {Row{300, 53}, Row{200, 35}, Row{1, 0}, Row{0, 50}, Row{-5, 50}}) {
    SCOPED_TRACE(row.dpi);
    Ref<XDocument> document = OneLine(L"x", row.dpi);
    EXPECT_EQ(GetDict2RegExpDistance(document.get()), row.distance);
  }
  // A document without any page has no resolution to read and gets the same 50. It is held by a
  // plain pointer, so the test has to release it itself.
  XDocument* bare = XDocument::Create();
  EXPECT_EQ(GetDict2RegExpDistance(bare), 50);
  bare->Release();
}

// The separator next to the hit belongs to neither side: left of "March" stands "Due 15" without a
// closing blank. The right indexes still count from the start of the line, so "2024" keeps index
// 3.
TEST(LineTextsTest, TextsBesideAHit) {
  Ref<XDocument> document = OneLine(L"Due" + At(100, 90) + L" 15" + At(200, 60) + L" March" +
                                    At(270, 150) + L" 2024" + At(430, 120));
  XDocTextLine* line = document->GetTextLine(0);
  LineTexts texts(document.get(), kTab, {});
  struct Row {
    const char* name;
    int32_t first;
    int32_t last;
    std::wstring left;
    std::vector<int32_t> left_indexes;
    std::wstring right;
    std::vector<int32_t> right_indexes;
  };
  const Row rows[] = {
      {"inside", 2, 2, L"Due 15", Repeat({{0, 3}, {1, 3}}), L"2024", Repeat({{3, 4}})},
      {"at the start", 0, 0, L"", {}, L"15 March 2024", Repeat({{1, 2}, {2, 6}, {3, 5}})},
      {"at the end", 3, 3, L"Due 15 March", Repeat({{0, 3}, {1, 3}, {2, 6}}), L"", {}},
      {"two words", 1, 2, L"Due", Repeat({{0, 3}}), L"2024", Repeat({{3, 4}})},
      {"not a word of the document", 7, 9, L"", {}, L"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SearchHit hit;
    // The document has a single line, so a word's number on the document and its position in the
    // line are the same here.
    hit.first = row.first;
    hit.last = row.last;
    // All four outputs start with old content, so the rows with an empty side also show that
    // GetLineTexts clears what it does not fill.
    std::wstring left = L"stale", right = L"stale";
    std::vector<int32_t> left_indexes{9}, right_indexes{9};
    texts.GetLineTexts(line, &left, &right, hit, false, L"", &left_indexes, &right_indexes);
    EXPECT_EQ(left, row.left);
    EXPECT_EQ(left_indexes, row.left_indexes);
    EXPECT_EQ(right, row.right);
    EXPECT_EQ(right_indexes, row.right_indexes);
  }
}

TEST(LineTextsTest, WordMeasures) {
  Ref<XDocument> document =
      OneLine(L"ab@100,110,40x30 c.d@150,100,60x20 efgh@220,105,80x40");
  XDocTextLine* line = document->GetTextLine(0);
  // The length counts one separator between neighbouring words: 2 + 3 + 4 characters and 2
  // separators make 11. A single word has none, and a range whose first lies behind its last has
  // length 0.
  EXPECT_EQ(GetWordLengthFromLine(line, 0, 2), 11);
  EXPECT_EQ(GetWordLengthFromLine(line, 1, 1), 3);
  EXPECT_EQ(GetWordLengthFromLine(line, 2, 1), 0);
  EXPECT_EQ(GetWordLengthFromLine(line, 1, 9), 8) << "positions past the line are left out";
  // Counts the "." of "c.d" and the "h" of "efgh". As with the length, a reversed range counts
  // nothing.
  EXPECT_EQ(CountIgnoreChars(line, 0, 2, L".h"), 2);
  EXPECT_EQ(CountIgnoreChars(line, 2, 0, L".h"), 0);

  RegExpMatch match;
  // The rectangle encloses both words: x runs from 100 to 210 and y from 100, the top of "c.d", to
  // 140, the bottom of "ab". That gives 110 x 40.
  match.first_word = 0;
  match.last_word = 1;
  CalcMatchCoords(line, &match);
  EXPECT_EQ((std::vector<int32_t>{match.left, match.top, match.width, match.height}),
            (std::vector<int32_t>{100, 100, 110, 40}));
  // The same match is used again, so the zeros show that an empty range overwrites the old
  // coordinates instead of leaving them.
  match.first_word = 2;
  match.last_word = 1;
  CalcMatchCoords(line, &match);
  EXPECT_EQ((std::vector<int32_t>{match.left, match.top, match.width, match.height}),
            (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(LineTextsTest, WordIdsOfACharacterRange) {
  Ref<XDocument> document = OneLine(L"ab" + At(100, 40) + L" cde" + At(150, 60) + L" f" + At(220, 20));
  XDocTextLine* line = document->GetTextLine(0);
  struct Row {
    // Start and length count characters of the line text with its blanks, "ab cde f": "cde" takes
    // 3 to 5, "f" is 7.
    unsigned start;
    unsigned length;
    int32_t first;
    // -1 if the range ends behind the text, as 3 + 20 does in a text of eight characters. The
    // range 1 + 7 ends exactly with the text and still has a last word.
    int32_t last;
    std::vector<int32_t> words;
  };
  const Row rows[] = {
      {3, 2, 1, 1, {1}},    // inside "cde"
      {0, 4, 0, 1, {0, 1}}, // from "ab" into "cde"
      {1, 7, 0, 2, {0, 1, 2}},
      {3, 20, 1, -1, {1, 2}},  // the end lies past the line
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start * 100 + row.length);
    int32_t first = 7, last = 7;
    GetWordIDs(line, row.start, row.length, &first, &last);
    EXPECT_EQ(first, row.first);
    EXPECT_EQ(last, row.last);
    // The list of words does not depend on the end being found: for the range past the line it
    // runs on to the last word, although `last` is -1.
    EXPECT_EQ(GetWordIDVector(line, row.start, row.length), row.words);
  }
}

}  // namespace
}  // namespace Vyx
