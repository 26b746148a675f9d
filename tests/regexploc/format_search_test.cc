// Format locator search pieces: pruning of the keyword hits (checked against
// the pass-by-pass rule over the whole list), scoring with and without
// keywords, the admission rule (checked against a plain visit of the whole
// field), the keyword outputs and the alternatives written from matches.
#include "regexploc/format_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "framework/dictionary.h"
#include "framework/extraction_method.h"
#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"
#include "regexploc/regexp_locator.h"
#include "tests/support/document_builder.h"
#include "tests/support/field_dump.h"

namespace Vyx {
namespace {

using test_support::DocumentBuilder;
using test_support::DumpAlternatives;
using test_support::Ref;

KeywordTraits Keyword(double weight, int32_t distance = 1, int32_t relation = kRelationDefault,
                      const std::wstring& dictionary = L"") {
  KeywordTraits keyword;
  keyword.weight = weight;
  keyword.distance = distance;
  keyword.relation = relation;
  keyword.dictionary = dictionary;
  return keyword;
}

SearchHit KeywordHit(int32_t first, int32_t keyword, int32_t record, double factor) {
  SearchHit hit;
  hit.first = hit.last = first;
  hit.keyword_index = keyword;
  hit.record_id = record;
  hit.factor = factor;
  hit.words = {first};
  return hit;
}

// --- Pruning ---

// The pass rule as it reads, over the whole list.
void ReferencePrune(std::vector<SearchHit>* hits, const std::vector<KeywordTraits>& keywords) {
  for (;;) {
    bool erased_j = false;
    for (int i = static_cast<int>(hits->size()) - 1; i >= 0 && !erased_j; --i) {
      for (int j = i - 1; j >= 0; --j) {
        const SearchHit& a = (*hits)[static_cast<size_t>(i)];
        const SearchHit& b = (*hits)[static_cast<size_t>(j)];
        const KeywordTraits& ka = keywords[static_cast<size_t>(a.keyword_index)];
        const KeywordTraits& kb = keywords[static_cast<size_t>(b.keyword_index)];
        if (a.keyword_index == b.keyword_index) {
          if (!ka.dictionary.empty() && a.record_id != b.record_id && a.first == b.first &&
              ka.weight * b.factor > ka.weight * a.factor) {
            hits->erase(hits->begin() + i);
            break;
          }
          continue;
        }
        if (a.first == b.first && ka.relation == kb.relation &&
            kb.weight * b.factor > ka.weight * a.factor) {
          if (ka.distance > kb.distance) {
            hits->erase(hits->begin() + i);
            break;
          }
          if (ka.distance < kb.distance) {
            hits->erase(hits->begin() + j);
            erased_j = true;
            break;
          }
        }
      }
    }
    if (!erased_j) return;
  }
}

std::string Records(const std::vector<SearchHit>& hits) {
  std::string out;
  for (const SearchHit& hit : hits) out += std::to_string(hit.record_id) + " ";
  return out;
}

TEST(PruneKeywordHitsTest, WeakerHitsAtTheSameWordGo) {
  const std::vector<KeywordTraits> keywords{
      Keyword(1.0, 1, kRelationDefault, L"Months"),  // 0: a dictionary keyword
      Keyword(1.0, 1),                                // 1
      Keyword(1.0, 2),                                // 2: same relation, narrower class
      Keyword(1.0, 1, kRelationRight),                // 3: other relation
      Keyword(-1.0, 1, kRelationDefault, L"Towns"),   // 4: negative weight
      Keyword(1.0, 2, kRelationRight),                // 5: other relation, class 2
      Keyword(0.5, 1),                                // 6: like 1, lower weight
  };
  struct Row {
    const char* name;
    std::vector<SearchHit> hits;
    std::string kept;
  };
  const Row rows[] = {
      {"two entries of one dictionary at one word",
       {KeywordHit(5, 0, 10, 0.9), KeywordHit(5, 0, 11, 0.6)}, "10 "},
      {"the stronger entry comes later", {KeywordHit(5, 0, 10, 0.6), KeywordHit(5, 0, 11, 0.9)},
       "10 11 "},
      {"entries at different words stay", {KeywordHit(5, 0, 10, 0.9), KeywordHit(6, 0, 11, 0.6)},
       "10 11 "},
      {"a keyword without dictionary keeps both", {KeywordHit(5, 1, 1, 0.9), KeywordHit(5, 1, 1, 0.6)},
       "1 1 "},
      {"negative weight turns the comparison", {KeywordHit(5, 4, 10, 0.9), KeywordHit(5, 4, 11, 0.6)},
       "10 11 "},
      // Same relation, the earlier hit stronger: the distance classes decide.
      {"the later hit's class value is higher: it goes",
       {KeywordHit(5, 1, 1, 0.9), KeywordHit(5, 2, 2, 0.6)}, "1 "},
      {"the later hit's class value is lower: the stronger earlier one goes",
       {KeywordHit(5, 2, 2, 0.9), KeywordHit(5, 1, 1, 0.6)}, "1 "},
      {"equal class values: both stay", {KeywordHit(5, 1, 1, 0.9), KeywordHit(5, 6, 6, 0.6)},
       "1 6 "},
      {"other relation: both stay", {KeywordHit(5, 1, 1, 0.9), KeywordHit(5, 5, 5, 0.6)},
       "1 5 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<SearchHit> hits = row.hits;
    PruneKeywordHits(&hits, keywords);
    EXPECT_EQ(Records(hits), row.kept);
  }
}

TEST(PruneKeywordHitsTest, AgreesWithThePassRuleOverTheWholeList) {
  const std::vector<KeywordTraits> keywords{
      Keyword(1.0, 1, 21, L"D"), Keyword(0.5, 2, 21), Keyword(2.0, 0, 21),
      Keyword(1.0, 1, 3),        Keyword(-0.5, 1, 21, L"E"), Keyword(1.0, 2, 3)};
  std::mt19937 random(101);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::vector<SearchHit> hits;
    const int count = static_cast<int>(random() % 25);
    for (int i = 0; i < count; ++i) {
      SearchHit hit = KeywordHit(static_cast<int32_t>(random() % 6),
                                 static_cast<int32_t>(random() % keywords.size()), i,
                                 0.2 * static_cast<double>(random() % 6));
      hits.push_back(hit);
    }
    std::vector<SearchHit> expected = hits;
    ReferencePrune(&expected, keywords);
    PruneKeywordHits(&hits, keywords);
    ASSERT_EQ(Records(hits), Records(expected));
  }
}

// --- Scoring ---

// A keyword hit 100 px left of the scoring match, on its line.
SearchHit LeftHit(int32_t keyword, double factor, const std::wstring& text = L"total") {
  SearchHit hit;
  hit.left = 800;
  hit.top = 1000;
  hit.width = 100;
  hit.height = 40;
  hit.line = 20;
  hit.page = 0;
  hit.keyword_index = keyword;
  hit.factor = factor;
  hit.text = text;
  return hit;
}

class ScoringTest : public ::testing::Test {
 protected:
  // A 2400 px wide page; the match sits at 1000,1000 on line 20, a keyword
  // hit 100 px to its left on the same line.
  void SetUp() override {
    m_Document = DocumentBuilder().Page(2400, 3300, 300).Line(L"x").Build();
    m_Match.left = 1000;
    m_Match.top = 1000;
    m_Match.width = 200;
    m_Match.height = 40;
    m_Match.line = 20;
    m_Match.page = 0;
  }
  double Score(std::vector<SearchHit> hits, const std::vector<KeywordTraits>& keywords,
               double quality) {
    std::vector<RegExpMatch> matches{m_Match};
    matches[0].quality = quality;
    MatchScorer scorer(&hits, keywords, matches, m_Document.get());
    scorer.Score(&matches[0]);
    m_Counted = matches[0].keyword_hits.size();
    return matches[0].score;
  }

