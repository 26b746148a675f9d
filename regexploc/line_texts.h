// Internal to regexploc; use regexploc/regexp_locator.h.
//
// Line texts: the text a format locator's patterns are applied to, built
// from the words of one text line, with a word index per character so that a
// match maps back to words and a rectangle; plus the small measures the
// pattern matching uses. Used by pattern_matching.cc; tested in
// tests/regexploc/line_texts_test.cc.
#ifndef REGEXPLOC_LINE_TEXTS_H_
#define REGEXPLOC_LINE_TEXTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/xdoc_words.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

class XDocTextLine;
class XDocWord;
class XDocument;

// One OCR-error pair of the project: in a line text, a character that occurs
// anywhere in `first` is replaced by the whole of `second`.
using OcrErrorPair = std::pair<std::wstring, std::wstring>;

// The gap (in pixels) from which two neighbouring words are joined by the tab
// marker instead of a blank: 4.5 mm at the horizontal resolution of the first
// page of the document's source document, rounded half away from zero; 50
// when there is no source page or its resolution is below 1.
int32_t GetDict2RegExpDistance(XDocument* document);

// Horizontal gap between two words: a.left - b.right when a starts at or
// right of b, else b.left - a.right. Negative when they overlap.
int32_t WordGap(const XDocWord& a, const XDocWord& b);

// The words of one document, each read once per run: per document word its
// text line and an id among the distinct texts, whose characters lie in one
// buffer. The line search notes the words it joins while it has them at
// hand; a word not noted is read when first asked for, so the table serves
// also when no line search ran. The document must not change while the
// table is in use.
class WordTexts {
 public:
  WordTexts();
  ~WordTexts();
  WordTexts(const WordTexts&) = delete;
  WordTexts& operator=(const WordTexts&) = delete;

  // Starts over unless `document` is the one in use with the same number of
  // words.
  void Use(XDocument* document);
  XDocument* GetDocument() const { return m_Document; }
  // Counts the times the table started over: ids of texts stay valid while
  // it stays the same.
  uint64_t Generation() const { return m_Generation; }

  // Notes a word the caller has just read, whose text is `text` (a copy
  // of the word's own) with the hash `hash` (Hash). A word that is not the
  // document's word of its own index is left to be read when asked for.
  void Note(const XDocWord& word, std::wstring_view text, uint64_t hash) {
    const uint32_t index = static_cast<uint32_t>(word.GetIndexOnDocument());
    if (index >= m_Words.size() || m_Words[index] != &word || m_Text[index] >= 0) return;
    m_Line[index] = word.GetTextLineIndex();
    m_Text[index] = Intern(text, hash);
    m_State[index] = kNoted;
  }
  void Note(const XDocWord& word) { Note(word, word.GetText(), Hash(word.GetText())); }
  // Asks for the place where a text of hash `hash` is looked up, so that
  // noting it soon after finds it at hand.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(m_Slots.data() + (hash & m_Mask)); }

  size_t WordCount() const { return m_Words.size(); }
  const XDocWord* Word(unsigned w) const { return m_Words[w]; }
  // The text line of document word `w` (as the word gives it).
  int32_t LineOf(unsigned w) {
    if (m_State[w] == kUnread) ReadLine(w);
    return m_Line[w];
  }
  // The id of the text of document word `w`.
  int32_t TextOf(unsigned w) {
    if (m_Text[w] < 0) ReadText(w);
    return m_Text[w];
  }
  // The word's index on the document (as the word gives it).
  int32_t IndexOf(unsigned w) const {
    return m_State[w] == kNoted ? static_cast<int32_t>(w) : m_Words[w]->GetIndexOnDocument();
  }

  // The distinct texts: how many, the characters of one (valid until the
  // next text is added), and whether it is a lone "-".
  size_t TextCount() const { return m_Entries.size(); }
  std::wstring_view Text(int32_t id) const {
    const TextEntry& entry = m_Entries[static_cast<size_t>(id)];
    return std::wstring_view(m_Chars.data() + entry.start, entry.length);
  }
  bool IsDash(int32_t id) const { return m_Entries[static_cast<size_t>(id)].dash; }

