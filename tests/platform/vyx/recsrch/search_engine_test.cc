// Tests of the engine against its references: the piece index finds the
// same texts with the same similarities as a scan of every text, and the
// single-item path gives the same records as the general path. Also the
// edit allowance: which OCR errors and edits a match tolerates.
#include "platform/vyx/recsrch/search_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "framework/record_search.h"
#include "tests/support/one_gap_alignment.h"

namespace Vyx {
namespace {

using recsrch_internal::Candidate;
using recsrch_internal::ModuleResult;
using recsrch_internal::Query;
using recsrch_internal::QueryItem;

// A vocabulary with shared prefixes (like tax ids), short words and long
// ones (up to 56 symbols), and words that differ by OCR confusions.
std::vector<std::wstring> Vocabulary(std::mt19937& random, size_t count) {
  const std::wstring letters = L"abcdeilmnorstuvwz0125689";
  std::vector<std::wstring> words;
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  std::uniform_int_distribution<int> kind(0, 3);
  for (size_t i = 0; i < count; ++i) {
    std::wstring word = kind(random) == 0 ? L"de" : L"";
    // Every eighth word long, as account numbers and street names are, so
    // that words are cut into more than e + 2 pieces.
    const int size = length(random) + (i % 8 == 7 ? 30 : 0);
    for (int k = 0; k < size; ++k) word += letters[letter(random)];
    words.push_back(word);
  }
  return words;
}

// `word` with `edits` random insertions, deletions, substitutions or OCR
// confusions.
std::wstring Edit(std::mt19937& random, std::wstring word, int edits) {
  const std::wstring letters = L"abcdeilmnorstuvwz0125689";
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  for (int e = 0; e < edits; ++e) {
    const size_t at = word.empty() ? 0 : random() % (word.size() + 1);
    switch (random() % 4) {
      case 0:
        word.insert(word.begin() + static_cast<std::ptrdiff_t>(at), letters[letter(random)]);
        break;
      case 1:
        if (at < word.size()) word.erase(at, 1);
        break;
      case 2:
        if (at < word.size()) word[at] = letters[letter(random)];
        break;
      default:
        if (at < word.size() && word[at] == L'm') {
          word.replace(at, 1, L"rn");
        } else if (at < word.size() && word[at] == L'o') {
          word[at] = L'0';
        } else if (at < word.size()) {
          word[at] = L'1';
        }
        break;
    }
  }
  return word;
}

struct Released {
  void operator()(RecordSearch* search) const { search->Release(); }
};

// A word a store is asked for: whether a scan finds a text near it, and
// whether the store refuses it before its lookups (the rows just outside a
// length or signature bound; a word the bounds do not settle is searched).
struct RefusalRow {
  std::wstring query;
  bool exact_only;
  bool found;
  bool refused;
};

class SearchEngineTest : public ::testing::Test {
 protected:
  // `short_mode` and `quality` are given to the store before its indexes
  // are built.
  void Build(const std::vector<std::wstring>& words, size_t fields_per_record,
             uint8_t short_mode = 0, eDBSearchQuality quality = DBSearchQualityNormal) {
    search_.reset(RecordSearch::Create());
    for (size_t i = 0; i + fields_per_record <= words.size(); i += fields_per_record) {
      std::vector<std::wstring> fields(
          words.begin() + static_cast<std::ptrdiff_t>(i),
          words.begin() + static_cast<std::ptrdiff_t>(i + fields_per_record));
      search_->InsertRecord(fields, {}, static_cast<uint32_t>(1000 + i), 0);
    }
    Store().GetIndex()->short_mode = short_mode;
    Store().SetSearchQuality(quality);
    search_->FixateAll();
  }
  Tarvel& Store() { return *search_->GetModule(0); }
  void ExpectRefusals(const std::vector<std::wstring>& stored,
                      const std::vector<RecordSearch*>& handles,
                      std::span<const RefusalRow> rows);

