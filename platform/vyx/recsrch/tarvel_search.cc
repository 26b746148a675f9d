// Searching a store module.
//
// 1. Each query item becomes a list of candidate texts with similarities:
//    the identical text, and (for approximate items) the texts the piece
//    index of tarvel.cc proposes that pass the edit test; each is scored by
//    the overlap scorer. The exhaustive scan uses the same similarity.
// 2. Candidates become records through their postings. A record's score
//    pairs query items and record fields one to one, best similarity first:
//    query type 1 takes the weighted mean over the items, query type 2 the
//    sum over the record's field count.
// 3. A query of one item scores a record by its best candidate alone
//    (under query type 2 divided by the record's field count), so the
//    candidates are taken best first and their postings in record order,
//    and the search stops once no record still to come can enter the best
//    `count`; the matched fields of those records are then gathered from
//    every candidate's postings up to the last record taken, or, when the
//    candidates are many for the records taken, from the records' own field
//    texts. Any other query collects the postings of all candidates. Both
//    orders are the same: score descending, then record index.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <type_traits>

#include "framework/record_store.h"
#include "platform/vyx/recsrch/search_engine.h"

namespace Vyx::recsrch_internal {

namespace {

bool CandidateOrder(const Candidate& a, const Candidate& b) {
  if (a.similarity != b.similarity) return a.similarity > b.similarity;
  return a.text_id < b.text_id;
}

struct EntryBySimilarity {
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.similarity != b.similarity) return a.similarity > b.similarity;
    if (a.field != b.field) return a.field < b.field;
    return a.item < b.item;
  }
};

bool TypeMatches(const TarvelIndex& index, uint32_t record, uint32_t field, uint8_t wanted) {
  if (wanted == 0) return true;
  return index.field_types[index.field_offset[record] + field - 1] == wanted;
}

}  // namespace

// ---------------------------------------------------------------------------
// Words and similarity

SearchScratch& ScratchOf(Tarvel& store) {
  TarvelIndex& index = *store.GetIndex();
  if (!index.scratch) index.scratch = std::make_unique<SearchScratch>();
  return *index.scratch;
}

namespace {

// The edits a word and a text of these normalised lengths may be apart (as
// Fixate allowed them and the search quality does, from the shorter length),
// or -1 when their lengths differ by more than that.
// (Inline: it stands in the lookups' loops.)
inline __attribute__((always_inline)) int32_t LengthAllowance(const TarvelIndex& index,
                                                              const HorizACE& ace,
                                                              uint32_t length, uint32_t other) {
  const uint32_t shorter = std::min(length, other);
  const uint32_t edits = std::min<uint32_t>(index.allowed[shorter], ace.GetAllowedEdits(shorter));
  const uint32_t gap = length > other ? length - other : other - length;
  return gap > edits ? -1 : static_cast<int32_t>(edits);
}

// The lowest `count` bits.
constexpr uint64_t LowBits(uint32_t count) { return count >= 64 ? ~0ull : (1ull << count) - 1; }

// Whether `bits` has at most `count` bits set (clearing the lowest set bit
// that many times: cheaper than a population count without the machine
// instruction).
bool AtMostBits(uint64_t bits, uint32_t count) {
  for (uint32_t i = 0; i < count && bits != 0; ++i) bits &= bits - 1;
  return bits == 0;
}

// Whether no form of a store read form by form can be within the allowed
// edits of the word of filter symbols `key` (approximate) or identical to it
// (otherwise): a form within e edits lacks at most e of the word's symbol
// occurrences and has at most e the word lacks, so the union of the
// signatures of its length lacks at most e of the word's and their
// intersection has at most e. The word's normalised length and signature
// are made from its key in one pass, as Normalize writes it.
bool NoFormNear(const TarvelIndex& index, const HorizACE& ace, const uint8_t* key,
                uint32_t key_count, bool approximate) {
  const TarvelIndex::Refusal* refusal = index.refusal.get();
  if (refusal == nullptr || refusal->max_len != ace.GetMaxStrLen()) return false;
  if (approximate && key_count > 0 && key_count <= refusal->max_len) {
    uint64_t signature = 0;
    uint32_t length = 0;
    for (uint32_t i = 0; i < key_count; ++i) {
      const uint8_t symbol = key[i];
      if (symbol == 'm') {
        signature = AddToSignature(AddToSignature(signature, 'r'), 'n');
        length += 2;
      } else if (symbol == 'w') {
        signature = AddToSignature(AddToSignature(signature, 'v'), 'v');
        length += 2;
      } else {
        signature = AddToSignature(signature, ace.GetClassSymbol(symbol));
        ++length;
      }
    }
    if (length <= 255) {
      // (The identical text has the word's normalised form: it is refused
      // too.)
      const uint32_t spread = index.max_allowed;
      const uint32_t first = length > spread ? length - spread : 1;
      const uint32_t last = std::min<uint32_t>(255, length + spread);
      // Only the lengths the forms have (a few in a store this small).
      for (const uint32_t t : refusal->norm_lengths) {
        if (t < first) continue;
        if (t > last) break;
        const uint32_t edits = index.allowed[std::min(length, t)];
        if ((length > t ? length - t : t - length) > edits) continue;
        if (AtMostBits(signature & ~refusal->norm_any[t], edits) &&
            AtMostBits(refusal->norm_all[t] & ~signature, edits)) {
          return false;
        }
      }
      return true;
    }
  }
  // Only the identical text: it has a form when its key fits and its
  // normalised form (at most twice the key) cannot pass 255 symbols.
  if (key_count == 0 || key_count > refusal->max_len || key_count > 127) return false;
  if (!refusal->key_present[key_count]) return true;
  const uint64_t signature = SymbolSignature(key, key_count);
  return (signature & ~refusal->key_any[key_count]) != 0 ||
         (refusal->key_all[key_count] & ~signature) != 0;
}

}  // namespace

void PrepareWord(Tarvel& store, const std::wstring& text, PreparedWord& word, bool approximate,
                 bool refuse) {
  HorizACE& ace = *store.GetACEPtr();
  const uint32_t max_len = store.IsFixed() ? ace.GetMaxStrLen() : 96;
  // (The key keeps its room between words.)
  word.key.resize(static_cast<size_t>(max_len) + 1);
  const uint32_t count = ace.GetFilter()->MapText(text, word.key.data(), max_len + 1);
  word.key.resize(count);
  word.scorer_loaded = false;
  word.counted = false;
  word.class_masks_made = false;
  // The refusal reads the key alone: a refused word (one that no form of
  // the store is near, with no candidate to score) is not normalised.
  word.refused = refuse && NoFormNear(*store.GetIndex(), ace, word.key.data(), count, approximate);
  if (word.refused) {
    word.norm.clear();
    word.approx = false;
    word.exact_id = 0;
    return;
  }
  if (approximate) {
    // Normalize writes every symbol it counts; the buffer keeps its size
    // between words.
    word.norm.resize(2 * static_cast<size_t>(count) + 2);
    const uint32_t norm_count = ace.Normalize(word.key.data(), count, word.norm.data(),
                                              static_cast<uint32_t>(word.norm.size()));
    word.norm.resize(norm_count);
    word.approx = count > 0 && count <= max_len && norm_count <= 255;
  } else {
    word.norm.clear();
    word.approx = false;
  }
  word.exact_id = store.FindText(text.data(), text.size());
}

bool RefusesWord(Tarvel& store, std::wstring_view text, bool approximate) {
  const TarvelIndex& index = *store.GetIndex();
  if (!index.refusal || text.empty()) return false;
  // Only the filter symbols: the refusal needs nothing else of the word.
  HorizACE& ace = *store.GetACEPtr();
  const uint32_t max_len = ace.GetMaxStrLen();
  // The usual longest key fits on the stack; a longer one takes the scratch.
  uint8_t local[256];
  uint8_t* key = local;
  if (max_len >= sizeof(local)) {
    std::vector<char>& scratch = ScratchOf(store).key;
    if (scratch.size() < static_cast<size_t>(max_len) + 1) {
      scratch.resize(static_cast<size_t>(max_len) + 1);
    }
    key = reinterpret_cast<uint8_t*>(scratch.data());
  }
  const uint32_t count = ace.GetFilter()->MapText(text, key, max_len + 1);
  if (!NoFormNear(index, ace, key, count, approximate)) return false;
  if (approximate) ace.GetCandidates().clear();
  return true;
}

namespace {

// The word's symbol counts, made when a cost bound first needs them.
void CountSymbols(const PreparedWord& word) {
  if (word.counted) return;
  word.cheap = 0;
  word.letters_m = word.letters_w = word.pairs_rn = word.pairs_vv = 0;
  for (size_t i = 0; i < word.key.size(); ++i) {
    const uint8_t symbol = word.key[i];
    word.cheap += kCheapSymbols.of[symbol];
    word.letters_m += symbol == 'm' ? 1 : 0;
    word.letters_w += symbol == 'w' ? 1 : 0;
    if (i > 0 && symbol == 'n' && word.key[i - 1] == 'r') ++word.pairs_rn;
    if (i > 0 && symbol == 'v' && word.key[i - 1] == 'v') ++word.pairs_vv;
  }
  word.pairs = static_cast<int32_t>(word.norm.size()) - static_cast<int32_t>(word.key.size());
  word.counted = true;
}

}  // namespace

