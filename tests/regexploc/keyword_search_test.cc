// Keyword search of the format locator: where a hit lies relative to a
// match, the distance classes, hit merging (checked against a plain
// evaluation of the merge rules) and the removal of contained hits.
#include "regexploc/keyword_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/project.h"
#include "framework/record_filter.h"
#include "framework/record_search.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "regexploc/line_texts.h"
#include "tests/support/document_builder.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::Ref;

SearchHit Hit(int32_t left, int32_t top, int32_t width, int32_t height, int32_t line,
              int32_t page = 0) {
  SearchHit hit;
  hit.left = left;
  hit.top = top;
  hit.width = width;
  hit.height = height;
  hit.line = line;
  hit.page = page;
  return hit;
}

RegExpMatch Match(int32_t left, int32_t top, int32_t width, int32_t height, int32_t line,
                  int32_t page = 0) {
  RegExpMatch match;
  match.left = left;
  match.top = top;
  match.width = width;
  match.height = height;
  match.line = line;
  match.last_line = line;
  match.page = page;
  return match;
}

TEST(KeywordRelationTest, PlaceOfAHitRelativeToAMatch) {
  // The match: 1000..1200 x 500..540 on line 10.
  const RegExpMatch match = Match(1000, 500, 200, 40, 10);
  struct Row {
    const char* name;
    SearchHit hit;
    bool left, right, above, below, same_line;
    // The relation bits that hold for it.
    int32_t holds;
  };
  const Row rows[] = {
      {"left on the same line", Hit(700, 505, 200, 30, 10), true, false, false, false, true,
       kRelationLeft},
      {"right edge on the match's left edge", Hit(800, 500, 200, 40, 10), true, false, false,
       false, true, kRelationLeft},
      {"right on the same line", Hit(1200, 500, 100, 40, 10), false, true, false, false, true,
       kRelationRight},
      {"straight above", Hit(1050, 400, 100, 40, 8), false, false, true, false, false,
       kRelationAbove},
      {"overlapping horizontally below", Hit(900, 600, 200, 40, 12), false, false, false, true,
       false, kRelationBelow},
      {"left and above", Hit(500, 400, 100, 40, 9), true, false, true, false, false,
       kRelationLeftAbove},
      {"left and below", Hit(500, 600, 100, 40, 11), true, false, false, true, false,
       kRelationLeftBelow},
      {"right and above", Hit(1300, 400, 100, 40, 9), false, true, true, false, false,
       kRelationRightAbove},
      {"right and below", Hit(1300, 600, 100, 40, 11), false, true, false, true, false,
       kRelationRightBelow},
      // Above and below go by line index, not by coordinates.
      {"higher but on the same line index", Hit(600, 300, 100, 40, 10), true, false, false, false,
       false, 0},
      {"on top of the match", Hit(1000, 500, 200, 40, 10), false, false, false, false, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsLeftOf(row.hit, match), row.left);
    EXPECT_EQ(IsRightOf(row.hit, match), row.right);
    EXPECT_EQ(IsAbove(row.hit, match), row.above);
    EXPECT_EQ(IsBelow(row.hit, match), row.below);
    EXPECT_EQ(IsSameLineGeometric(row.hit, match), row.same_line);
    for (int32_t bit = 1; bit <= 128; bit <<= 1) {
      SCOPED_TRACE(bit);
      EXPECT_EQ(RelationHolds(bit, row.hit, match), (row.holds & bit) != 0);
    }
    EXPECT_EQ(RelationHolds(kRelationAll, row.hit, match), row.holds != 0);
    EXPECT_EQ(RelationHolds(kRelationDefault, row.hit, match),
              (row.holds & kRelationDefault) != 0);
  }
}

TEST(KeywordRelationTest, BelowUsesTheLastLineOfASubFieldMatch) {
  RegExpMatch match = Match(1000, 500, 200, 200, 10);
  match.last_line = 14;
  const SearchHit hit = Hit(1000, 800, 100, 40, 12);
  EXPECT_TRUE(IsBelow(hit, match)) << "without a source alternative the first line counts";
  Ref<XDocFieldAlternative> source(XDocFieldAlternative::Create());
  match.source_alternative = source.get();
  EXPECT_FALSE(IsBelow(hit, match));
}