  std::unique_ptr<RecordSearch, Released> search_;
};

TEST_F(SearchEngineTest, IndexFindsWhatTheScanFinds) {
  // A store searched through its index, and one small enough (a keyword
  // store) to be searched by reading its forms one by one.
  struct Row {
    size_t words;
    int queries;
  };
  for (const Row& row : {Row{3000, 2000}, Row{40, 400}}) {
    SCOPED_TRACE(row.words);
    std::mt19937 random(5);
    const std::vector<std::wstring> words = Vocabulary(random, row.words);
    Build(words, 3);
    size_t found_any = 0;
    for (int q = 0; q < row.queries; ++q) {
      const std::wstring& source = words[random() % words.size()];
      QueryItem item;
      item.text = Edit(random, source, q % 4);
      SCOPED_TRACE(std::string(item.text.begin(), item.text.end()));
      std::vector<Candidate> indexed;
      std::vector<Candidate> scanned;
      recsrch_internal::FindCandidates(Store(), item, 0.0f, indexed);
      recsrch_internal::ScanCandidates(Store(), item, 0.0f, scanned);
      ASSERT_EQ(indexed.size(), scanned.size());
      for (size_t k = 0; k < indexed.size(); ++k) {
        EXPECT_EQ(indexed[k].text_id, scanned[k].text_id);
        EXPECT_EQ(indexed[k].similarity, scanned[k].similarity);
      }
      if (!indexed.empty()) ++found_any;
    }
    // The queries do reach the vocabulary.
    EXPECT_GT(found_any, static_cast<size_t>(row.queries / 2));
  }
}

// Compares the single-item path with the general path on one query.
void ExpectSameAnswer(Tarvel& store, Query query) {
  ModuleResult fast;
  ModuleResult general;
  query.force_general = false;
  store.SearchModule(query, fast);
  query.force_general = true;
  store.SearchModule(query, general);
  ASSERT_EQ(fast.hits.size(), general.hits.size());
  for (size_t k = 0; k < fast.hits.size(); ++k) {
    SCOPED_TRACE(k);
    const recsrch_internal::ModuleHit& a = fast.hits[k];
    const recsrch_internal::ModuleHit& b = general.hits[k];
    EXPECT_EQ(a.record_index, b.record_index);
    EXPECT_EQ(a.score, b.score);
    ASSERT_EQ(a.field_count, b.field_count);
    for (size_t f = 0; f < a.field_count; ++f) {
      EXPECT_EQ(fast.fields[a.first_field + f].first, general.fields[b.first_field + f].first);
      EXPECT_EQ(fast.fields[a.first_field + f].second, general.fields[b.first_field + f].second);
    }
  }
}

// Short words as a dictionary of sizes holds them, thousands of them within
// two edits of each other: digits with x and a unit, with punctuation, with
// m and w (two normalised symbols each) and with OCR-confusable digits, and
// plain digit strings; 2 to 14 normalised symbols, so across the allowance
// steps and the longest length the deletion keys take.
std::vector<std::wstring> SizeWords(std::mt19937& random, size_t count) {
  std::vector<std::wstring> words;
  auto number = [&](int low, int high) {
    return std::to_wstring(low + static_cast<int>(random() % static_cast<unsigned>(high - low)));
  };
  for (size_t i = 0; i < count; ++i) {
    switch (i % 8) {
      case 0:
        words.push_back(number(5, 120) + L"0x" + number(5, 80) + L"0");
        break;
      case 1:
        words.push_back(number(2, 800) + L"mm");
        break;
      case 2:
        words.push_back(L"m" + number(3, 24) + L"x" + number(2, 200));
        break;
      case 3:
        words.push_back(L"w" + number(10, 99) + L"-" + number(1, 9));
        break;
      case 4:
        words.push_back(number(1, 9) + L"," + number(0, 9) + L"mm");
        break;
      case 5:
        words.push_back(number(1, 7) + L"/" + number(2, 16) + L"in");
        break;
      case 6:
        words.push_back(L"dn" + number(1, 300));
        break;
      default: {
        std::wstring digits;
        const size_t length = 2 + random() % 13;
        for (size_t k = 0; k < length; ++k) digits += static_cast<wchar_t>(L'0' + random() % 10);
        words.push_back(digits);
        break;
      }
    }
  }
  return words;
}

TEST_F(SearchEngineTest, DeletionKeysFindWhatTheScanFinds) {
  // A dense store of short words looked up through the deletion keys of
  // every length they can take (mode 1), of the lengths whose piece lists
  // are long (mode 0) and of none (mode 2), under the three search
  // qualities: the index and the lazy candidates give the scan's texts and
  // similarities, and the single-item path the general one's records.
  struct Row {
    uint8_t short_mode;
    eDBSearchQuality quality;
  };
  const Row rows[] = {{1, DBSearchQualityNormal}, {0, DBSearchQualityNormal},
                      {2, DBSearchQualityNormal}, {1, DBSearchQualityTolerant},
                      {1, DBSearchQualityStrict}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << int{row.short_mode} << " quality "
                                    << row.quality);
    std::mt19937 random(23);
    const std::vector<std::wstring> words = SizeWords(random, 6000);
    Build(words, 2, row.short_mode, row.quality);
    EXPECT_EQ(Store().GetIndex()->short_index != nullptr, row.short_mode != 2);
    std::vector<std::wstring> queries = {
        L"110x670", L"11Ox67O", L"25mm",  L"25rnm", L"m8x40",      L"rn8x40",      L"vv40-3",
        L"w40-3",   L"7,5mm",   L"7.5mm", L"75mm",  L"m10x110",    L"3/8in",       L"dn50",
        L"0123",    L"x",       L"mmmm",  L"wwwww", L"1234567890", L"12345678901",
        // Punctuation the texts of some lengths hold and others lack: lookups
        // of strings and pieces that keep a symbol no text of a length holds
        // are left out there.
        L"w40,3",   L"7-5mm",   L"3/8mm", L"w4-3",  L"dn5/0",      L"110x67/"};
    for (int q = 0; q < 600; ++q)
      queries.push_back(Edit(random, words[random() % words.size()], q % 4));
    for (const std::wstring& text : queries) {
      SCOPED_TRACE(std::string(text.begin(), text.end()));
      QueryItem item;
      item.text = text;
      std::vector<Candidate> indexed;
      std::vector<Candidate> scanned;
      recsrch_internal::FindCandidates(Store(), item, 0.0f, indexed);
      recsrch_internal::ScanCandidates(Store(), item, 0.0f, scanned);
      recsrch_internal::LazyCandidates lazy;
      recsrch_internal::FindCandidatesLazily(Store(), item, 0.0f, lazy);
      recsrch_internal::ScoreAll(Store(), 0.0f, lazy);
      std::vector<Candidate> scored = lazy.known;
      std::sort(scored.begin(), scored.end(), [](const Candidate& a, const Candidate& b) {
        return a.similarity != b.similarity ? a.similarity > b.similarity : a.text_id < b.text_id;
      });
      ASSERT_EQ(indexed.size(), scanned.size());
      ASSERT_EQ(scored.size(), scanned.size());
      for (size_t k = 0; k < scanned.size(); ++k) {
        EXPECT_EQ(indexed[k].text_id, scanned[k].text_id);
        EXPECT_EQ(indexed[k].similarity, scanned[k].similarity);
        EXPECT_EQ(scored[k].text_id, scanned[k].text_id);
        EXPECT_EQ(scored[k].similarity, scanned[k].similarity);
      }
      Query query;
      query.items.resize(1);
      query.items[0].text = text;
      query.query_type = QueryTypeRecord;
      query.count = 50;
      query.threshold = 0.1f;
      ExpectSameAnswer(Store(), query);
    }
  }
}

TEST_F(SearchEngineTest, GroupsComeInTheScansOrder) {
  // The single-item path takes a word's candidates group by group, scoring
  // only those whose bounds can reach the best one scored, highest bound
  // first (some wait with the bound the signatures give). Taken group by
  // group to the end, or for a few groups with the rest scored at once (as
  // the matched fields are gathered), they are the scan's candidates in its
  // order, and no group passes the best similarity the search was told was
  // still possible.
  std::mt19937 random(31);
  const std::vector<std::wstring> words = SizeWords(random, 6000);
  Build(words, 2);
  std::vector<std::wstring> queries = {L"247mm", L"25rnm", L"440x240", L"m11x65", L"w40-3",
                                       L"7,5mm", L"dn50",  L"0123",    L"mmmm",   L"12345678"};
  for (int q = 0; q < 300; ++q)
    queries.push_back(Edit(random, words[random() % words.size()], q % 3));
  struct Row {
    float item_threshold;
    size_t groups;  // taken before the rest is scored at once (0: all)
  };
  const Row rows[] = {{0.0f, 0}, {0.0f, 1}, {0.0f, 3}, {0.75f, 0}, {0.85f, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "item threshold " << row.item_threshold << " groups "
                                    << row.groups);
    for (const std::wstring& text : queries) {
      SCOPED_TRACE(std::string(text.begin(), text.end()));
      QueryItem item;
      item.text = text;
      std::vector<Candidate> scanned;
      recsrch_internal::ScanCandidates(Store(), item, row.item_threshold, scanned);
      recsrch_internal::LazyCandidates lazy;
      recsrch_internal::FindCandidatesLazily(Store(), item, row.item_threshold, lazy);
      std::vector<Candidate> group;
      std::vector<Candidate> taken;
      for (size_t g = 0; row.groups == 0 || g < row.groups; ++g) {
        const float possible = recsrch_internal::BestStillPossible(lazy);
        if (!recsrch_internal::TakeGroup(Store(), row.item_threshold, lazy, group)) break;
        EXPECT_LE(group.front().similarity, possible);
        for (const Candidate& candidate : group) {
          EXPECT_EQ(candidate.similarity, group.front().similarity);
          taken.push_back(candidate);
        }
      }
      EXPECT_EQ(lazy.taken.size(), taken.size());
      recsrch_internal::ScoreAll(Store(), row.item_threshold, lazy);
      std::sort(lazy.known.begin(), lazy.known.end(), [](const Candidate& a, const Candidate& b) {
        return a.similarity != b.similarity ? a.similarity > b.similarity : a.text_id < b.text_id;
      });
      taken.insert(taken.end(), lazy.known.begin(), lazy.known.end());
      ASSERT_EQ(taken.size(), scanned.size());
      for (size_t k = 0; k < scanned.size(); ++k) {
        EXPECT_EQ(taken[k].text_id, scanned[k].text_id) << k;
        EXPECT_EQ(taken[k].similarity, scanned[k].similarity) << k;
      }
    }
  }
}

TEST_F(SearchEngineTest, SingleItemPathEqualsGeneralPath) {
  std::mt19937 random(9);
  std::vector<std::wstring> words = Vocabulary(random, 900);
  // Frequent words, as city names are.
  for (size_t i = 0; i < words.size(); i += 3) words[i] = (i % 2 == 0) ? L"berlin" : L"bernau";
  // Records of 1 to 5 fields (the type 2 score divides by the field count),
  // some with an empty field or a word twice, some typed, some hidden from
  // queries of value 1.
  search_.reset(RecordSearch::Create());
  for (size_t i = 0, r = 0; i < words.size(); ++r) {
    const size_t take = std::min<size_t>(1 + r % 5, words.size() - i);
    std::vector<std::wstring> fields(words.begin() + static_cast<std::ptrdiff_t>(i),
                                     words.begin() + static_cast<std::ptrdiff_t>(i + take));
    i += take;
    if (r % 11 == 3) fields.push_back(L"");
    if (r % 13 == 5) fields.push_back(fields.front());
    std::vector<uint8_t> types;
    if (r % 4 == 1) {
      for (size_t f = 0; f < fields.size(); ++f) types.push_back(static_cast<uint8_t>(1 + f % 2));
    }
    search_->InsertRecord(fields, types, static_cast<uint32_t>(1000 + r), r % 7 == 2 ? 0 : 1);
  }
  search_->FixateAll();
  for (int q = 0; q < 400; ++q) {
    Query query;
    query.items.resize(1);
    query.items[0].text =
        Edit(random, q % 5 == 0 ? L"berlin" : words[random() % words.size()], q % 3);
    query.items[0].field_type = static_cast<uint8_t>(q % 9 == 4 ? 2 : 0);
    query.query_type = q % 2 == 0 ? QueryTypeWords : QueryTypeRecord;
    query.value = q % 6 == 1 ? 1 : 0;
    query.count = 1 + q % 40;
    query.threshold = query.query_type == QueryTypeWords ? (q % 7) / 10.0f : (q % 5) / 20.0f;
    SCOPED_TRACE(q);
    SCOPED_TRACE(std::string(query.items[0].text.begin(), query.items[0].text.end()));
    ExpectSameAnswer(Store(), query);
  }
}

TEST_F(SearchEngineTest, DenseNeighbourhoodsGiveTheGeneralPathsAnswer) {
  // Article-like records "finish part size" whose sizes lie within two
  // edits of hundreds of others, some written with punctuation or with m
  // and w (which the single-item path's similarity bounds must allow for),
  // and some records holding two sizes, so that a record's fields include
  // candidates the search did not need to rank it.
  std::mt19937 random(17);
  const std::vector<std::wstring> finishes = {L"galvanised", L"zinc", L"brass", L"plain"};
  const std::vector<std::wstring> parts = {L"hex bolt", L"washer", L"nut", L"wood screw"};
  auto size_word = [&](int k) {
    const int a = 2 + k % 9;
    const int b = 10 + (k * 7) % 90;
    switch (k % 6) {
      case 0:
        return L"m" + std::to_wstring(a) + L"x" + std::to_wstring(b);
      case 1:
        return std::to_wstring(b) + L"mm";
      case 2:
        return std::to_wstring(a) + L"." + std::to_wstring(b % 10) + L"mm";
      case 3:
        return std::to_wstring(b) + L"x" + std::to_wstring(b * 6 + a);
      case 4:
        return L"w" + std::to_wstring(b) + L"-" + std::to_wstring(a);
      default:
        return std::to_wstring(a * 100 + b) + L"/" + std::to_wstring(a);
    }
  };
  // Three stores: records of three to five fields, records of three fields
  // only (whose records the single-item path meets in the order of their
  // scores; the many records of one size tie at the end of a result), and
  // records of nine to eleven fields whose sizes come last (beyond the
  // field texts a record keeps in one place for the search).
  enum class Shape { kMixed, kUniform, kLong };
  for (const Shape shape : {Shape::kMixed, Shape::kUniform, Shape::kLong}) {
    const bool uniform = shape == Shape::kUniform;
    SCOPED_TRACE(uniform                  ? "three fields each"
                 : shape == Shape::kMixed ? "three to five fields"
                                          : "nine to eleven fields");
    search_.reset(RecordSearch::Create());
    for (uint32_t r = 0; r < 4000; ++r) {
      std::vector<std::wstring> fields;
      fields.push_back(finishes[random() % finishes.size()]);
      const std::wstring& part = parts[random() % parts.size()];
      fields.push_back(part.substr(0, part.find(L' ')));
      if (!uniform && part.find(L' ') != std::wstring::npos)
        fields.push_back(part.substr(part.find(L' ') + 1));
      while (shape == Shape::kLong && fields.size() < 8)
        fields.push_back(finishes[random() % finishes.size()]);
      fields.push_back(size_word(static_cast<int>(random() % 700)));
      if (!uniform && r % 9 == 4) fields.push_back(size_word(static_cast<int>(random() % 700)));
      search_->InsertRecord(fields, {}, r, 0);
    }
    search_->FixateAll();
    std::vector<std::wstring> queries;
    for (int k = 0; k < 700; k += 23) {
      queries.push_back(size_word(k));
      queries.push_back(Edit(random, size_word(k), 1));
      queries.push_back(Edit(random, size_word(k), 2));
    }
    for (const wchar_t* text : {L"25rnm", L"m8x4O", L"vv40-3", L"7,5mm", L"rn10x110", L"washer"})
      queries.push_back(text);
    struct Settings {
      eQueryType type;
      unsigned count;
      float threshold;
      float item_threshold;
    };
    const Settings settings[] = {
        {QueryTypeRecord, 50, 0.1f, 0.0f},  // the keyword search's dictionary queries
        {QueryTypeRecord, 5, 0.0f, 0.0f},   {QueryTypeRecord, 500, 0.2f, 0.0f},
        {QueryTypeRecord, 50, 0.1f, 0.8f},  {QueryTypeWords, 50, 0.1f, 0.0f},
        {QueryTypeWords, 20, 0.85f, 0.7f},
    };
    for (const Settings& row : settings) {
      SCOPED_TRACE(testing::Message() << "type " << row.type << " count " << row.count
                                      << " threshold " << row.threshold << " item threshold "
                                      << row.item_threshold);
      for (const std::wstring& text : queries) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        Query query;
        query.items.resize(1);
        query.items[0].text = text;
        query.query_type = row.type;
        query.count = row.count;
        query.threshold = row.threshold;
        query.item_threshold = row.item_threshold;
        ExpectSameAnswer(Store(), query);
      }
    }
  }
}

