// Internal to VyxRecSrch20_8; use framework/record_search.h. The search
// engine's working types: the per-module index built by Tarvel::Fixate, a
// prepared query, module hits, and the similarity that both the indexed
// search and the exhaustive scan (tests, benchmark) use. The matching and
// scoring rules are written down in docs/record-search.md.
#ifndef PLATFORM_VYX_RECSRCH_SEARCH_ENGINE_H_
#define PLATFORM_VYX_RECSRCH_SEARCH_ENGINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/record_store.h"

namespace Vyx::recsrch_internal {

// Slots of the store's cache of recently inserted texts (at most, and at
// first: it grows with the distinct texts, so a small store does not clear
// megabytes), and the characters a slot holds.
inline constexpr uint32_t kInsertCacheSize = 1u << 16;
inline constexpr uint32_t kInsertCacheFirstSize = 1u << 10;
inline constexpr uint32_t kCachedChars = 13;

// Bytes before the symbols in an inline record of the approximate index.
inline constexpr uint32_t kInlineHeader = 9;
// Marks an empty record field, and a free slot of the candidate table.
inline constexpr uint32_t kNoText = 0xFFFFFFFFu;
// Marks a text without symbol forms.
inline constexpr uint32_t kNoForm = 0xFFFFFFFFu;
// Bytes before the symbols in a form, and where its class signature and
// its blanks and punctuation count are (see TarvelIndex::forms).
inline constexpr uint32_t kFormHeader = 15;
inline constexpr uint32_t kFormClassSignature = 6;
inline constexpr uint32_t kFormCheap = 14;
// Stores of at most this many texts with forms (a keyword store) are
// searched by reading every form: that is cheaper than the index lookups.
inline constexpr uint32_t kScanForms = 64;

// Lists with at least this many postings are kept compressed.
inline constexpr uint32_t kCompressFrom = 512;
// Longest normalised word the bit-parallel edit test takes in one word.
inline constexpr uint32_t kMaxPatternBits = 64;

struct SearchScratch;

// Normalised texts of up to this many symbols can be found through their
// deletion keys (ShortIndex) as well as through their pieces.
inline constexpr uint32_t kShortMax = 10;
// Longest normalised query looked up through the deletion keys (the edit
// test there takes eight texts at once in 16-bit lanes).
inline constexpr uint32_t kMaxShortPattern = 16;

// Numbers below a bound (texts of a store) marked during one search: a byte
// each holding the number of the search that marked it, so that the marks
// of a large store take a quarter of the cache lines 32-bit stamps would,
// and clearing is a new number (all bytes are cleared once in 255 searches).
struct MarkSet {
  std::vector<uint8_t> stamps;
  uint8_t epoch = 1;
  void Reset(size_t size) {
    stamps.assign(size, 0);
    epoch = 1;
  }
  // Marks `i`; false when it was marked already.
  bool Mark(uint32_t i) {
    if (stamps[i] == epoch) return false;
    stamps[i] = epoch;
    return true;
  }
  void Clear() {
    if (++epoch == 0) {
      std::memset(stamps.data(), 0, stamps.size());
      epoch = 1;
    }
  }
};

// Numbers below a bound (records of a store) marked during one search, a
// byte each, unmarked one by one when the next search starts: a search
// marks some dozens of a large store's records, so that clearing the whole
// table (even once in 255 searches) would write far more.
struct ListedMarks {
  std::vector<uint8_t> marked;
  std::vector<uint32_t> listed;
  void Reset(size_t size) {
    marked.assign(size, 0);
    listed.clear();
  }
  bool Has(uint32_t i) const { return marked[i] != 0; }
  // Marks `i`, which is not marked.
  void Mark(uint32_t i) {
    marked[i] = 1;
    listed.push_back(i);
  }
  void Clear() {
    for (const uint32_t i : listed) marked[i] = 0;
    listed.clear();
  }
};

// A text of the deletion index, with what checking and bounding it needs,
// so that a candidate's form is read only when it is scored.
struct ShortText {
  uint64_t signature;  // SymbolSignature of the normalised symbols
  uint32_t form;       // offset of its form
  uint32_t text_id;
  uint8_t length;      // normalised symbols
  uint8_t key_length;  // filter symbols
  uint8_t cheap;       // blanks and punctuation among the filter symbols
  uint8_t symbols[kShortMax + 3];  // the normalised symbols (and padding)
};
static_assert(sizeof(ShortText) == 32, "two short texts a cache line");
// Where a short text's symbols start in its bytes (the edit test reads the
// texts of one lookup as offsets into their array).
inline constexpr uint32_t kShortSymbolsAt = offsetof(ShortText, symbols);

// Short texts of the normalised lengths where the pieces' lists are long (a
// dictionary of sizes such as "110x670" or "m8x40": pieces of two or three
// digits are shared by thousands of texts) are also listed under their
// deletion keys: every string made from a text of length L by deleting at
// most e(L) symbols, keyed with L. Two texts within e edits of each other
// (one of length L) share a string made by deleting at most e symbols from
// each: the one from an alignment, without the symbols it substitutes, drops
// or inserts. So a query of length Lq reads, for the length L, the lists of
// its own strings with d deletions, d - (Lq - L) of them taken from the
// text, both at most e: only texts that can be within reach.
struct ShortIndex {
  // Per normalised length: whether its texts are listed here.
  bool uses[kShortMax + 1] = {};
  // The texts, in text order.
  std::vector<ShortText> texts;
  // Open addressing from a key (DeletionKey, never 0) to its list: a
  // lookup reads one slot and then the list.
  struct Slot {
    uint64_t key;    // 0: free
    uint32_t first;  // the list's first entry in `entries`
    uint32_t size;
  };
  std::vector<Slot> slots;
  uint64_t slot_mask = 0;
  // The lists one after the other; entries are positions in `texts`, in
  // text order.
  std::vector<uint32_t> entries;
  // Scratch of one search: a text reached under several keys is checked
  // once.
  MarkSet seen;
  // Scratch of one search: per string length, the hashes of the query's
  // strings of that length (ForEachDeletionString), made when first needed
  // and then used for every text length whose forms lack the same of the
  // query's symbols (those are deleted in every string looked up there).
  std::vector<uint64_t> strings[kMaxShortPattern + 1];
  uint64_t strings_deleted[kMaxShortPattern + 1] = {};
  // Scratch of one lookup: its keys, then the slots of those held.
  std::vector<uint64_t> keys;
  std::vector<const Slot*> found;
  // The slot of `key`, or a free one.
  const Slot& Find(uint64_t key) const {
    uint64_t slot = key & slot_mask;
    while (slots[slot].key != key && slots[slot].key != 0) slot = (slot + 1) & slot_mask;
    return slots[slot];
  }
  void Prefetch(uint64_t key) const { __builtin_prefetch(&slots[key & slot_mask]); }
};

// What Fixate adds to a store: the symbol forms of every distinct text, the
// field types of every record and the partition of the approximate index.
struct TarvelIndex {
  // Per text id, its characters (the text item's buffer; the length is in
  // the character before them).
  std::vector<const wchar_t*> text_ptr;
  // While records are inserted: texts seen more than once, by the low bits
  // of their hash, with the characters of short ones (so that most field
  // texts are recognised in one cache line).
  struct CachedText {
    uint32_t hash;
    uint32_t id_plus_one;  // 0: empty
    uint32_t length;
    wchar_t text[kCachedChars];
  };
  std::vector<CachedText> insert_cache;
  // Per text id, where its symbol forms start in `forms`, or kNoForm for a
  // text whose symbols are empty or longer than MaxStrLen (matched exactly
  // only). A form is: the normalised length (1 byte), the key length (1
  // byte), the text id (4 bytes, little-endian), the signature of its key
  // written by confusion class (8 bytes in the machine's order,
  // SymbolSignature of the class symbols), the blanks and punctuation of its key (1 byte), the
  // OCR-normalised symbols, then the filter symbols (the key). The
  // approximate index lists form offsets, so that checking a candidate,
  // bounding its cost by the signatures and scoring it read one place in
  // memory.
  std::vector<uint32_t> form_offset;
  std::vector<uint8_t> forms;
  // Per list of the approximate index (primary field store), the byte
  // offset of its inline records in `piece_inline` and their width: one
  // record per list element, in the list's order, holding the element's
  // normalised length (1 byte), the set of its symbols (8 bytes,
  // SymbolSignature) and its normalised symbols (the width is
  // kInlineHeader more than the length of the list's words, at most 255).
  // A search checks candidates there, reading the lists in order, and reads
  // a candidate's form only when it matches. An element whose symbols do
  // not fit (two keys sharing a hash, or very long words) is checked in its
  // form; a width of 0 marks a list without inline records.
  std::vector<uint32_t> piece_inline_first;
  std::vector<uint8_t> piece_inline_width;
  std::vector<uint8_t> piece_inline;
  // Per record: where its field types start (record count + 1 entries; the
  // difference of neighbours is the record's field count).
  std::vector<uint32_t> field_offset{0};
  std::vector<uint8_t> field_types;
  // Per record field (in the same places): its text id, kNoText for an
  // empty field.
  std::vector<uint32_t> field_texts;
  // Per record, what a single-item search reads of a record it meets: its
  // field count, where its fields start in field_texts and the text ids of
  // its first kRecordTexts fields, in one place, so that taking the record
  // and gathering its matched fields cost one cache miss instead of one in
  // each of field_offset and field_texts (a dense word's records lie far
  // apart). Made by Fixate.
  static constexpr uint32_t kRecordTexts = 6;
  struct alignas(32) RecordFields {
    uint32_t count;
    uint32_t first;
    uint32_t texts[kRecordTexts];  // kNoText for an empty field
  };
  std::vector<RecordFields> record_fields;
  // The text id of field `field` (from 0) of a record.
  uint32_t FieldText(const RecordFields& facts, uint32_t field) const {
    return field < kRecordTexts ? facts.texts[field] : field_texts[facts.first + field];
  }
  // The smallest field count of a record with a field: under query type 2
  // no record scores above a similarity divided by it. And the largest:
  // when both are equal, a single item's records are met in the order of
  // their scores.
  uint32_t min_field_count = 1;
  uint32_t max_field_count = 1;
  // Per normalised length: edits allowed (as at Fixate) and index segments.
  uint8_t allowed[256] = {};
  uint8_t segments[256] = {};
  // Per normalised length: whether some text has it (a search looks up
  // only lengths that occur).
  bool length_present[256] = {};
  uint8_t max_allowed = 0;
  // A store refuses a word no form can be near before its lookups: per
  // normalised length the union and the intersection of the SymbolSignature
  // of the forms of that length, and the same of their keys per key length
  // (a text identical to the word has the word's key). In a keyword store
  // (read form by form) most words it is asked for are refused; in a large
  // store the unions still refuse words of symbols its texts lack (amounts
  // in a store of names). Made by Fixate.
  struct Refusal {
    uint64_t norm_any[256] = {};
    uint64_t norm_all[256] = {};
    uint64_t key_any[256] = {};
    uint64_t key_all[256] = {};
    bool key_present[256] = {};
    // The normalised lengths of the forms, ascending, once each.
    std::vector<uint8_t> norm_lengths;
    // The longest key the forms were made for (a word is filtered to it).
    uint32_t max_len = 0;
    // Per normalised length, the set of the symbols its forms hold (256
    // bits), made only for a store searched through its index: a piece or
    // deletion string of the word with a symbol no form of a length holds
    // can be no form's of that length, so its lookup there is left out.
    std::vector<std::array<uint64_t, 4>> norm_symbols;
  };
  std::unique_ptr<Refusal> refusal;
  // The deletion keys of short texts (null when no length needs them).
  std::unique_ptr<ShortIndex> short_index;
  // Tests: 1 lists every length ShortIndex can take there and looks them up
  // there, 2 none; 0 (the default) the lengths whose pieces' lists are long,
  // looked up there when that reads fewer entries. Set before Fixate.
  uint8_t short_mode = 0;
  // Scratch of one search.
  // The texts a search has taken (each once).
  MarkSet text_seen;
  struct RecordMark {
    uint32_t stamp;
    uint32_t slot;
  };
  std::vector<RecordMark> record_marks;
  uint32_t record_epoch = 0;
  // The records a single-item search has taken (a byte each: an eighth of
  // the cache lines of record_marks).
  ListedMarks record_seen;
  // Buffers of one search, kept for the next one (a search would otherwise
  // allocate a few dozen small blocks).
  std::unique_ptr<SearchScratch> scratch;
};

// The bit-parallel edit distance of HorizACE::Within for a pattern of 1 to
// 64 symbols given by its match masks (Myers' algorithm in Hyyrö's form):
// the edits between `text` and the pattern when they are at most
// `max_edits`, else a number above `max_edits`.
inline uint32_t EditsWithin(const uint64_t* masks, uint32_t m, const uint8_t* text, uint32_t n,
                            uint32_t max_edits) {
  uint64_t pv = m == 64 ? ~0ull : (1ull << m) - 1;
  uint64_t mv = 0;
  const uint64_t high = 1ull << (m - 1);
  int64_t score = m;
  const int64_t bound = static_cast<int64_t>(max_edits);
  for (uint32_t j = 0; j < n; ++j) {
    const uint64_t eq = masks[text[j]];
    const uint64_t xv = eq | mv;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    score += static_cast<int64_t>((ph & high) != 0) - static_cast<int64_t>((mh & high) != 0);
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    // Each remaining text symbol lowers the distance by one at most.
    if (score - static_cast<int64_t>(n - 1 - j) > bound) return max_edits + 1;
  }
  return score <= bound ? static_cast<uint32_t>(score) : max_edits + 1;
}

// The edit distance of a text of `n` symbols to the pattern, as EditsWithin
// finds it with no limit: `symbol_at(j)` gives the text's symbol j as the
// pattern's masks are indexed.
template <typename SymbolAt>
inline uint32_t EditDistanceOf(const uint64_t* masks, uint32_t m, uint32_t n,
                               SymbolAt symbol_at) {
  uint64_t pv = m == 64 ? ~0ull : (1ull << m) - 1;
  uint64_t mv = 0;
  const uint64_t high = 1ull << (m - 1);
  uint32_t score = m;
  for (uint32_t j = 0; j < n; ++j) {
    const uint64_t eq = masks[symbol_at(j)];
    const uint64_t xv = eq | mv;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    score += static_cast<uint32_t>((ph & high) != 0);
    score -= static_cast<uint32_t>((mh & high) != 0);
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
  }
  return score;
}

// Whether `text` is within `max_edits` edits of the pattern.
inline bool WithinEdits(const uint64_t* masks, uint32_t m, const uint8_t* text, uint32_t n,
                        uint32_t max_edits) {
  return EditsWithin(masks, m, text, n, max_edits) <= max_edits;
}

// The edit distances of two texts of one length to the pattern at once, in
// the two halves of one vector register.
inline void EditsTwice(const uint64_t* masks, uint32_t m, const uint8_t* first,
                       const uint8_t* second, uint32_t n, uint32_t* first_edits,
                       uint32_t* second_edits) {
  typedef uint64_t Bits __attribute__((vector_size(16)));
  typedef int64_t Counts __attribute__((vector_size(16)));
  const uint64_t all = m == 64 ? ~0ull : (1ull << m) - 1;
  Bits pv = {all, all};
  Bits mv = {0, 0};
  const uint32_t top = m - 1;
  Counts score = {static_cast<int64_t>(m), static_cast<int64_t>(m)};
  for (uint32_t j = 0; j < n; ++j) {
    const Bits eq = {masks[first[j]], masks[second[j]]};
    const Bits xv = eq | mv;
    const Bits xh = (((eq & pv) + pv) ^ pv) | eq;
    Bits ph = mv | ~(xh | pv);
    Bits mh = pv & xh;
    score += reinterpret_cast<Counts>((ph >> top) & 1) - reinterpret_cast<Counts>((mh >> top) & 1);
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
  }
  *first_edits = static_cast<uint32_t>(score[0]);
  *second_edits = static_cast<uint32_t>(score[1]);
}

// The edit distances of eight texts of one length to a pattern of at most
// 16 symbols at once, in the 16-bit lanes of one vector register, from the
// pattern's match masks as 16-bit words. The symbols of text b are at
// `base + offsets[b]` (texts of one array: one running pointer reads all
// eight, where eight pointers of their own did not fit the registers).
inline void EditsEight(const uint16_t* masks, uint32_t m, const uint8_t* base,
                       const uint32_t* offsets, uint32_t n, uint16_t* edits) {
  typedef uint16_t Bits __attribute__((vector_size(16)));
  const uint16_t all = static_cast<uint16_t>(m == 16 ? 0xFFFFu : (1u << m) - 1);
  Bits pv = {all, all, all, all, all, all, all, all};
  Bits mv = {};
  const int top = static_cast<int>(m) - 1;
  const uint16_t start = static_cast<uint16_t>(m);
  Bits score = {start, start, start, start, start, start, start, start};
  const size_t o0 = offsets[0];
  const size_t o1 = offsets[1];
  const size_t o2 = offsets[2];
  const size_t o3 = offsets[3];
  const size_t o4 = offsets[4];
  const size_t o5 = offsets[5];
  const size_t o6 = offsets[6];
  const size_t o7 = offsets[7];
  const uint8_t* const end = base + n;
  for (const uint8_t* p = base; p != end; ++p) {
    const Bits eq = {masks[p[o0]], masks[p[o1]], masks[p[o2]], masks[p[o3]],
                     masks[p[o4]], masks[p[o5]], masks[p[o6]], masks[p[o7]]};
    const Bits xv = eq | mv;
    const Bits xh = (((eq & pv) + pv) ^ pv) | eq;
    Bits ph = mv | ~(xh | pv);
    Bits mh = pv & xh;
    // The distance rises where the top bit of ph is set and falls where
    // that of mh is (as lane values, 1 or 0 each; scores never go below 0).
    score += ((ph >> top) & 1) - ((mh >> top) & 1);
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
  }
  std::memcpy(edits, &score, sizeof(score));
}

// Letters, digits and the symbols above ASCII: inserting, deleting or
// replacing one costs a whole edit in the weighted cost (the others, blanks
// and punctuation, half an edit).
constexpr bool IsAlphaNumSymbol(uint32_t s) {
  return (s >= 'a' && s <= 'z') || (s >= '0' && s <= '9') || s >= 0x80;
}

// Per symbol, 1 for blanks and punctuation (the symbols IsAlphaNumSymbol does
// not take), else 0: the cost bounds count them in every candidate.
struct CheapSymbolTable {
  uint8_t of[256];
};
inline constexpr CheapSymbolTable kCheapSymbols = [] {
  CheapSymbolTable table{};
  for (uint32_t s = 0; s < 256; ++s) table.of[s] = IsAlphaNumSymbol(s) ? 0 : 1;
  return table;
}();

// The symbols of a normalised word as bits: each letter and digit that a
// normalised word can hold (not i, m, w, 0, 1, 2, 5, 8, which it writes
// otherwise) has a bit for its first occurrence and one for its second,
// other symbols share the remaining bits. A set bit of one word that the
// other lacks stands for at least one symbol occurrence it lacks. A text
// within e edits of the query lacks at most e of the query's occurrences and
// has at most e the query lacks (an edit removes one and adds one), so most
// candidates are refused on their signatures before the edit test.
struct SignatureBits {
  uint8_t first[256] = {};
  uint8_t second[256] = {};  // 0: none
};
inline constexpr SignatureBits kSignatureBits = [] {
  SignatureBits table;
  const char* tracked = "abcdefghjklnopqrstuvxyz34679";
  for (int s = 0; s < 256; ++s) table.first[s] = static_cast<uint8_t>(56 + s % 8);
  for (int k = 0; tracked[k] != 0; ++k) {
    const uint8_t s = static_cast<uint8_t>(tracked[k]);
    table.first[s] = static_cast<uint8_t>(k);
    table.second[s] = static_cast<uint8_t>(28 + k);
  }
  return table;
}();

// The signature of a word of the signature's symbols and `symbol`.
inline uint64_t AddToSignature(uint64_t signature, uint8_t symbol) {
  const uint64_t first = 1ull << kSignatureBits.first[symbol];
  const uint64_t second =
      kSignatureBits.second[symbol] == 0 ? 0 : 1ull << kSignatureBits.second[symbol];
  return signature | ((signature & first) != 0 ? second : first);
}

inline uint64_t SymbolSignature(const uint8_t* symbols, uint32_t count) {
  uint64_t signature = 0;
  for (uint32_t i = 0; i < count; ++i) signature = AddToSignature(signature, symbols[i]);
  return signature;
}

// Whether two words whose symbol sets are `a` and `b` can be within
// `edits` edits of each other.
inline bool SignaturesWithin(uint64_t a, uint64_t b, uint32_t edits) {
  // At most `edits` bits set in each: clearing the lowest set bit that many
  // times leaves nothing (cheaper than a population count without the
  // machine instruction, and edits are few; a word without bits stays so).
  uint64_t missing = a & ~b;
  uint64_t extra = b & ~a;
  uint32_t i = 0;
  for (; i + 2 <= edits; i += 2) {
    missing &= missing - 1;
    extra &= extra - 1;
    missing &= missing - 1;
    extra &= extra - 1;
  }
  if (i < edits) {
    missing &= missing - 1;
    extra &= extra - 1;
  }
  return (missing | extra) == 0;
}

// The key of piece `piece` (of `count` symbols) of a normalised word of
// `length` symbols in the approximate index.
uint32_t SegmentHash(uint32_t length, uint32_t piece, const uint8_t* symbols, uint32_t count);

// The key of a string of `count` symbols made by deletions from a
// normalised text of `length` symbols (ShortIndex): the string's hash
// (DeletionStringStart, a DeletionStringStep per symbol) keyed with the
// length by DeletionKey; never 0. The length comes last, so that a query's
// strings are hashed once for all the lengths they are looked up at.
inline uint64_t DeletionStringStart(uint32_t count) {
  return (14695981039346656037ull ^ count) * 1099511628211ull;
}
inline uint64_t DeletionStringStep(uint64_t hash, uint8_t symbol) {
  return (hash ^ symbol) * 1099511628211ull;
}
inline uint64_t DeletionKey(uint64_t string_hash, uint32_t length) {
  uint64_t hash = (string_hash ^ (0x100u | length)) * 1099511628211ull;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 32;
  return hash == 0 ? 1 : hash;
}

// Calls `visit(hash)` with the string hash of every distinct string of
// `count` symbols made by deleting symbols from `text` (of `length` >=
// `count` symbols), once each: every string is taken by its leftmost choice
// of symbols. Positions whose bits `deleted` sets are deleted in every
// string; a symbol's positions are all set or none (so the leftmost choice
// is never one of them).
template <typename Visit>
void ForEachDeletionString(const uint8_t* text, uint32_t length, uint32_t count, Visit& visit,
                           uint64_t deleted = 0) {
  struct Walk {
    const uint8_t* text;
    uint32_t length;
    uint32_t count;
    uint64_t deleted;
    Visit& visit;
    void From(uint32_t from, uint32_t depth, uint64_t hash) {
      if (depth == count) {
        visit(hash);
        return;
      }
      const uint32_t last = length - (count - depth);
      for (uint32_t p = from; p <= last; ++p) {
        if (p < 64 && ((deleted >> p) & 1) != 0) continue;
        bool seen = false;
        for (uint32_t q = from; q < p && !seen; ++q) seen = text[q] == text[p];
        if (!seen) From(p + 1, depth + 1, DeletionStringStep(hash, text[p]));
      }
    }
  };
  Walk walk{text, length, count, deleted, visit};
  walk.From(0, 0, DeletionStringStart(count));
}

// One query item as the engine reads it.
struct QueryItem {
  std::wstring text;
  uint8_t field_type = 0;  // 0: any record field
  bool exact = true;
  bool approximate = true;
  float weight = 1.0f;
};

struct Query {
  std::vector<QueryItem> items;
  uint32_t value = 0;
  eQueryType query_type = QueryTypeWords;
  unsigned count = 0;
  float threshold = 0.0f;
  float item_threshold = 0.0f;
  bool want_map = true;
  // Tests: take the general path also where the single-item path applies.
  bool force_general = false;
};

// A text that matches a query item, with its similarity.
struct Candidate {
  uint32_t text_id = 0;
  float similarity = 0.0f;
};

struct ModuleHit {
  uint32_t record_index = 0;
  uint32_t rec_id = 0;
  float score = 0.0f;
  // The hit's matched fields in ModuleResult::fields, best first
  // (similarity, then field, then item).
  uint32_t first_field = 0;
  uint32_t field_count = 0;
};

// A module's best records, best first, and their matched fields.
struct ModuleResult {
  std::vector<ModuleHit> hits;
  std::vector<_FandQ> fields;
  void clear() {
    hits.clear();
    fields.clear();
  }
};

// A query word prepared for one store: its filter symbols, their
// OCR-normalised form, whether it takes part in approximate matching, and
// the id plus one of the identical stored text (0: none).
struct PreparedWord {
  std::vector<uint8_t> key;
  std::vector<uint8_t> norm;
  bool approx = false;
  uint32_t exact_id = 0;
  // Refused by PrepareWord: no form of the store can be near it.
  bool refused = false;
  // Counted when a cost bound first needs them: its blanks and punctuation
  // and its m and w (each written with two symbols in the normalised form,
  // see LeastCost), and for PlainLeastCost its m, w, "rn" and "vv".
  mutable bool counted = false;
  mutable int32_t cheap = 0;
  mutable int32_t pairs = 0;
  mutable int32_t letters_m = 0;
  mutable int32_t letters_w = 0;
  mutable int32_t pairs_rn = 0;
  mutable int32_t pairs_vv = 0;
  // For PlainLeastCost: the match masks of its symbols by confusion class
  // (m and w as one symbol each; made when first needed).
  mutable std::vector<uint64_t> class_masks;
  mutable bool class_masks_made = false;
  // The SymbolSignature of the same symbols (made with the masks).
  mutable uint64_t class_signature = 0;
  // Made with the masks: the signature bits of a text that can take part
  // in an rn/m or vv/w step with this word (an r for its m, a second v for
  // its w), and whether it has an "rn" or "vv" an m or w of a text can take.
  mutable uint64_t step_bits = 0;
  mutable bool step_pairs = false;
  // Whether the store's overlap scorer holds this word (it is loaded when
  // the first candidate is scored: most words have none).
  mutable bool scorer_loaded = false;
};
// One matched field of one record, while a search collects them.
struct Entry {
  uint32_t slot;
  uint8_t field;
  uint8_t item;
  float similarity;
};

// A lookup of the approximate index: a list, its number, the piece and the
// shift of the query substring looked up.
struct Probe {
  const IndexList* list;
  uint32_t number;
  uint32_t piece;
  int32_t shift;
};

// A piece of the query at one shift, to be looked up in the primary hash.
struct PieceKey {
  uint32_t key;
  uint32_t piece;
  int32_t shift;
};

// A field of a record taken, in the table a search looks its candidates up
// in: the field's text, the record's place among those taken, the field
// number and the next place of the same text (index + 1, 0: none).
struct FieldPlace {
  uint32_t text;
  uint32_t hit;
  uint32_t field;
  uint32_t next;
};

// The candidates of a single-item search, scored only as far as the search
// needs them. A candidate's similarity is at most the one of the least
// weighted cost its edit distance d on the normalised forms allows: at least
// 1 for a text that is not identical, at least d, and at least 2d - P - 2W,
// P being the blanks and punctuation of both texts and W their m and w
// (every step of the weighted cost makes at most as many edits on the
// normalised forms as it costs half edits, and at most half as many unless
// it moves punctuation, costing 1 for one edit, or an m or w, written with
// two symbols there and costing 2 for two edits). A search scores the
// candidates whose bound can still reach the best one scored, and takes
// them best first.
struct LazyCandidates {
  struct Pending {
    float bound;  // its similarity is at most this
    uint32_t text_id;
    uint32_t form;
    // The least cost that gives the bound (costs stay below 2 x (255 + 255),
    // so that the record keeps to 16 bytes for the rounds' moves).
    uint16_t least;
    // Whether the bound has taken the class forms' signatures
    // (SignatureLeastCost) already.
    bool refined = false;
  };
  // Scored and not taken yet: a heap whose top is the best (similarity,
  // then text id).
  std::vector<Candidate> known;
  // Not scored, in no order, and the highest of their bounds (0: none). A
  // search reaches about half of them: TakeGroup takes out those whose
  // bounds reach the best scored one in one pass.
  std::vector<Pending> pending;
  float pending_best = 0.0f;
  // Scratch of TakeGroup: the candidates it takes from `pending`.
  std::vector<Pending> reached;
  // Taken by the search, group by group.
  std::vector<Candidate> taken;
  size_t size() const { return known.size() + pending.size() + taken.size(); }
};

struct SearchScratch {
  std::vector<char> key;
  PreparedWord word;
  std::vector<Probe> probes;
  std::vector<PieceKey> piece_keys;
  std::vector<uint64_t> piece_sizes;
  std::vector<uint32_t> skipped;
  std::vector<int32_t> rank;
  std::vector<std::vector<Candidate>> candidates;
  std::vector<Entry> entries;
  std::vector<Entry> ordered;
  std::vector<std::pair<uint32_t, uint32_t>> taken;
  std::vector<FieldPlace> field_places;
  std::vector<uint32_t> place_heads;
  LazyCandidates lazy;
  std::vector<Candidate> group;
  std::vector<uint32_t> first;
  std::vector<uint32_t> fill;
  // The merge of a group's postings: the lists' cursors and their next
  // postings with the cursor's place.
  std::vector<IndexListCursor> cursors;
  std::vector<std::pair<uint32_t, uint32_t>> heads;
};

// The store's search buffers (made on first use).
SearchScratch& ScratchOf(Tarvel& store);

// Without `approximate` only what the exact match needs is made: the
// normalised form stays empty and the word takes no part in approximate
// matching. With `refuse`, a store read form by form leaves a word that no
// form can be near (nor identical to) without an exact id and without
// approximate matching, before its exact lookup.
void PrepareWord(Tarvel& store, const std::wstring& text, PreparedWord& word,
                 bool approximate = true, bool refuse = false);
// Whether the store is read form by form and refuses the word (see
// PrepareWord): a one-item query with it finds nothing in the store, as its
// search would have found (the store's last candidates are left empty as
// that search leaves them).
bool RefusesWord(Tarvel& store, std::wstring_view text, bool approximate);
// Loads the word into the store's scorer and edit test (before Similarity).
void SetQueryWord(Tarvel& store, const PreparedWord& word);

// The similarity of a prepared word to the store's text `text_id`: 1 for the
// identical text; otherwise, when both take part in approximate matching and
// their normalised forms are within the allowed edits, 1 - cost / (2 x the
// longer symbol length); 0 when they do not match (also when that value is
// not above 0).
float Similarity(Tarvel& store, const PreparedWord& word, uint32_t text_id);
// The same for the form at `offset`; `text_id` receives the form's text.
// With `once` the search's marks (TarvelIndex::text_seen) are used: a text
// already marked (and the identical text) gives 0, a match is marked.
// `checked` says that the edit test has passed already; `least` is a lower
// bound of the weighted cost (LeastCost; at least 1 for texts that are not
// identical), which spares the full cost table when a cheap alignment
// reaches it.
float SimilarityOfForm(Tarvel& store, const PreparedWord& word, uint32_t offset, uint32_t* text_id,
                       bool once, bool checked = false, uint32_t least = 1);
// The least weighted cost the form at `form` can have to the word when their
// normalised forms are `edits` edits apart (see LazyCandidates).
uint32_t LeastCost(const PreparedWord& word, const uint8_t* form, uint32_t edits);
// The same from the text's normalised and filter symbol counts and the
// blanks and punctuation among its filter symbols.
uint32_t LeastCostOf(const PreparedWord& word, uint32_t length, uint32_t key_length,
                     uint32_t cheap, uint32_t edits);

// The similarity of a text whose weighted cost is `least`, `longer` being
// the longer key length, computed as the similarity itself is: a bound of
// the similarity when `least` bounds the cost. 0 below 0 (and for a key
// length of 0).
constexpr float PlainBoundOfLeast(uint32_t least, uint32_t longer) {
  if (longer == 0) return 0.0f;
  const double bound = 1.0 - static_cast<double>(least) / (2.0 * longer);
  return bound > 0.0 ? static_cast<float>(bound) : 0.0f;
}
// PlainBoundOfLeast of the small costs and key lengths, made when the
// library is built: a candidate's bound is one load instead of a division.
inline constexpr uint32_t kBoundLeasts = 16;
inline constexpr uint32_t kBoundLongers = 128;
struct LeastBounds {
  float of[kBoundLeasts][kBoundLongers];
};
inline constexpr LeastBounds kLeastBounds = [] {
  LeastBounds table{};
  for (uint32_t least = 0; least < kBoundLeasts; ++least) {
    for (uint32_t longer = 0; longer < kBoundLongers; ++longer) {
      table.of[least][longer] = PlainBoundOfLeast(least, longer);
    }
  }
  return table;
}();
inline float BoundOfLeast(uint32_t least, uint32_t longer) {
  if (least < kBoundLeasts && longer < kBoundLongers) return kLeastBounds.of[least][longer];
  return PlainBoundOfLeast(least, longer);
}
// Another least cost, from the edit distance d of the two words written by
// confusion class but with m and w kept as one symbol: at least 2d - P - 3R,
// P being the blanks and punctuation of both, R the most rn/m and vv/w steps
// the words allow (a step of the weighted cost makes at most half as many
// edits there as it costs half edits, but for punctuation, 1 for one edit,
// and for those steps, 1 for two edits). It is sharp where LeastCost is not:
// words with m or w that stay in place. 1 for words of more than 64 symbols.
// With `enough`, a value of at least `enough` may stand for the bound: the
// one the symbol signatures of those forms give (each edit there removes and
// adds one symbol occurrence at most) when it reaches `enough`, sparing the
// edit distance.
uint32_t PlainLeastCost(const HorizACE& ace, const PreparedWord& word, const uint8_t* form,
                        uint32_t enough = 0xFFFFFFFFu);

// The first bound of PlainLeastCost alone: that of the symbol signatures of
// the two confusion-class forms (at most their edit distance d' of
// occurrences lacking either way), at least 1. At most PlainLeastCost's
// value, for a fraction of its work.
uint32_t SignatureLeastCost(const HorizACE& ace, const PreparedWord& word, const uint8_t* form);
// PlainLeastCost's full value (that of the edit distance d' of the two
// confusion-class forms, never the signatures' early one), for a text whose
// blanks and punctuation and class signature its form holds: for a
// candidate whose bound took SignatureLeastCost already.
uint32_t ClassEditsLeastCost(const HorizACE& ace, const PreparedWord& word, const uint8_t* form);

// The texts that match an item, best first (similarity, then text id):
// through the index, and by looking at every text (the reference).
void FindCandidates(Tarvel& store, const QueryItem& item, float item_threshold,
                    std::vector<Candidate>& candidates);
void ScanCandidates(Tarvel& store, const QueryItem& item, float item_threshold,
                    std::vector<Candidate>& candidates);

// The candidates of an item for the single-item search, scored lazily: the
// identical text (and any text the index could not check in place) scored,
// the others with their bounds.
void FindCandidatesLazily(Tarvel& store, const QueryItem& item, float item_threshold,
                          LazyCandidates& lazy);
// The highest similarity a candidate not taken yet can have (0: none left).
float BestStillPossible(const LazyCandidates& lazy);
// Moves the next group of equal similarity, in text id order, from `lazy`
// into `group` (and its taken list), scoring as many candidates as that
// needs; false when no candidate is left.
bool TakeGroup(Tarvel& store, float item_threshold, LazyCandidates& lazy,
               std::vector<Candidate>& group);
// Scores every candidate not scored yet.
void ScoreAll(Tarvel& store, float item_threshold, LazyCandidates& lazy);
// The similarity of a candidate that passed the edit test, when it is a
// candidate (above 0 and at least `item_threshold`), else 0.
float ScoreCandidate(Tarvel& store, const LazyCandidates::Pending& candidate,
                     float item_threshold);

}  // namespace Vyx::recsrch_internal

#endif  // PLATFORM_VYX_RECSRCH_SEARCH_ENGINE_H_
