// Line texts of the format locator: words of a text line joined into the text
// the patterns search, with one word index per character, and the measures
// the pattern matching takes from a line.
#include "regexploc/line_texts.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "framework/cdocument.h"
#include "framework/string_helpers.h"
#include "framework/xdoc_text_line.h"
#include "framework/xdoc_words.h"
#include "framework/xdocument.h"

namespace Vyx {

namespace {

// 4.5 mm, the gap from which two words stand "far apart".
constexpr double kDictDistanceMillimetres = 4.5;
constexpr double kMillimetresPerInch = 25.4;
// The gap used when the document says nothing about its resolution.
constexpr int32_t kDefaultDictDistance = 50;

bool Contains(const std::wstring& characters, wchar_t c) {
  return characters.find(c) != std::wstring::npos;
}

int32_t WordCount(XDocTextLine* line) { return static_cast<int32_t>(line->GetWordCount()); }

std::wstring_view WordText(XDocTextLine* line, int32_t position) {
  return line->GetWord(static_cast<unsigned>(position))->GetText();
}

}  // namespace

int32_t GetDict2RegExpDistance(XDocument* document) {
  CDocument* source = document != nullptr ? document->GetCDocument() : nullptr;
  if (source == nullptr || source->GetPageCount() == 0) return kDefaultDictDistance;
  const CDocPage* page = source->GetPage(0);
  if (page == nullptr || page->GetXRes() < 1) return kDefaultDictDistance;
  const double pixels = kDictDistanceMillimetres / kMillimetresPerInch * page->GetXRes();
  return static_cast<int32_t>(pixels >= 0.0 ? pixels + 0.5 : pixels - 0.5);
}

int32_t WordGap(const XDocWord& a, const XDocWord& b) {
  if (a.GetLeft() >= b.GetLeft()) return a.GetLeft() - b.GetRight();
  return b.GetLeft() - a.GetRight();
}

namespace {

}  // namespace

// Two characters a step, mixed at the end.
uint64_t WordTexts::Hash(std::wstring_view text) {
  uint64_t hash = 0xCBF29CE484222325ull ^ text.size();
  const wchar_t* at = text.data();
  size_t left = text.size();
  for (; left >= 2; left -= 2, at += 2) {
    const uint64_t pair =
        static_cast<uint32_t>(at[0]) | (static_cast<uint64_t>(static_cast<uint32_t>(at[1])) << 32);
    hash = (hash ^ pair) * 0x9E3779B97F4A7C15ull;
  }
  if (left != 0) hash = (hash ^ static_cast<uint32_t>(at[0])) * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 32;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 29;
  return hash;
}

namespace {

// Whether the `size` characters at `a` and at `b` are the same (texts are
// short: no call).
bool SameCharacters(const wchar_t* a, const wchar_t* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

constexpr size_t kFirstSlots = 1024;

}  // namespace

WordTexts::WordTexts() = default;
WordTexts::~WordTexts() = default;

void WordTexts::Use(XDocument* document) {
  const size_t count = document != nullptr ? document->GetWordCount() : 0;
  if (document == m_Document && count == m_Words.size() && m_Generation != 0) return;
  m_Document = document;
  ++m_Generation;
  m_Words.resize(count);
  if (count > 0) {
    // The words of the default representation (there is one: it has words),
    // as the document gives them, without finding it for each.
    const XDocRepresentation* words = document->GetRepresentation(
        static_cast<unsigned>(document->GetDefaultRepresentation()));
    for (size_t w = 0; w < count; ++w) m_Words[w] = words->GetWord(static_cast<unsigned>(w));
  }
  m_Line.assign(count, 0);
  m_Text.assign(count, -1);
  m_State.assign(count, kUnread);
  m_Chars.clear();
  m_Entries.clear();
  // Never more distinct texts than words.
  m_Entries.reserve(count);
  // Room for a quarter as many distinct texts as words without growing:
  // most texts recur, and a larger table would push the words out of the
  // cache.
  size_t slots = kFirstSlots;
  while (slots < count / 2) slots *= 2;
  m_Slots.assign(slots, Slot{0, 0, 0, 0});
  m_Mask = slots - 1;
}

void WordTexts::ReadLine(unsigned w) {
  m_Line[w] = m_Words[w]->GetTextLineIndex();
  m_State[w] = kLineRead;
}

void WordTexts::ReadText(unsigned w) {
  const XDocWord* word = m_Words[w];
  m_Line[w] = word->GetTextLineIndex();
  m_Text[w] = Intern(word->GetText());
  m_State[w] = word->GetIndexOnDocument() == static_cast<int32_t>(w) ? kNoted : kLineRead;
}

int32_t WordTexts::Intern(std::wstring_view text, uint64_t hash) {
  const uint32_t high = static_cast<uint32_t>(hash >> 32);
  const uint32_t length = static_cast<uint32_t>(text.size());
  for (size_t i = hash & m_Mask;; i = (i + 1) & m_Mask) {
    const Slot& slot = m_Slots[i];
    if (slot.id == 0) break;
    if (slot.high != high || slot.length != length) continue;
    if (SameCharacters(m_Chars.data() + slot.start, text.data(), length)) {
      return static_cast<int32_t>(slot.id - 1);
    }
  }
  const int32_t id = static_cast<int32_t>(m_Entries.size());
  const uint32_t start = static_cast<uint32_t>(m_Chars.size());
  m_Entries.push_back(TextEntry{hash, start, length, text == L"-"});
  m_Chars.append(text);
  // At most half the slots taken: then a free one is found after few steps.
  if (m_Entries.size() * 2 > m_Slots.size()) {
    GrowSlots();
  } else {
    size_t i = hash & m_Mask;
    while (m_Slots[i].id != 0) i = (i + 1) & m_Mask;
    m_Slots[i] = Slot{high, static_cast<uint32_t>(id + 1), start, length};
  }
  return id;
}

void WordTexts::GrowSlots() {
  // Every text again, from its kept hash.
  m_Slots.assign(m_Slots.size() * 2, Slot{0, 0, 0, 0});
  m_Mask = m_Slots.size() - 1;
  for (size_t id = 0; id < m_Entries.size(); ++id) {
    const TextEntry& entry = m_Entries[id];
    size_t i = entry.hash & m_Mask;
    while (m_Slots[i].id != 0) i = (i + 1) & m_Mask;
    m_Slots[i] = Slot{static_cast<uint32_t>(entry.hash >> 32), static_cast<uint32_t>(id + 1),
                      entry.start, entry.length};
  }
}

LineTexts::LineTexts(XDocument* document, const std::wstring& tab_marker,
                     std::vector<OcrErrorPair> ocr_errors)
    : m_Document(document),
      m_TabMarker(tab_marker.empty() ? L'\u00B1' : tab_marker[0]),
      m_OcrErrors(std::move(ocr_errors)),
      m_DictDistance(Vyx::GetDict2RegExpDistance(document)) {}

int32_t LineTexts::Distance(int32_t a, int32_t b) const {
  const int32_t count = static_cast<int32_t>(m_Document->GetWordCount());
  if (a < 0 || a >= count || b < 0 || b >= count) return INT32_MAX;
  return WordGap(*m_Document->GetWord(static_cast<unsigned>(a)),
                 *m_Document->GetWord(static_cast<unsigned>(b)));
}

namespace {

// Lower case of the ASCII characters, as VyxChrToLower gives it.
constexpr std::array<wchar_t, 128> AsciiLower() {
  std::array<wchar_t, 128> table{};
  for (size_t c = 0; c < table.size(); ++c) {
    table[c] = static_cast<wchar_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return table;
}
constexpr std::array<wchar_t, 128> kAsciiLower = AsciiLower();

// VyxChrToLower, without the call for plain ASCII, which most line texts
// hold.
wchar_t LowerChar(wchar_t c) {
  const uint32_t code = static_cast<uint32_t>(c);
  return code < kAsciiLower.size() ? kAsciiLower[code] : VyxChrToLower(c);
}

// Makes room for `more` further elements, growing by doubling at least, so
// that appending many lines to one buffer stays linear.
template <typename Container>
void Grow(Container* container, size_t more) {
  const size_t needed = container->size() + more;
  if (needed > container->capacity()) {
    container->reserve(std::max(needed, 2 * container->capacity()));
  }
}

// The ASCII characters of a list as a bit set, so that the common character
// is tested without a search of the list.
class IgnoreSet {
 public:
  explicit IgnoreSet(const std::wstring& characters) : m_Characters(characters) {
    for (wchar_t c : characters) {
      const uint32_t code = static_cast<uint32_t>(c);
      if (code < 0x80) {
        m_Ascii[code >> 6] |= uint64_t{1} << (code & 63);
      } else {
        m_Wide = true;
      }
    }
  }
  bool Contains(wchar_t c) const {
    const uint32_t code = static_cast<uint32_t>(c);
    if (code < 0x80) return (m_Ascii[code >> 6] >> (code & 63) & 1) != 0;
    return m_Wide && m_Characters.find(c) != std::wstring::npos;
  }
  // 1 when the character is in the set, else 0.
  uint8_t Flag(wchar_t c) const { return Contains(c) ? 1 : 0; }
  // Whether a joined word may hold a character of the set (false: it holds
  // none).
  bool MayHold(const LineTexts::JoinedWord& word) const {
    return (word.low_characters & m_Ascii[0]) != 0 ||
           (word.other_characters && (m_Ascii[1] != 0 || m_Wide));
  }

 private:
  const std::wstring& m_Characters;
  uint64_t m_Ascii[2] = {0, 0};
  bool m_Wide = false;  // the list holds characters beyond ASCII
};

// The kept characters of the lines of `joined`, word by word: before every
// word but a line's first its separator, dropped when it is a separator
// blank and `drop_separators` is 1 or when it is in `ignored`; then the
// word's characters, copied as they are when the word holds none of
// `ignored`, else one by one. Every character is written and the write
// position moves on only for the kept ones, so that path has no branch.
template <bool Lower>
size_t KeepWords(const LineTexts::JoinedLine& joined, uint8_t drop_separators,
                 const IgnoreSet& ignored, wchar_t* out, int32_t* positions, wchar_t* out_lower,
                 size_t* line_starts) {
  const wchar_t* from = joined.text.data();
  const wchar_t* from_lower = joined.lower.data();
  const uint8_t* separator = joined.separator.data();
  const LineTexts::JoinedWord* words = joined.words.data();
  const size_t lines = joined.starts.empty() ? 0 : joined.starts.size() - 1;
  size_t kept = 0;
  for (size_t line = 0; line < lines; ++line) {
    line_starts[line] = kept;
    const size_t first = joined.word_starts[line];
    const size_t count = joined.word_starts[line + 1] - first;
    for (size_t k = 0; k < count; ++k) {
      const LineTexts::JoinedWord& word = words[first + k];
      const int32_t index = static_cast<int32_t>(k);
      // The separator before a word stands just before its characters.
      if (k > 0) {
        const size_t at = word.at - 1;
        const wchar_t c = from[at];
        out[kept] = c;
        if constexpr (Lower) out_lower[kept] = from_lower[at];
        positions[kept] = index;
        kept += ((separator[at] & drop_separators) | ignored.Flag(c)) ^ 1u;
      }
      const wchar_t* characters = from + word.at;
      const wchar_t* lowered = from_lower + word.at;
      if (!ignored.MayHold(word)) {
        // The written buffers never overlap the joined lines.
        wchar_t* __restrict to = out + kept;
        wchar_t* __restrict to_lower = Lower ? out_lower + kept : nullptr;
        int32_t* __restrict to_positions = positions + kept;
        const size_t length = word.length;
        for (size_t i = 0; i < length; ++i) {
          to[i] = characters[i];
          if constexpr (Lower) to_lower[i] = lowered[i];
          to_positions[i] = index;
        }
        kept += length;
        continue;
      }
      for (size_t i = 0; i < word.length; ++i) {
        const wchar_t c = characters[i];
        out[kept] = c;
        if constexpr (Lower) out_lower[kept] = lowered[i];
        positions[kept] = index;
        kept += ignored.Flag(c) ^ 1u;
      }
    }
  }
  line_starts[lines] = kept;
  return kept;
}

}  // namespace

void LineTexts::AppendWords(XDocTextLine* line, int32_t from, int32_t to, bool ignore_blanks,
                            std::wstring* text, std::vector<int32_t>* indexes) const {
  // The words plus one separator each: the most the text can grow.
  size_t length = 0;
  for (int32_t k = from; k <= to; ++k) {
    length += line->GetWord(static_cast<unsigned>(k))->GetText().size() + 1;
  }
  const size_t text_base = text->size();
  const size_t index_base = indexes->size();
  Grow(text, length);
  Grow(indexes, length);
  text->resize(text_base + length);
  indexes->resize(index_base + length);
  wchar_t* out = text->data() + text_base;
  int32_t* positions = indexes->data() + index_base;
  const auto append_word = [&](std::wstring_view word, int32_t index) {
    const size_t size = word.size();
    std::copy_n(word.data(), size, out);
    std::fill_n(positions, size, index);
    out += size;
    positions += size;
  };
  const XDocWord* previous = line->GetWord(static_cast<unsigned>(from));
  append_word(previous->GetText(), from);
  for (int32_t k = from; k < to; ++k) {
    const XDocWord* next = line->GetWord(static_cast<unsigned>(k + 1));
    const int32_t index = k + 1;
    if (WordGap(*previous, *next) < m_DictDistance) {
      if (!ignore_blanks) {
        *out++ = L' ';
        *positions++ = index;
      }
    } else {
      *out++ = m_TabMarker;
      *positions++ = index;
    }
    append_word(next->GetText(), index);
    previous = next;
  }
  text->resize(static_cast<size_t>(out - text->data()));
  indexes->resize(static_cast<size_t>(positions - indexes->data()));
}

void LineTexts::CharacterPass(std::wstring* text, std::vector<int32_t>* indexes,
                              const std::wstring& ignore_characters) const {
  if (ignore_characters.empty() && m_OcrErrors.empty()) return;
  if (m_OcrErrors.empty()) {
    RemoveIgnoreChars(text, indexes, ignore_characters);
    return;
  }
  // With replacements the walk goes from the last character to the first, so
  // that a replacement never moves a character still to be visited.
  for (size_t i = text->size(); i-- > 0;) {
    const wchar_t c = (*text)[i];
    if (Contains(ignore_characters, c)) {
      text->erase(i, 1);
      indexes->erase(indexes->begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    for (const OcrErrorPair& pair : m_OcrErrors) {
      if (!Contains(pair.first, c)) continue;
      // An earlier pair may have replaced the character by nothing at the
      // end of the text: then there is nothing left here to replace.
      if (i >= text->size()) break;
      const std::wstring& with = pair.second;
      const int32_t index = (*indexes)[i];
      text->replace(i, 1, with);
      indexes->erase(indexes->begin() + static_cast<std::ptrdiff_t>(i));
      indexes->insert(indexes->begin() + static_cast<std::ptrdiff_t>(i), with.size(), index);
    }
  }
}

std::wstring LineTexts::GetLineText(XDocTextLine* line, bool ignore_blanks,
                                    const std::wstring& ignore_characters,
                                    std::vector<int32_t>* indexes) const {
  indexes->clear();
  std::wstring text;
  const int32_t count = WordCount(line);
  if (count == 0) return text;
  AppendWords(line, 0, count - 1, ignore_blanks, &text, indexes);
  CharacterPass(&text, indexes, ignore_characters);
  return text;
}

void LineTexts::JoinedLine::Clear() {
  text.clear();
  lower.clear();
  indexes.clear();
  separator.clear();
  starts.clear();
  words.clear();
  word_starts.clear();
  line_words.clear();
  sources.clear();
  hashes.clear();
}

void LineTexts::JoinLine(XDocTextLine* line, bool lower, JoinedLine* joined,
                         WordTexts* noted) const {
  std::wstring& text = joined->text;
  std::vector<int32_t>& indexes = joined->indexes;
  std::vector<uint8_t>& separator = joined->separator;
  std::vector<JoinedWord>& words = joined->words;
  if (joined->starts.empty()) joined->starts.push_back(text.size());
  if (joined->word_starts.empty()) joined->word_starts.push_back(words.size());
  // As AppendWords with blanks kept. The words' places and lengths first,
  // then every buffer grows once and is written in place; the buffers keep
  // their capacity from block to block.
  const int32_t count = WordCount(line);
  const size_t word_count = static_cast<size_t>(count);
  const size_t first_word = words.size();
  const size_t line_start = text.size();
  size_t length = 0;
  std::vector<const XDocWord*>& line_words = joined->line_words;
  std::vector<const wchar_t*>& sources = joined->sources;
  line_words.resize(word_count);
  sources.resize(word_count);
  for (int32_t k = 0; k < count; ++k) {
    const XDocWord* word = line->GetWord(static_cast<unsigned>(k));
    line_words[static_cast<size_t>(k)] = word;
    const size_t size = word->GetText().size();
    sources[static_cast<size_t>(k)] = word->GetText().data();
    words.push_back(JoinedWord{word->GetLeft(), word->GetTop(), word->GetRight(),
                               word->GetBottom(), 0, static_cast<uint32_t>(size), 0, false});
    length += size + (k > 0 ? 1 : 0);
  }
  Grow(&text, length);
  Grow(&indexes, length);
  Grow(&separator, length);
  text.resize(line_start + length);
  indexes.resize(line_start + length);
  separator.resize(line_start + length);
  wchar_t* out = text.data() + line_start;
  int32_t* positions = indexes.data() + line_start;
  uint8_t* separators = separator.data() + line_start;
  // The lower-cased text is written beside the text, as AppendLowerCase
  // writes it.
  wchar_t* lowered = nullptr;
  if (lower) {
    const size_t lower_start = joined->lower.size();
    Grow(&joined->lower, length);
    joined->lower.resize(lower_start + length);
    lowered = joined->lower.data() + lower_start;
  }
  for (int32_t k = 0; k < count; ++k) {
    JoinedWord& word = words[first_word + static_cast<size_t>(k)];
    if (k > 0) {
      const JoinedWord& previous = words[first_word + static_cast<size_t>(k) - 1];
      // WordGap of the two words.
      const int32_t gap = previous.left >= word.left ? previous.left - word.right
                                                     : word.left - previous.right;
      const bool near = gap < m_DictDistance;
      const wchar_t between = near ? L' ' : m_TabMarker;
      *out++ = between;
      if (lowered != nullptr) *lowered++ = LowerChar(between);
      *positions++ = k;
      *separators++ = near ? 1 : 0;
    }
    word.at = static_cast<uint32_t>(out - text.data());
    const wchar_t* characters = sources[static_cast<size_t>(k)];
    // The characters, their lower case, their word and which of them lie
    // below U+0040 in one pass (words are short: no calls to fill).
    uint64_t low = 0;
    uint32_t other = 0;
    const auto copy = [&](auto with_lower) {
      for (size_t i = 0; i < word.length; ++i) {
        const wchar_t c = characters[i];
        out[i] = c;
        positions[i] = k;
        separators[i] = 0;
        if constexpr (decltype(with_lower)::value) lowered[i] = LowerChar(c);
        const uint32_t code = static_cast<uint32_t>(c);
        low |= code < 64 ? uint64_t{1} << code : 0;
        other |= code >= 64 ? 1 : 0;
      }
    };
    if (lowered != nullptr) {
      copy(std::true_type());
      lowered += word.length;
    } else {
      copy(std::false_type());
    }
    word.low_characters = low;
    word.other_characters = other != 0;
    out += word.length;
    positions += word.length;
    separators += word.length;
  }
  joined->starts.push_back(text.size());
  joined->word_starts.push_back(words.size());
  if (noted == nullptr) return;
  // The words are noted from their copies, with the hashes made first: the
  // table's places for all of them are asked for before the first is
  // looked up.
  std::vector<uint64_t>& hashes = joined->hashes;
  hashes.resize(word_count);
  for (size_t k = 0; k < word_count; ++k) {
    const JoinedWord& word = words[first_word + k];
    hashes[k] = WordTexts::Hash(std::wstring_view(text.data() + word.at, word.length));
    noted->Prefetch(hashes[k]);
  }
  for (size_t k = 0; k < word_count; ++k) {
    const JoinedWord& word = words[first_word + k];
    noted->Note(*line_words[k], std::wstring_view(text.data() + word.at, word.length), hashes[k]);
  }
}

size_t LineTexts::TextFromJoined(const JoinedLine& joined, bool ignore_blanks,
                                 const std::wstring& ignore_characters, wchar_t* text,
                                 int32_t* indexes, wchar_t* lower, size_t* line_starts) const {
  const IgnoreSet ignored(ignore_characters);
  const uint8_t drop_separators = ignore_blanks ? 1 : 0;
  return lower != nullptr
             ? KeepWords<true>(joined, drop_separators, ignored, text, indexes, lower, line_starts)
             : KeepWords<false>(joined, drop_separators, ignored, text, indexes, lower,
                                line_starts);
}

void LineTexts::GetLineTexts(XDocTextLine* line, std::wstring* left, std::wstring* right,
                             const SearchHit& hit, bool ignore_blanks,
                             const std::wstring& ignore_characters,
                             std::vector<int32_t>* left_indexes,
                             std::vector<int32_t>* right_indexes) const {
  left->clear();
  right->clear();
  left_indexes->clear();
  right_indexes->clear();
  const int32_t count = WordCount(line);
  if (count == 0) return;
  const int32_t document_words = static_cast<int32_t>(m_Document->GetWordCount());
  if (hit.first < 0 || hit.first >= document_words || hit.last < 0 ||
      hit.last >= document_words) {
    return;
  }
  const int32_t first = m_Document->GetWord(static_cast<unsigned>(hit.first))->GetIndexInTextLine();
  const int32_t last = m_Document->GetWord(static_cast<unsigned>(hit.last))->GetIndexInTextLine();
  if (first < 0 || last < first || last >= count) return;
  if (first > 0) AppendWords(line, 0, first - 1, ignore_blanks, left, left_indexes);
  if (last + 1 < count) AppendWords(line, last + 1, count - 1, ignore_blanks, right, right_indexes);
  CharacterPass(left, left_indexes, ignore_characters);
  CharacterPass(right, right_indexes, ignore_characters);
}

void RemoveIgnoreChars(std::wstring* text, std::vector<int32_t>* indexes,
                       const std::wstring& ignore_characters) {
  if (ignore_characters.empty()) return;
  const IgnoreSet ignored(ignore_characters);
  // One compaction keeps text and indexes in step.
  wchar_t* characters = text->data();
  int32_t* positions = indexes->data();
  const size_t size = text->size();
  size_t kept = 0;
  for (size_t i = 0; i < size; ++i) {
    if (ignored.Contains(characters[i])) continue;
    characters[kept] = characters[i];
    positions[kept] = positions[i];
    ++kept;
  }
  text->resize(kept);
  indexes->resize(kept);
}

void AppendLowerCase(std::wstring_view text, std::wstring* lower) {
  const size_t at = lower->size();
  lower->resize(at + text.size());
  wchar_t* out = lower->data() + at;
  for (const wchar_t c : text) *out++ = LowerChar(c);
}

int32_t CountIgnoreChars(XDocTextLine* line, int32_t first, int32_t last,
                         const std::wstring& ignore_characters) {
  if (ignore_characters.empty()) return 0;
  first = std::max(first, 0);
  last = std::min(last, WordCount(line) - 1);
  const IgnoreSet ignored(ignore_characters);
  int32_t removed = 0;
  for (int32_t k = first; k <= last; ++k) {
    for (wchar_t c : WordText(line, k)) {
      if (ignored.Contains(c)) ++removed;
    }
  }
  return removed;
}

int32_t CountIgnoreCharsOfJoined(const LineTexts::JoinedLine& joined, size_t line, int32_t first,
                                 int32_t last, const std::wstring& ignore_characters) {
  if (ignore_characters.empty()) return 0;
  const IgnoreSet ignored(ignore_characters);
  const size_t base = joined.word_starts[line];
  int32_t removed = 0;
  for (int32_t k = first; k <= last; ++k) {
    const LineTexts::JoinedWord& word = joined.words[base + static_cast<size_t>(k)];
    if (!ignored.MayHold(word)) continue;
    const wchar_t* characters = joined.text.data() + word.at;
    for (size_t i = 0; i < word.length; ++i) removed += ignored.Flag(characters[i]);
  }
  return removed;
}

int32_t GetWordLengthFromLine(XDocTextLine* line, int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, WordCount(line) - 1);
  int32_t length = 0;
  for (int32_t k = first; k <= last; ++k) {
    length += static_cast<int32_t>(WordText(line, k).size());
    if (k > first) ++length;
  }
  return length;
}

void CalcMatchCoords(XDocTextLine* line, RegExpMatch* match) {
  match->left = match->top = match->width = match->height = 0;
  const int32_t first = match->first_word;
  const int32_t last = match->last_word;
  if (first < 0 || last < first || last >= WordCount(line)) return;
  int32_t left = INT32_MAX;
  int32_t top = INT32_MAX;
  int32_t right = INT32_MIN;
  int32_t bottom = INT32_MIN;
  for (int32_t k = first; k <= last; ++k) {
    const XDocWord* word = line->GetWord(static_cast<unsigned>(k));
    left = std::min(left, word->GetLeft());
    top = std::min(top, word->GetTop());
    right = std::max(right, word->GetRight());
    bottom = std::max(bottom, word->GetBottom());
  }
  match->left = left;
  match->top = top;
  match->width = right - left;
  match->height = bottom - top;
}

namespace {

// Walks the words of the blank-joined line and reports, through `visit`,
// the position of each word from the one containing `start` up to the one
// containing `start + length`; returns the positions found (-1 for none).
template <typename Visit>
void WalkWordRange(XDocTextLine* line, unsigned start, unsigned length, int32_t* first,
                   int32_t* last, Visit visit) {
  *first = -1;
  *last = -1;
  const int64_t begin = start;
  const int64_t end = static_cast<int64_t>(start) + length;
  int64_t position = 0;
  const int32_t count = WordCount(line);
  for (int32_t k = 0; k < count; ++k) {
    const int64_t word_length = static_cast<int64_t>(WordText(line, k).size());
    if (position <= begin && begin <= position + word_length) *first = k;
    if (*first >= 0) visit(k);
    if (position <= end && end <= position + word_length) {
      *last = k;
      return;
    }
    position += word_length + 1;
  }
}

}  // namespace

void GetWordIDs(XDocTextLine* line, unsigned start, unsigned length, int32_t* first,
                int32_t* last) {
  WalkWordRange(line, start, length, first, last, [](int32_t) {});
}

std::vector<int32_t> GetWordIDVector(XDocTextLine* line, unsigned start, unsigned length) {
  std::vector<int32_t> words;
  int32_t first = -1;
  int32_t last = -1;
  WalkWordRange(line, start, length, &first, &last, [&](int32_t k) {
    words.push_back(line->GetWord(static_cast<unsigned>(k))->GetIndexOnDocument());
  });
  return words;
}

}  // namespace Vyx