namespace {

// Per symbol, the signature bits of its first and second occurrence
// (AddToSignature without its branch), and whether it is m, w, r, n or v.
struct SignatureMasks {
  uint64_t first[256];
  uint64_t second[256];
  uint8_t letter[256];
};
constexpr uint8_t kLetterM = 1;
constexpr uint8_t kLetterW = 2;
constexpr uint8_t kLetterR = 4;
constexpr uint8_t kLetterN = 8;
constexpr uint8_t kLetterV = 16;
// The symbol of an ASCII letter, as the tables are indexed.
constexpr size_t SymbolOf(char letter) { return static_cast<unsigned char>(letter); }
inline constexpr SignatureMasks kSignatureMasks = [] {
  SignatureMasks masks{};
  for (uint32_t s = 0; s < 256; ++s) {
    masks.first[s] = 1ull << kSignatureBits.first[s];
    masks.second[s] = kSignatureBits.second[s] == 0 ? 0 : 1ull << kSignatureBits.second[s];
  }
  masks.letter[SymbolOf('m')] = kLetterM;
  masks.letter[SymbolOf('w')] = kLetterW;
  masks.letter[SymbolOf('r')] = kLetterR;
  masks.letter[SymbolOf('n')] = kLetterN;
  masks.letter[SymbolOf('v')] = kLetterV;
  return masks;
}();

// The word's class masks and signature, made when first needed; false for a
// word the class bounds do not take (empty or over 64 symbols).
bool MakeClassMasks(const HorizACE& ace, const PreparedWord& word) {
  const uint32_t m = static_cast<uint32_t>(word.key.size());
  if (m == 0 || m > kMaxPatternBits) return false;
  CountSymbols(word);
  if (!word.class_masks_made) {
    word.class_masks.assign(256, 0);
    uint8_t plain[kMaxPatternBits];
    for (uint32_t i = 0; i < m; ++i) {
      plain[i] = ace.GetClassSymbol(word.key[i]);
      word.class_masks[plain[i]] |= 1ull << i;
    }
    word.class_signature = SymbolSignature(plain, m);
    word.step_bits = (word.letters_m > 0 ? kSignatureMasks.first[SymbolOf('r')] : 0) |
                     (word.letters_w > 0 ? kSignatureMasks.second[SymbolOf('v')] : 0);
    word.step_pairs = word.pairs_rn > 0 || word.pairs_vv > 0;
    word.class_masks_made = true;
  }
  return true;
}

}  // namespace

uint32_t PlainLeastCost(const HorizACE& ace, const PreparedWord& word, const uint8_t* form,
                        uint32_t enough) {
  const uint32_t m = static_cast<uint32_t>(word.key.size());
  const uint32_t n = form[1];
  if (!MakeClassMasks(ace, word)) return 1;
  const uint8_t* key = form + kFormHeader + form[0];
  uint8_t plain[256];
  int32_t cheap = word.cheap;
  int32_t letters_m = 0;
  int32_t letters_w = 0;
  int32_t pairs_rn = 0;
  int32_t pairs_vv = 0;
  if (word.letters_m == 0 && word.letters_w == 0 && word.pairs_rn == 0 && word.pairs_vv == 0) {
    // Without m, w, "rn" or "vv" in the word no step below is possible, so
    // the text's own are not counted.
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t symbol = key[i];
      plain[i] = ace.GetClassSymbol(symbol);
      cheap += kCheapSymbols.of[symbol];
    }
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t symbol = key[i];
      plain[i] = ace.GetClassSymbol(symbol);
      cheap += kCheapSymbols.of[symbol];
      letters_m += symbol == 'm' ? 1 : 0;
      letters_w += symbol == 'w' ? 1 : 0;
      if (i > 0 && symbol == 'n' && key[i - 1] == 'r') ++pairs_rn;
      if (i > 0 && symbol == 'v' && key[i - 1] == 'v') ++pairs_vv;
    }
  }
  const int32_t steps =
      std::min(word.letters_m, pairs_rn) + std::min(letters_m, word.pairs_rn) +
      std::min(word.letters_w, pairs_vv) + std::min(letters_w, word.pairs_vv);
  if (enough != 0xFFFFFFFFu) {
    // The occurrences one word has and the other lacks: at most the edits.
    const uint64_t signature = SymbolSignature(plain, n);
    const int32_t lacking =
        std::max(__builtin_popcountll(word.class_signature & ~signature),
                 __builtin_popcountll(signature & ~word.class_signature));
    const int32_t early = std::max(1, 2 * lacking - cheap - 3 * steps);
    if (early >= static_cast<int32_t>(enough)) return static_cast<uint32_t>(early);
  }
  const int32_t d = static_cast<int32_t>(EditsWithin(word.class_masks.data(), m, plain, n, 255));
  return static_cast<uint32_t>(std::max(1, 2 * d - cheap - 3 * steps));
}

namespace {

// The most rn/m and vv/w steps between the word (its class masks made) and
// the text of `form` (whose class signature is `signature`), counted only
// where both words can hold their parts: an "rn" of the text needs an r (its
// signature says), a "vv" a second v, and an m or w of the text a normalised
// form longer than the key. The same as PlainLeastCost counts.
inline int32_t StepsOf(const PreparedWord& word, const uint8_t* form, uint64_t signature) {
  if ((signature & word.step_bits) == 0 && !(word.step_pairs && form[0] > form[1])) return 0;
  const uint32_t n = form[1];
  const uint8_t* key = form + kFormHeader + form[0];
  // Per symbol its letter bits: m and w counted at bits 0 and 1, an n after
  // an r at bit 3 (the r's bit shifted onto it), a v after a v at bit 4;
  // each count in a 16-bit field of `counts`.
  uint64_t counts = 0;
  uint32_t before = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t letter = kSignatureMasks.letter[key[i]];
    const uint32_t pairs = (before << 1) & letter & kLetterN ? 1 : 0;
    counts += (letter & kLetterM) | static_cast<uint64_t>(letter & kLetterW) << 15 |
              static_cast<uint64_t>(pairs) << 32 |
              static_cast<uint64_t>((before & letter & kLetterV) != 0) << 48;
    before = letter;
  }
  const int32_t letters_m = static_cast<int32_t>(counts & 0xFFFF);
  const int32_t letters_w = static_cast<int32_t>((counts >> 16) & 0xFFFF);
  const int32_t pairs_rn = static_cast<int32_t>((counts >> 32) & 0xFFFF);
  const int32_t pairs_vv = static_cast<int32_t>(counts >> 48);
  return std::min(word.letters_m, pairs_rn) + std::min(letters_m, word.pairs_rn) +
         std::min(word.letters_w, pairs_vv) + std::min(letters_w, word.pairs_vv);
}

// The text's class signature, as Fixate noted it in its form.
uint64_t ClassSignatureOf(const uint8_t* form) {
  uint64_t signature = 0;
  std::memcpy(&signature, form + kFormClassSignature, sizeof(signature));
  return signature;
}

// SignatureLeastCost, for the search's own calls (which the library's
// exported one would take through its symbol table).
inline uint32_t SignatureBound(const HorizACE& ace, const PreparedWord& word,
                               const uint8_t* form) {
  if (!word.class_masks_made && !MakeClassMasks(ace, word)) return 1;
  // The text's class signature and blanks and punctuation, as Fixate noted
  // them in its form.
  const uint64_t signature = ClassSignatureOf(form);
  const int32_t cheap = word.cheap + form[kFormCheap];
  const int32_t steps = StepsOf(word, form, signature);
  // The occurrences one form has and the other lacks (few: counted by
  // clearing bits, cheaper than a population count without the machine
  // instruction).
  auto bits = [](uint64_t value) {
    int32_t count = 0;
    for (; value != 0; value &= value - 1) ++count;
    return count;
  };
  const int32_t lacking = std::max(bits(word.class_signature & ~signature),
                                   bits(signature & ~word.class_signature));
  return static_cast<uint32_t>(std::max(1, 2 * lacking - cheap - 3 * steps));
}

// ClassEditsLeastCost, for the search's own calls.
inline uint32_t ClassEditsBound(const HorizACE& ace, const PreparedWord& word,
                                const uint8_t* form) {
  const uint32_t m = static_cast<uint32_t>(word.key.size());
  if (!word.class_masks_made && !MakeClassMasks(ace, word)) return 1;
  const uint32_t n = form[1];
  const uint8_t* key = form + kFormHeader + form[0];
  const int32_t cheap = word.cheap + form[kFormCheap];
  const int32_t steps = StepsOf(word, form, ClassSignatureOf(form));
  const int32_t d = static_cast<int32_t>(EditDistanceOf(
      word.class_masks.data(), m, n, [&](uint32_t j) { return ace.GetClassSymbol(key[j]); }));
  return static_cast<uint32_t>(std::max(1, 2 * d - cheap - 3 * steps));
}

}  // namespace

uint32_t SignatureLeastCost(const HorizACE& ace, const PreparedWord& word, const uint8_t* form) {
  return SignatureBound(ace, word, form);
}

uint32_t ClassEditsLeastCost(const HorizACE& ace, const PreparedWord& word, const uint8_t* form) {
  return ClassEditsBound(ace, word, form);
}

namespace {

// LeastCostOf with the word's part, its blanks and punctuation and twice its
// m and w (CountSymbols), given as `word_slack`.
inline uint32_t LeastOfSlack(int32_t word_slack, uint32_t length, uint32_t key_length,
                             uint32_t cheap, uint32_t edits) {
  const int32_t d = static_cast<int32_t>(edits);
  const int32_t slack = word_slack + static_cast<int32_t>(cheap) +
                        2 * (static_cast<int32_t>(length) - static_cast<int32_t>(key_length));
  return static_cast<uint32_t>(std::max({1, d, 2 * d - slack}));
}

inline int32_t SlackOf(const PreparedWord& word) {
  CountSymbols(word);
  return word.cheap + 2 * word.pairs;
}

}  // namespace

uint32_t LeastCostOf(const PreparedWord& word, uint32_t length, uint32_t key_length,
                     uint32_t cheap, uint32_t edits) {
  return LeastOfSlack(SlackOf(word), length, key_length, cheap, edits);
}

uint32_t LeastCost(const PreparedWord& word, const uint8_t* form, uint32_t edits) {
  CountSymbols(word);
  const int32_t d = static_cast<int32_t>(edits);
  const uint32_t key_length = form[1];
  const int32_t pairs = word.pairs + form[0] - static_cast<int32_t>(key_length);
  // The text's blanks and punctuation only lower the third term: when it
  // does not pass the others without them (one edit, always), they are not
  // counted.
  if (2 * d - word.cheap - 2 * pairs <= std::max(1, d)) {
    return static_cast<uint32_t>(std::max(1, d));
  }
  const uint8_t* key = form + kFormHeader + form[0];
  uint32_t cheap = 0;
  for (uint32_t i = 0; i < key_length; ++i) cheap += kCheapSymbols.of[key[i]];
  return LeastCostOf(word, form[0], key_length, cheap, edits);
}