// The plain edit distance of two symbol strings.
uint32_t PlainEdits(const std::vector<uint8_t>& a, const uint8_t* b, uint32_t n) {
  std::vector<uint32_t> row(n + 1);
  for (uint32_t j = 0; j <= n; ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    uint32_t diagonal = row[0];
    row[0] = static_cast<uint32_t>(i);
    for (uint32_t j = 1; j <= n; ++j) {
      const uint32_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
      diagonal = above;
    }
  }
  return row[n];
}

TEST(EditsEightTest, EachLaneIsThePlainDistance) {
  // The eight-text edit test reads its texts as offsets into one array: each
  // lane's distance is the plain one, for patterns of 1 to 16 symbols (the
  // top lane bit at every place), texts of 0 to 12 symbols, lanes of one
  // text repeated (a batch filled up) and texts at the array's end.
  std::mt19937 random(31);
  const std::string alphabet = "ab0x-";
  for (uint32_t m = 1; m <= 16; ++m) {
    for (uint32_t n = 0; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << "pattern " << m << " texts " << n);
      std::vector<uint8_t> pattern(m);
      for (uint8_t& symbol : pattern) symbol = static_cast<uint8_t>(alphabet[random() % 5]);
      uint16_t masks[256] = {};
      for (uint32_t i = 0; i < m; ++i) masks[pattern[i]] |= static_cast<uint16_t>(1u << i);
      // Ten texts one after the other, some near the pattern.
      std::vector<uint8_t> bytes;
      bytes.reserve(10 * n + 1);  // (never a null base, also for empty texts)
      for (int t = 0; t < 10; ++t) {
        for (uint32_t j = 0; j < n; ++j) {
          const bool copy = t % 2 == 0 && j < m && random() % 4 != 0;
          bytes.push_back(copy ? pattern[j] : static_cast<uint8_t>(alphabet[random() % 5]));
        }
      }
      const uint32_t lanes[][8] = {{0, 1, 2, 3, 4, 5, 6, 7},
                                   {9, 8, 7, 6, 5, 4, 3, 2},
                                   {3, 3, 3, 3, 3, 3, 3, 3},
                                   {9, 0, 9, 0, 5, 5, 1, 9}};
      for (const auto& lane : lanes) {
        uint32_t offsets[8];
        for (int b = 0; b < 8; ++b) offsets[b] = lane[b] * n;
        uint16_t edits[8];
        recsrch_internal::EditsEight(masks, m, bytes.data(), offsets, n, edits);
        for (int b = 0; b < 8; ++b) {
          SCOPED_TRACE(testing::Message() << "text " << lane[b]);
          EXPECT_EQ(edits[b], PlainEdits(pattern, bytes.data() + offsets[b], n));
        }
      }
    }
  }
}