TEST(KeywordDistanceTest, GapBetweenHitAndMatch) {
  const RegExpMatch match = Match(1000, 500, 200, 40, 10);
  struct Row {
    const char* name;
    SearchHit hit;
    float dist;
  };
  const Row rows[] = {
      // Side by side on one line, dy is the height, not 0.
      {"side by side", Hit(700, 500, 200, 40, 10), 107.703f},
      {"above, overlapping horizontally", Hit(1100, 300, 100, 50, 8), 150.0f},
      {"diagonal", Hit(600, 200, 100, 60, 5), 384.187f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(Dist(row.hit, match), row.dist, 0.01f);
  }
}

TEST(KeywordDistanceTest, DistanceClasses) {
  // A 2400 px page: class 1 allows gaps below 800, class 2 below 200.
  const RegExpMatch match = Match(1000, 1000, 200, 40, 30);
  const std::vector<const RegExpMatch*> alone{&match};
  struct Row {
    const char* name;
    int32_t distance_class;
    int32_t gap;
    bool diagonal;  // the hit also 300 px to the left
    int32_t page_width;
    bool ok;
  };
  const Row rows[] = {
      {"class 2, 199 px", 2, 199, false, 2400, true},
      {"class 2, 200 px", 2, 200, false, 2400, false},
      {"class 1, 799 px", 1, 799, false, 2400, true},
      {"class 1, 800 px", 1, 800, false, 2400, false},
      {"class 2, near", 2, 10, false, 2400, true},
      {"class 2, far", 2, 1000, false, 2400, false},
      {"class 1, diagonal within", 1, 700, true, 2400, true},  // 761.6 px
      {"class 1, diagonal beyond", 1, 750, true, 2400, false},  // 807.8 px
      {"class 2 of an 11 px page: none", 2, 0, false, 11, false},
      {"class 1 of a 3 px page, touching", 1, 0, false, 3, true},
      {"no limit, far", 0, 2000, false, 2400, true},
      {"unknown class, far", 7, 2000, false, 2400, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Above; overlapping horizontally, the gap is the vertical one.
    const SearchHit hit = Hit(row.diagonal ? 500 : 1000, 1000 - row.gap - 40, 200, 40, 20);
    EXPECT_EQ(CheckDistance(hit, match, row.distance_class, row.page_width, 3300, alone), row.ok);
    if (row.distance_class == 1 || row.distance_class == 2) {
      const int32_t limit = row.page_width / (row.distance_class == 1 ? 3 : 12);
      EXPECT_EQ(Dist(hit, match) < static_cast<float>(limit), row.ok) << "as Dist measures it";
    }
  }
}

TEST(KeywordDistanceTest, AMatchInBetweenBlocksClassTwo) {
  const RegExpMatch match = Match(1000, 1000, 200, 40, 30);
  const SearchHit hit = Hit(1000, 900, 200, 40, 27);
  const RegExpMatch between = Match(1050, 950, 100, 40, 28);
  const RegExpMatch beside = Match(100, 950, 100, 40, 28);    // the hit is right of it
  const RegExpMatch other_page = Match(1050, 950, 100, 40, 28, 1);
  const RegExpMatch same_line = Match(1050, 900, 100, 40, 27);  // not strictly between
  EXPECT_TRUE(CheckDistance(hit, match, 2, 2400, 3300, {&match, &beside, &other_page, &same_line}));
  EXPECT_FALSE(CheckDistance(hit, match, 2, 2400, 3300, {&match, &between}));
  EXPECT_TRUE(CheckDistance(hit, match, 1, 2400, 3300, {&match, &between}))
      << "class 1 does not look for matches in between";
}

TEST(KeywordSearchTest, KeywordAlreadyUsedOnlyByAnEqualOrStrongerAddend) {
  RegExpMatch match = Match(0, 0, 10, 10, 0);
  SearchHit used = Hit(0, 0, 1, 1, 0);
  used.keyword_index = 3;
  used.text = L"total";
  used.used_addend = 0.5;
  match.keyword_hits.push_back(UsedKeywordHit{&used, 0.5});
  SearchHit same_keyword = used;
  same_keyword.text = L"sum";
  SearchHit same_text = used;
  same_text.keyword_index = 4;
  SearchHit other = used;
  other.keyword_index = 4;
  other.text = L"sum";
  EXPECT_TRUE(KeywordAlredayUsed(match, same_keyword, 0.5));
  EXPECT_TRUE(KeywordAlredayUsed(match, same_text, 0.4));
  EXPECT_FALSE(KeywordAlredayUsed(match, same_keyword, 0.6));
  EXPECT_FALSE(KeywordAlredayUsed(match, other, 0.1));
}

// --- Merging ---

// One store result: word (document index), record, field, score share.
struct Result {
  int32_t word;
  int32_t record;
  uint8_t field;
  double addend;
  double new_factor;
};

// The merge rules evaluated as they read, on the plain list: the closest
// hit of the record on the word's line within two words (lowest index on a
// tie), extended only by a later field; otherwise a new hit, kept unless a
// hit of the same span and record is at least as strong, and replacing the
// first weaker one.
void ReferenceMerge(XDocument* document, const std::vector<Result>& results,
                    std::vector<SearchHit>* hits) {
  for (const Result& result : results) {
    const XDocWord& word = *document->GetWord(static_cast<unsigned>(result.word));
    int32_t best = -1;
    int32_t best_distance = 0;
    for (size_t h = 0; h < hits->size(); ++h) {
      const SearchHit& hit = (*hits)[h];
      if (hit.record_id != result.record) continue;
      int32_t distance = 99999999;
      if (word.GetTextLineIndex() == hit.line) {
        for (int32_t j = hit.first; j <= hit.last; ++j) {
          distance = std::min(distance, std::abs(j - result.word));
        }
      }
      if (distance <= 2 && (best < 0 || distance < best_distance)) {
        best = static_cast<int32_t>(h);
        best_distance = distance;
      }
    }
    if (best >= 0) {
      SearchHit& hit = (*hits)[static_cast<size_t>(best)];
      bool exists = false;
      for (uint8_t f : hit.fields) exists = exists || f >= result.field;
      if (!exists) {
        AddWordToHit(&hit, word);
        ++hit.word_count;
        hit.factor += result.addend;
        hit.fields.push_back(result.field);
        continue;
      }
    }
    SearchHit hit;
    hit.first = hit.last = result.word;
    hit.text = std::wstring(word.GetText());
    hit.left = word.GetLeft();
    hit.top = word.GetTop();
    hit.width = word.GetWidth();
    hit.height = word.GetHeight();
    hit.page = word.GetPageIndex();
    hit.line = word.GetTextLineIndex();
    hit.record_id = result.record;
    hit.keyword_index = result.record;
    hit.word_count = 1;
    hit.words = {result.word};
    hit.fields = {result.field};
    hit.factor = result.new_factor;
    bool found = false;
    bool replaced = false;
    for (size_t h = 0; h < hits->size(); ++h) {
      const SearchHit& other = (*hits)[h];
      if (other.first != hit.first || other.last != hit.last || other.record_id != hit.record_id) {
        continue;
      }
      if (hit.factor > other.factor) {
        hits->erase(hits->begin() + static_cast<std::ptrdiff_t>(h));
        replaced = true;
        break;
      }
      found = true;
    }
    if (replaced || !found) hits->push_back(hit);
  }
}

std::vector<SearchHit> Merge(XDocument* document, const std::vector<Result>& results) {
  std::vector<SearchHit> hits;
  HitMerger merger(&hits, document);
  for (const Result& result : results) {
    merger.AddResult(*document->GetWord(static_cast<unsigned>(result.word)), result.record,
                     result.record, result.field, result.addend, result.new_factor);
  }
  merger.Finish();
  return hits;
}

std::string Describe(const std::vector<SearchHit>& hits) {
  std::string out;
  for (const SearchHit& hit : hits) {
    char buffer[200];
    std::snprintf(buffer, sizeof(buffer), "[r%d w%d-%d f%.3f n%d %d,%d %dx%d]", hit.record_id,
                  hit.first, hit.last, hit.factor, hit.word_count, hit.left, hit.top, hit.width,
                  hit.height);
    out += buffer;
    for (wchar_t c : hit.text) out += static_cast<char>(c);
    for (uint8_t f : hit.fields) out += std::to_string(f);
  }
  return out;
}

// Describe with every member a search fills.
std::string DescribeFully(const std::vector<SearchHit>& hits) {
  std::string out;
  for (const SearchHit& hit : hits) {
    char buffer[120];
    std::snprintf(buffer, sizeof(buffer), " k%d p%d l%d f%.17g w", hit.keyword_index, hit.page,
                  hit.line, hit.factor);
    out += buffer;
    for (int32_t word : hit.words) out += " " + std::to_string(word);
    out += Describe({hit}) + "\n";
  }
  return out;
}

TEST(HitMergerTest, NeighbouringWordsOfATwoWordKeyword) {
  // "invoice number" then the words in the other order.
  Ref<XDocument> document = DocumentBuilder()
                                .Line(L"invoice@100,100,140x30 number@260,100,120x30")
                                .Line(L"number@100,200,120x30 invoice@240,200,140x30")
                                .Build();
  // Record 0 has two fields: "invoice" (1) and "number" (2); each word
  // matches its own field with half of the record.
  const std::vector<SearchHit> in_order =
      Merge(document.get(), {{0, 0, 1, 0.5, 0.5}, {1, 0, 2, 0.5, 0.5}});
  EXPECT_EQ(Describe(in_order), "[r0 w0-1 f1.000 n2 100,100 280x30]invoice number12");
  const std::vector<SearchHit> reversed =
      Merge(document.get(), {{2, 0, 2, 0.5, 0.5}, {3, 0, 1, 0.5, 0.5}});
  EXPECT_EQ(Describe(reversed),
            "[r0 w2-2 f0.500 n1 100,200 120x30]number2[r0 w3-3 f0.500 n1 240,200 140x30]invoice1");
}

TEST(HitMergerTest, SameWordsForTheSameRecordKeepTheStrongerHit) {
  Ref<XDocument> document = DocumentBuilder().Line(L"total@100,100,100x30").Build();
  struct Row {
    const char* name;
    std::vector<Result> results;
    std::string hits;
  };
  const Row rows[] = {
      {"stronger second", {{0, 0, 1, 0.4, 0.4}, {0, 0, 1, 0.9, 0.9}},
       "[r0 w0-0 f0.900 n1 100,100 100x30]total1"},
      {"weaker second", {{0, 0, 1, 0.9, 0.9}, {0, 0, 1, 0.4, 0.4}},
       "[r0 w0-0 f0.900 n1 100,100 100x30]total1"},
      {"equal: the first stays", {{0, 0, 1, 0.9, 0.9}, {0, 0, 1, 0.9, 0.9}},
       "[r0 w0-0 f0.900 n1 100,100 100x30]total1"},
      {"other record", {{0, 0, 1, 0.9, 0.9}, {0, 1, 1, 0.4, 0.4}},
       "[r0 w0-0 f0.900 n1 100,100 100x30]total1[r1 w0-0 f0.400 n1 100,100 100x30]total1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Describe(Merge(document.get(), row.results)), row.hits);
  }
}

// Containment as it reads: from the end, a hit goes when another hit still
// kept holds all its words (a hit without words when any other is kept).
void ReferenceRemoveContained(std::vector<SearchHit>* hits) {
  std::vector<bool> erased(hits->size(), false);
  for (size_t i = hits->size(); i-- > 0;) {
    for (size_t j = 0; j < hits->size(); ++j) {
      if (j != i && !erased[j] && IsPartOf((*hits)[i], (*hits)[j])) {
        erased[i] = true;
        break;
      }
    }
  }
  std::vector<SearchHit> kept;
  for (size_t i = 0; i < hits->size(); ++i) {
    if (!erased[i]) kept.push_back((*hits)[i]);
  }
  *hits = std::move(kept);
}

// Random results over the 24 words of three lines: mostly forward, sometimes
// back (the merge must not depend on the order), with repeats; factors from a
// small set so that ties happen.
std::vector<Result> RandomResults(std::mt19937* random, int max_count) {
  std::vector<Result> results;
  const int count = 1 + static_cast<int>((*random)() % static_cast<unsigned>(max_count));
  int word = static_cast<int>((*random)() % 24);
  for (int i = 0; i < count; ++i) {
    word = std::clamp(word + static_cast<int>((*random)() % 4) - 1, 0, 23);
    const double addend = 0.25 * static_cast<double>(1 + (*random)() % 3);
    results.push_back({word, static_cast<int32_t>((*random)() % 3),
                       static_cast<uint8_t>(1 + (*random)() % 3), addend,
                       (*random)() % 5 == 0 ? -100000.0 : addend});
  }
  return results;
}

TEST(HitMergerTest, AgreesWithThePlainMergeOnGeneratedResults) {
  DocumentBuilder builder;
  for (int line = 0; line < 3; ++line) {
    std::wstring description;
    for (int w = 0; w < 8; ++w) {
      if (w > 0) description += L' ';
      description += L"w" + std::to_wstring(line * 8 + w);
    }
    builder.Line(description);
  }
  Ref<XDocument> document = builder.Build();
  std::mt19937 random(8);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    // Half of the rounds merge into the hits of an earlier search, which
    // take part (as the fuzzy keyword search after the exact one).
    std::vector<SearchHit> earlier;
    if (round % 2 == 1) ReferenceMerge(document.get(), RandomResults(&random, 12), &earlier);
    const std::vector<Result> results = RandomResults(&random, 30);

    std::vector<SearchHit> expected = earlier;
    ReferenceMerge(document.get(), results, &expected);
    std::vector<SearchHit> merged = earlier;
    {
      HitMerger merger(&merged, document.get());
      for (const Result& result : results) {
        merger.AddResult(*document->GetWord(static_cast<unsigned>(result.word)), result.record,
                         result.record, result.field, result.addend, result.new_factor);
      }
      merger.Finish();
    }
    ASSERT_EQ(DescribeFully(merged), DescribeFully(expected));

    // The same with the isolated results (no other result of the record
    // within two words on the line, none other of it at the word, no
    // earlier hit of it) added as such.
    const auto isolated = [&](const Result& result) {
      const int32_t line = result.word / 8;
      for (const Result& other : results) {
        if (&other == &result || other.record != result.record || other.word / 8 != line) {
          continue;
        }
        if (std::abs(other.word - result.word) <= 2) return false;
      }
      return std::none_of(earlier.begin(), earlier.end(),
                          [&](const SearchHit& hit) { return hit.record_id == result.record; });
    };
    std::vector<SearchHit> apart = earlier;
    {
      HitMerger merger(&apart, document.get());
      for (const Result& result : results) {
        const XDocWord& word = *document->GetWord(static_cast<unsigned>(result.word));
        if (isolated(result)) {
          merger.AddIsolatedResult(word, result.record, result.record, result.field,
                                   result.new_factor);
        } else {
          merger.AddResult(word, result.record, result.record, result.field, result.addend,
                           result.new_factor);
        }
      }
      merger.Finish();
    }
    ASSERT_EQ(DescribeFully(apart), DescribeFully(expected));

    // The clean-up inside the merger: rejected hits and, here, the hits of
    // record 2 dropped, then contained hits removed.
    const auto drop = [](int32_t record, double factor) { return factor < 0.0 || record == 2; };
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&](const SearchHit& h) { return drop(h.record_id, h.factor); }),
                   expected.end());
    ReferenceRemoveContained(&expected);
    std::vector<SearchHit> cleaned = earlier;
    {
      HitMerger merger(&cleaned, document.get());
      for (const Result& result : results) {
        merger.AddResult(*document->GetWord(static_cast<unsigned>(result.word)), result.record,
                         result.record, result.field, result.addend, result.new_factor);
      }
      merger.Finish([&](const HitFacts& h) { return drop(h.record_id, h.factor); }, true);
    }
    ASSERT_EQ(DescribeFully(cleaned), DescribeFully(expected));
  }
}