void SetQueryWord(Tarvel& store, const PreparedWord& word) {
  store.GetOverlapPtr()->SetQuery(word.key.data(), nullptr, static_cast<uint32_t>(word.key.size()));
  word.scorer_loaded = true;
  store.GetACEPtr()->SetPattern(word.norm.data(), static_cast<uint32_t>(word.norm.size()));
}

float SimilarityOfForm(Tarvel& store, const PreparedWord& word, uint32_t offset, uint32_t* text_id,
                       bool once, bool checked, uint32_t least) {
  TarvelIndex& index = *store.GetIndex();
  const uint8_t* form = index.forms.data() + offset;
  const uint32_t id = static_cast<uint32_t>(form[2]) | static_cast<uint32_t>(form[3]) << 8 |
                      static_cast<uint32_t>(form[4]) << 16 | static_cast<uint32_t>(form[5]) << 24;
  if (text_id != nullptr) *text_id = id;
  if (word.exact_id == id + 1) return once ? 0.0f : 1.0f;
  if (!word.approx) return 0.0f;
  const uint32_t query_length = static_cast<uint32_t>(word.norm.size());
  const uint32_t text_length = form[0];
  HorizACE& ace = *store.GetACEPtr();
  const int32_t allowance = LengthAllowance(index, ace, query_length, text_length);
  if (allowance < 0) return 0.0f;
  const uint32_t allowed = static_cast<uint32_t>(allowance);
  const uint8_t* norm = form + kFormHeader;
  if (!checked && !ace.Within(norm, text_length, allowed)) return 0.0f;
  if (once && !index.text_seen.Mark(id)) return 0.0f;
  const uint32_t key_length = form[1];
  if (!word.scorer_loaded) {
    store.GetOverlapPtr()->SetQuery(word.key.data(), nullptr,
                                    static_cast<uint32_t>(word.key.size()));
    word.scorer_loaded = true;
  }
  // The texts differ (case, accents, characters dropped): a cost of 1 at
  // least. An alignment that costs no more than the least cost the edits
  // allow is the cheapest one.
  StrOvrlp& overlap = *store.GetOverlapPtr();
  uint32_t cost = std::max<uint32_t>(overlap.AlignedCost(norm + text_length, key_length), 1);
  // The second bound is only compared with the alignment's cost, which
  // bounds it from above: reaching that cost is enough.
  if (cost != least) least = std::max(least, PlainLeastCost(ace, word, form, cost));
  if (cost != least) cost = std::max<uint32_t>(overlap.Cost(norm + text_length, key_length), 1);
  const uint32_t longer = std::max<uint32_t>(static_cast<uint32_t>(word.key.size()), key_length);
  const double similarity = 1.0 - static_cast<double>(cost) / (2.0 * longer);
  return similarity > 0.0 ? static_cast<float>(similarity) : 0.0f;
}

float Similarity(Tarvel& store, const PreparedWord& word, uint32_t text_id) {
  if (word.exact_id == text_id + 1) return 1.0f;
  const uint32_t offset = store.GetIndex()->form_offset[text_id];
  if (offset == kNoForm) return 0.0f;
  return SimilarityOfForm(store, word, offset, nullptr, false);
}

// ---------------------------------------------------------------------------
// Candidates