  // The id of `text` among the distinct texts, added when new; `hash` is
  // Hash(text).
  int32_t Intern(std::wstring_view text) { return Intern(text, Hash(text)); }
  int32_t Intern(std::wstring_view text, uint64_t hash);
  // The hash the table keeps a text by.
  static uint64_t Hash(std::wstring_view text);

 private:
  enum : uint8_t { kUnread = 0, kLineRead = 1, kNoted = 2 };
  void ReadLine(unsigned w);
  void ReadText(unsigned w);
  void GrowSlots();

  XDocument* m_Document = nullptr;
  uint64_t m_Generation = 0;
  std::vector<const XDocWord*> m_Words;
  std::vector<int32_t> m_Line;
  std::vector<int32_t> m_Text;   // -1 until read
  std::vector<uint8_t> m_State;  // kUnread, kLineRead (line only), kNoted (by Note)
  // A distinct text: its hash, where its characters lie in m_Chars, and
  // whether it is a lone "-".
  struct TextEntry {
    uint64_t hash;
    uint32_t start;
    uint32_t length;
    bool dash;
  };
  std::wstring m_Chars;
  std::vector<TextEntry> m_Entries;
  // A place of the table: the high half of the text's hash, its id + 1 (0
  // when the place is free) and where its characters lie, so that a lookup
  // goes from the place to the characters.
  struct Slot {
    uint32_t high;
    uint32_t id;
    uint32_t start;
    uint32_t length;
  };
  std::vector<Slot> m_Slots;
  size_t m_Mask = 0;
};

// Builds line texts for one document. The document, the tab marker and the
// OCR-error pairs are fixed for the builder's life; the dictionary distance is
// computed once.
class LineTexts {
 public:
  // `ocr_errors` are applied by the character pass; pass an empty list when
  // the locator's UseOCRErrors is off.
  LineTexts(XDocument* document, const std::wstring& tab_marker,
            std::vector<OcrErrorPair> ocr_errors);

  // The text of a whole line. `indexes` receives one entry per character of
  // the result: the position in the line of the word the character comes
  // from (a separator belongs to the word after it). Neighbouring words
  // closer than the dictionary distance are joined by a blank (nothing when
  // `ignore_blanks`), farther ones by the tab marker. Then the character pass
  // removes `ignore_characters` and applies the OCR-error pairs.
  std::wstring GetLineText(XDocTextLine* line, bool ignore_blanks,
                           const std::wstring& ignore_characters,
                           std::vector<int32_t>* indexes) const;

  // Lines' words joined once for several sets of options, one line after
  // the other: each joined as GetLineText joins it when blanks are kept,
  // with the separator blanks marked and, when asked for, the text
  // lower-cased as VyxStrToLower does; and the place and length of every
  // word, so that a match's measures need not read the words again. Reused
  // from block to block (Clear), it keeps its buffers.
  struct JoinedWord {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint32_t at;      // where its characters begin in `text`
    uint32_t length;  // how many there are
    // Which characters below U+0040 it holds (bit c for character c), and
    // whether it holds any other: a word none of whose characters can be
    // in a list of ignored characters is copied without a look at each.
    uint64_t low_characters;
    bool other_characters;
  };
  struct JoinedLine {
    std::wstring text;
    std::wstring lower;              // filled only when asked for
    std::vector<int32_t> indexes;    // one per character, as in GetLineText
    std::vector<uint8_t> separator;  // 1 for a blank between two words
    std::vector<size_t> starts;      // where each line begins in `text`, and its end
    std::vector<JoinedWord> words;   // the words of every line
    std::vector<size_t> word_starts; // where each line's words begin, and their end
    // The joining's own: the line's words, their characters and the hashes
    // of their texts while it is joined, so that each word is asked for
    // once.
    std::vector<const XDocWord*> line_words;
    std::vector<const wchar_t*> sources;
    std::vector<uint64_t> hashes;
    void Clear();
  };
  // Appends the line to `joined`; notes its words in `noted` when given.
  void JoinLine(XDocTextLine* line, bool lower, JoinedLine* joined,
                WordTexts* noted = nullptr) const;
  // Writes for the options what GetLineText returns for each line of
  // `joined`, the lines one after the other, taken from the joined lines
  // without reading the words again: the characters to `text`, their
  // indexes to `indexes` and, when `lower` is given, their lower-cased form
  // to `lower` (then the lines must have been joined with it). Each needs
  // room for joined.text.size() entries; the text of line j begins at
  // line_starts[j], which needs room for one entry per line and one more
  // (the end). Returns the characters written. Only without OCR-error
  // pairs: they are applied to the finished text (see HasOcrErrors).
  size_t TextFromJoined(const JoinedLine& joined, bool ignore_blanks,
                        const std::wstring& ignore_characters, wchar_t* text, int32_t* indexes,
                        wchar_t* lower, size_t* line_starts) const;
  bool HasOcrErrors() const { return !m_OcrErrors.empty(); }