TEST(HitMergerTest, AgreesWithThePlainMergeOnALongDocument) {
  // Thousands of hits in document order, as a dictionary search makes them
  // (the merger then keeps only the hits a later word can still reach in
  // its tables), then words from anywhere again (which must find every hit).
  DocumentBuilder builder;
  for (int line = 0; line < 25; ++line) {
    std::wstring description;
    for (int w = 0; w < 8; ++w) description += L"w ";
    builder.Line(description);
  }
  Ref<XDocument> document = builder.Build();
  std::mt19937 random(13);
  std::vector<Result> results;
  for (int32_t word = 0; word < 200; ++word) {
    // Half of the records on every other word, their fields rising along
    // the line: hits that grow by words two apart.
    for (int32_t record = word % 2; record < 40; record += 2) {
      const double addend = 0.25 * static_cast<double>(1 + random() % 3);
      results.push_back({word, record, static_cast<uint8_t>(1 + word % 8 / 2), addend, addend});
    }
    for (int k = 0; k < 5; ++k) {
      const double addend = 0.25 * static_cast<double>(1 + random() % 3);
      results.push_back({word, static_cast<int32_t>(random() % 40),
                         static_cast<uint8_t>(1 + random() % 4), addend, addend});
    }
  }
  for (int k = 0; k < 300; ++k) {
    const double addend = 0.25 * static_cast<double>(1 + random() % 3);
    results.push_back({static_cast<int32_t>(random() % 200), static_cast<int32_t>(random() % 40),
                       static_cast<uint8_t>(1 + random() % 4), addend, addend});
  }
  for (const size_t ascending : {size_t{5000}, results.size()}) {
    SCOPED_TRACE(ascending);
    const std::vector<Result> used(results.begin(),
                                   results.begin() + static_cast<std::ptrdiff_t>(ascending));
    std::vector<SearchHit> expected;
    ReferenceMerge(document.get(), used, &expected);
    ASSERT_EQ(DescribeFully(Merge(document.get(), used)), DescribeFully(expected));
  }
}

