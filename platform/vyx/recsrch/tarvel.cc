// Building a store module: records and their field texts go in one by one,
// Fixate builds what the searches read.
//
// Parts and their roles:
//   text store       every distinct field text once (text id = position);
//   secondary hash   text hash -> number of a secondary list, which holds
//                    the ids of the texts of that hash (exact lookup);
//   code hash        a bit set of text hashes (a quick "never stored");
//   code field store per text id, its postings: record index << 8 | field
//                    number, in record order; long lists compressed;
//   record store     the records (id, Perm, weight) with a record-id hash;
//   primary hash     index key -> number of a primary list, which holds the
//                    ids of the texts that have that key (approximate index);
//   auxiliary index  symbol forms of the texts, field types of the records,
//                    the index partition (search_engine.h).
//
// The approximate index follows the pigeonhole principle: a normalised word
// of length L is cut into P(L) >= e(L) + 1 pieces, e(L) being the edits the
// engine allows at that length; a word within e edits of it keeps at least
// P - e pieces unchanged, each shifted by at most e, so looking up the
// query's substrings at those places finds every such word, even when the
// search leaves out the P - e - 1 pieces with the longest lists. Where the
// pieces can stay at least 2.5 symbols long, words are cut into at least
// e + 2 pieces (one every kPieceSymbols symbols in long words), so that a
// search can leave out a frequent piece, such as a prefix shared by all tax
// ids or the bank code shared by many account numbers.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "framework/record_store.h"
#include "platform/vyx/recsrch/search_engine.h"