  Ref<XDocument> m_Document;
  RegExpMatch m_Match;
  size_t m_Counted = 0;
};

TEST_F(ScoringTest, ScoresWithAndWithoutKeywords) {
  struct Row {
    const char* name;
    std::vector<KeywordTraits> keywords;
    std::vector<SearchHit> hits;
    double quality;
    double score;
    size_t counted;
  };
  const Row rows[] = {
      {"no keywords: the quality", {}, {}, 8000, 0.8, 0},
      {"no keywords: capped at 1", {}, {}, 12000, 1.0, 0},
      {"one keyword, hit in place", {Keyword(1.0)}, {LeftHit(0, 0.9)}, 10000, 0.9, 1},
      {"quality scales the addend", {Keyword(1.0)}, {LeftHit(0, 1.0)}, 5000, 0.5, 1},
      {"weight 2 and a perfect hit: clamped to 1", {Keyword(2.0)}, {LeftHit(0, 1.0)}, 10000,
       1.0, 1},
      {"two keywords add up, then the sum is clamped", {Keyword(0.7), Keyword(0.6)},
       {LeftHit(0, 1.0, L"a"), LeftHit(1, 1.0, L"b")}, 10000, 1.0, 2},
      {"positive keyword, no hit in place: 0", {Keyword(1.0, 1, kRelationRight)},
       {LeftHit(0, 1.0)}, 9000, 0.0, 0},
      {"only a negative keyword, no hit: the quality", {Keyword(-0.5)}, {}, 9000, 0.9, 0},
      {"only a negative keyword, hit in place: negative", {Keyword(-0.5)}, {LeftHit(0, 1.0)},
       9000, -0.45, 1},
      {"negative below -1 is clamped", {Keyword(-3.0), Keyword(-2.0)},
       {LeftHit(0, 1.0, L"a"), LeftHit(1, 1.0, L"b")}, 10000, -1.0, 2},
      {"positive and negative", {Keyword(1.0), Keyword(-0.25)},
       {LeftHit(0, 1.0, L"a"), LeftHit(1, 1.0, L"b")}, 10000, 0.75, 2},
      {"the same keyword counts once at its strongest", {Keyword(1.0)},
       {LeftHit(0, 0.6), LeftHit(0, 0.5)}, 10000, 0.6, 1},
      {"a weaker earlier hit does not block a stronger one", {Keyword(1.0)},
       {LeftHit(0, 0.5), LeftHit(0, 0.6)}, 10000, 1.0, 2},
      {"a hit on another page does not count", {Keyword(1.0)},
       {[&] { SearchHit h = LeftHit(0, 1.0); h.page = 1; return h; }()}, 10000, 0.0, 0},
      {"a negative quality read back from a tag stays within -1",
       {Keyword(-0.5)}, {}, -50000, -1.0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(Score(row.hits, row.keywords, row.quality), row.score, 1e-12);
    EXPECT_EQ(m_Counted, row.counted);
  }
}

TEST_F(ScoringTest, DistanceClassesAtTheirVerticalLimits) {
  // A hit straight above the match (overlapping it horizontally), so the
  // gap Dist measures is the vertical one: a third of the 2400 px page is
  // 800, a twelfth 200; the last class has no limit.
  auto above = [](int32_t gap) {
    SearchHit hit = LeftHit(0, 1.0);
    hit.left = 1000;
    hit.top = 1000 - gap - 40;
    hit.line = 10;
    return hit;
  };
  struct Row {
    int32_t distance_class;
    int32_t gap;
    size_t counted;
  };
  const Row rows[] = {{1, 799, 1}, {1, 800, 0}, {1, 801, 0}, {1, 5000, 0},
                      {2, 199, 1}, {2, 200, 0}, {2, 201, 0}, {0, 3000, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "class " << row.distance_class << ", gap " << row.gap);
    Score({above(row.gap)}, {Keyword(1.0, row.distance_class, kRelationAbove)}, 10000);
    EXPECT_EQ(m_Counted, row.counted);
  }
}

TEST_F(ScoringTest, TheCountedHitRecordsItsAddend) {
  std::vector<SearchHit> hits{LeftHit(0, 0.8)};
  std::vector<RegExpMatch> matches{m_Match};
  matches[0].quality = 5000;
  const std::vector<KeywordTraits> keywords{Keyword(1.5)};
  MatchScorer scorer(&hits, keywords, matches, m_Document.get());
  scorer.Score(&matches[0]);
  ASSERT_EQ(matches[0].keyword_hits.size(), 1u);
  EXPECT_DOUBLE_EQ(matches[0].keyword_hits[0].used_addend, 0.6);
  EXPECT_DOUBLE_EQ(hits[0].used_addend, 0.6);
}

// The scoring as it reads: every hit of the list, in order, through the
// relation and distance tests of the hits themselves.
void ReferenceScore(std::vector<SearchHit>* hits, const std::vector<KeywordTraits>& keywords,
                    const std::vector<RegExpMatch>& matches, XDocument* document,
                    RegExpMatch* match) {
  const double quality = match->quality / 10000.0;
  const double capped = std::min(quality, 1.0);
  const auto clamp = [](double value) { return std::min(1.0, std::max(-1.0, value)); };
  int32_t positive = 0;
  for (const KeywordTraits& keyword : keywords) positive += keyword.weight > 0.0 ? 1 : 0;
  match->score = 0.0;
  bool counted = false;
  const bool on_a_page =
      match->page >= 0 && match->page < static_cast<int32_t>(document->GetPageCount());
  std::vector<const RegExpMatch*> page_matches;
  for (const RegExpMatch& other : matches) {
    if (other.page == match->page) page_matches.push_back(&other);
  }
  for (SearchHit& hit : *hits) {
    if (!on_a_page || keywords.empty() || hit.page != match->page || hit.keyword_index < 0 ||
        hit.keyword_index >= static_cast<int32_t>(keywords.size())) {
      continue;
    }
    const KeywordTraits& keyword = keywords[static_cast<size_t>(hit.keyword_index)];
    const XDocPage* page = document->GetPage(static_cast<unsigned>(match->page));
    if (!RelationHolds(keyword.relation, hit, *match) ||
        !CheckDistance(hit, *match, keyword.distance, page->GetWidth(), page->GetHeight(),
                       page_matches)) {
      continue;
    }
    const double addend = quality * hit.factor * keyword.weight;
    if (KeywordAlredayUsed(*match, hit, addend)) continue;
    hit.used_addend = addend;
    match->keyword_hits.push_back(UsedKeywordHit{&hit, addend});
    match->score += clamp(addend);
    counted = true;
  }
  if (keywords.empty() || (!counted && positive == 0)) match->score = capped;
  match->score = clamp(match->score);
}

// The counted hits of a match as "index:addend" (indexes into `hits`).
std::string CountedHits(const RegExpMatch& match, const std::vector<SearchHit>& hits) {
  std::string text;
  for (const UsedKeywordHit& used : match.keyword_hits) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%td:%.17g ", used.hit - hits.data(), used.used_addend);
    text += buffer;
  }
  return text;
}

// Pages of matches with hits around them: at and beside the vertical limits
// of the classes (a third of 2400 px is 800, a twelfth 200) from either
// edge of a match (also of no or negative height), on its line (the
// geometric test) and one pixel beside it, left and right of it and
// overlapping it, with line indexes above, on and below the match's;
// several hits of a keyword and equal texts of different keywords; every
// relation bit, unions of them, and the classes 0, 1 and 2 and an unknown
// one (no limit); qualities and factors of either sign and zero (the
// addend's order turns with them); matches that share their line and
// edges with the one before, or all of its place but one part, or all of
// it; matches scored again over the hits they counted before. The indexed scoring must count the
// same hits with the same addends in the same order as the plain visit, for the matches of its
// list (whose places' bits it found when it was made) and for copies of them outside it.
TEST(ScoringIndexTest, AgreesWithAPlainVisitOfEveryHit) {
  Ref<XDocument> document =
      DocumentBuilder().Page(2400, 3300, 300).Line(L"x").Page().Line(L"y").Build();
  const int32_t relations[] = {kRelationLeft,      kRelationRight,      kRelationAbove,
                               kRelationBelow,     kRelationLeftAbove,  kRelationLeftBelow,
                               kRelationRightAbove, kRelationRightBelow, kRelationDefault,
                               kRelationLeft | kRelationRight,
                               kRelationAbove | kRelationLeftAbove,
                               kRelationBelow | kRelationRight,
                               kRelationAll, 0, 256};
  const int32_t classes[] = {0, 1, 2, 7};
  const double weights[] = {1.0, 0.6, -0.5, 2.0};
  std::mt19937 random(17);
  const auto pick = [&random](auto& values) {
    return values[random() % (sizeof(values) / sizeof(values[0]))];
  };
  // Whether a hit of each class was seen counted and not counted: the pages
  // must exercise both sides of every limit.
  bool seen[3][2] = {};
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<KeywordTraits> keywords;
    // Pages of many hits have fewer keywords, so that each keyword's hits
    // are many.
    const size_t keyword_count = 1 + random() % (round % 2 == 0 ? 6 : 3);
    for (size_t k = 0; k < keyword_count; ++k) {
      keywords.push_back(Keyword(pick(weights), pick(classes), pick(relations)));
    }
    std::vector<RegExpMatch> matches(1 + random() % 10);
    Ref<XDocFieldAlternative> source(XDocFieldAlternative::Create());
    for (size_t m = 0; m < matches.size(); ++m) {
      RegExpMatch& match = matches[m];
      const int32_t widths[] = {0, 1, 120, 300};
      const int32_t heights[] = {0, 1, 40, 90, -5};
      const int32_t pages[] = {0, 0, 0, 1, 3};
      const double qualities[] = {2000, 4000, 6000, 8000, 10000, 0, -3000};
      if (m > 0 && random() % 3 == 0) {
        // The match before with another quality and one part of its place
        // changed, or none (the scorer keeps what the place tests found for
        // a place): another of its line's words has the same line and
        // edges.
        match = matches[m - 1];
        match.quality = pick(qualities);
        switch (random() % 9) {
          case 0:
          case 1: match.left = static_cast<int32_t>(random() % 2300); break;
          case 2: match.width = pick(widths); break;
          case 3: match.height = pick(heights); break;
          case 4: match.top = static_cast<int32_t>(random() % 3200); break;
          case 5: match.line = static_cast<int32_t>(random() % 60); break;
          case 6: match.last_line = match.line + static_cast<int32_t>(random() % 5) - 1; break;
          case 7: match.page = pick(pages); break;
          default: break;
        }
        continue;
      }
      match.left = static_cast<int32_t>(random() % 2300);
      match.top = static_cast<int32_t>(random() % 3200);
      match.width = pick(widths);
      match.height = pick(heights);
      match.page = pick(pages);
      match.line = static_cast<int32_t>(random() % 60);
      match.quality = pick(qualities);
      if (random() % 4 == 0) {
        match.source_alternative = source.get();
        // Of sub-fields: the last line usually below the first, but not
        // always (sub-fields without words leave it before the first).
        match.last_line = match.line + static_cast<int32_t>(random() % 5) - 1;
      }
    }
    // Pages of a few hits and of many (which the scorer indexes).
    std::vector<SearchHit> hits(round % 2 == 0 ? random() % 40 : 40 + random() % 120);
    for (SearchHit& hit : hits) {
      const RegExpMatch& near = matches[random() % matches.size()];
      const int32_t limits[] = {800, 200, 0};
      const int32_t heights[] = {0, 1, 40, 300, -10, -60};
      const int32_t widths[] = {1, 60, 200};
      const wchar_t* texts[] = {L"a", L"b", L"c"};
      const double factors[] = {0.5, 0.8, 1.0, 1.0, 0.0, -0.3};
      const int32_t limit = pick(limits);
      const int32_t offset = static_cast<int32_t>(random() % 3) - 1;
      hit.height = pick(heights);
      hit.width = pick(widths);
      const int32_t top = near.top;
      const int32_t bottom = near.top + near.height;
      const int32_t tops[] = {bottom + limit,          bottom - limit,
                              top - limit - hit.height, top + limit - hit.height,
                              top - hit.height,        top,
                              bottom,                  static_cast<int32_t>(random() % 3300)};
      hit.top = pick(tops) + offset;
      const int32_t lefts[] = {near.left - hit.width, near.left + near.width, near.left,
                               near.left + near.width / 2, static_cast<int32_t>(random() % 2400)};
      hit.left = pick(lefts) + offset;
      hit.line = random() % 3 == 0 ? static_cast<int32_t>(random() % 60)
                                   : near.line + static_cast<int32_t>(random() % 7) - 3;
      // Now and then a line far below the others (the page's lines then
      // spread too wide for a table by line).
      if (random() % 60 == 0) hit.line = 100000 + static_cast<int32_t>(random() % 1000);
      const int32_t pages[] = {near.page, near.page, near.page, near.page, 1, 5};
      hit.page = pick(pages);
      hit.keyword_index = static_cast<int32_t>(random() % (keyword_count + 1)) - 1 +
                          (random() % 20 == 0 ? 10 : 0);
      hit.factor = pick(factors);
      hit.text = pick(texts);
    }
    std::vector<SearchHit> indexed_hits = hits;
    std::vector<SearchHit> plain_hits = hits;
    std::vector<RegExpMatch> indexed = matches;
    std::vector<RegExpMatch> plain = matches;
    MatchScorer scorer(&indexed_hits, keywords, indexed, document.get());
    // Some rounds score every match twice: the second pass starts from the
    // hits it counted in the first.
    const size_t passes = matches.size() * (round % 5 == 0 ? 2 : 1);
    for (size_t pass = 0; pass < passes; ++pass) {
      const size_t m = pass % matches.size();
      SCOPED_TRACE(testing::Message() << "match " << m << ", pass " << pass);
      // The same match outside the list: the scorer found no place bits for
      // it and visits the hits through its index (or tests each of a few).
      RegExpMatch outside = indexed[m];
      scorer.Score(&indexed[m]);
      ReferenceScore(&plain_hits, keywords, plain, document.get(), &plain[m]);
      ASSERT_EQ(CountedHits(indexed[m], indexed_hits), CountedHits(plain[m], plain_hits));
      ASSERT_EQ(indexed[m].score, plain[m].score);
      scorer.Score(&outside);
      ASSERT_EQ(CountedHits(outside, indexed_hits), CountedHits(plain[m], plain_hits));
      ASSERT_EQ(outside.score, plain[m].score);
      for (const UsedKeywordHit& used : plain[m].keyword_hits) {
        const int32_t distance =
            keywords[static_cast<size_t>(used.hit->keyword_index)].distance;
        if (distance < 3) seen[distance][1] = true;
      }
    }
    for (size_t h = 0; h < hits.size(); ++h) {
      ASSERT_EQ(indexed_hits[h].used_addend, plain_hits[h].used_addend) << "hit " << h;
      const int32_t keyword = hits[h].keyword_index;
      if (keyword >= 0 && keyword < static_cast<int32_t>(keyword_count) &&
          plain_hits[h].used_addend == 0.0) {
        const int32_t distance = keywords[static_cast<size_t>(keyword)].distance;
        if (distance < 3) seen[distance][0] = true;
      }
    }
  }
  for (int distance = 0; distance < 3; ++distance) {
    SCOPED_TRACE(testing::Message() << "class " << distance);
    EXPECT_TRUE(seen[distance][0]);
    EXPECT_TRUE(seen[distance][1]);
  }
}

// A page of many hits of one keyword (so the scorer looks for them through
// its index), all far below the match but one, which lies at the vertical
// limit of class 1 (800 px on this page) or one pixel beyond it, measured
// from either edge, with heights that are ordinary, tall or negative (the
// other hits' heights set the tallest and the lowest of the page).
TEST(ScoringIndexTest, AHitAtTheVerticalLimitAmongMany) {
  Ref<XDocument> document = DocumentBuilder().Page(2400, 3300, 300).Line(L"x").Build();
  // The match: 1000..1200 x 1500..1540 on line 30.
  RegExpMatch match;
  match.left = 1000;
  match.top = 1500;
  match.width = 200;
  match.height = 40;
  match.line = 30;
  match.quality = 10000;
  struct Row {
    const char* name;
    int32_t top;
    int32_t height;
    int32_t line;
    int32_t other_heights[2];
    size_t counted;
  };
  const Row rows[] = {
      {"below: its top 799 below the match's bottom", 2339, 40, 40, {40, 300}, 1},
      {"below: its top 800 below the match's bottom", 2340, 40, 40, {40, 300}, 0},
      {"above, the tallest: its bottom 799 above the match's top", 401, 300, 20, {40, 300}, 1},
      {"above, the tallest: its bottom 800 above the match's top", 400, 300, 20, {40, 300}, 0},
      {"above, negative heights: its top 799 above the match's bottom", 741, -60, 20,
       {-60, -60}, 1},
      {"above, negative heights: its top 800 above the match's bottom", 740, -60, 20,
       {-60, -60}, 0},
      {"below, negative height: its bottom 799 below the match's top", 2359, -60, 40,
       {-60, 40}, 1},
      {"below, negative height: its bottom 800 below the match's top", 2360, -60, 40,
       {-60, 40}, 0},
  };
  const std::vector<KeywordTraits> keywords{Keyword(1.0, 1, kRelationAll)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<SearchHit> hits(41);
    for (size_t h = 0; h < hits.size(); ++h) {
      SearchHit& hit = hits[h];
      hit.keyword_index = 0;
      hit.factor = 1.0;
      hit.text = L"a";
      hit.left = 1050;
      hit.width = 100;
      hit.top = 3200;
      hit.height = row.other_heights[h % 2];
      hit.line = 60;
    }
    SearchHit& near = hits[20];
    near.top = row.top;
    near.height = row.height;
    near.line = row.line;
    std::vector<SearchHit> plain_hits = hits;
    std::vector<RegExpMatch> indexed{match};
    std::vector<RegExpMatch> plain{match};
    MatchScorer scorer(&hits, keywords, indexed, document.get());
    scorer.Score(&indexed[0]);
    ReferenceScore(&plain_hits, keywords, plain, document.get(), &plain[0]);
    EXPECT_EQ(CountedHits(indexed[0], hits), CountedHits(plain[0], plain_hits));
    EXPECT_EQ(indexed[0].keyword_hits.size(), row.counted);
  }
}

// --- Admission ---

Ref<XDocFieldAlternative> Alternative(const std::wstring& text, double confidence, int32_t left,
                                      int32_t width, int32_t page = 0) {
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  alternative->SetText(text);
  alternative->SetConfidence(confidence);
  alternative->SetLeft(left);
  alternative->SetTop(100);
  alternative->SetWidth(width);
  alternative->SetHeight(30);
  alternative->SetPageNr(page);
  return alternative;
}

// Offers the alternatives in order, as Locate does.
std::string Offer(XDocField* field, std::vector<Ref<XDocFieldAlternative>>& offers) {
  FieldAdmission admission(field);
  for (Ref<XDocFieldAlternative>& alternative : offers) {
    if (admission.AlternativeIsBetter(alternative.get())) admission.AddAlternative(alternative.get());
  }
  admission.Finish();
  return DumpAlternatives(*field);
}

TEST(AdmissionTest, TheRuleAtOnePlace) {
  struct Row {
    const char* name;
    std::vector<std::tuple<std::wstring, double, int32_t, int32_t, int32_t>> offers;
    std::string field;
  };
  const Row rows[] = {
      {"a more confident one replaces",
       {{L"a", 0.8, 100, 100, 0}, {L"b", 0.9, 120, 100, 0}},
       "\"b\" 0.9 [120,100 100x30 p0]"},
      {"a less confident one is rejected",
       {{L"a", 0.9, 100, 100, 0}, {L"b", 0.8, 120, 100, 0}},
       "\"a\" 0.9 [100,100 100x30 p0]"},
      {"10 % overlap or less: both stay",
       {{L"a", 0.8, 100, 100, 0}, {L"b", 0.9, 190, 100, 0}},
       "\"a\" 0.8 [100,100 100x30 p0] | \"b\" 0.9 [190,100 100x30 p0]"},
      {"just over 10 %", {{L"a", 0.8, 100, 100, 0}, {L"b", 0.9, 189, 100, 0}},
       "\"b\" 0.9 [189,100 100x30 p0]"},
      {"other page: both stay", {{L"a", 0.8, 100, 100, 0}, {L"b", 0.9, 100, 100, 1}},
       "\"a\" 0.8 [100,100 100x30 p0] | \"b\" 0.9 [100,100 100x30 p1]"},
      {"equal confidence: the wider one wins",
       {{L"a", 0.8, 100, 100, 0}, {L"b", 0.8, 100, 120, 0}},
       "\"b\" 0.8 [100,100 120x30 p0]"},
      {"equal confidence, narrower: rejected",
       {{L"a", 0.8, 100, 120, 0}, {L"b", 0.8, 100, 100, 0}},
       "\"a\" 0.8 [100,100 120x30 p0]"},
      {"equal confidence and width: the longer text wins",
       {{L"a", 0.8, 100, 100, 0}, {L"bb", 0.8, 100, 100, 0}},
       "\"bb\" 0.8 [100,100 100x30 p0]"},
      {"equal in everything: the older stays",
       {{L"a", 0.8, 100, 100, 0}, {L"b", 0.8, 100, 100, 0}},
       "\"a\" 0.8 [100,100 100x30 p0]"},
      {"equal and longer deletes every weaker one it covers",
       {{L"a", 0.8, 100, 100, 0}, {L"c", 0.8, 900, 100, 0}, {L"b", 0.8, 150, 100, 0},
        {L"abc", 0.8, 100, 100, 0}},
       "\"c\" 0.8 [900,100 100x30 p0] | \"abc\" 0.8 [100,100 100x30 p0]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<XDocField> field(XDocField::Create());
    std::vector<Ref<XDocFieldAlternative>> offers;
    for (const auto& [text, confidence, left, width, page] : row.offers) {
      offers.push_back(Alternative(text, confidence, left, width, page));
    }
    EXPECT_EQ(Offer(field.get(), offers), row.field);
  }
}

TEST(AdmissionTest, OverlapAndArea) {
  Ref<XDocFieldAlternative> a = Alternative(L"a", 0, 100, 100);
  Ref<XDocFieldAlternative> b = Alternative(L"b", 0, 150, 200);
  Ref<XDocFieldAlternative> far = Alternative(L"c", 0, 200, 50);
  Ref<XDocFieldAlternative> empty = Alternative(L"d", 0, 120, 0);
  EXPECT_DOUBLE_EQ(Overlap(a.get(), b.get()), 50.0 * 30 / (200.0 * 30));
  EXPECT_DOUBLE_EQ(Overlap(a.get(), far.get()), 0.0) << "touching edges do not overlap";
  EXPECT_DOUBLE_EQ(Overlap(a.get(), empty.get()), 0.0);
  EXPECT_EQ(Area(0, 100000, 0, 100000), 10000000000) << "no 32-bit overflow";
  EXPECT_EQ(Area(10, 0, 0, 5), 50);
}

// The admission rule as it reads: every alternative of the field, from the
// last to the first.
bool ReferenceIsBetter(XDocFieldAlternative* candidate, XDocField* field) {
  for (int i = static_cast<int>(field->GetAlternativeCount()) - 1; i >= 0; --i) {
    XDocFieldAlternative* old = field->GetAlternative(static_cast<unsigned>(i));
    if (old->GetPageNr() != candidate->GetPageNr() || Overlap(candidate, old) <= 0.1) continue;
    if (candidate->GetConfidence() < old->GetConfidence()) return false;
    if (candidate->GetConfidence() > old->GetConfidence()) {
      field->DeleteAlternative(static_cast<unsigned>(i));
      return true;
    }
    if (old->GetWidth() > candidate->GetWidth()) return false;
    if (old->GetWidth() == candidate->GetWidth() &&
        old->GetText().size() >= candidate->GetText().size()) {
      return false;
    }
    field->DeleteAlternative(static_cast<unsigned>(i));
  }
  return true;
}

TEST(AdmissionTest, AgreesWithAPlainVisitOfTheField) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    Ref<XDocField> fast(XDocField::Create());
    Ref<XDocField> plain(XDocField::Create());
    // Some alternatives are there before the run.
    const int before = static_cast<int>(random() % 5);
    const int offers = 1 + static_cast<int>(random() % 60);
    std::vector<Ref<XDocFieldAlternative>> made;
    for (int i = 0; i < before + offers; ++i) {
      std::wstring text(1 + random() % 3, L'x');
      made.push_back(Alternative(text, 0.1 * static_cast<double>(random() % 4),
                                 static_cast<int32_t>(random() % 8) * 40,
                                 60 + static_cast<int32_t>(random() % 2) * 40,
                                 static_cast<int32_t>(random() % 3)));
      // Places above and below one another, across band edges, of no
      // height and of many lines.
      const int32_t heights[] = {0, 30, 70, 80, 150, 600};
      made.back()->SetTop(static_cast<int32_t>(random() % 8) * 25 - 40);
      made.back()->SetHeight(heights[random() % 6]);
    }
    for (int i = 0; i < before; ++i) {
      fast->AddAlternative(made[static_cast<size_t>(i)].get());
      plain->AddAlternative(made[static_cast<size_t>(i)].get());
    }
    FieldAdmission admission(fast.get());
    for (size_t i = static_cast<size_t>(before); i < made.size(); ++i) {
      if (admission.AlternativeIsBetter(made[i].get())) admission.AddAlternative(made[i].get());
      if (ReferenceIsBetter(made[i].get(), plain.get())) plain->AddAlternative(made[i].get());
    }
    admission.Finish();
    ASSERT_EQ(DumpAlternatives(*fast), DumpAlternatives(*plain));
  }
}