// The cost of the cheapest alignment of `a` with `b` that substitutes symbol
// by symbol around one run of insertions or deletions, each place of the run
// tried and each step priced by the scorer on single symbols (the scorer is
// left holding `a`).
uint32_t OneGapCost(StrOvrlp& overlap, const std::vector<uint8_t>& a, const uint8_t* b,
                    uint32_t n) {
  auto substitute = [&](uint8_t x, uint8_t y) {
    overlap.SetQuery(&x, nullptr, 1);
    return overlap.Cost(&y, 1);
  };
  auto indel = [&](uint8_t x) {
    overlap.SetQuery(&x, nullptr, 1);
    return overlap.Cost(&x, 0);
  };
  const uint32_t best = OneGapAlignmentCost(a, std::vector<uint8_t>(b, b + n), substitute, indel);
  overlap.SetQuery(a.data(), nullptr, static_cast<uint32_t>(a.size()));
  return best;
}

TEST_F(SearchEngineTest, CostBoundsHoldForEveryPair) {
  // The search trusts three bounds of the weighted cost: the one-gap
  // alignment never costs less, and the cost is never below what the edit
  // distance of the normalised forms allows (LeastCost), nor below what that
  // of the words written by confusion class allows (PlainLeastCost, and its
  // signatures' bound SignatureLeastCost). Words
  // with punctuation, blanks, m and w, rn and vv, and OCR confusions, against
  // edited copies of themselves.
  std::mt19937 random(23);
  const std::wstring letters = L"abmnrvwxo01l5s8b2z-./ mnrvw";
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  std::vector<std::wstring> words;
  for (int i = 0; i < 300; ++i) {
    std::wstring word;
    const int size = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < size; ++k) word += letters[letter(random)];
    words.push_back(word);
    for (int e = 0; e < 3; ++e) {
      std::wstring copy = Edit(random, word, 1 + e);
      if (!copy.empty() && random() % 2 == 0)
        copy[random() % copy.size()] = letters[letter(random)];
      words.push_back(copy);
    }
  }
  Build(words, 1);
  Tarvel& store = Store();
  const recsrch_internal::TarvelIndex& index = *store.GetIndex();
  StrOvrlp& overlap = *store.GetOverlapPtr();
  recsrch_internal::PreparedWord word;
  size_t equal = 0;
  size_t stopped_early = 0;
  size_t signature_lifted = 0;
  for (size_t w = 0; w < words.size(); ++w) {
    recsrch_internal::PrepareWord(store, words[w], word);
    if (!word.approx) continue;
    SCOPED_TRACE(std::string(words[w].begin(), words[w].end()));
    overlap.SetQuery(word.key.data(), nullptr, static_cast<uint32_t>(word.key.size()));
    // The word's neighbours in generation order: its source and copies.
    for (size_t o = w - w % 4; o < w - w % 4 + 4; ++o) {
      const uint32_t text = store.FindText(words[o].data(), words[o].size());
      if (text == 0 || index.form_offset[text - 1] == recsrch_internal::kNoForm) continue;
      SCOPED_TRACE(std::string(words[o].begin(), words[o].end()));
      const uint8_t* form = index.forms.data() + index.form_offset[text - 1];
      const uint8_t* key = form + recsrch_internal::kFormHeader + form[0];
      const uint32_t cost = std::max<uint32_t>(overlap.Cost(key, form[1]), 1);
      const uint32_t aligned = std::max<uint32_t>(overlap.AlignedCost(key, form[1]), 1);
      const uint32_t edits =
          PlainEdits(word.norm, form + recsrch_internal::kFormHeader, form[0]);
      EXPECT_GE(aligned, cost);
      // The alignment's one pass over the run's places gives the cost of
      // the best place.
      EXPECT_EQ(overlap.AlignedCost(key, form[1]), OneGapCost(overlap, word.key, key, form[1]));
      EXPECT_LE(recsrch_internal::LeastCost(word, form, edits), cost);
      // The deletion index's texts take the bound from their counts instead
      // of their forms: the same value.
      uint32_t key_cheap = 0;
      for (uint32_t i = 0; i < form[1]; ++i)
        key_cheap += recsrch_internal::kCheapSymbols.of[key[i]];
      EXPECT_EQ(recsrch_internal::LeastCostOf(word, form[0], form[1], key_cheap, edits),
                recsrch_internal::LeastCost(word, form, edits));
      const uint32_t plain = recsrch_internal::PlainLeastCost(*store.GetACEPtr(), word, form);
      EXPECT_LE(plain, cost);
      // The same bound from what the text's form holds (the single-item
      // path's scoring), with the steps counted only where both words hold
      // their parts.
      EXPECT_EQ(recsrch_internal::ClassEditsLeastCost(*store.GetACEPtr(), word, form), plain);
      // The signatures' bound alone (which the single-item path takes before
      // scoring a candidate) is never above the full one.
      const uint32_t signature =
          recsrch_internal::SignatureLeastCost(*store.GetACEPtr(), word, form);
      EXPECT_LE(signature, plain);
      if (signature > 1) ++signature_lifted;
      // Told what is enough, the bound may stop early at a value that reaches
      // it, never above the full bound.
      for (uint32_t enough = 1; enough <= aligned; ++enough) {
        const uint32_t early =
            recsrch_internal::PlainLeastCost(*store.GetACEPtr(), word, form, enough);
        EXPECT_LE(early, plain) << "enough " << enough;
        if (early != plain) {
          EXPECT_GE(early, enough) << "enough " << enough;
          ++stopped_early;
        }
      }
      if (aligned == cost) ++equal;
    }
  }
  EXPECT_GT(equal, words.size());  // the alignment usually is the cheapest
  EXPECT_GT(stopped_early, 0u);      // the early value was taken somewhere
  EXPECT_GT(signature_lifted, 0u);   // the signatures' bound was above 1 somewhere
}