namespace Vyx {

using recsrch_internal::SegmentHash;
using recsrch_internal::TarvelIndex;

namespace {

uint32_t StoredHash(uint32_t hash) { return hash >= 0xFFFFFFFEu ? hash - 2 : hash; }

// The symbols of a piece of the approximate index where a word is long
// enough for more than e + 2 pieces. Shorter pieces would let a search leave
// out more frequent ones, but every list grows: with three-symbol pieces a
// query of an account number or tax id checked about 9,000 texts of a
// million-record store; six digits are rare even among a million numbers.
constexpr uint32_t kPieceSymbols = 6;

// Marks a secondary hash value that names a list of texts.
constexpr uint32_t kListFlag = 0x80000000u;

// The deletion index takes the lengths whose texts' lookups of pieces read,
// on average, more list entries than this many times its own lookups (a
// lookup reads a list), while it stays within kShortBudget keys or half the
// piece lists' entries, whichever is more.
constexpr double kShortGain = 4.0;
constexpr uint64_t kShortBudget = 1u << 20;

// The ways of deleting at most `deletions` of `length` symbols.
uint64_t DeletionWays(uint32_t length, uint32_t deletions) {
  uint64_t ways = 0;
  uint64_t choose = 1;
  for (uint32_t d = 0; d <= deletions && d <= length; ++d) {
    ways += choose;
    choose = choose * (length - d) / (d + 1);
  }
  return ways;
}

// Lists the short texts of the lengths whose piece lists are long under
// their deletion keys (see ShortIndex). `text_lists` holds, text by text,
// the lists of the pieces of each text of at most kShortMax symbols with
// edits allowed.
void BuildShortIndex(TarvelIndex& index, const FieldStore& lists,
                     const std::vector<uint32_t>& text_lists) {
  using recsrch_internal::kShortMax;
  using recsrch_internal::ShortIndex;
  using recsrch_internal::ShortText;
  // Per length: its texts and the entries their lookups read (the e + 1
  // shortest lists of each text's pieces, as a search takes them).
  double texts[kShortMax + 1] = {};
  double reads[kShortMax + 1] = {};
  size_t next = 0;
  for (uint32_t t = 0; t < index.form_offset.size() && next < text_lists.size(); ++t) {
    const uint32_t offset = index.form_offset[t];
    if (offset == recsrch_internal::kNoForm) continue;
    const uint32_t length = index.forms[offset];
    if (length > kShortMax || index.allowed[length] == 0) continue;
    uint32_t sizes[kShortMax];
    const uint32_t pieces = index.segments[length];
    for (uint32_t i = 0; i < pieces; ++i) sizes[i] = lists.GetListSize(text_lists[next + i]);
    next += pieces;
    std::sort(sizes, sizes + pieces);
    const uint32_t read = std::min<uint32_t>(pieces, index.allowed[length] + 1u);
    texts[length] += 1.0;
    for (uint32_t i = 0; i < read; ++i) reads[length] += sizes[i];
  }
  uint64_t piece_entries = 0;
  for (uint32_t l = 0; l < lists.GetSize(); ++l) piece_entries += lists.GetListSize(l);
  auto short_index = std::make_unique<ShortIndex>();
  // The lengths that gain most first.
  std::vector<std::pair<double, uint32_t>> gains;
  for (uint32_t length = 1; length <= kShortMax; ++length) {
    if (texts[length] == 0) continue;
    const double mean = reads[length] / texts[length];
    const double keys = static_cast<double>(DeletionWays(length, index.allowed[length]));
    if (index.short_mode == 1 || mean >= kShortGain * keys) gains.emplace_back(mean / keys, length);
  }
  std::sort(gains.rbegin(), gains.rend());
  const uint64_t budget = std::max<uint64_t>(kShortBudget, piece_entries / 2);
  uint64_t keys_expected = 0;
  bool any = false;
  for (const auto& [gain, length] : gains) {
    const uint64_t more =
        static_cast<uint64_t>(texts[length]) * DeletionWays(length, index.allowed[length]);
    if (index.short_mode != 1 && keys_expected + more > budget) continue;
    keys_expected += more;
    short_index->uses[length] = true;
    any = true;
  }
  if (!any) return;
  std::vector<std::pair<uint64_t, uint32_t>> keys;
  keys.reserve(keys_expected);
  for (uint32_t t = 0; t < index.form_offset.size(); ++t) {
    const uint32_t offset = index.form_offset[t];
    if (offset == recsrch_internal::kNoForm) continue;
    const uint8_t* form = index.forms.data() + offset;
    const uint32_t length = form[0];
    if (length > kShortMax || !short_index->uses[length]) continue;
    const uint8_t* symbols = form + recsrch_internal::kFormHeader;
    ShortText text{};
    text.signature = recsrch_internal::SymbolSignature(symbols, length);
    text.form = offset;
    text.text_id = t;
    text.length = static_cast<uint8_t>(length);
    text.key_length = form[1];
    uint32_t cheap = 0;
    for (uint32_t i = 0; i < form[1]; ++i)
      cheap += recsrch_internal::kCheapSymbols.of[symbols[length + i]];
    text.cheap = static_cast<uint8_t>(cheap);
    std::memcpy(text.symbols, symbols, length);
    const uint32_t position = static_cast<uint32_t>(short_index->texts.size());
    short_index->texts.push_back(text);
    auto visit = [&](uint64_t hash) {
      keys.emplace_back(recsrch_internal::DeletionKey(hash, length), position);
    };
    const uint32_t deletions = std::min<uint32_t>(index.allowed[length], length);
    for (uint32_t d = 0; d <= deletions; ++d)
      recsrch_internal::ForEachDeletionString(symbols, length, length - d, visit);
  }
  std::sort(keys.begin(), keys.end());
  size_t distinct = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k == 0 || keys[k].first != keys[k - 1].first) ++distinct;
  }
  // Slots for up to three quarters filled.
  size_t slots = 16;
  while (3 * slots < 4 * distinct) slots *= 2;
  short_index->slots.assign(slots, ShortIndex::Slot{0, 0, 0});
  short_index->slot_mask = slots - 1;
  short_index->entries.reserve(keys.size());
  ShortIndex::Slot* slot = nullptr;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k == 0 || keys[k].first != keys[k - 1].first) {
      uint64_t at = keys[k].first & short_index->slot_mask;
      while (short_index->slots[at].key != 0) at = (at + 1) & short_index->slot_mask;
      slot = &short_index->slots[at];
      slot->key = keys[k].first;
      slot->first = static_cast<uint32_t>(short_index->entries.size());
    }
    short_index->entries.push_back(keys[k].second);
    ++slot->size;
  }
  short_index->seen.Reset(short_index->texts.size());
  index.short_index = std::move(short_index);
}

}  // namespace