namespace {

// A proposed text the inline records could not check: the similarity runs
// the edit test.
constexpr uint32_t kUnchecked = 0xFFFFFFFFu;
// A text that passed the edit test without giving its distance.
constexpr uint32_t kEditsUnknown = 0xFFFFFFFEu;

// A deletion-key lookup reads a list per key; the lookups of a length go to
// the deletion index when they are fewer than the piece lists' entries by
// this factor.
constexpr uint64_t kKeyCost = 4;
// So few keys are taken without looking at the pieces' lists first (those
// lookups cost about as much).
constexpr uint64_t kFewKeys = 8;

// The number of ways to delete `deletions` of `length` symbols.
uint64_t Choose(uint32_t length, uint32_t deletions) {
  uint64_t ways = 1;
  for (uint32_t i = 1; i <= deletions; ++i) ways = ways * (length - deletions + i) / i;
  return ways;
}

// The deletions from the query a lookup of texts of `length` in the
// deletion index takes (delta = query length - length). A text within
// `allowed` edits shares with the query a string made by d deletions from
// it and d - delta from the text, both at most `allowed`; deleting a symbol
// of that string from both keeps it shared, so the largest such d is enough
// while neither runs out of symbols: d = allowed + min(0, delta).
void DeletionRange(int32_t query_length, int32_t length, int32_t delta, int32_t allowed,
                   int32_t* low, int32_t* high) {
  *low = std::max(0, delta);
  *high = allowed + std::min(0, delta);
  if (*high <= query_length && *high - delta <= length) *low = *high;
}

// The number of query strings of that lookup (at most), `forced` of the
// query's symbols being deleted in every string looked up.
uint64_t DeletionKeyCount(int32_t query_length, int32_t length, int32_t delta, int32_t allowed,
                          int32_t forced) {
  int32_t low = 0;
  int32_t high = 0;
  DeletionRange(query_length, length, delta, allowed, &low, &high);
  uint64_t keys = 0;
  for (int32_t d = std::max(low, forced); d <= high; ++d) {
    keys += Choose(static_cast<uint32_t>(query_length - forced), static_cast<uint32_t>(d - forced));
  }
  return keys;
}

// Calls `propose(form, edits, short_text)` for the texts the piece index
// and the deletion index propose for the
// prepared word (whose pattern the edit test holds) that pass the edit test,
// with their distance in edits on the normalised forms (kEditsUnknown when
// the test gave none), and `propose(form, kUnchecked)` for those it could not
// check in place; `short_text` is the text's record in the deletion index,
// or null. A text can be proposed more than once.
template <typename Propose>
void ProposeTexts(Tarvel& store, const PreparedWord& word, Propose&& propose) {
  TarvelIndex& index = *store.GetIndex();
  HorizACE& ace = *store.GetACEPtr();
  if (store.GetACECount() <= kScanForms) {
    // Every form, in order: the index finds the texts a scan finds.
    const uint32_t query_length = static_cast<uint32_t>(word.norm.size());
    const uint32_t pattern_length = ace.GetPatternLength();
    const uint64_t* masks = ace.GetPatternMasks();
    const uint8_t* forms = index.forms.data();
    for (size_t offset = 0; offset < index.forms.size();
         offset += kFormHeader + forms[offset] + forms[offset + 1]) {
      const uint32_t text_length = forms[offset];
      const int32_t allowance = LengthAllowance(index, ace, query_length, text_length);
      if (allowance < 0) continue;
      const uint32_t edits = static_cast<uint32_t>(allowance);
      const uint8_t* symbols = forms + offset + kFormHeader;
      const uint32_t form = static_cast<uint32_t>(offset);
      if (pattern_length > kMaxPatternBits) {
        if (ace.Within(symbols, text_length, edits)) propose(form, kEditsUnknown, nullptr);
        continue;
      }
      const uint32_t distance = EditsWithin(masks, pattern_length, symbols, text_length, edits);
      if (distance <= edits) propose(form, distance, nullptr);
    }
    return;
  }
  const HashVTable& hash = *store.GetPrimaryHashPtr();
  const FieldStore& lists = *store.GetPrimaryFieldPtr();
  SearchScratch& scratch = ScratchOf(store);
  const int32_t query_length = static_cast<int32_t>(word.norm.size());
  const int32_t spread = index.max_allowed;
  const uint32_t pattern_length = ace.GetPatternLength();
  const uint64_t* fast_masks =
      pattern_length >= 1 && pattern_length <= kMaxPatternBits ? ace.GetPatternMasks() : nullptr;
  const uint64_t query_signature =
      recsrch_internal::SymbolSignature(word.norm.data(), static_cast<uint32_t>(word.norm.size()));
  // The match masks as 16-bit words for the eight-text test, made when it
  // is first needed.
  uint16_t short_masks[256];
  bool short_masks_made = false;
  auto make_short_masks = [&] {
    if (short_masks_made) return;
    std::memset(short_masks, 0, sizeof(short_masks));
    for (uint32_t i = 0; i < pattern_length; ++i) {
      const uint8_t symbol = word.norm[i];
      short_masks[symbol] = static_cast<uint16_t>(fast_masks[symbol]);
    }
    short_masks_made = true;
  };
  // Per length looked up, the positions of the word (when it has at most
  // 64 symbols) whose symbols no form of that length holds: each costs a
  // text of that length an edit, and a piece or deletion string that keeps
  // one is no form's there.
  const std::array<uint64_t, 4>* symbol_sets =
      index.refusal != nullptr && !index.refusal->norm_symbols.empty() && query_length <= 64
          ? index.refusal->norm_symbols.data()
          : nullptr;
  auto absent_at = [&](int32_t length) {
    uint64_t absent = 0;
    if (symbol_sets == nullptr) return absent;
    const std::array<uint64_t, 4>& set = symbol_sets[length];
    for (int32_t i = 0; i < query_length; ++i) {
      const uint8_t symbol = word.norm[static_cast<size_t>(i)];
      if (((set[symbol >> 6] >> (symbol & 63)) & 1) == 0) absent |= 1ull << i;
    }
    return absent;
  };
  ShortIndex* short_index = index.short_index.get();
  bool short_seen_cleared = false;
  bool strings_made[kMaxShortPattern + 1] = {};
  // Texts of one length from the deletion index: each once, checked on its
  // signature, then eight at a time in the edit test.
  auto propose_short = [&](int32_t length, int32_t allowed, uint64_t absent) {
    ShortIndex& deletions = *short_index;
    if (!short_seen_cleared) {
      deletions.seen.Clear();
      short_seen_cleared = true;
    }
    make_short_masks();
    const uint32_t text_length = static_cast<uint32_t>(length);
    const uint32_t edits = static_cast<uint32_t>(allowed);
    const ShortText* batch[8];
    // The texts' symbols as byte offsets into their array.
    const uint8_t* const text_bytes = reinterpret_cast<const uint8_t*>(deletions.texts.data());
    uint32_t batch_offsets[8];
    uint16_t batch_edits[8];
    uint32_t waiting = 0;
    auto test_waiting = [&] {
      for (uint32_t b = waiting; b < 8; ++b) batch_offsets[b] = batch_offsets[0];
      EditsEight(short_masks, pattern_length, text_bytes, batch_offsets, text_length,
                 batch_edits);
      for (uint32_t b = 0; b < waiting; ++b) {
        if (batch_edits[b] <= edits) propose(batch[b]->form, batch_edits[b], batch[b]);
      }
      waiting = 0;
    };
    // The marks, the texts and the lists held in locals: the marks are
    // bytes, whose stores would make every field read again after them.
    uint8_t* const stamps = deletions.seen.stamps.data();
    const uint8_t epoch = deletions.seen.epoch;
    const ShortText* const texts = deletions.texts.data();
    // (`allowance` fixes the signatures' allowance for the usual one or two
    // edits, else is the allowance itself.)
    auto check = [&](uint32_t position, auto allowance) __attribute__((always_inline)) {
      if (stamps[position] == epoch) return;
      stamps[position] = epoch;
      const ShortText& text = texts[position];
      if (text.length != text_length) {
        // Two keys sharing a hash: the text's own allowance.
        const int32_t own_allowance = LengthAllowance(index, ace, pattern_length, text.length);
        if (own_allowance < 0) return;
        const uint32_t own = static_cast<uint32_t>(own_allowance);
        const uint32_t distance =
            EditsWithin(fast_masks, pattern_length, text.symbols, text.length, own);
        if (distance <= own) propose(text.form, distance, &text);
        return;
      }
      if (!recsrch_internal::SignaturesWithin(query_signature, text.signature, allowance)) return;
      batch[waiting] = &text;
      batch_offsets[waiting] =
          position * static_cast<uint32_t>(sizeof(ShortText)) + kShortSymbolsAt;
      if (++waiting == 8) test_waiting();
    };
    // The keys first, their slots fetched together, then the lists held
    // fetched together, then read.
    // (The query's strings of a length are hashed once a search.)
    std::vector<uint64_t>& keys = deletions.keys;
    keys.clear();
    int32_t low = 0;
    int32_t high = 0;
    DeletionRange(query_length, length, query_length - length, allowed, &low, &high);
    for (int32_t d = low; d <= high; ++d) {
      const uint32_t kept = pattern_length - static_cast<uint32_t>(d);
      std::vector<uint64_t>& strings = deletions.strings[kept];
      if (!strings_made[kept] || deletions.strings_deleted[kept] != absent) {
        strings.clear();
        auto collect = [&](uint64_t string_hash) { strings.push_back(string_hash); };
        ForEachDeletionString(word.norm.data(), pattern_length, kept, collect, absent);
        strings_made[kept] = true;
        deletions.strings_deleted[kept] = absent;
      }
      for (const uint64_t string_hash : strings) {
        const uint64_t key = DeletionKey(string_hash, text_length);
        deletions.Prefetch(key);
        keys.push_back(key);
      }
    }
    std::vector<const ShortIndex::Slot*>& found = deletions.found;
    found.clear();
    for (const uint64_t key : keys) {
      const ShortIndex::Slot& slot = deletions.Find(key);
      if (slot.size == 0) continue;
      __builtin_prefetch(deletions.entries.data() + slot.first);
      found.push_back(&slot);
    }
    const uint32_t* const entries = deletions.entries.data();
    auto read_lists = [&](auto allowance) {
      for (const ShortIndex::Slot* slot : found) {
        const uint32_t* const list = entries + slot->first;
        const uint32_t size = slot->size;
        // The text four entries on fetched ahead, then the last four.
        const uint32_t ahead = size > 4 ? size - 4 : 0;
        uint32_t k = 0;
        for (; k < ahead; ++k) {
          __builtin_prefetch(&texts[list[k + 4]]);
          check(list[k], allowance);
        }
        for (; k < size; ++k) check(list[k], allowance);
      }
    };
    if (edits == 1) {
      read_lists(std::integral_constant<uint32_t, 1>());
    } else if (edits == 2) {
      read_lists(std::integral_constant<uint32_t, 2>());
    } else {
      read_lists(edits);
    }
    if (waiting > 0) test_waiting();
  };
  std::vector<Probe>& probes = scratch.probes;
  std::vector<uint64_t>& piece_sizes = scratch.piece_sizes;
  std::vector<uint32_t>& skipped = scratch.skipped;
  // How a length is looked up: not at all, through the deletion keys only,
  // or through its pieces (and then maybe through the deletion keys).
  enum class Way { kNone, kShort, kPieces };
  struct Plan {
    Way way;
    int32_t allowed;
    bool short_length;
    uint64_t short_keys;
    uint64_t absent;
  };
  auto plan_of = [&](int32_t length) {
    Plan plan{Way::kNone, 0, false, 0, 0};
    const uint32_t pieces = index.segments[length];
    if (pieces == 0 || !index.length_present[length]) return plan;
    const int32_t allowed = LengthAllowance(index, ace, static_cast<uint32_t>(query_length),
                                            static_cast<uint32_t>(length));
    if (allowed < 0) return plan;
    const int32_t delta = query_length - length;
    plan.absent = absent_at(length);
    if (!AtMostBits(plan.absent, static_cast<uint32_t>(allowed))) return plan;
    plan.allowed = allowed;
    plan.short_length = short_index != nullptr && length <= static_cast<int32_t>(kShortMax) &&
                        short_index->uses[length] && fast_masks != nullptr &&
                        pattern_length <= kMaxShortPattern;
    plan.short_keys = plan.short_length ? DeletionKeyCount(query_length, length, delta, allowed,
                                                           std::popcount(plan.absent))
                                        : 0;
    plan.way = plan.short_length && (index.short_mode == 1 || plan.short_keys <= kFewKeys)
                   ? Way::kShort
                   : Way::kPieces;
    return plan;
  };
  // The piece keys of a length at every shift a match can have them (the
  // shifts s with |s| + |delta - s| <= allowed: those between 0 and delta,
  // and half the edits left over on either side), their hash slots fetched.
  std::vector<PieceKey>& piece_keys = scratch.piece_keys;
  piece_keys.clear();
  auto make_piece_keys = [&](int32_t length, int32_t allowed, uint64_t absent) {
    const uint32_t pieces = index.segments[length];
    const int32_t delta = query_length - length;
    const uint32_t base = static_cast<uint32_t>(length) / pieces;
    const uint32_t longer = static_cast<uint32_t>(length) % pieces;
    const int32_t reach = (allowed - std::abs(delta)) / 2;
    const int32_t lowest_shift = std::min(0, delta) - reach;
    const int32_t highest_shift = std::max(0, delta) + reach;
    int32_t start = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
      const int32_t piece_length = static_cast<int32_t>(base + (i >= pieces - longer ? 1 : 0));
      for (int32_t shift = lowest_shift; shift <= highest_shift; ++shift) {
        const int32_t at = start + shift;
        if (at < 0 || at + piece_length > query_length) continue;
        if (absent != 0 && ((absent >> at) & LowBits(static_cast<uint32_t>(piece_length))) != 0)
          continue;
        const uint32_t key = SegmentHash(static_cast<uint32_t>(length), i, word.norm.data() + at,
                                         static_cast<uint32_t>(piece_length));
        hash.Prefetch(key);
        piece_keys.push_back(PieceKey{key, i, shift});
      }
      start += piece_length;
    }
  };
  // The keys of every length looked up through its pieces first, so that
  // their hash slots (each a cache miss in a large store) are fetched
  // together; then length by length the lists found, with the places of
  // their inline records, fetched together, and their sizes read.
  const int32_t first_length = std::max(1, query_length - spread);
  const int32_t last_length = std::min(255, query_length + spread);
  uint32_t keys_end[256];
  Plan plans[256];
  for (int32_t length = first_length; length <= last_length; ++length) {
    plans[length] = plan_of(length);
    if (plans[length].way == Way::kPieces)
      make_piece_keys(length, plans[length].allowed, plans[length].absent);
    keys_end[length] = static_cast<uint32_t>(piece_keys.size());
  }
  for (int32_t length = first_length; length <= last_length; ++length) {
    const Plan& plan = plans[length];
    if (plan.way == Way::kNone) continue;
    const int32_t allowed = plan.allowed;
    const bool short_length = plan.short_length;
    const uint64_t short_keys = plan.short_keys;
    if (plan.way == Way::kShort) {
      propose_short(length, allowed, plan.absent);
      continue;
    }
    const uint32_t pieces = index.segments[length];
    const int32_t delta = query_length - length;
    // Unchanged pieces a match keeps beyond the one needed: that many of the
    // largest lookups may be left out.
    const uint32_t spare = pieces - static_cast<uint32_t>(allowed) - 1;
    probes.clear();
    piece_sizes.assign(pieces, 0);
    const uint32_t keys_first = length == first_length ? 0 : keys_end[length - 1];
    for (uint32_t k = keys_first; k < keys_end[length]; ++k) {
      const PieceKey& piece_key = piece_keys[k];
      const uint32_t found = hash.Search(piece_key.key);
      if (found == 0) continue;
      const IndexList& list = lists.ListAt(found - 1);
      __builtin_prefetch(&list);
      __builtin_prefetch(&index.piece_inline_first[found - 1]);
      __builtin_prefetch(&index.piece_inline_width[found - 1]);
      probes.push_back(Probe{&list, found - 1, piece_key.piece, piece_key.shift});
    }
    for (const Probe& probe : probes) piece_sizes[probe.piece] += probe.list->GetSize();
    skipped.clear();
    for (uint32_t s = 0; s < spare; ++s) {
      uint32_t largest = pieces;
      for (uint32_t i = 0; i < pieces; ++i) {
        if (std::find(skipped.begin(), skipped.end(), i) != skipped.end()) continue;
        if (largest == pieces || piece_sizes[i] > piece_sizes[largest]) largest = i;
      }
      if (largest < pieces) skipped.push_back(largest);
    }
    // The pieces looked up, e + 1 of them: the one of rank j (counted in
    // word order among them) is needed only at shifts of at most j whose
    // rest to the length difference is at most e - j (the first of them
    // that is unchanged and has no edit since the one before comes after
    // exactly j edits).
    std::vector<int32_t>& rank = scratch.rank;
    rank.assign(pieces, -1);
    int32_t next_rank = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
      if (std::find(skipped.begin(), skipped.end(), i) == skipped.end()) rank[i] = next_rank++;
    }
    auto needed = [&](const Probe& probe) {
      const int32_t j = rank[probe.piece];
      return j >= 0 && std::abs(probe.shift) <= j && std::abs(delta - probe.shift) <= allowed - j;
    };
    // Texts of a length in the deletion index are looked up there when its
    // lookups are fewer than the entries of the pieces' lists by kKeyCost.
    if (short_length) {
      uint64_t entries = 0;
      for (const Probe& probe : probes) {
        if (needed(probe)) entries += probe.list->GetSize();
      }
      if (short_keys * kKeyCost < entries) {
        propose_short(length, allowed, plan.absent);
        continue;
      }
    }
    // The lists' elements and first inline records, fetched together.
    for (const Probe& probe : probes) {
      if (!needed(probe)) continue;
      if (probe.list->GetSize() > 1) __builtin_prefetch(probe.list->GetPtr());
      __builtin_prefetch(index.piece_inline.data() + index.piece_inline_first[probe.number]);
    }
    for (const Probe& probe : probes) {
      if (!needed(probe)) continue;
      const uint32_t width = index.piece_inline_width[probe.number];
      const uint8_t* record = index.piece_inline.data() + index.piece_inline_first[probe.number];
      // Lists of the approximate index are plain arrays (or one element).
      const uint32_t list_size = probe.list->GetSize();
      const uint32_t single = probe.list->GetFirstElement();
      const uint32_t* elements = list_size == 1 ? &single : probe.list->GetPtr();
      // The allowance of texts of the list's length: that of every element
      // but those of another length (two keys sharing a hash, rare), which
      // are tested one by one.
      auto allowance = [&](uint32_t text_length) {
        return LengthAllowance(index, ace, static_cast<uint32_t>(query_length), text_length);
      };
      const uint32_t list_length = width > kInlineHeader ? width - kInlineHeader : kNoText;
      const int32_t list_allowance = list_length == kNoText ? -1 : allowance(list_length);
      const uint32_t list_edits = list_allowance < 0 ? 0 : static_cast<uint32_t>(list_allowance);
      // Elements of the list's length that pass the symbol sets wait for
      // others and take the edit test together: eight at a time for patterns
      // of up to 16 symbols, else two.
      const uint32_t batch_size = pattern_length <= 16 ? 8 : 2;
      uint32_t batch_forms[8];
      const uint8_t* batch_symbols[8];
      uint16_t batch_edits[8];
      uint32_t waiting = 0;
      auto test_waiting = [&] {
        if (waiting == 1) {
          const uint32_t edits = EditsWithin(fast_masks, pattern_length, batch_symbols[0],
                                             list_length, list_edits);
          if (edits <= list_edits) propose(batch_forms[0], edits, nullptr);
          waiting = 0;
          return;
        }
        if (waiting == 2) {
          uint32_t first_edits = 0;
          uint32_t second_edits = 0;
          EditsTwice(fast_masks, pattern_length, batch_symbols[0], batch_symbols[1], list_length,
                     &first_edits, &second_edits);
          batch_edits[0] = static_cast<uint16_t>(first_edits);
          batch_edits[1] = static_cast<uint16_t>(second_edits);
        } else {
          make_short_masks();
          const uint8_t* const records = index.piece_inline.data();
          uint32_t offsets[8];
          for (uint32_t b = 0; b < waiting; ++b)
            offsets[b] = static_cast<uint32_t>(batch_symbols[b] - records);
          for (uint32_t b = waiting; b < 8; ++b) offsets[b] = offsets[0];
          EditsEight(short_masks, pattern_length, records, offsets, list_length, batch_edits);
        }
        // The forms of those that passed are read next: fetched together.
        for (uint32_t b = 0; b < waiting; ++b) {
          if (batch_edits[b] <= list_edits) __builtin_prefetch(index.forms.data() + batch_forms[b]);
        }
        for (uint32_t b = 0; b < waiting; ++b) {
          if (batch_edits[b] <= list_edits) propose(batch_forms[b], batch_edits[b], nullptr);
        }
        waiting = 0;
      };
      // An element of another length than the list's, or in a list the
      // fast test cannot take.
      auto other = [&](uint32_t form, const uint8_t* element) {
        if (width == 0 || element[0] + kInlineHeader > width) {
          // (The list's length, unless two keys share a hash.)
          propose(form, kUnchecked, nullptr);
          return;
        }
        const uint32_t text_length = element[0];
        const int32_t allowed_edits = allowance(text_length);
        if (allowed_edits < 0) return;
        const uint32_t edits = static_cast<uint32_t>(allowed_edits);
        uint64_t signature = 0;
        std::memcpy(&signature, element + 1, sizeof(signature));
        if (!recsrch_internal::SignaturesWithin(query_signature, signature, edits)) return;
        const uint8_t* symbols = element + kInlineHeader;
        if (fast_masks == nullptr) {
          if (ace.Within(symbols, text_length, edits)) propose(form, kEditsUnknown, nullptr);
          return;
        }
        const uint32_t distance =
            EditsWithin(fast_masks, pattern_length, symbols, text_length, edits);
        if (distance <= edits) propose(form, distance, nullptr);
      };
      // Candidates are checked in the inline records, in list order; the
      // symbol signatures with the list's allowance fixed.
      auto scan = [&](auto allowance_constant) {
        constexpr uint32_t kEdits = decltype(allowance_constant)::value;
        for (uint32_t k = 0; k < list_size; ++k, record += width) {
          if (record[0] != list_length) {
            other(elements[k], record);
            continue;
          }
          uint64_t signature = 0;
          std::memcpy(&signature, record + 1, sizeof(signature));
          if (!recsrch_internal::SignaturesWithin(query_signature, signature, kEdits)) continue;
          batch_forms[waiting] = elements[k];
          batch_symbols[waiting] = record + kInlineHeader;
          if (++waiting == batch_size) test_waiting();
        }
      };
      if (fast_masks == nullptr || list_allowance < 0 || list_allowance > 4) {
        for (uint32_t k = 0; k < list_size; ++k, record += width) {
          if (width != 0 && record[0] == list_length && list_allowance < 0) continue;
          other(elements[k], record);
        }
      } else if (list_allowance == 0) {
        scan(std::integral_constant<uint32_t, 0>());
      } else if (list_allowance == 1) {
        scan(std::integral_constant<uint32_t, 1>());
      } else if (list_allowance == 2) {
        scan(std::integral_constant<uint32_t, 2>());
      } else if (list_allowance == 3) {
        scan(std::integral_constant<uint32_t, 3>());
      } else {
        scan(std::integral_constant<uint32_t, 4>());
      }
      if (waiting > 0) test_waiting();
    }
  }
}