TEST(HitMergerTest, AFinishedMergerStartsOverFromItsList) {
  Ref<XDocument> document =
      DocumentBuilder().Line(L"invoice@100,100,140x30 number@260,100,120x30").Build();
  const std::vector<Result> first = {{0, 0, 1, 0.5, 0.5}, {0, 1, 1, 0.4, 0.4}};
  const std::vector<Result> second = {{1, 0, 2, 0.5, 0.5}};
  std::vector<SearchHit> expected;
  ReferenceMerge(document.get(), first, &expected);
  std::vector<SearchHit> hits;
  HitMerger merger(&hits, document.get());
  for (const Result& result : first) {
    merger.AddResult(*document->GetWord(static_cast<unsigned>(result.word)), result.record,
                     result.record, result.field, result.addend, result.new_factor);
  }
  merger.Finish();
  merger.Finish();
  EXPECT_EQ(DescribeFully(hits), DescribeFully(expected)) << "a second Finish keeps the list";
  ReferenceMerge(document.get(), second, &expected);
  merger.AddResult(*document->GetWord(1), 0, 0, 2, 0.5, 0.5);
  merger.Finish();
  EXPECT_EQ(DescribeFully(hits), DescribeFully(expected)) << "the written hits take part";
}

TEST(HitMergerTest, ContainedHitsAgreeWithThePlainRemoval) {
  // Dense word indexes (one document) and sparse ones far apart, words
  // repeated within a hit, and hits without words.
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int32_t spread = round % 3 == 0 ? 10000000 : 1;
    std::vector<SearchHit> hits(1 + random() % 12);
    for (size_t i = 0; i < hits.size(); ++i) {
      hits[i].record_id = static_cast<int32_t>(i);
      const size_t words = random() % 4;
      for (size_t w = 0; w < words; ++w) {
        hits[i].words.push_back(static_cast<int32_t>(random() % 6) * spread - spread);
      }
    }
    std::vector<SearchHit> expected = hits;
    ReferenceRemoveContained(&expected);
    RemoveContainedHits(&hits);
    std::vector<int32_t> kept;
    std::vector<int32_t> expected_kept;
    for (const SearchHit& h : hits) kept.push_back(h.record_id);
    for (const SearchHit& h : expected) expected_kept.push_back(h.record_id);
    ASSERT_EQ(kept, expected_kept);
  }
}