namespace recsrch_internal {

uint32_t SegmentHash(uint32_t length, uint32_t piece, const uint8_t* symbols, uint32_t count) {
  uint32_t hash = 2166136261u;
  hash = (hash ^ length) * 16777619u;
  hash = (hash ^ piece) * 16777619u;
  for (uint32_t i = 0; i < count; ++i) hash = (hash ^ symbols[i]) * 16777619u;
  return StoredHash(hash);
}

}  // namespace recsrch_internal

Tarvel::Tarvel(uint32_t module_id, uint32_t max_capacity, const std::wstring& file_name)
    : m_ModuleID(module_id), m_FileName(file_name) {
  SetMaxCapacity(max_capacity);
  m_Aux = new TarvelIndex();
  m_TextStore = new TextStore();
  m_CodeHash = new StringHash();
  m_CodeField = new FieldStore();
  m_RecStore = new RecStore();
  m_RecStore->InitHash(1024);
  m_PrimaryHash = new HashVTable();
  m_PrimaryField = new FieldStore();
  m_SecondaryHash = new HashVTable();
  m_SecondaryField = new FieldStore();
  m_Overlap = new StrOvrlp();
  m_ACE = new HorizACE();
  for (int i = 0; i < 256; ++i) {
    m_InsertWeights[i] = 1.0f;
    m_QueryWeights[i] = 1.0f;
  }
}

Tarvel::~Tarvel() {
  delete m_Aux;
  delete m_TextStore;
  delete m_CodeHash;
  delete m_CodeField;
  delete m_RecStore;
  delete m_PrimaryHash;
  delete m_PrimaryField;
  delete m_SecondaryHash;
  delete m_SecondaryField;
  delete m_Overlap;
  delete m_ACE;
  if (m_File != nullptr) std::fclose(m_File);
}

bool Tarvel::Access(uint32_t flags, uint32_t value) {
  return flags <= value && value < 0xFFFFFFFEu;
}

void Tarvel::SetMaxCapacity(uint32_t capacity) {
  const uint32_t most = RecStore::GetMaxRecordCount();
  m_MaxCapacity = (capacity == 0 || capacity > most) ? most : capacity;
}

// The secondary hash maps a text hash to the text's id plus one, or, when
// several texts share the hash, to kListFlag with the number (plus one) of
// the secondary list that holds their ids.
uint32_t Tarvel::FindText(const wchar_t* text, size_t length) const {
  return FindHashedText(text, length, StoredHash(StringHash::GetStringHashW(text, length)));
}

uint32_t Tarvel::FindHashedText(const wchar_t* text, size_t length, uint32_t hash) const {
  if (!m_CodeHash->MayContain(hash)) return 0;
  const uint32_t value = m_SecondaryHash->Search(hash);
  if (value == 0) return 0;
  auto same = [&](uint32_t id) {
    const wchar_t* stored = m_Aux->text_ptr[id];
    return static_cast<size_t>(stored[-1]) == length && std::wmemcmp(stored, text, length) == 0;
  };
  if ((value & kListFlag) == 0) return same(value - 1) ? value : 0;
  for (IndexListCursor cursor(m_SecondaryField->GetList((value & ~kListFlag) - 1)); !cursor.Done();
       cursor.Advance()) {
    if (same(cursor.Peek())) return cursor.Peek() + 1;
  }
  return 0;
}