// The text id of the form at `offset`.
uint32_t TextOfForm(const TarvelIndex& index, uint32_t offset) {
  const uint8_t* form = index.forms.data() + offset;
  return static_cast<uint32_t>(form[2]) | static_cast<uint32_t>(form[3]) << 8 |
         static_cast<uint32_t>(form[4]) << 16 | static_cast<uint32_t>(form[5]) << 24;
}

// The heap order of LazyCandidates.
bool RanksAfter(const Candidate& a, const Candidate& b) { return CandidateOrder(b, a); }

// Prepares the item's word; false when no approximate search follows (the
// item is exact only, or its word cannot be near any text), and then the
// word's exact text, if the store holds it, is the only candidate. A
// refused word leaves no last candidates, as the search would have.
bool PrepareApproximateSearch(Tarvel& store, const QueryItem& item, PreparedWord& word) {
  PrepareWord(store, item.text, word, item.approximate, true);
  if (item.approximate && word.approx) return true;
  if (word.refused && item.approximate) store.GetACEPtr()->GetCandidates().clear();
  return false;
}

}  // namespace

void FindCandidates(Tarvel& store, const QueryItem& item, float item_threshold,
                    std::vector<Candidate>& candidates) {
  candidates.clear();
  if (item.text.empty()) return;
  TarvelIndex& index = *store.GetIndex();
  PreparedWord& word = ScratchOf(store).word;
  if (!PrepareApproximateSearch(store, item, word)) {
    if (word.exact_id != 0) candidates.push_back(Candidate{word.exact_id - 1, 1.0f});
    return;
  }
  index.text_seen.Clear();
  if (word.exact_id != 0) {
    candidates.push_back(Candidate{word.exact_id - 1, 1.0f});
    index.text_seen.Mark(word.exact_id - 1);
  }
  // The edit test's pattern now; the overlap scorer when a candidate needs it.
  HorizACE& ace = *store.GetACEPtr();
  ace.SetPattern(word.norm.data(), static_cast<uint32_t>(word.norm.size()));
  // A text seen in several lists is taken once (the epoch marks it).
  ProposeTexts(store, word, [&](uint32_t form, uint32_t edits, const ShortText*) {
    uint32_t text_id = 0;
    const uint32_t least =
        edits >= kEditsUnknown ? 1 : LeastCost(word, index.forms.data() + form, edits);
    const float similarity =
        SimilarityOfForm(store, word, form, &text_id, true, edits != kUnchecked, least);
    if (similarity > 0.0f && similarity >= item_threshold) {
      candidates.push_back(Candidate{text_id, similarity});
    }
  });
  std::sort(candidates.begin(), candidates.end(), CandidateOrder);
  std::vector<uint32_t>& last = ace.GetCandidates();
  last.clear();
  for (const Candidate& candidate : candidates) last.push_back(candidate.text_id);
}