// The tenth of the larger area at every scale: the admission's test without
// the division must give what the quotient gives, also where its areas pass
// 2^50 and the quotient is taken after all.
TEST(AdmissionTest, SamePlaceAtATenthOnAnyScale) {
  struct Row {
    const char* name;
    int32_t left;    // of the second rectangle; the first starts at 0
    int32_t width;   // of both
    int32_t height;  // of both
    bool both_stay;
  };
  const Row rows[] = {
      {"a tenth on a small page", 90, 100, 30, true},
      {"just over a tenth on a small page", 89, 100, 30, false},
      {"a tenth just below 2^50", 1073741824 - 107374182, 1073741824, 524288, true},
      {"just over a tenth just below 2^50", 1073741824 - 107374183, 1073741824, 524288, false},
      {"a tenth above 2^50", 900000000, 1000000000, 2097152, true},
      {"just over a tenth above 2^50", 899999999, 1000000000, 2097152, false},
      {"negative heights", 20, 100, -30, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Ref<XDocFieldAlternative>> offers;
    offers.push_back(Alternative(L"a", 0.5, 0, row.width));
    offers.push_back(Alternative(L"b", 0.75, row.left, row.width));
    for (Ref<XDocFieldAlternative>& offer : offers) {
      offer->SetTop(0);
      offer->SetHeight(row.height);
    }
    EXPECT_EQ(Overlap(offers[0].get(), offers[1].get()) <= 0.1, row.both_stay);
    Ref<XDocField> field(XDocField::Create());
    Offer(field.get(), offers);
    EXPECT_EQ(field->GetAlternativeCount(), row.both_stay ? 2u : 1u);
  }
}

// Everything a field's alternatives carry that a match writes into them:
// text, confidence, rectangle, page, quality tag and words.
std::string FullDump(const XDocField& field) {
  std::string text;
  for (unsigned i = 0; i < field.GetAlternativeCount(); ++i) {
    const XDocFieldAlternative& alternative = *field.GetAlternative(i);
    text += test_support::DumpAlternative(alternative) + " tag " +
            std::to_string(alternative.GetLongTag()) + " words";
    for (unsigned w = 0; w < alternative.GetWordCount(); ++w) {
      const XDocWord* word = alternative.GetWord(w);
      text += " " + std::to_string(word->GetTextLineIndex()) + ":" +
              std::to_string(word->GetIndexInTextLine());
    }
    text += "\n";
  }
  return text;
}

// Three pages, lines of a few words each (lines 0 to 4).
Ref<XDocument> OfferDocument() {
  return DocumentBuilder()
      .Page()
      .Line(L"Invoice@100,100,140x30 No@260,100,40x30 4711@320,100,80x30")
      .Line(L"Total@100,200,100x30 12,50@220,200,100x30")
      .Page()
      .Line(L"Date@100,100,80x30 01.02.2024@200,100,200x30 EUR@420,100,60x30")
      .Page()
      .Line(L"a@100,100,20x30")
      .Line(L"b@100,300,20x30 c@140,300,20x30")
      .Build();
}

struct MatchShape {
  std::wstring text;
  double score;
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  int32_t page;
  int32_t line;  // 5: no line of the document, an alternative without words
  int32_t first_word;
  int32_t last_word;
};

RegExpMatch MatchOf(const MatchShape& shape) {
  RegExpMatch match;
  match.text = shape.text;
  match.score = shape.score;
  match.quality = 10000.0 * shape.score + 0.5;
  match.left = shape.left;
  match.top = shape.top;
  match.width = shape.width;
  match.height = shape.height;
  match.page = shape.page;
  match.line = shape.line;
  match.first_word = shape.first_word;
  match.last_word = shape.last_word;
  return match;
}

// One offer of a run: a match, or (as a source locator's sub-field match
// gives) an alternative made at once.
struct Offered {
  MatchShape shape;
  bool made_at_once;
};

// The field after the offers through the deferred admission, and after
// the plain rule on alternatives made as they come. `before` alternatives
// are in both fields first; `finish` false leaves the admission to its
// destructor.
void OfferBoth(const std::vector<Offered>& offers, size_t before, bool finish, XDocument* document,
               std::string* deferred, std::string* plain) {
  Ref<XDocField> deferred_field(XDocField::Create());
  Ref<XDocField> plain_field(XDocField::Create());
  std::vector<RegExpMatch> matches;
  matches.reserve(offers.size());
  for (const Offered& offer : offers) matches.push_back(MatchOf(offer.shape));
  std::vector<Ref<XDocFieldAlternative>> made;
  for (const RegExpMatch& match : matches) {
    made.emplace_back(XDocFieldAlternative::Create());
    InitAlternativeFromMatch(made.back().get(), match, document);
  }
  for (size_t i = 0; i < before && i < offers.size(); ++i) {
    deferred_field->AddAlternative(made[i].get());
    plain_field->AddAlternative(made[i].get());
  }
  {
    FieldAdmission admission(deferred_field.get(), document);
    for (size_t i = before; i < offers.size(); ++i) {
      if (!offers[i].made_at_once) {
        admission.OfferMatch(matches[i]);
      } else if (admission.AlternativeIsBetter(made[i].get())) {
        admission.AddAlternative(made[i].get());
      }
      if (ReferenceIsBetter(made[i].get(), plain_field.get())) {
        plain_field->AddAlternative(made[i].get());
      }
    }
    if (finish) admission.Finish();
  }
  *deferred = FullDump(*deferred_field);
  *plain = FullDump(*plain_field);
}

// A match offered is judged on what its alternative would be and made into
// one only when still admitted at the end: the field must be the one the
// plain rule gives with every alternative made at once.
TEST(AdmissionTest, DeferredMatchesAgreeWithThePlainRule) {
  Ref<XDocument> document = OfferDocument();
  const auto m = [](std::wstring text, double score, int32_t left, int32_t width,
                    int32_t page = 0, int32_t top = 100, int32_t height = 30) {
    return Offered{MatchShape{std::move(text), score, left, top, width, height, page, 0, 0, 2},
                 false};
  };
  struct Row {
    const char* name;
    std::vector<Offered> offers;
    size_t before;
    std::string expected;  // the texts left, in field order
  };
  const Row rows[] = {
      {"equal confidence, width and text length: the older stays",
       {m(L"a", 0.5, 100, 100), m(L"b", 0.5, 110, 100), m(L"c", 0.5, 120, 100)},
       0,
       "a"},
      {"a longer text replaces, a longer one re-replaces, a shorter one is rejected",
       {m(L"a", 0.5, 100, 100), m(L"bb", 0.5, 110, 100), m(L"ccc", 0.5, 120, 100),
        m(L"dd", 0.5, 100, 100)},
       0,
       "ccc"},
      {"a wider one replaces, a narrower one is rejected",
       {m(L"a", 0.5, 100, 100), m(L"b", 0.5, 100, 140), m(L"ccc", 0.5, 100, 120)},
       0,
       "b"},
      {"replaced and re-replaced by more confident ones; the order of the rest stays",
       {m(L"a", 0.25, 100, 100), m(L"x", 0.1, 900, 100), m(L"b", 0.5, 120, 100),
        m(L"y", 0.1, 1500, 100), m(L"c", 0.75, 140, 100), m(L"d", 0.5, 160, 100)},
       0,
       "x y c"},
      {"one wider match deletes every waiting one it covers",
       {m(L"a", 0.5, 100, 100), m(L"b", 0.5, 190, 100), m(L"z", 0.5, 600, 100),
        m(L"c", 0.5, 100, 200)},
       0,
       "z c"},
      {"several pages: the same place on each, replaced only on its own page",
       {m(L"a", 0.5, 100, 100, 0), m(L"b", 0.5, 100, 100, 1), m(L"c", 0.5, 100, 100, 2),
        m(L"d", 0.75, 100, 100, 1)},
       0,
       "a c d"},
      {"rectangles without surface overlap nothing",
       {m(L"a", 0.5, 100, 0), m(L"b", 0.75, 100, 0), m(L"c", 0.5, 100, 100, 0, 100, 0),
        m(L"d", 0.25, 100, 100), m(L"e", 0.75, 100, 0)},
       0,
       "a b c d e"},
      {"alternatives already in the field are replaced where they stand",
       {m(L"a", 0.5, 100, 100), m(L"x", 0.5, 900, 100), m(L"b", 0.75, 100, 100),
        m(L"c", 0.25, 900, 100)},
       2,
       "x b"},
      {"matches among alternatives made at once",
       {m(L"a", 0.5, 100, 100), Offered{MatchShape{L"bb", 0.5, 100, 100, 100, 30, 0, 1, 0, 1}, true},
        m(L"c", 0.5, 600, 100), m(L"ddd", 0.5, 100, 100),
        Offered{MatchShape{L"e", 0.75, 600, 100, 100, 30, 0, 1, 1, 1}, true}},
       0,
       "ddd e"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool finish : {true, false}) {
      SCOPED_TRACE(finish ? "finished" : "left to the destructor");
      std::string deferred;
      std::string plain;
      OfferBoth(row.offers, row.before, finish, document.get(), &deferred, &plain);
      EXPECT_EQ(deferred, plain);
      std::string texts;
      for (size_t at = 0; at < deferred.size();) {
        const size_t open = deferred.find('"', at);
        const size_t close = deferred.find('"', open + 1);
        if (open == std::string::npos) break;
        if (!texts.empty()) texts += " ";
        texts += deferred.substr(open + 1, close - open - 1);
        at = deferred.find('\n', close) + 1;
      }
      EXPECT_EQ(texts, row.expected);
    }
  }
}

TEST(AdmissionTest, DeferredMatchesAgreeOnGeneratedOffers) {
  Ref<XDocument> document = OfferDocument();
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const size_t before = random() % 4;
    const size_t count = before + 1 + random() % 50;
    std::vector<Offered> offers;
    for (size_t i = 0; i < count; ++i) {
      // Few values of each fact, so that equal confidences, widths and text
      // lengths meet often; places above and below one another, across band
      // edges, of no surface and of many lines.
      const int32_t heights[] = {0, 30, 70, 80, 150, 600};
      MatchShape shape{std::wstring(1 + random() % 3, L'x'),
                     0.25 * static_cast<double>(random() % 3),
                     static_cast<int32_t>(random() % 6) * 40,
                     static_cast<int32_t>(random() % 8) * 25 - 40,
                     static_cast<int32_t>(random() % 3) * 40,
                     heights[random() % 6],
                     static_cast<int32_t>(random() % 3),
                     static_cast<int32_t>(random() % 6),
                     static_cast<int32_t>(random() % 4) - 1,
                     static_cast<int32_t>(random() % 4)};
      offers.push_back(Offered{shape, random() % 5 == 0});
    }
    std::string deferred;
    std::string plain;
    OfferBoth(offers, before, round % 4 != 0, document.get(), &deferred, &plain);
    ASSERT_EQ(deferred, plain);
  }
}