TEST(HitMergerTest, ContainedHitsGo) {
  auto hit = [](std::initializer_list<int32_t> words, int32_t record) {
    SearchHit h;
    h.words = words;
    h.record_id = record;
    return h;
  };
  std::vector<SearchHit> hits{hit({1, 2}, 0), hit({2}, 1), hit({1, 2}, 2), hit({3}, 3),
                              hit({2, 3, 4}, 4), hit({}, 5)};
  RemoveContainedHits(&hits);
  std::vector<int32_t> records;
  for (const SearchHit& h : hits) records.push_back(h.record_id);
  // {2} lies in {1,2}; of the two {1,2} the earlier stays; {3} lies in
  // {2,3,4}; a hit without words lies in every other.
  EXPECT_EQ(records, (std::vector<int32_t>{0, 4}));

  std::vector<SearchHit> alone{hit({}, 7)};
  RemoveContainedHits(&alone);
  EXPECT_EQ(alone.size(), 1u);
}

// --- Searching the document ---

// The search as it reads: every word on an active page split, asked and
// measured on its own, its results merged in document order, then the
// clean-up.
void PlainSearch(const KeywordSearch& search, eSearchType type, int32_t keyword_index,
                 Dictionary* dictionary, RecordSearch* store, XDocument* document,
                 RecordFilter* filter, bool exact, std::vector<SearchHit>* hits) {
  const bool dictionary_store = dictionary != nullptr;
  const auto record_text = [&](int32_t record_id) {
    return dictionary_store ? DictionaryRecord(dictionary, record_id)
                            : search.GetKeywords()[static_cast<size_t>(record_id)].text;
  };
  HitMerger merger(hits, document);
  for (unsigned w = 0; w < document->GetWordCount(); ++w) {
    const XDocWord& word = *document->GetWord(w);
    const XDocTextLine* line =
        document->GetTextLine(static_cast<unsigned>(word.GetTextLineIndex()));
    if (document->GetPage(static_cast<unsigned>(line->GetPageIndex()))->GetLongTag() == 0) continue;
    if (word.GetText() == L"-") continue;
    std::vector<std::wstring> query;
    filter->SplitLine(std::wstring(word.GetText()), query);
    if (query.empty()) continue;
    std::vector<ResItem> results;
    std::vector<ResMapItem> map;
    store->SearchForRecord(query, std::vector<uint8_t>(query.size(), 0),
                           std::vector<ItemQueryType>(exact ? query.size() : 0, ItemQueryType(1)),
                           {}, dictionary_store ? 0 : 1, QueryTypeRecord, 50, 0.1f, results, map,
                           SearchResultItemsAndMap);
    for (size_t k = 0; k < std::min(results.size(), map.size()); ++k) {
      const int32_t record_id = static_cast<int32_t>(map[k].GetRecID());
      if (map[k].GetFQVector().empty()) continue;
      const uint8_t field = map[k].GetFQVector().front().first;
      std::vector<std::wstring> fields;
      filter->SplitLine(record_text(record_id), fields);
      size_t total = 0;
      for (const std::wstring& f : fields) total += f.size();
      if (field < 1 || field > fields.size() || total == 0) continue;
      const double count = static_cast<double>(fields.size());
      const double score = results[k].GetScore();
      const double share =
          static_cast<double>(fields[field - 1u].size()) / static_cast<double>(total);
      const double addend = score * share * count;
      const double factor = exact && std::fabs(score * count - 1.0) >= 0.001 ? -100000.0 : addend;
      merger.AddResult(word, record_id, dictionary_store ? keyword_index : record_id, field, addend,
                       factor);
    }
  }
  merger.Finish();
  hits->erase(std::remove_if(hits->begin(), hits->end(),
                             [&](const SearchHit& hit) {
                               if (hit.factor < 0.0) return true;
                               if (type != eSearchTypeKeyword || hit.keyword_index < 0) {
                                 return false;
                               }
                               const KeywordTraits& keyword =
                                   search.GetKeywords()[static_cast<size_t>(hit.keyword_index)];
                               if (!keyword.whole_phrase) return false;
                               int32_t parts = 0;
                               if (dictionary_store) {
                                 parts = DictionaryFieldCount(dictionary, hit.record_id);
                               } else {
                                 std::wstring text = keyword.text + L" ";
                                 for (size_t i = 0; i < text.size(); ++i) {
                                   if (text[i] == L' ' && (i == 0 || text[i - 1] != L' ')) ++parts;
                                 }
                               }
                               return GetWordCount(hit, document) != parts;
                             }),
              hits->end());
  RemoveContainedHits(hits);
}