TEST(SimilarityBoundTest, TableEqualsTheDivision) {
  // A candidate's bound is read from a table made when the library is
  // built: it must be the value the division at run time gives, bit for bit,
  // inside the table and past its edges.
  for (uint32_t least = 0; least < recsrch_internal::kBoundLeasts + 3; ++least) {
    for (uint32_t longer = 0; longer < recsrch_internal::kBoundLongers + 3; ++longer) {
      SCOPED_TRACE(testing::Message() << "least " << least << " longer " << longer);
      volatile double divisor = 2.0 * longer;
      const double bound = 1.0 - static_cast<double>(least) / divisor;
      const float expected = bound > 0.0 ? static_cast<float>(bound) : 0.0f;
      const float got = recsrch_internal::BoundOfLeast(least, longer);
      uint32_t expected_bits = 0;
      uint32_t got_bits = 0;
      std::memcpy(&expected_bits, &expected, sizeof(expected));
      std::memcpy(&got_bits, &got, sizeof(got));
      EXPECT_EQ(got_bits, expected_bits);
    }
  }
}

TEST_F(SearchEngineTest, SimilarityBoundsKeepTheBestFirst) {
  // The single-item path scores a candidate only when its bound can reach
  // the best scored one; each row's best text costs less than twice its
  // edits on the normalised forms (punctuation, m and w) or no edit at all
  // (a confusion), and must still come first.
  struct Row {
    std::vector<std::wstring> stored;
    const wchar_t* query;
    const wchar_t* best;
  };
  const Row rows[] = {
      {{L"3049m", L"3047mm"}, L"3047m", L"3047mm"},  // an m lost: two edits, one step
      {{L"3049w", L"3047ww"}, L"3047w", L"3047ww"},
      {{L"304719", L"30-4711-"}, L"304711", L"30-4711-"},  // two dashes or blanks: half edits
      {{L"304719", L"30 4711 "}, L"304711", L"30 4711 "},
      {{L"3048", L"3O47"}, L"3047", L"3O47"},   // a confusion: no edit
      {{L"3O47", L"3047"}, L"3047", L"3047"},   // the identical text
      {{L"3O48", L"3049"}, L"3o4b", L"3O48"},  // confusions on both sides
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.query, row.query + std::wcslen(row.query)));
    Build(row.stored, 1);
    for (const eQueryType type : {QueryTypeWords, QueryTypeRecord}) {
      for (const unsigned count : {1u, 2u}) {
        SCOPED_TRACE(count);
        Query query;
        query.items.resize(1);
        query.items[0].text = row.query;
        query.query_type = type;
        query.count = count;
        ExpectSameAnswer(Store(), query);
        ModuleResult result;
        query.force_general = false;
        Store().SearchModule(query, result);
        ASSERT_FALSE(result.hits.empty());
        const size_t best = std::find(row.stored.begin(), row.stored.end(), row.best) -
                            row.stored.begin();
        EXPECT_EQ(result.hits[0].record_index, best);
      }
    }
  }
}

