// `Regex`: the framework's regular expressions (VyxBase20_8, on PCRE2 with
// 32-bit code units and JIT). A pattern is compiled once; `Match` finds its
// whole matches in a text. Tested in tests/platform/vyx/base/regex_test.cc.
//
// Syntax and meaning are PCRE2's (Perl-compatible) in Unicode mode:
//   - "^" and "$" are the start and the end of the whole text (no multi-line
//     mode; "$" does not match before a final line feed);
//   - caseless matching (the constructor's flag) folds every Unicode letter,
//     not only ASCII; \d, \w, \s and \b use Unicode properties;
//   - code points that are not Unicode scalar values (lone surrogates) never
//     match anything but do not stop the search.
// Matching is bounded: a pattern that would backtrack without end on a text
// stops after a fixed amount of work, and the chain of results ends there.
#ifndef FRAMEWORK_REGEX_H_
#define FRAMEWORK_REGEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vyx {

// One result of Regex::Match. The results of one call form a chain in text
// order, linked by GetNext, that ends with a result whose success flag is
// false (its start and length are 0 and it has no next).
class _Match {
 public:
  bool GetSuccess() const { return m_Success; }
  // Start and length in characters of the searched text.
  int32_t GetStart() const { return m_Start; }
  int32_t GetLength() const { return m_Length; }
  _Match* GetNext() const { return m_Next; }

 private:
  friend class Regex;

  bool m_Success = false;
  int32_t m_Start = 0;
  int32_t m_Length = 0;
  _Match* m_Next = nullptr;
};

class Regex {
 public:
  // Compiles `pattern`; `case_insensitive` makes the matching caseless. A
  // pattern that does not compile throws BaseException kRegexPattern whose
  // description names the position (in characters) and the reason.
  Regex(const std::wstring& pattern, bool case_insensitive);
  // A copy compiles the same pattern with the same flag; it has a result
  // chain of its own (empty until its first Match).
  Regex(const Regex& other);
  Regex& operator=(const Regex& other);
  virtual ~Regex();

  // Finds the whole matches of the pattern in `text`, left to right, each
  // search starting where the previous match ended. An empty match is
  // reported once and the search then moves on by one character, so the
  // chain is always finite. Returns the first result of the chain; the chain
  // belongs to this object and stays valid until the next Match or the
  // object's destruction (the caller never frees it).
  _Match* Match(const std::wstring& text);

  // Where NextMatch stands in one text. A fresh cursor starts at the text's
  // beginning; use one cursor per text.
  struct Cursor {
    size_t offset = 0;
    uint32_t retry = 0;  // set after an empty match: a non-empty one here first
    bool done = false;
  };
  // The same matches as Match, in the same order, one per call and without a
  // result chain: the `length` characters at `text` are searched from the
  // cursor on. True with the next match's start and length; false when
  // there is none left (also after the work limit was reached).
  bool NextMatch(const wchar_t* text, size_t length, Cursor* cursor, int32_t* start,
                 int32_t* match_length);

  // Which code units a text holds: one bit per unit below 255, and bit 255
  // for every unit of 255 and above (the reach of the matcher's own start
  // table). Made by the caller once per text, for MayMatch.
  struct CodeUnits {
    uint64_t bits[4] = {0, 0, 0, 0};

    void Add(const wchar_t* text, size_t length) {
      for (size_t i = 0; i < length; ++i) {
        const uint32_t code = static_cast<uint32_t>(text[i]);
        if (code < 256) {
          bits[code >> 6] |= uint64_t{1} << (code & 63);
        } else {
          bits[3] |= uint64_t{1} << 63;
        }
      }
    }
    bool Meets(const CodeUnits& other) const {
      return ((bits[0] & other.bits[0]) | (bits[1] & other.bits[1]) |
              (bits[2] & other.bits[2]) | (bits[3] & other.bits[3])) != 0;
    }
  };
  // False when no search of a text that holds only the code units of
  // `units` can find a match, from any place of the text: then NextMatch
  // would report nothing, and the caller need not call it. True otherwise
  // (also when the pattern gives nothing to test).
  bool MayMatch(const CodeUnits& units) const {
    return Meets(units, m_StartWord, m_StartUnits) &&
           Meets(units, m_RequiredWord, m_RequiredUnits);
  }
  // Whether MayMatch can ever be false for this pattern.
  bool HasGuard() const { return m_Guarded; }

  // Whether `pattern` compiles with the flag (the constructor would not
  // throw kRegexPattern). Cheaper than a Regex: nothing is prepared for
  // matching.
  static bool Compiles(const std::wstring& pattern, bool case_insensitive);

  const std::wstring& GetPattern() const { return m_Pattern; }
  bool GetCaseInsensitive() const { return m_Flags != 0; }

  // The amount of work one search may do before it gives up (PCRE2's match
  // limit): enough for any sensible pattern on a page of text.
  static constexpr uint32_t kMatchLimit = 1000000;
  static constexpr uint32_t kDepthLimit = 10000;

 private:
  void Compile();
  void SetGuard();
  void Free();

  std::wstring m_Pattern;
  int32_t m_Flags;       // 1 when caseless
  int32_t m_Reserved = 0;
  bool m_Jit = false;  // the pattern was compiled to machine code
  // PCRE2 objects, kept opaque so that this header needs no PCRE2 header.
  void* m_Code = nullptr;
  void* m_MatchData = nullptr;
  void* m_MatchContext = nullptr;
  void* m_Ovector = nullptr;  // the match data's results
  uint32_t m_MinLength = 0;   // no match is shorter (PCRE2's bound)
  // What every match needs (see SetGuard): a code unit of each set in the
  // text. Each set's word says where its units lie: all in bits[word] (0
  // to 3), in more than one word (kAnyWord), or there is no such need
  // (kNoNeed).
  static constexpr uint8_t kAnyWord = 4;
  static constexpr uint8_t kNoNeed = 5;
  static bool Meets(const CodeUnits& units, uint8_t word, const CodeUnits& need) {
    if (word < kAnyWord) return (units.bits[word] & need.bits[word]) != 0;
    return word == kNoNeed || units.Meets(need);
  }
  bool m_Guarded = false;
  uint8_t m_StartWord = kNoNeed;
  uint8_t m_RequiredWord = kNoNeed;
  CodeUnits m_StartUnits;
  CodeUnits m_RequiredUnits;
  std::vector<_Match> m_Results;
};

}  // namespace Vyx

#endif  // FRAMEWORK_REGEX_H_