// --- Keyword outputs ---

TEST(KeywordOutputTest, KeywordString) {
  SearchHit hit;
  hit.text = L"Total";
  hit.factor = 1.0;
  hit.page = 0;
  hit.left = 10;
  hit.top = 20;
  hit.width = 30;
  hit.height = 40;
  hit.keyword_index = 2;
  hit.record_id = 5;
  SearchHit second = hit;
  second.text = L"Sum";
  second.factor = 0.123456;
  second.page = 1;
  second.left = -3;
  EXPECT_EQ(CreateKeywordString({}), L"");
  EXPECT_EQ(CreateKeywordString({hit}), L"Total\u00A5100.00\u00A50\u00A510\u00A520\u00A530\u00A540\u00A52\u00A55");
  EXPECT_EQ(CreateKeywordString({hit, second}),
            L"Total\u00A5100.00\u00A50\u00A510\u00A520\u00A530\u00A540\u00A52\u00A55\u00F0"
            L"Sum\u00A512.35\u00A51\u00A5-3\u00A520\u00A530\u00A540\u00A52\u00A55");
}

// The numbers of a hit as std::to_chars writes them: the factor's two
// decimals for values the string writes itself and for those it leaves to
// std::to_chars (halfway cases, negative ones, huge ones, NaN), and whole
// numbers of either sign up to the ends of their range.
TEST(KeywordOutputTest, KeywordStringNumbersAsToChars) {
  std::vector<double> factors{0.0,     -0.0,    1.0,        0.123456, 0.00125, 0.00005,
                              0.00015, 0.995,   0.994999,   0.125e-2, 1e-300,  5e-324,
                              -0.004,  -0.25,   1e11 + 0.5, 2e11,     1e300,   0.015625,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::max()};
  std::mt19937_64 random(5);
  for (int i = 0; i < 2000; ++i) {
    // Any mantissa between 2^-12 and 2^8, and whole hundredths and their
    // halves.
    const double mantissa = 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
    factors.push_back(std::ldexp(mantissa, static_cast<int>(random() % 20) - 12));
    factors.push_back(static_cast<double>(random() % 100000) / 20000.0);
  }
  const int32_t wholes[] = {0, 7, -3, 10, 99999, -100000, std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min()};
  const auto chars = [](auto value, auto... format) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, format...);
    return std::wstring(buffer, result.ptr);
  };
  for (size_t i = 0; i < factors.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "factor " << factors[i]);
    SearchHit hit;
    hit.text = L"a";
    hit.factor = factors[i];
    int32_t* fields[] = {&hit.page,   &hit.left,          &hit.top,      &hit.width,
                         &hit.height, &hit.keyword_index, &hit.record_id};
    std::wstring expected = L"a\u00A5" + chars(hit.factor * 100.0, std::chars_format::fixed, 2);
    for (size_t f = 0; f < std::size(fields); ++f) {
      *fields[f] = wholes[(i + f) % std::size(wholes)];
      expected += L"\u00A5" + chars(*fields[f]);
    }
    EXPECT_EQ(CreateKeywordString({hit}), expected);
  }
}