  // The texts before and after a hit on its line: `left` holds the words
  // before the hit's first word, `right` those after its last word, each
  // joined as GetLineText joins them and passed through the character pass;
  // the index lists are kept in step. A hit whose words are not on the line
  // (inconsistent indexes) gives two empty texts.
  void GetLineTexts(XDocTextLine* line, std::wstring* left, std::wstring* right,
                    const SearchHit& hit, bool ignore_blanks,
                    const std::wstring& ignore_characters, std::vector<int32_t>* left_indexes,
                    std::vector<int32_t>* right_indexes) const;

  // Gap between the document words of indexes `a` and `b` (WordGap).
  int32_t Distance(int32_t a, int32_t b) const;
  int32_t GetDict2RegExpDistance() const { return m_DictDistance; }
  XDocument* GetDocument() const { return m_Document; }
  wchar_t GetTabMarker() const { return m_TabMarker; }

 private:
  // Appends the words `from` to `to` of the line (from <= to), joined as in
  // GetLineText, to `text` and `indexes`.
  void AppendWords(XDocTextLine* line, int32_t from, int32_t to, bool ignore_blanks,
                   std::wstring* text, std::vector<int32_t>* indexes) const;
  // Removes ignore characters and applies the OCR-error pairs, walking from
  // the last character to the first.
  void CharacterPass(std::wstring* text, std::vector<int32_t>* indexes,
                     const std::wstring& ignore_characters) const;

  XDocument* m_Document;
  wchar_t m_TabMarker;
  std::vector<OcrErrorPair> m_OcrErrors;
  int32_t m_DictDistance;
};

// Removes every character of `text` that occurs in `ignore_characters`,
// together with its entry in `indexes` (one entry per character). Also used
// by the pattern test on a typed text.
void RemoveIgnoreChars(std::wstring* text, std::vector<int32_t>* indexes,
                       const std::wstring& ignore_characters);

// Appends `text` lower-cased to `lower`, character by character as
// VyxStrToLower lower-cases it.
void AppendLowerCase(std::wstring_view text, std::wstring* lower);

// How many characters of the words `first` to `last` of the line occur in
// `ignore_characters`; 0 when first > last. Positions outside the line are
// left out.
int32_t CountIgnoreChars(XDocTextLine* line, int32_t first, int32_t last,
                         const std::wstring& ignore_characters);

// CountIgnoreChars for the words `first` to `last` (first <= last) of `line`
// of the joined lines, without reading the words again.
int32_t CountIgnoreCharsOfJoined(const LineTexts::JoinedLine& joined, size_t line, int32_t first,
                                 int32_t last, const std::wstring& ignore_characters);

// Length of the words `first` to `last` of the line joined by single blanks;
// 0 when first > last. Positions outside the line are left out.
int32_t GetWordLengthFromLine(XDocTextLine* line, int32_t first, int32_t last);

// Sets the match's rectangle to the bounding box of the line's words from
// its first to its last word; to all zeros when that range is empty or not
// on the line.
void CalcMatchCoords(XDocTextLine* line, RegExpMatch* match);

// The positions of the words covering characters `start` and
// `start + length` of the line's words joined by single blanks; -1 where no
// word covers it.
void GetWordIDs(XDocTextLine* line, unsigned start, unsigned length, int32_t* first,
                int32_t* last);

// The document indexes of the words from the one covering `start` up to the
// one covering `start + length` of the blank-joined line.
std::vector<int32_t> GetWordIDVector(XDocTextLine* line, unsigned start, unsigned length);

}  // namespace Vyx

#endif  // REGEXPLOC_LINE_TEXTS_H_