uint32_t Tarvel::InsertRecord(const std::vector<std::wstring>& fields,
                              const std::vector<uint8_t>& types, uint32_t rec_id, uint32_t flag) {
  if (m_IsFixed != 0) throw BaseException(ErrorId::kGeneralFailure, L"The record store is fixed");
  if (m_RecCount >= m_MaxCapacity) {
    throw CareException(ErrorId::kCareIndexOutOfRange, L"The record store module is full");
  }
  if (fields.size() > m_MaxSecLen) {
    throw CareException(ErrorId::kCareIndexOutOfRange,
                        L"A record has more fields than the store takes");
  }
  if (!types.empty() && types.size() != fields.size()) {
    throw BaseException(ErrorId::kGeneralFailure, L"The field types do not match the fields");
  }
  // The cache of inserted texts grows with the distinct texts (up to
  // kInsertCacheSize slots); it only remembers, so a larger one starts
  // empty.
  std::vector<TarvelIndex::CachedText>& cache = m_Aux->insert_cache;
  if (cache.size() < recsrch_internal::kInsertCacheSize &&
      (cache.empty() || 2 * static_cast<size_t>(m_TextStore->GetSize()) > cache.size())) {
    const size_t slots = cache.empty() ? recsrch_internal::kInsertCacheFirstSize : 2 * cache.size();
    cache.assign(slots, TarvelIndex::CachedText{});
  }
  const uint32_t cache_mask = static_cast<uint32_t>(cache.size() - 1);
  // The fields' hashes first, fetching their cache slots at once: the
  // slots are all over the cache, and the record's fields are independent.
  uint32_t hashes[256];
  for (size_t f = 0; f < fields.size(); ++f) {
    const std::wstring& field = fields[f];
    if (field.size() > 0xFFFF) {
      throw CareException(ErrorId::kCareBuildFailed,
                          L"A field text is longer than 65535 characters");
    }
    hashes[f] = StoredHash(StringHash::GetStringHashW(field));
    __builtin_prefetch(&cache[hashes[f] & cache_mask]);
  }
  const uint32_t record = m_RecStore->Insert(rec_id, flag, 1.0f) - 1;
  for (size_t f = 0; f < fields.size(); ++f) {
    const std::wstring& text = fields[f];
    m_Aux->field_types.push_back(types.empty() ? 0 : types[f]);
    if (text.empty()) {  // counts as a field, matches nothing
      m_Aux->field_texts.push_back(recsrch_internal::kNoText);
      continue;
    }
    const uint32_t posting = GetRecfs(record, static_cast<uint32_t>(f + 1));
    const uint32_t hash = hashes[f];
    // Recently seen texts first (most field texts repeat), then the hash.
    TarvelIndex::CachedText& cached = cache[hash & cache_mask];
    uint32_t found = 0;
    if (cached.hash == hash && cached.id_plus_one != 0 && cached.length == text.size()) {
      const wchar_t* stored = text.size() <= recsrch_internal::kCachedChars
                                  ? cached.text
                                  : m_Aux->text_ptr[cached.id_plus_one - 1];
      if (std::wmemcmp(stored, text.data(), text.size()) == 0) found = cached.id_plus_one;
    }
    if (found == 0) {
      found = FindHashedText(text.data(), text.size(), hash);
      // Texts seen a second time are the ones worth caching (unique texts,
      // such as tax ids, would only push them out).
      if (found != 0) {
        cached.hash = hash;
        cached.id_plus_one = found;
        cached.length = static_cast<uint32_t>(text.size());
        if (text.size() <= recsrch_internal::kCachedChars) {
          std::wmemcpy(cached.text, text.data(), text.size());
        }
      }
    }
    if (found != 0) {
      m_CodeField->AddElement(found - 1, posting);
      m_Aux->field_texts.push_back(found - 1);
    } else {
      TextItem* item = new TextItem(text.data(), text.size());
      const uint32_t text_id = m_TextStore->Insert(item) - 1;
      m_Aux->text_ptr.push_back(item->GetStrPtr(nullptr));
      m_CodeField->CreateNewList(posting);
      m_Aux->field_texts.push_back(text_id);
      m_CodeHash->Add(hash);
      const uint32_t value = m_SecondaryHash->Search(hash);
      if (value == 0) {
        m_SecondaryHash->Insert(hash, text_id + 1);
      } else if ((value & kListFlag) == 0) {
        const uint32_t list = m_SecondaryField->CreateNewList(value - 1);
        m_SecondaryField->Append(list - 1, text_id);
        m_SecondaryHash->SetValue(hash, kListFlag | list);
      } else {
        m_SecondaryField->Append((value & ~kListFlag) - 1, text_id);
      }
    }
  }
  m_Aux->field_offset.push_back(static_cast<uint32_t>(m_Aux->field_types.size()));
  m_Count += static_cast<uint32_t>(fields.size());
  ++m_RecCount;
  return record;
}