TEST(KeywordOutputTest, CopyKeywordsReplacesTheFieldsKeywords) {
  Ref<XDocField> field(XDocField::Create());
  Ref<XDocKeyword> old(XDocKeyword::Create());
  field->AddKeyword(old.get());
  SearchHit hit;
  hit.text = L"Total";
  hit.factor = 0.75;
  hit.page = 1;
  hit.left = 10;
  hit.top = 20;
  hit.width = 30;
  hit.height = 40;
  hit.keyword_index = 2;
  hit.record_id = 5;
  CopyKeywords({hit}, field.get());
  ASSERT_EQ(field->GetKeywordCount(), 1u);
  const XDocKeyword* keyword = field->GetKeyword(0);
  EXPECT_EQ(keyword->GetText(), L"Total");
  EXPECT_EQ(keyword->GetConfidence(), 0.75);
  EXPECT_EQ((std::vector<int32_t>{keyword->GetPageNr(), keyword->GetLeft(), keyword->GetTop(),
                                  keyword->GetWidth(), keyword->GetHeight(), keyword->GetID1(),
                                  keyword->GetID2()}),
            (std::vector<int32_t>{1, 10, 20, 30, 40, 2, 5}));
  CopyKeywords({}, field.get());
  EXPECT_EQ(field->GetKeywordCount(), 0u);
}