// Checks each row against the fixture's store of one-field records `stored`:
// the index finds what the scan finds, refused or not, the single-item path
// finds the records of those texts, and so does every handle of `handles`
// (holding the same records, ids 1000 plus the record index), which refuses
// the word before preparing the query for its stores.
void SearchEngineTest::ExpectRefusals(const std::vector<std::wstring>& stored,
                                      const std::vector<RecordSearch*>& handles,
                                      std::span<const RefusalRow> rows) {
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(std::string(row.query.begin(), row.query.end()) +
                 (row.exact_only ? " (exact)" : ""));
    QueryItem item;
    item.text = row.query;
    item.approximate = !row.exact_only;
    std::vector<Candidate> found;
    std::vector<Candidate> scanned;
    recsrch_internal::FindCandidates(Store(), item, 0.0f, found);
    recsrch_internal::ScanCandidates(Store(), item, 0.0f, scanned);
    EXPECT_EQ(!scanned.empty(), row.found);
    recsrch_internal::PreparedWord word;
    recsrch_internal::PrepareWord(Store(), row.query, word, !row.exact_only, true);
    EXPECT_EQ(word.refused, row.refused);
    ASSERT_EQ(found.size(), scanned.size());
    for (size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].text_id, scanned[k].text_id);
      EXPECT_EQ(found[k].similarity, scanned[k].similarity);
    }
    // The single-item path, whose candidates are scored lazily, finds the
    // records of the same texts (one keyword a record).
    Query query;
    query.items = {item};
    query.query_type = QueryTypeRecord;
    query.count = 50;
    ModuleResult result;
    Store().SearchModule(query, result);
    std::vector<uint32_t> records;
    for (const recsrch_internal::ModuleHit& hit : result.hits) records.push_back(hit.record_index);
    std::vector<uint32_t> expected;
    for (const Candidate& candidate : scanned) {
      for (uint32_t r = 0; r < stored.size(); ++r) {
        unsigned short length = 0;
        if (Store().GetText(candidate.text_id, &length) == stored[r]) expected.push_back(r);
      }
    }
    std::sort(records.begin(), records.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(records, expected);
    // The same through the handle, which refuses the word before preparing
    // the query for its store (record ids are 1000 plus the record index).
    const std::vector<ItemQueryType> types =
        row.exact_only ? std::vector<ItemQueryType>{ItemQueryType(ItemQueryType::kExact)}
                       : std::vector<ItemQueryType>{};
    for (RecordSearch* handle : handles) {
      SCOPED_TRACE(handle == handles.front() ? "first handle" : "another handle");
      std::vector<ResItem> items;
      std::vector<ResMapItem> map(3);
      handle->SearchForRecord({row.query}, {}, types, {}, 0, QueryTypeRecord, 50, 0.0f, items,
                              map, SearchResultItemsAndMap);
      std::vector<uint32_t> ids;
      for (const ResItem& found_item : items) ids.push_back(found_item.GetRecID() - 1000);
      std::sort(ids.begin(), ids.end());
      EXPECT_EQ(ids, expected);
      EXPECT_EQ(map.size(), items.size());
    }
  }
}