// Joins the lines of the searched pages as the line search does, noting
// their words in the search's table of words, so that the search that
// follows takes those words from the table and reads only the others.
void NoteSearchedLines(KeywordSearch& search, XDocument* document) {
  WordTexts& table = search.GetWordTexts();
  table.Use(document);
  const LineTexts texts(document, L"\u00B1", {});
  LineTexts::JoinedLine joined;
  for (unsigned i = 0; i < document->GetTextLineCount(); ++i) {
    XDocTextLine* line = document->GetTextLine(i);
    if (document->GetPage(static_cast<unsigned>(line->GetPageIndex()))->GetLongTag() == 0) continue;
    texts.JoinLine(line, true, &joined, &table);
  }
}

// Invoice-like lines from a small vocabulary, so that every text recurs at
// many places: case variants, punctuation the keyword filter removes, a lone
// "-", a word of removed characters only, words in quotes and with a
// hyphen, characters beyond ASCII, near misses of keywords and empty words.
// Page 1 of 3 is not searched.
Ref<XDocument> RepeatingDocument() {
  const wchar_t* const vocabulary[] = {
      L"Invoice", L"invoice", L"INVOICE", L"No:",     L"no",   L"Total",     L"total:",
      L"Amount",  L"due",     L"Date",    L"date",    L"-",    L"::",        L"12.50",
      L"Order",   L"order-no", L"Hex",    L"bolt",    L"M8x40", L"Kervano",  L"GmbH",
      L"Metallbau", L"galvanised", L"Sum", L"\u00C4RGER", L"\u00E4rger", L"\u212Aelvin",
      L"\u00DCber:",
      // Near misses that the approximate keywords find, of the exact ones
      // that they refuse.
      L"lnvoice", L"arnount", L"0rder", L"T0tal", L"dte"};
  std::mt19937 random(5);
  DocumentBuilder builder;
  for (int page = 0; page < 3; ++page) {
    builder.Page();
    // Words that substitution and quote reading change.
    builder.Line(L"order-no \"Total\" Invoice-no");
    for (int line = 0; line < 12; ++line) {
      std::wstring description;
      const int words = 1 + static_cast<int>(random() % 6);
      for (int w = 0; w < words; ++w) {
        if (w > 0) description += L' ';
        description += vocabulary[random() % std::size(vocabulary)];
      }
      builder.Line(description);
    }
  }
  Ref<XDocument> document = builder.Locator(L"Amount").Build();
  // Empty words on a searched and on the unsearched page.
  document->GetWord(2)->SetText(L"");
  document->GetWord(document->GetWordCount() / 2)->SetText(L"");
  for (unsigned i = 0; i < document->GetPageCount(); ++i) {
    document->GetPage(i)->SetLongTag(i == 1 ? 0 : 1);
  }
  return document;
}