// --- Alternatives from matches and back ---

// Keywords that name one dictionary share its single search of the run (the
// last of them takes the hits over, an earlier one copies them; a pattern
// anchored on it searched it first): each must count the hits as if it had
// a dictionary of its own, also in a second run.
TEST(KeywordOutputTest, KeywordsSharingADictionaryAgreeWithOwnDictionaries) {
  const auto run = [](bool shared) {
    Ref<Project> project(Project::Create());
    for (const wchar_t* name : {L"Totals", L"Totals1", L"Totals2", L"Totals3"}) {
      Ref<Dictionary> dictionary(Dictionary::Create());
      dictionary->SetName(name);
      for (const wchar_t* entry : {L"grand total", L"total", L"sum due"}) {
        dictionary->AddEntry(entry, L"");
      }
      project->AddDictionary(dictionary.get());
    }
    Ref<RegExpLocator> locator(RegExpLocator::Create());
    locator->SetProject(project.get());
    locator->AddRegExp(L"\\d+\\.\\d\\d");
    locator->AddRegExp(shared ? L"\u00A7Totals\u00A7" : L"\u00A7Totals3\u00A7");
    const wchar_t* const names[] = {L"Totals1", L"", L"Totals2"};
    for (size_t i = 0; i < 3; ++i) {
      locator->AddKeyword(i == 1 ? L"due" : L"sum");
      auto* keyword = locator->GetKeyword(static_cast<unsigned>(i));
      keyword->SetWeight(i == 2 ? 0.5 : 1.0);
      if (i != 1) keyword->SetDictionary(shared ? L"Totals" : names[i]);
    }
    std::string out;
    for (int pass = 0; pass < 2; ++pass) {
      Ref<XDocument> document =
          DocumentBuilder()
              .Page(2480, 3508, 300)
              .Line(L"Grand@100,100,150x40 Total@270,100,150x40 99.00@900,100,150x40")
              .Line(L"Total@100,300,150x40 12.50@900,300,150x40")
              .Line(L"Sum@100,500,100x40 due@220,500,100x40 7.25@900,500,150x40")
              .Locator(L"Amount")
              .Build();
      LocatorDef definition(L"Amount");
      locator->Locate(document.get(), &definition);
      XDocField* field = document->GetLocatorByName(L"Amount");
      out += DumpAlternatives(*field) + "\n";
      for (wchar_t c : locator->GetKeywordString()) {
        out += c < 128 ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
      }
      out += "\n";
      for (unsigned k = 0; k < field->GetKeywordCount(); ++k) {
        out += std::to_string(field->GetKeyword(k)->GetID1()) + " ";
      }
      out += "\n";
    }
    return out;
  };
  const std::string shared = run(true);
  EXPECT_EQ(shared, run(false));
  // (Both dictionary keywords found something.)
  EXPECT_NE(shared.find(" 0 "), std::string::npos) << shared;
  EXPECT_NE(shared.find(" 2 "), std::string::npos) << shared;
}