TEST_F(SearchEngineTest, SmallStoreRefusesOnlyWordsNoFormIsNear) {
  // A keyword store read form by form refuses a word before its lookups when
  // the lengths and symbol signatures of its forms leave no form near it.
  // Normalised lengths 4 to 8 (m and w count twice); one keyword too long to
  // have a form, so that only its exact match finds it.
  const std::wstring formless(120, L'k');
  const std::vector<std::wstring> stored = {L"date",   L"total",    L"number", L"invoice",
                                            L"mwst.",  L"e-mail",   L"vat-id", L"rechnung",
                                            formless};
  Build(stored, 1);
  // The same keywords in three modules of at most four: a word one module
  // refuses is still found in another.
  std::unique_ptr<RecordSearch, Released> split(RecordSearch::Create());
  split->SetMaxModuleCapacity(4);
  for (size_t r = 0; r < stored.size(); ++r)
    split->InsertRecord({stored[r]}, {}, static_cast<uint32_t>(1000 + r), 0);
  split->FixateAll();
  ASSERT_EQ(split->GetModuleCount(), 3u);
  const RefusalRow rows[] = {
      // Lengths: 3 symbols allow no edit, so nothing of 3 is near "date";
      // 10 is two from "rechnung" (allowed from 6), 11 three.
      {L"dat", false, false, true},
      {L"datex", false, true, false},
      {L"rechnungen", false, true, false},
      {L"rechnungenx", false, false, true},
      {L"rechnungen.", false, false, true},  // the dot is one more symbol
      {L"0123456789ab", false, false, true},
      // Signatures: one foreign symbol in four allowed, two not.
      {L"dafe", false, true, false},
      {L"dxfe", false, false, true},
      {L"t0tal", false, true, false},
      {L"tqtqq", false, false, true},
      {L"nunber", false, true, false},
      {L"nuxbyz", false, false, true},
      {L"invoicc", false, true, false},
      {L"jnvojcj", false, false, false},
      // m and w are two symbols each: rn and vv stand for them.
      {L"nurnber", false, true, false},
      {L"rnvvst.", false, true, false},
      {L"mw", false, false, true},
      {L"mwst", false, true, false},
      {L"wwwww", false, false, true},
      {L"emai1", false, true, false},
      // Punctuation.
      {L"e-mail", false, true, false},
      {L"e.mail", false, true, false},
      {L"vat_id", false, true, false},
      {L"vat--id", false, true, false},
      {L"-.-.-.", false, false, false},
      {L".", false, false, true},
      // Exact-only items: the identical text only.
      {L"total", true, true, false},
      {L"Total", true, false, false},
      {L"totals", true, false, true},
      {L"tota", true, false, true},
      {L"mwst.", true, true, false},
      {L"mwst", true, false, true},
      {L"e-mai1", true, false, false},
      {formless, true, true, false},
      {formless, false, true, false},
      {formless + L"k", true, false, false},
      {L"\x01", true, false, false},
  };
  ExpectRefusals(stored, {search_.get(), split.get()}, rows);
}