TEST(KeywordSearchTest, KeywordSearchAgreesWithAskingEveryWord) {
  // The exact keywords, then the others into the same list, as a run does.
  // The words are split by the locator's filter, or by one that also
  // substitutes and reads quotes (split as the filter itself does).
  struct Row {
    const char* name;
    bool whole_phrase;
    bool substitutes;
    bool noted_first;  // the line search noted the words of the searched pages
  };
  for (const Row& row : {Row{"parts may be missing", false, false, false},
                         Row{"whole phrases", true, false, false},
                         Row{"substituting filter", false, true, false},
                         Row{"words noted by the line search", false, false, true},
                         Row{"noted words, substituting filter", true, true, true}}) {
    SCOPED_TRACE(row.name);
    Ref<XDocument> document = RepeatingDocument();
    Ref<RegExpLocator> locator(RegExpLocator::Create());
    locator->SetKeywordReplaceChars(L":.");
    const std::pair<const wchar_t*, bool> keywords[] = {
        {L"invoice no", false}, {L"Total", true},   {L"amount due", false},
        {L"date", true},        {L"order no", false}, {L"::", true},
        // One field in the store, two parts as a phrase: a whole-phrase
        // hit of it goes, and one of the keyword after it stays.
        {L"sum :", false},      {L"sum", false},
        // Lower-cased beyond ASCII.
        {L"\u00E4rger", false}, {L"kelvin", false}, {L"\u00FCber", true}};
    for (const auto& [text, exact] : keywords) {
      locator->AddKeyword(text);
      locator->GetKeyword(locator->KeywordCount() - 1)->SetSearchExact(exact);
      locator->GetKeyword(locator->KeywordCount() - 1)->SetWholePhrase(row.whole_phrase);
    }
    KeywordSearch search(*locator);
    if (row.noted_first) NoteSearchedLines(search, document.get());
    std::vector<SearchHit> hits;
    std::vector<SearchHit> expected;
    for (const bool exact : {true, false}) {
      Ref<RecordSearch> store(search.InitRecordSearch(exact));
      Ref<RecordFilter> filter(RecordFilter::Create());
      filter->SetConvertToLowerCase(true);
      filter->SetDelimiterChars(L" ");
      filter->SetRemoveChars(locator->GetKeywordReplaceChars());
      if (row.substitutes) {
        filter->AddSubstitutionPair(SubstitutionPair(L"-no", L" no"));
        filter->SetHandleQuotes(true);
      }
      search.PerformSearch(eSearchTypeKeyword, -1, nullptr, store.get(), false, document.get(),
                           &hits, filter.get(), exact);
      PlainSearch(search, eSearchTypeKeyword, -1, nullptr, store.get(), document.get(),
                  filter.get(), exact, &expected);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(DescribeFully(hits), DescribeFully(expected));
  }
}

// A locator whose one keyword searches the project dictionary "Parts",
// whose entries the test adds to `dictionary` before searching.
struct PartsKeyword {
  explicit PartsKeyword(bool whole_phrase) {
    dictionary->SetName(L"Parts");
    project->AddDictionary(dictionary.get());
    locator->SetProject(project.get());
    locator->AddKeyword(L"part");
    locator->GetKeyword(0)->SetDictionary(L"Parts");
    locator->GetKeyword(0)->SetWholePhrase(whole_phrase);
  }
  // The plain merge of asking every word, after the hits already in `hits`.
  void Plain(const KeywordSearch& search, XDocument* document, bool exact,
             std::vector<SearchHit>* hits) const {
    Ref<RecordFilter> filter(DictionaryFilter(dictionary.get()));
    PlainSearch(search, eSearchTypeKeyword, 0, dictionary.get(),
                DictionaryStore(dictionary.get()), document, filter.get(), exact, hits);
  }
  // Searches the dictionary as a keyword's search does and checks its hits
  // against the plain merge (left in `expected`); the result (null when
  // there is none).
  const DictionaryResult* SearchAgreeing(KeywordSearch& search, XDocument* document, bool exact,
                                         std::vector<SearchHit>* expected) const {
    search.SearchDictionary(eSearchTypeKeyword, 0, L"Parts", document, exact);
    const DictionaryResult* result = search.FindDictResult(L"Parts");
    EXPECT_NE(result, nullptr);
    if (result == nullptr) return nullptr;
    Plain(search, document, exact, expected);
    EXPECT_EQ(DescribeFully(result->hits), DescribeFully(*expected));
    return result;
  }

  Ref<Project> project{Project::Create()};
  Ref<Dictionary> dictionary{Dictionary::Create()};
  Ref<RegExpLocator> locator{RegExpLocator::Create()};
};

TEST(KeywordSearchTest, DictionarySearchAgreesWithAskingEveryWord) {
  // Entries measured by the dictionary's own filter: blanks or other
  // delimiters, removed characters, and a delimiter that only the lowered
  // text holds.
  struct Row {
    const char* name;
    std::wstring delimiters;
    std::wstring removed;
    bool ignore_case;
    bool exact;
    bool whole_phrase;
  };
  const Row rows[] = {
      {"blanks, case ignored", L" ", L"", true, false, false},
      {"blanks and hyphens, points removed", L" -", L".", true, false, true},
      {"case counts, exact", L" ", L":", false, true, false},
      {"x separates, also as X lowered", L" x", L"", true, false, false},
      {"empty entries' fields", L" ", L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", true,
       false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<XDocument> document = RepeatingDocument();
    PartsKeyword parts(row.whole_phrase);
    Dictionary* dictionary = parts.dictionary.get();
    dictionary->SetDelimiterChars(row.delimiters);
    dictionary->SetRemoveChars(row.removed);
    dictionary->SetIgnoreCase(row.ignore_case);
    for (const wchar_t* entry :
         {L"galvanised Hex bolt M8X40", L"Kervano Metallbau GmbH", L"invoice total-sum",
          L"order-no", L"Total amount due", L"12.50 Sum", L"hex-bolt", L"  Date  ", L"DUE"}) {
      dictionary->AddEntry(entry);
    }

    KeywordSearch search(*parts.locator);
    std::vector<SearchHit> expected;
    parts.SearchAgreeing(search, document.get(), row.exact, &expected);
  }
}

TEST(KeywordSearchTest, DictionarySearchAgreesWhereRecordsRecurNearAWord) {
  // Most results of a large dictionary belong to records that no other word
  // near the word shares; the search merges only what can change the hits.
  // These lines put the words of one entry one, two and three words apart,
  // next to each other across a line break, repeated on a line, in the
  // reverse order, and inside a longer hit of another entry, so that the
  // hits that are extended, replaced, rejected and contained all differ
  // from the plain merge if a result is left out that should not be.
  const std::vector<std::wstring> lines = {
      L"hex bolt M8x40 hex nut",
      L"bolt hex bolt x hex y z bolt",
      L"nut washer",
      L"hex",
      L"bolt bolt bolt hex hex",
      L"washer x y nut x bolt",
      L"galvanised hex bolt M8x40 galvanised",
      L"nut",
      L"M8x40 hex galvanised bolt washer nut hex",
  };
  const wchar_t* const entries[] = {
      L"hex bolt",       L"hex nut",     L"bolt",           L"galvanised hex bolt M8x40",
      L"washer nut",     L"nut washer",  L"hex bolt M8x40", L"bolt hex",
      L"M8x40",          L"hex x nut",   L"galvanised",     L"hex hex",
      L"washer",         L"nut bolt",    L"zinc hex bolt",  L"bolt M8x40 nut",
      L"hexagon",        L"nuts",        L"bolts",          L"washers"};
  struct Row {
    const char* name;
    bool exact;
    bool whole_phrase;
    // The words of two lines at a time taken in turns, so that the
    // document order goes back and forth between the lines.
    bool interleaved;
  };
  const Row rows[] = {
      {"fuzzy", false, false, false},
      {"whole phrases", false, true, false},
      {"exact", true, false, false},
      {"exact whole phrases", true, true, false},
      {"fuzzy, lines interleaved", false, false, true},
      {"exact whole phrases, lines interleaved", true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<XDocument> document;
    if (!row.interleaved) {
      DocumentBuilder builder;
      for (const std::wstring& line : lines) builder.Line(line);
      document = builder.Build();
    } else {
      DocumentBuilder builder;
      for (size_t i = 0; i < lines.size(); ++i) builder.Line(L"");
      document = builder.Build();
      XDocRepresentation* representation =
          document->GetRepresentation(static_cast<unsigned>(document->GetDefaultRepresentation()));
      for (size_t pair = 0; pair < lines.size(); pair += 2) {
        std::vector<std::vector<std::wstring>> texts;
        for (size_t l = pair; l < std::min(pair + 2, lines.size()); ++l) {
          std::vector<std::wstring>& words = texts.emplace_back();
          std::wistringstream in(lines[l]);
          for (std::wstring word; in >> word;) words.push_back(word);
        }
        const size_t longest = std::max(texts.front().size(), texts.back().size());
        for (size_t k = 0; k < longest; ++k) {
          for (size_t l = 0; l < texts.size(); ++l) {
            if (k >= texts[l].size()) continue;
            XDocWord* word = representation->AddWord(0);
            word->SetText(texts[l][k]);
            word->SetLeft(static_cast<int32_t>(100 + 200 * k));
            word->SetTop(static_cast<int32_t>(100 + 60 * (pair + l)));
            word->SetWidth(150);
            word->SetHeight(40);
            document->GetTextLine(static_cast<unsigned>(pair + l))->AddWord(word);
          }
        }
      }
      // (The fixture itself: the second word lies on a later line than the third.)
      ASSERT_GT(document->GetWord(1)->GetTextLineIndex(), document->GetWord(2)->GetTextLineIndex());
    }
    for (unsigned i = 0; i < document->GetPageCount(); ++i) document->GetPage(i)->SetLongTag(1);
    PartsKeyword parts(row.whole_phrase);
    Dictionary* dictionary = parts.dictionary.get();
    dictionary->SetDelimiterChars(L" ");
    dictionary->SetIgnoreCase(true);
    for (const wchar_t* entry : entries) dictionary->AddEntry(entry);

    KeywordSearch search(*parts.locator);
    std::vector<SearchHit> expected;
    const DictionaryResult* result =
        parts.SearchAgreeing(search, document.get(), row.exact, &expected);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(expected.empty());

    // The same search again into those hits: now every record of a result
    // may already have hits in the list, which take part in the merge.
    std::vector<SearchHit> again = result->hits;
    Ref<RecordFilter> filter(DictionaryFilter(dictionary));
    search.PerformSearch(eSearchTypeKeyword, 0, dictionary, DictionaryStore(dictionary), true,
                         document.get(), &again, filter.get(), row.exact);
    parts.Plain(search, document.get(), row.exact, &expected);
    EXPECT_EQ(DescribeFully(again), DescribeFully(expected));
  }
}

TEST(KeywordSearchTest, DictionaryRecordTextIsTheEntryOrThrows) {
  Ref<Dictionary> dictionary(Dictionary::Create());
  dictionary->AddEntry(L"hex bolt");
  dictionary->AddEntry(L"Kervano GmbH");
  std::wstring scratch;
  EXPECT_EQ(DictionaryRecordText(dictionary.get(), 1, &scratch), L"Kervano GmbH");
  EXPECT_EQ(&DictionaryRecordText(dictionary.get(), 0, &scratch),
            &DictionaryEntries(dictionary.get())[0])
      << "the entry itself, not a copy";
  for (const int32_t id : {-1, 2}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(DictionaryRecordText(dictionary.get(), id, &scratch), OutOfBoundsException);
  }
}

}  // namespace
}  // namespace Vyx