TEST(AlternativeFromMatchTest, WordsTextConfidenceTagAndRectangle) {
  Ref<XDocument> document =
      DocumentBuilder().Line(L"Invoice@100,100,140x30 No@260,100,40x30 4711@320,100,80x30").Build();
  struct Row {
    const char* name;
    int32_t first;
    int32_t last;
    unsigned words;
  };
  for (const Row& row : {Row{"two words", 1, 2, 2}, Row{"empty range", 2, 1, 0},
                         Row{"range past the line", 2, 9, 1}}) {
    SCOPED_TRACE(row.name);
    RegExpMatch match;
    match.first_word = row.first;
    match.last_word = row.last;
    match.line = 0;
    match.page = 0;
    match.text = L"No 4711";
    match.score = 0.625;
    match.quality = 9999.9;
    match.left = 260;
    match.top = 100;
    match.width = 140;
    match.height = 30;
    Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
    InitAlternativeFromMatch(alternative.get(), match, document.get());
    EXPECT_EQ(alternative->GetWordCount(), row.words);
    EXPECT_EQ(test_support::DumpAlternative(*alternative), "\"No 4711\" 0.625 [260,100 140x30 p0]");
    EXPECT_EQ(alternative->GetLongTag(), 9999);
  }
}

TEST(AlternativeFromMatchTest, ReusedAlternativeGivesBackTheMatch) {
  Ref<XDocument> document =
      DocumentBuilder().Line(L"Invoice@100,100,140x30 No@260,100,40x30 4711@320,100,80x30").Build();
  RegExpMatch match;
  match.first_word = 1;
  match.last_word = 2;
  match.line = 0;
  match.page = 0;
  match.text = L"No 4711";
  match.score = 0.5;
  match.quality = 8000;
  match.left = 260;
  match.top = 100;
  match.width = 140;
  match.height = 30;
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  InitAlternativeFromMatch(alternative.get(), match, document.get());
  RegExpMatch back;
  ASSERT_TRUE(InitMatchFromAlternative(alternative.get(), &back, document.get()));
  EXPECT_EQ(back.text, L"No 4711");
  EXPECT_EQ(back.quality, 8000);
  EXPECT_EQ((std::vector<int32_t>{back.first_word, back.last_word, back.line, back.page,
                                  back.left, back.top, back.width, back.height}),
            (std::vector<int32_t>{1, 2, 0, 0, 260, 100, 140, 30}));

  // Unusable alternatives.
  Ref<XDocFieldAlternative> no_words(XDocFieldAlternative::Create());
  no_words->SetText(L"x");
  no_words->SetWidth(10);
  EXPECT_FALSE(InitMatchFromAlternative(no_words.get(), &back, document.get()));
  alternative->SetLeft(-1);
  EXPECT_FALSE(InitMatchFromAlternative(alternative.get(), &back, document.get()));
}