void FindCandidatesLazily(Tarvel& store, const QueryItem& item, float item_threshold,
                          LazyCandidates& lazy) {
  lazy.known.clear();
  lazy.pending.clear();
  lazy.pending_best = 0.0f;
  lazy.taken.clear();
  if (item.text.empty()) return;
  TarvelIndex& index = *store.GetIndex();
  PreparedWord& word = ScratchOf(store).word;
  if (!PrepareApproximateSearch(store, item, word)) {
    if (word.exact_id != 0) lazy.known.push_back(Candidate{word.exact_id - 1, 1.0f});
    return;
  }
  index.text_seen.Clear();
  if (word.exact_id != 0) {
    lazy.known.push_back(Candidate{word.exact_id - 1, 1.0f});
    index.text_seen.Mark(word.exact_id - 1);
  }
  HorizACE& ace = *store.GetACEPtr();
  ace.SetPattern(word.norm.data(), static_cast<uint32_t>(word.norm.size()));
  const uint32_t query_key = static_cast<uint32_t>(word.key.size());
  // The word's part of the texts' least costs, counted when a text first
  // needs it.
  int32_t word_slack = 0;
  bool slack_made = false;
  ProposeTexts(store, word, [&](uint32_t form, uint32_t edits, const ShortText* known) {
    if (edits == kUnchecked) {
      uint32_t text_id = 0;
      const float similarity = SimilarityOfForm(store, word, form, &text_id, true, false);
      if (similarity > 0.0f && similarity >= item_threshold) {
        lazy.known.push_back(Candidate{text_id, similarity});
      }
      return;
    }
    const uint32_t text_id = known != nullptr ? known->text_id : TextOfForm(index, form);
    // A text seen in several lists is taken once (the epoch marks it; the
    // identical text is marked already).
    if (!index.text_seen.Mark(text_id)) return;
    // The bound: the similarity of the least cost the distance allows (a
    // text of the deletion index from its record there, without reading its
    // form).
    uint32_t least = 1;
    uint32_t key_length = 0;
    if (known != nullptr) {
      key_length = known->key_length;
      if (edits != kEditsUnknown) {
        if (!slack_made) {
          word_slack = SlackOf(word);
          slack_made = true;
        }
        least = LeastOfSlack(word_slack, known->length, key_length, known->cheap, edits);
      }
    } else {
      const uint8_t* text_form = index.forms.data() + form;
      key_length = text_form[1];
      if (edits != kEditsUnknown) least = LeastCost(word, text_form, edits);
    }
    const float similarity_bound = BoundOfLeast(least, std::max<uint32_t>(query_key, key_length));
    if (similarity_bound > 0.0f && similarity_bound >= item_threshold) {
      lazy.pending.push_back(LazyCandidates::Pending{similarity_bound, text_id, form,
                                                     static_cast<uint16_t>(least)});
    }
  });
  std::make_heap(lazy.known.begin(), lazy.known.end(), RanksAfter);
  for (const LazyCandidates::Pending& pending : lazy.pending)
    lazy.pending_best = std::max(lazy.pending_best, pending.bound);
  std::vector<uint32_t>& last = ace.GetCandidates();
  last.clear();
  for (const Candidate& candidate : lazy.known) last.push_back(candidate.text_id);
  for (const LazyCandidates::Pending& pending : lazy.pending) last.push_back(pending.text_id);
}

namespace {

// ScoreCandidate, for the search's own calls (which the library's exported
// one would take through its symbol table).
inline float ScoreOf(Tarvel& store, const PreparedWord& word,
                     const LazyCandidates::Pending& candidate, float item_threshold) {
  if (!candidate.refined) {
    const float similarity =
        SimilarityOfForm(store, word, candidate.form, nullptr, 0, true, candidate.least);
    return similarity > 0.0f && similarity >= item_threshold ? similarity : 0.0f;
  }
  // A candidate whose bound took the signatures: SimilarityOfForm's steps
  // for a text that passed the edit test and is not the identical one (the
  // search marked that before its candidates), with the signatures' part of
  // the second bound in `least` already, so that only the edit distance's
  // part is left to compute.
  TarvelIndex& index = *store.GetIndex();
  const uint8_t* form = index.forms.data() + candidate.form;
  const uint32_t text_length = form[0];
  HorizACE& ace = *store.GetACEPtr();
  if (LengthAllowance(index, ace, static_cast<uint32_t>(word.norm.size()), text_length) < 0) {
    return 0.0f;
  }
  const uint8_t* key = form + kFormHeader + text_length;
  const uint32_t key_length = form[1];
  StrOvrlp& overlap = *store.GetOverlapPtr();
  if (!word.scorer_loaded) {
    overlap.SetQuery(word.key.data(), nullptr, static_cast<uint32_t>(word.key.size()));
    word.scorer_loaded = true;
  }
  uint32_t least = candidate.least;
  uint32_t cost = std::max<uint32_t>(overlap.AlignedCost(key, key_length), 1);
  if (cost != least) least = std::max(least, ClassEditsBound(ace, word, form));
  if (cost != least) cost = std::max<uint32_t>(overlap.Cost(key, key_length), 1);
  const uint32_t longer = std::max<uint32_t>(static_cast<uint32_t>(word.key.size()), key_length);
  const double value = 1.0 - static_cast<double>(cost) / (2.0 * longer);
  const float similarity = value > 0.0 ? static_cast<float>(value) : 0.0f;
  return similarity > 0.0f && similarity >= item_threshold ? similarity : 0.0f;
}

}  // namespace

float ScoreCandidate(Tarvel& store, const LazyCandidates::Pending& candidate,
                     float item_threshold) {
  return ScoreOf(store, ScratchOf(store).word, candidate, item_threshold);
}

float BestStillPossible(const LazyCandidates& lazy) {
  float best = 0.0f;
  if (!lazy.known.empty()) best = lazy.known.front().similarity;
  if (!lazy.pending.empty()) best = std::max(best, lazy.pending_best);
  return best;
}

namespace {

const uint8_t* Form(Tarvel& store, const LazyCandidates::Pending& candidate) {
  return store.GetIndex()->forms.data() + candidate.form;
}

}  // namespace

bool TakeGroup(Tarvel& store, float item_threshold, LazyCandidates& lazy,
               std::vector<Candidate>& group) {
  group.clear();
  const HorizACE& ace = *store.GetACEPtr();
  const PreparedWord& word = ScratchOf(store).word;
  std::vector<LazyCandidates::Pending>& pending = lazy.pending;
  std::vector<LazyCandidates::Pending>& reached = lazy.reached;
  const uint32_t query_key = static_cast<uint32_t>(word.key.size());
  // Score candidates until none left unscored can reach the best scored one.
  // Each round moves the candidates whose bounds reach it (with none scored
  // yet: the highest bound) out of `pending` in one pass and takes them in
  // that order (a score rarely passes another bound of its round: sorting
  // them spared next to nothing); one whose bound a score of the round has
  // passed goes back.
  while (!pending.empty()) {
    const bool none_known = lazy.known.empty();
    const float reach = none_known ? lazy.pending_best : lazy.known.front().similarity;
    if (lazy.pending_best < reach) break;
    reached.clear();
    float rest_best = 0.0f;
    // (One taken out leaves its place to the last: the others stay where
    // they are, most of them.)
    for (size_t i = 0; i < pending.size();) {
      if (pending[i].bound >= reach) {
        reached.push_back(pending[i]);
        pending[i] = pending.back();
        pending.pop_back();
      } else {
        rest_best = std::max(rest_best, pending[i].bound);
        ++i;
      }
    }
    for (LazyCandidates::Pending next : reached) {
      if (!lazy.known.empty() && next.bound < lazy.known.front().similarity) {
        // Passed by a score of this round.
        pending.push_back(next);
        rest_best = std::max(rest_best, next.bound);
        continue;
      }
      if (!next.refined) {
        // First the bound of the class forms' signatures (a fraction of the
        // cost's work): a candidate it puts below the best scored one waits
        // with that bound, and most never need their cost.
        next.refined = true;
        const uint32_t least = SignatureBound(ace, word, Form(store, next));
        if (least > next.least) {
          next.least = static_cast<uint16_t>(least);
          next.bound = BoundOfLeast(least, std::max<uint32_t>(query_key, Form(store, next)[1]));
          if (next.bound <= 0.0f || next.bound < item_threshold) continue;  // not a candidate
          if (!lazy.known.empty() && next.bound < lazy.known.front().similarity) {
            pending.push_back(next);
            rest_best = std::max(rest_best, next.bound);
            continue;
          }
        }
      }
      const float similarity = ScoreOf(store, word, next, item_threshold);
      if (similarity == 0.0f) continue;
      lazy.known.push_back(Candidate{next.text_id, similarity});
      std::push_heap(lazy.known.begin(), lazy.known.end(), RanksAfter);
    }
    lazy.pending_best = rest_best;
  }
  if (lazy.known.empty()) return false;
  const float similarity = lazy.known.front().similarity;
  while (!lazy.known.empty() && lazy.known.front().similarity == similarity) {
    std::pop_heap(lazy.known.begin(), lazy.known.end(), RanksAfter);
    group.push_back(lazy.known.back());
    lazy.taken.push_back(lazy.known.back());
    lazy.known.pop_back();
  }
  return true;
}

void ScoreAll(Tarvel& store, float item_threshold, LazyCandidates& lazy) {
  const PreparedWord& word = ScratchOf(store).word;
  for (const LazyCandidates::Pending& pending : lazy.pending) {
    const float similarity = ScoreOf(store, word, pending, item_threshold);
    if (similarity != 0.0f) lazy.known.push_back(Candidate{pending.text_id, similarity});
  }
  lazy.pending.clear();
  lazy.pending_best = 0.0f;
  std::make_heap(lazy.known.begin(), lazy.known.end(), RanksAfter);
}