TEST_F(SearchEngineTest, LargeStoreRefusesWordsOfSymbolsItsTextsLack) {
  // A store too large to be read form by form refuses, from the unions of
  // its forms' signatures, the words its texts lack too many symbols of:
  // amounts and numbers in a store of names.
  std::vector<std::wstring> stored = {L"kervano", L"metallbau", L"gmbh", L"e.k."};
  const wchar_t* const syllables[] = {L"ka", L"re", L"vi", L"no", L"tu", L"ma", L"le", L"di"};
  for (size_t i = 0; stored.size() < 300; ++i) {
    stored.push_back(std::wstring(syllables[i % 8]) + syllables[(i / 8) % 8] +
                     syllables[(i / 64) % 8] + (i % 3 == 0 ? L"n" : L""));
  }
  Build(stored, 1);
  ASSERT_GT(Store().GetACECount(), recsrch_internal::kScanForms);
  const RefusalRow rows[] = {
      {L"3,467.96", false, false, true},
      {L"4711", false, false, true},
      {L"k3rv4n6", false, false, true},  // three symbols no text has, two allowed
      {L"kervano", false, true, false},
      {L"kerv4no", false, true, false},  // one
      {L"kerv4n6", false, true, false},  // two
      {L"metallbau", false, true, false},
      {L"4711", true, false, true},
      {L"kervano", true, true, false},
      {L"kerv4no", true, false, true},
  };
  ExpectRefusals(stored, {search_.get()}, rows);
}

TEST_F(SearchEngineTest, EditAllowance) {
  // The last word normalises to more than 64 symbols (the long-pattern test).
  const std::wstring long_word = L"verkehrsbetriebe" + std::wstring(L"abcdefghijklnopqrstuvxyz") +
                                 L"abcdefghijklnopqrstuvxyz" + L"abc";
  const std::vector<std::wstring> stored = {L"berlin",      L"hamburg", L"de123456789",
                                            L"form",        L"ost",     L"de89370400440532013000",
                                            L"m\u00FCller", long_word};
  Build(stored, 1);
  struct Row {
    const wchar_t* query;
    const wchar_t* expected;  // the best text found, or null for none
  };
  const Row rows[] = {
      {L"ber1in", L"berlin"},            // 1 for l
      {L"harnburg", L"hamburg"},         // rn for m
      {L"de12345b789", L"de123456789"},  // b for 6: one edit
      {L"DE123456789", L"de123456789"},  // case
      {L"de1Z34S6789", L"de123456789"},  // z for 2, s for 5
      {L"de12346789", L"de123456789"},   // a digit lost
      {L"de1234567", L"de123456789"},    // two digits lost
      {L"de12345", nullptr},             // four lost: too many
      {L"f0rrn", L"form"},               // two OCR confusions in a short word
      {L"farm", L"form"},                // one edit in four symbols
      {L"fxrx", nullptr},                // two edits in four symbols
      {L"0st", L"ost"},                  // short words: confusions only
      {L"osx", nullptr},
      {L"muller", L"m\u00FCller"},  // accent lost
      {L"de89370400440532013099", L"de89370400440532013000"},
      {L"de893704004405320130", L"de89370400440532013000"},  // two lost of 22
      {L"de89370400440532013", nullptr},                     // three lost
      {L"xx89370400440532013000", L"de89370400440532013000"},
  };
  std::wstring long_query = long_word;
  long_query.erase(3, 2);  // two symbols lost
  long_query[30] = L'9';
  std::wstring long_far = long_word;
  for (size_t i = 20; i < 30; i += 2) long_far[i] = L'9';  // five substitutions
  struct LongRow {
    std::wstring query;
    bool found;
  };
  for (const LongRow& row : {LongRow{long_query, true}, LongRow{long_far, false}}) {
    SCOPED_TRACE(row.found);
    QueryItem item;
    item.text = row.query;
    std::vector<Candidate> found;
    recsrch_internal::FindCandidates(Store(), item, 0.0f, found);
    EXPECT_EQ(!found.empty(), row.found);
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.query, row.query + std::wcslen(row.query)));
    QueryItem item;
    item.text = row.query;
    std::vector<Candidate> found;
    recsrch_internal::FindCandidates(Store(), item, 0.0f, found);
    if (row.expected == nullptr) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_FALSE(found.empty());
    unsigned short length = 0;
    EXPECT_EQ(std::wstring(Store().GetText(found[0].text_id, &length)), row.expected);
    EXPECT_LT(found[0].similarity, 1.0f);
    EXPECT_GT(found[0].similarity, 0.5f);
  }
}

}  // namespace
}  // namespace Vyx