TEST(AlternativeFromMatchTest, SubFieldsOfASourceAlternative) {
  Ref<XDocFieldAlternative> source(XDocFieldAlternative::Create());
  auto add = [&](const std::wstring& name, const std::wstring& text, double confidence,
                 int32_t left, int32_t top, int32_t width, int32_t height) {
    Ref<XDocSubField> sub_field(XDocSubField::Create());
    sub_field->SetName(name);
    sub_field->SetText(text);
    sub_field->SetConfidence(confidence);
    sub_field->SetLeft(left);
    sub_field->SetTop(top);
    sub_field->SetWidth(width);
    sub_field->SetHeight(height);
    sub_field->SetPageNr(0);
    source->AddSubField(sub_field.get());
  };
  add(L"Street", L"Main St 5", 7000, 300, 200, 200, 30);
  add(L"City", L"Springfield", 6000, 100, 240, 250, 25);
  add(L"Unplaced", L"?", 1000, -1, 0, 999, 999);
  RegExpMatch match;
  ASSERT_TRUE(InitMatchFromSubFields(source.get(), &match));
  // Smallest left and top, largest single width and height (not the union).
  EXPECT_EQ((std::vector<int32_t>{match.left, match.top, match.width, match.height, match.page}),
            (std::vector<int32_t>{100, 200, 250, 30, 0}));
  EXPECT_EQ(match.quality, 7000);
  // No sub-field has words: the line range stays open.
  EXPECT_EQ(match.line, 99999);
  EXPECT_EQ(match.last_line, -1);

  match.source_alternative = source.get();
  match.score = 0.5;
  Ref<XDocFieldAlternative> written(XDocFieldAlternative::Create());
  InitAlternativeFromMatch(written.get(), match, nullptr);
  ASSERT_EQ(written->GetSubFieldCount(), 3u);
  EXPECT_EQ(test_support::DumpSubField(*written->GetSubField(1)),
            "=\"Springfield\" 5000 [100,240 250x25 p0]");
  EXPECT_EQ(written->GetConfidence(), 5000);
  EXPECT_EQ(written->GetPageNr(), 0);
}

}  // namespace
}  // namespace Vyx