void ScanCandidates(Tarvel& store, const QueryItem& item, float item_threshold,
                    std::vector<Candidate>& candidates) {
  candidates.clear();
  if (item.text.empty()) return;
  PreparedWord word;
  PrepareWord(store, item.text, word);
  if (!item.approximate) {
    if (word.exact_id != 0) candidates.push_back(Candidate{word.exact_id - 1, 1.0f});
    return;
  }
  SetQueryWord(store, word);
  const uint32_t texts = store.GetTextCount();
  for (uint32_t t = 0; t < texts; ++t) {
    const float similarity = Similarity(store, word, t);  // reads the forms in order
    if (similarity > 0.0f && similarity >= item_threshold)
      candidates.push_back(Candidate{t, similarity});
  }
  std::sort(candidates.begin(), candidates.end(), CandidateOrder);
}

// ---------------------------------------------------------------------------
// Records

namespace {

struct Scored {
  uint32_t slot;
  float score;
  uint32_t record;
};

bool ScoredOrder(const Scored& a, const Scored& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.record < b.record;
}

// Pairs items and fields one to one, best similarity first, and returns the
// record's score. `entries` are the record's entries in EntryBySimilarity
// order.
float ScoreRecord(const Entry* entries, size_t count, const Query& query, float weight_sum,
                  uint32_t field_count) {
  uint64_t used_fields[4] = {};
  uint64_t used_items[4] = {};
  double sum = 0.0;
  for (size_t e = 0; e < count; ++e) {
    const Entry& entry = entries[e];
    const uint64_t field_bit = 1ull << (entry.field & 63);
    const uint64_t item_bit = 1ull << (entry.item & 63);
    if ((used_fields[entry.field >> 6] & field_bit) != 0 ||
        (used_items[entry.item >> 6] & item_bit) != 0) {
      continue;
    }
    used_fields[entry.field >> 6] |= field_bit;
    used_items[entry.item >> 6] |= item_bit;
    if (query.query_type == QueryTypeRecord) {
      sum += entry.similarity;
    } else {
      sum += static_cast<double>(entry.similarity) * query.items[entry.item].weight;
    }
  }
  if (query.query_type == QueryTypeRecord)
    return field_count == 0 ? 0.0f : static_cast<float>(sum / field_count);
  return weight_sum <= 0.0f ? 0.0f : static_cast<float>(sum / weight_sum);
}

}  // namespace

}  // namespace Vyx::recsrch_internal