void Tarvel::Fixate() {
  if (m_IsFixed != 0) return;
  TarvelIndex& index = *m_Aux;
  std::vector<TarvelIndex::CachedText>().swap(index.insert_cache);
  m_ACE->SetMaxStrDiff(m_MaxStrDiff);
  m_ACE->SetMinExactSubstr(m_MinExactSubstr);
  m_ACE->SetMaxStrLen(m_MaxStrLen);
  m_ACE->SetUseNumbers(m_UseNumbers != 0);
  m_ACE->SetACEFuzzyness(static_cast<int>(m_SearchQuality));
  AsciiTextFilter* filter = m_ACE->GetFilter();

  // The edit allowance and the partition of each normalised length.
  for (uint32_t length = 0; length < 256; ++length) {
    const uint32_t edits = m_ACE->GetAllowedEdits(length);
    index.allowed[length] = static_cast<uint8_t>(edits);
    index.max_allowed = std::max<uint8_t>(index.max_allowed, static_cast<uint8_t>(edits));
    uint32_t pieces = edits + 1;
    if (edits >= 1 && 2 * length >= 5 * (edits + 2))
      pieces = std::max(edits + 2, length / kPieceSymbols);
    index.segments[length] = static_cast<uint8_t>(length == 0 ? 0 : std::min(pieces, length));
  }

  // Symbol forms of every text.
  const uint32_t texts = m_TextStore->GetSize();
  index.form_offset.assign(texts, recsrch_internal::kNoForm);
  const uint32_t max_len = m_MaxStrLen;
  std::vector<char> key(static_cast<size_t>(max_len) + 1);
  std::vector<uint8_t> norm(2 * static_cast<size_t>(max_len) + 2);
  m_ACECount = 0;
  for (uint32_t t = 0; t < texts; ++t) {
    unsigned short length = 0;
    const wchar_t* text = m_TextStore->GetTextItemPtr(t, &length);
    const unsigned key_count = filter->FilterTextW(text, length, key.data(), max_len + 1);
    if (key_count == 0 || key_count > max_len) continue;
    const uint8_t* symbols = reinterpret_cast<const uint8_t*>(key.data());
    const uint32_t norm_count =
        m_ACE->Normalize(symbols, key_count, norm.data(), static_cast<uint32_t>(norm.size()));
    if (norm_count > 255 || index.forms.size() > 0xF0000000u) continue;
    index.form_offset[t] = static_cast<uint32_t>(index.forms.size());
    index.length_present[norm_count] = true;
    uint64_t class_signature = 0;
    uint32_t cheap = 0;
    for (unsigned k = 0; k < key_count; ++k) {
      class_signature =
          recsrch_internal::AddToSignature(class_signature, m_ACE->GetClassSymbol(symbols[k]));
      cheap += recsrch_internal::kCheapSymbols.of[symbols[k]];
    }
    uint8_t header[recsrch_internal::kFormHeader] = {
        static_cast<uint8_t>(norm_count), static_cast<uint8_t>(key_count),
        static_cast<uint8_t>(t),          static_cast<uint8_t>(t >> 8),
        static_cast<uint8_t>(t >> 16),    static_cast<uint8_t>(t >> 24)};
    std::memcpy(header + recsrch_internal::kFormClassSignature, &class_signature,
                sizeof(class_signature));
    header[recsrch_internal::kFormCheap] = static_cast<uint8_t>(cheap);
    index.forms.insert(index.forms.end(), header, header + recsrch_internal::kFormHeader);
    index.forms.insert(index.forms.end(), norm.data(), norm.data() + norm_count);
    index.forms.insert(index.forms.end(), symbols, symbols + key_count);
    ++m_ACECount;
  }
  index.forms.shrink_to_fit();
  index.refusal.reset();
  {
    // The signatures that let a search refuse a word no form can be near.
    auto refusal = std::make_unique<TarvelIndex::Refusal>();
    refusal->max_len = max_len;
    std::fill(std::begin(refusal->norm_all), std::end(refusal->norm_all), ~0ull);
    std::fill(std::begin(refusal->key_all), std::end(refusal->key_all), ~0ull);
    // A store searched through its index also notes the symbols of each
    // length (a store read form by form has no lookups to leave out).
    const bool indexed = m_ACECount > recsrch_internal::kScanForms;
    if (indexed) refusal->norm_symbols.assign(256, std::array<uint64_t, 4>{});
    for (size_t offset = 0; offset < index.forms.size();
         offset += recsrch_internal::kFormHeader + index.forms[offset] + index.forms[offset + 1]) {
      const uint8_t* form = index.forms.data() + offset;
      const uint32_t norm_count = form[0];
      const uint32_t key_count = form[1];
      const uint8_t* form_norm = form + recsrch_internal::kFormHeader;
      const uint64_t norm_signature = recsrch_internal::SymbolSignature(form_norm, norm_count);
      const uint64_t key_signature =
          recsrch_internal::SymbolSignature(form_norm + norm_count, key_count);
      refusal->norm_any[norm_count] |= norm_signature;
      refusal->norm_all[norm_count] &= norm_signature;
      refusal->key_any[key_count] |= key_signature;
      refusal->key_all[key_count] &= key_signature;
      refusal->key_present[key_count] = true;
      if (indexed) {
        std::array<uint64_t, 4>& set = refusal->norm_symbols[norm_count];
        for (uint32_t i = 0; i < norm_count; ++i)
          set[form_norm[i] >> 6] |= 1ull << (form_norm[i] & 63);
      }
    }
    for (uint32_t length = 1; length < 256; ++length) {
      if (index.length_present[length]) {
        refusal->norm_lengths.push_back(static_cast<uint8_t>(length));
      }
    }
    index.refusal = std::move(refusal);
  }

  // The approximate index: every piece of every normalised text, in text
  // order, goes to the list of its key (the lists hold form offsets).
  m_PrimaryHash->SetMaxSize(1024);  // grows with the distinct pieces
  // The lists of the pieces of short texts, for the deletion index's choice.
  std::vector<uint32_t> text_lists;
  for (uint32_t t = 0; t < texts; ++t) {
    const uint32_t offset = index.form_offset[t];
    if (offset == recsrch_internal::kNoForm) continue;
    const uint32_t length = index.forms[offset];
    const uint8_t* symbols = index.forms.data() + offset + recsrch_internal::kFormHeader;
    const uint32_t pieces = index.segments[length];
    const uint32_t base = length / pieces;
    const uint32_t longer = length % pieces;
    const bool short_text = length <= recsrch_internal::kShortMax && index.allowed[length] != 0 &&
                            m_ACECount > recsrch_internal::kScanForms;
    uint32_t start = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
      const uint32_t piece_length = base + (i >= pieces - longer ? 1 : 0);
      const uint32_t key_hash = SegmentHash(length, i, symbols + start, piece_length);
      start += piece_length;
      uint32_t list = m_PrimaryHash->Search(key_hash);
      if (list == 0) {
        list = m_PrimaryField->CreateNewList(offset);
        m_PrimaryHash->Insert(key_hash, list);
        index.piece_inline_width.push_back(static_cast<uint8_t>(
            std::min<uint32_t>(length + recsrch_internal::kInlineHeader, 255)));
      } else {
        m_PrimaryField->AddElement(list - 1, offset);
      }
      if (short_text) text_lists.push_back(list - 1);
    }
  }
  m_PrimaryField->Fixate(0);
  index.short_index.reset();
  if (m_ACECount > recsrch_internal::kScanForms && index.short_mode != 2)
    BuildShortIndex(index, *m_PrimaryField, text_lists);

  // Inline records: each list's records together, in the list's order (no
  // more once the arena would pass 4 GB: such lists are checked in the
  // forms). They are written list by list, so the writes go in order and
  // only the forms are read from all over.
  const uint32_t lists = m_PrimaryField->GetSize();
  index.piece_inline_first.assign(lists, 0);
  uint64_t bytes = 0;
  for (uint32_t l = 0; l < lists; ++l) {
    const uint64_t needed =
        static_cast<uint64_t>(index.piece_inline_width[l]) * m_PrimaryField->GetListSize(l);
    if (bytes + needed > 0xFFFFFFFFull) {
      index.piece_inline_width[l] = 0;
      continue;
    }
    index.piece_inline_first[l] = static_cast<uint32_t>(bytes);
    bytes += needed;
  }
  index.piece_inline.assign(bytes, 0);
  for (uint32_t l = 0; l < lists; ++l) {
    const uint32_t width = index.piece_inline_width[l];
    if (width == 0) continue;
    const IndexList& list = m_PrimaryField->GetList(l);
    const uint32_t size = list.GetSize();
    const uint32_t* elements = size == 1 ? nullptr : list.GetPtr();
    uint8_t* record = index.piece_inline.data() + index.piece_inline_first[l];
    for (uint32_t k = 0; k < size; ++k, record += width) {
      constexpr uint32_t kAhead = 8;
      if (elements != nullptr && k + kAhead < size)
        __builtin_prefetch(index.forms.data() + elements[k + kAhead]);
      const uint8_t* form = index.forms.data() + (elements == nullptr ? list.GetFirstElement()
                                                                      : elements[k]);
      const uint32_t length = form[0];
      const uint8_t* symbols = form + recsrch_internal::kFormHeader;
      const uint64_t signature = recsrch_internal::SymbolSignature(symbols, length);
      record[0] = static_cast<uint8_t>(length);
      std::memcpy(record + 1, &signature, sizeof(signature));
      if (length + recsrch_internal::kInlineHeader <= width)
        std::memcpy(record + recsrch_internal::kInlineHeader, symbols, length);
    }
  }
  m_CodeField->Fixate(recsrch_internal::kCompressFrom);
  m_CodeCount = texts;
  m_PrimaryCount = m_PrimaryField->GetSize();
  m_SecondaryCount = m_SecondaryField->GetSize();
  m_SecondaryCapacity = m_SecondaryHash->GetMaxSize();

  index.text_seen.Reset(texts);
  index.record_marks.assign(m_RecCount, TarvelIndex::RecordMark{0, 0});
  index.record_seen.Reset(m_RecCount);
  index.record_fields.assign(m_RecCount, TarvelIndex::RecordFields{});
  for (uint32_t r = 0; r < m_RecCount; ++r) {
    TarvelIndex::RecordFields& facts = index.record_fields[r];
    const uint32_t first = index.field_offset[r];
    facts.count = index.field_offset[r + 1] - first;
    facts.first = first;
    for (uint32_t f = 0; f < TarvelIndex::kRecordTexts; ++f)
      facts.texts[f] = f < facts.count ? index.field_texts[first + f] : recsrch_internal::kNoText;
  }
  index.field_types.shrink_to_fit();
  index.field_texts.shrink_to_fit();
  index.field_offset.shrink_to_fit();
  index.min_field_count = 0;
  index.max_field_count = 1;
  for (uint32_t r = 0; r < m_RecCount; ++r) {
    const uint32_t fields = index.field_offset[r + 1] - index.field_offset[r];
    if (fields != 0 && (index.min_field_count == 0 || fields < index.min_field_count))
      index.min_field_count = fields;
    index.max_field_count = std::max(index.max_field_count, fields);
  }
  if (index.min_field_count == 0) index.min_field_count = 1;
  m_IsFixed = 1;
}

}  // namespace Vyx