namespace Vyx {

using recsrch_internal::Candidate;
using recsrch_internal::Entry;
using recsrch_internal::EntryBySimilarity;
using recsrch_internal::ModuleHit;
using recsrch_internal::ModuleResult;
using recsrch_internal::Query;
using recsrch_internal::TarvelIndex;

void Tarvel::SearchModule(const Query& query, ModuleResult& result) {
  result.clear();
  if (m_IsFixed == 0)
    throw BaseException(ErrorId::kGeneralFailure, L"The record store is not fixed");
  if (query.items.empty() || query.count == 0 || m_RecCount == 0) return;
  TarvelIndex& index = *m_Aux;
  const std::vector<RecItem>& records = m_RecStore->GetRecords();
  const size_t item_count = query.items.size();
  std::vector<ModuleHit>& hits = result.hits;

  recsrch_internal::SearchScratch& scratch = recsrch_internal::ScratchOf(*this);
  std::vector<std::vector<Candidate>>& candidates = scratch.candidates;
  const bool single_item = item_count == 1 && !query.force_general;
  if (single_item) {
    recsrch_internal::FindCandidatesLazily(*this, query.items[0], query.item_threshold,
                                           scratch.lazy);
  } else {
    if (candidates.size() < item_count) candidates.resize(item_count);
    for (size_t q = 0; q < item_count; ++q) {
      recsrch_internal::FindCandidates(*this, query.items[q], query.item_threshold,
                                       candidates[q]);
    }
  }

  if (++index.record_epoch == 0) {
    for (TarvelIndex::RecordMark& mark : index.record_marks) mark.stamp = 0;
    index.record_epoch = 1;
  }
  const uint32_t epoch = index.record_epoch;
  std::vector<TarvelIndex::RecordMark>& marks = index.record_marks;
  std::vector<Entry>& entries = scratch.entries;
  entries.clear();

  if (single_item) {
    // One item: a record scores by its best candidate alone (divided by its
    // field count under query type 2). Candidates are taken best first, in
    // groups of equal similarity whose postings are merged in record order,
    // so a record is first met with its best similarity. The best `count`
    // records are kept in a heap whose top is the worst of them; the search
    // ends when no record still to come can rank before that one. The
    // candidates are scored only as far as the groups taken need.
    recsrch_internal::LazyCandidates& lazy = scratch.lazy;
    std::vector<Candidate>& group = scratch.group;
    const uint8_t wanted = query.items[0].field_type;
    const bool per_field = query.query_type == QueryTypeRecord;
    const double min_fields = per_field ? index.min_field_count : 1.0;
    auto ranks_before = [](const ModuleHit& a, const ModuleHit& b) {
      if (a.score != b.score) return a.score > b.score;
      return a.record_index < b.record_index;
    };
    // Under query type 2 the kept records are held in their order, the worst
    // last, a record put in its place: with one field count for all records
    // a score is the similarity divided by a constant, so the records are
    // met in the order of their scores and each one goes to the end; with a
    // few places to keep, a record moves only a few others. Otherwise they
    // are a heap whose top is the worst.
    constexpr unsigned kFewPlaces = 64;
    const bool sorted_hits =
        per_field &&
        (query.count <= kFewPlaces || index.min_field_count == index.max_field_count);
    // Whether the worst kept record ranks before every record still to come
    // that scores at most `bound` and comes at or after record `from`.
    auto settled = [&](float bound, uint32_t from) {
      if (!per_field || hits.size() < query.count) return false;
      const ModuleHit& worst = sorted_hits ? hits.back() : hits.front();
      return worst.score > bound || (worst.score == bound && worst.record_index < from);
    };
    // Under query type 1 a weight of 0 or below scores every record 0.
    bool done = !per_field && query.items[0].weight <= 0.0f;
    constexpr size_t kBatch = 16;
    uint32_t batch[kBatch];
    recsrch_internal::ListedMarks& seen = index.record_seen;
    seen.Clear();
    auto take = [&](uint32_t posting, float similarity, float bound) {
      const uint32_t record = GetRec(posting);
      if (settled(bound, record)) {
        done = true;
        return;
      }
      if (seen.Has(record)) return;
      const RecItem& item = records[record];
      if (!Access(query.value, item.GetPerm())) return;
      if (!recsrch_internal::TypeMatches(index, record, GetField(posting), wanted)) return;
      seen.Mark(record);
      float score = similarity;
      if (per_field) {
        const uint32_t fields = index.record_fields[record].count;
        score = static_cast<float>(static_cast<double>(similarity) / fields);
      }
      if (score <= 0.0f || score < query.threshold) return;
      const ModuleHit hit{record, item.GetRecID(), score, 0, 0};
      if (!per_field) {
        // Records come in their final order: the first `count` are the best.
        hits.push_back(hit);
        done = hits.size() >= query.count;
      } else if (sorted_hits) {
        if (hits.size() == query.count) {
          if (!ranks_before(hit, hits.back())) return;
          hits.pop_back();
        }
        if (hits.empty() || ranks_before(hits.back(), hit)) {
          hits.push_back(hit);
        } else {
          hits.insert(std::upper_bound(hits.begin(), hits.end(), hit, ranks_before), hit);
        }
      } else if (hits.size() < query.count) {
        hits.push_back(hit);
        std::push_heap(hits.begin(), hits.end(), ranks_before);
      } else if (ranks_before(hit, hits.front())) {
        // The new hit takes the worst one's place at the top and sinks to
        // its own (one pass where a pop and a push would take two).
        const size_t size = hits.size();
        size_t at = 0;
        for (size_t child = 1; child < size; child = 2 * at + 1) {
          if (child + 1 < size && ranks_before(hits[child], hits[child + 1])) ++child;
          if (!ranks_before(hit, hits[child])) break;
          hits[at] = hits[child];
          at = child;
        }
        hits[at] = hit;
      }
    };
    while (!done) {
      // No record still to come scores above this (the bound of a group
      // later than any scored yet): the search may end before scoring more.
      const float best = recsrch_internal::BestStillPossible(lazy);
      if (best <= 0.0f) break;
      const float best_bound = static_cast<float>(static_cast<double>(best) / min_fields);
      if (best_bound < query.threshold || settled(best_bound, 0)) break;
      if (!recsrch_internal::TakeGroup(*this, query.item_threshold, lazy, group)) break;
      const float similarity = group.front().similarity;
      // No record of this group or a later one scores above this.
      const float bound = static_cast<float>(static_cast<double>(similarity) / min_fields);
      if (bound < query.threshold || settled(bound, 0)) break;
      // Postings are taken in batches whose records are fetched ahead: the
      // records of a frequent word lie far apart, so each one is a cache
      // miss, and fetching a batch at once overlaps them.
      size_t batch_size = 0;
      auto flush = [&] {
        for (size_t b = 0; b < batch_size; ++b) {
          const uint32_t record = GetRec(batch[b]);
          __builtin_prefetch(&seen.marked[record]);
          __builtin_prefetch(&records[record]);
          if (per_field) __builtin_prefetch(&index.record_fields[record]);
        }
        for (size_t b = 0; b < batch_size && !done; ++b) take(batch[b], similarity, bound);
        batch_size = 0;
      };
      auto add = [&](uint32_t posting) {
        batch[batch_size++] = posting;
        if (batch_size == kBatch) flush();
      };
      if (group.size() == 1) {
        for (IndexListCursor cursor(m_CodeField->GetList(group.front().text_id));
             !cursor.Done() && !done; cursor.Advance()) {
          add(cursor.Peek());
        }
      } else {
        // Merge the postings of the group in record order (a heap of the
        // lists' next postings whose top is the smallest).
        std::vector<std::pair<uint32_t, uint32_t>>& heads = scratch.heads;
        std::vector<IndexListCursor>& cursors = scratch.cursors;
        const std::greater<std::pair<uint32_t, uint32_t>> later;
        heads.clear();
        cursors.clear();
        // The lists, then their first elements, fetched together (a text's
        // list and its postings are a cache miss each).
        for (const Candidate& candidate : group)
          __builtin_prefetch(&m_CodeField->ListAt(candidate.text_id));
        for (const Candidate& candidate : group) {
          const IndexList& list = m_CodeField->ListAt(candidate.text_id);
          if (list.GetSize() > 1 && !list.GetCompressed()) __builtin_prefetch(list.GetPtr());
        }
        for (const Candidate& candidate : group) {
          cursors.emplace_back(m_CodeField->GetList(candidate.text_id));
          if (cursors.back().Done()) continue;
          heads.emplace_back(cursors.back().Peek(), static_cast<uint32_t>(cursors.size() - 1));
          std::push_heap(heads.begin(), heads.end(), later);
        }
        while (!heads.empty() && !done) {
          std::pop_heap(heads.begin(), heads.end(), later);
          const auto [posting, which] = heads.back();
          IndexListCursor& cursor = cursors[which];
          cursor.Advance();
          if (cursor.Done()) {
            heads.pop_back();
          } else {
            heads.back() = {cursor.Peek(), which};
            std::push_heap(heads.begin(), heads.end(), later);
          }
          add(posting);
        }
      }
      flush();
    }
    if (per_field && !sorted_hits) std::sort_heap(hits.begin(), hits.end(), ranks_before);
    if (query.want_map && !hits.empty() && lazy.size() * 4 > hits.size()) {
      // Many candidates for few records (a word with a dense neighbourhood
      // in a dictionary): the fields of the records taken go into a small
      // table on their text ids (open addressing, a text's places chained),
      // and each candidate is looked up there; a candidate not scored yet is
      // scored when a record holds it.
      std::vector<recsrch_internal::FieldPlace>& places = scratch.field_places;
      std::vector<uint32_t>& heads = scratch.place_heads;
      // (The records' places fetched together first: each is a cache miss.)
      for (const ModuleHit& hit : hits) __builtin_prefetch(&index.record_fields[hit.record_index]);
      uint32_t field_total = 0;
      for (const ModuleHit& hit : hits) field_total += index.record_fields[hit.record_index].count;
      uint32_t slots = 16;
      while (slots < 2 * field_total) slots *= 2;
      heads.assign(slots, 0);
      places.clear();
      // The slot of a text: its own, or the empty one where it would go.
      auto slot_of = [&](uint32_t text) {
        uint32_t slot = (text * 2654435761u) & (slots - 1);
        while (heads[slot] != 0 && places[heads[slot] - 1].text != text)
          slot = (slot + 1) & (slots - 1);
        return slot;
      };
      for (size_t h = 0; h < hits.size(); ++h) {
        const uint32_t record = hits[h].record_index;
        const TarvelIndex::RecordFields& facts = index.record_fields[record];
        for (uint32_t f = 0; f < facts.count; ++f) {
          const uint32_t text = index.FieldText(facts, f);
          if (text == recsrch_internal::kNoText) continue;
          const uint32_t field = f + 1;
          if (!recsrch_internal::TypeMatches(index, record, field, wanted)) continue;
          const uint32_t slot = slot_of(text);
          places.push_back(
              recsrch_internal::FieldPlace{text, static_cast<uint32_t>(h), field, heads[slot]});
          heads[slot] = static_cast<uint32_t>(places.size());
        }
      }
      auto gather = [&](uint32_t first, float similarity) {
        for (uint32_t p = first; p != 0; p = places[p - 1].next) {
          entries.push_back(Entry{places[p - 1].hit, static_cast<uint8_t>(places[p - 1].field), 0,
                                  similarity});
        }
      };
      for (const std::vector<Candidate>* list : {&lazy.taken, &lazy.known}) {
        for (const Candidate& candidate : *list)
          gather(heads[slot_of(candidate.text_id)], candidate.similarity);
      }
      for (const recsrch_internal::LazyCandidates::Pending& pending : lazy.pending) {
        const uint32_t first = heads[slot_of(pending.text_id)];
        if (first == 0) continue;
        const float similarity =
            recsrch_internal::ScoreCandidate(*this, pending, query.item_threshold);
        if (similarity == 0.0f) continue;  // not a candidate after all
        gather(first, similarity);
      }
    } else if (query.want_map && !hits.empty()) {
      // Each candidate's postings against the records taken, both in record
      // order (the postings are read in order, the records would each be a
      // cache miss).
      std::vector<std::pair<uint32_t, uint32_t>>& taken = scratch.taken;
      taken.clear();
      for (size_t h = 0; h < hits.size(); ++h)
        taken.emplace_back(hits[h].record_index, static_cast<uint32_t>(h));
      std::sort(taken.begin(), taken.end());
      recsrch_internal::ScoreAll(*this, query.item_threshold, lazy);
      for (const std::vector<Candidate>* list : {&lazy.taken, &lazy.known}) {
        for (const Candidate& candidate : *list) {
          size_t next = 0;
          for (IndexListCursor cursor(m_CodeField->GetList(candidate.text_id)); !cursor.Done();
               cursor.Advance()) {
            const uint32_t record = GetRec(cursor.Peek());
            while (next < taken.size() && taken[next].first < record) ++next;
            if (next == taken.size()) break;
            if (taken[next].first != record) continue;
            const uint32_t field = GetField(cursor.Peek());
            if (!recsrch_internal::TypeMatches(index, record, field, wanted)) continue;
            entries.push_back(
                Entry{taken[next].second, static_cast<uint8_t>(field), 0, candidate.similarity});
          }
        }
      }
    }
  } else {
    // The general path: every posting of every candidate.
    std::vector<uint32_t> slot_records;
    for (size_t q = 0; q < item_count; ++q) {
      const uint8_t wanted = query.items[q].field_type;
      for (const Candidate& candidate : candidates[q]) {
        for (IndexListCursor cursor(m_CodeField->GetList(candidate.text_id)); !cursor.Done();
             cursor.Advance()) {
          const uint32_t record = GetRec(cursor.Peek());
          const uint32_t field = GetField(cursor.Peek());
          TarvelIndex::RecordMark& mark = marks[record];
          if (mark.stamp != epoch) {
            if (!Access(query.value, records[record].GetPerm())) continue;
            mark.stamp = epoch;
            mark.slot = static_cast<uint32_t>(slot_records.size());
            slot_records.push_back(record);
          }
          if (!recsrch_internal::TypeMatches(index, record, field, wanted)) continue;
          entries.push_back(Entry{mark.slot, static_cast<uint8_t>(field), static_cast<uint8_t>(q),
                                  candidate.similarity});
        }
      }
    }
    // Score every record from its entries, best first.
    std::vector<uint32_t> group_start(slot_records.size() + 1, 0);
    for (const Entry& entry : entries) ++group_start[entry.slot + 1];
    for (size_t s = 0; s < slot_records.size(); ++s) group_start[s + 1] += group_start[s];
    std::vector<Entry> grouped(entries.size());
    {
      std::vector<uint32_t> fill(group_start.begin(), group_start.end() - 1);
      for (const Entry& entry : entries) grouped[fill[entry.slot]++] = entry;
    }
    float weight_sum = 0.0f;
    for (const recsrch_internal::QueryItem& item : query.items) weight_sum += item.weight;
    std::vector<recsrch_internal::Scored> scored;
    for (size_t s = 0; s < slot_records.size(); ++s) {
      Entry* begin = grouped.data() + group_start[s];
      Entry* end = grouped.data() + group_start[s + 1];
      if (begin == end) continue;
      std::sort(begin, end, EntryBySimilarity());
      const uint32_t record = slot_records[s];
      const uint32_t field_count = index.field_offset[record + 1] - index.field_offset[record];
      const float score = recsrch_internal::ScoreRecord(begin, static_cast<size_t>(end - begin),
                                                        query, weight_sum, field_count);
      if (score > 0.0f && score >= query.threshold) {
        scored.push_back(recsrch_internal::Scored{static_cast<uint32_t>(s), score, record});
      }
    }
    const size_t keep = std::min<size_t>(scored.size(), query.count);
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep),
                      scored.end(), recsrch_internal::ScoredOrder);
    hits.reserve(keep);
    entries.clear();
    for (size_t k = 0; k < keep; ++k) {
      const uint32_t record = scored[k].record;
      hits.push_back(ModuleHit{record, records[record].GetRecID(), scored[k].score, 0, 0});
      if (query.want_map) {
        for (uint32_t e = group_start[scored[k].slot]; e < group_start[scored[k].slot + 1]; ++e) {
          Entry entry = grouped[e];
          entry.slot = static_cast<uint32_t>(k);
          entries.push_back(entry);
        }
      }
    }
  }

  // The matched fields, hit by hit, each hit's best first.
  if (!query.want_map || hits.empty()) return;
  std::vector<uint32_t>& first = scratch.first;
  first.assign(hits.size() + 1, 0);
  for (const Entry& entry : entries) ++first[entry.slot + 1];
  for (size_t h = 0; h < hits.size(); ++h) first[h + 1] += first[h];
  std::vector<Entry>& ordered = scratch.ordered;
  ordered.resize(entries.size());
  {
    std::vector<uint32_t>& fill = scratch.fill;
    fill.assign(first.begin(), first.end() - 1);
    for (const Entry& entry : entries) ordered[fill[entry.slot]++] = entry;
  }
  result.fields.resize(ordered.size());
  for (size_t h = 0; h < hits.size(); ++h) {
    Entry* begin = ordered.data() + first[h];
    Entry* end = ordered.data() + first[h + 1];
    // Mostly one or two entries, nearly in order: insertion sort.
    for (Entry* i = begin + (begin == end ? 0 : 1); i < end; ++i) {
      const Entry moving = *i;
      Entry* j = i;
      while (j > begin && EntryBySimilarity()(moving, *(j - 1))) {
        *j = *(j - 1);
        --j;
      }
      *j = moving;
    }
    hits[h].first_field = first[h];
    hits[h].field_count = first[h + 1] - first[h];
    for (Entry* e = begin; e < end; ++e) {
      result.fields[static_cast<size_t>(e - ordered.data())] =
          _FandQ{e->field, static_cast<uint8_t>(e->item + 1)};
    }
  }
}

}  // namespace Vyx
