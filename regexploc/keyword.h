// `Keyword`: one keyword of a format locator, whose hits near a match raise
// (positive weight) or lower (negative weight) the match's score, and the
// distance class and relation bits that say where such a hit may lie.
// Made by `Keyword::Create`, held by `RegExpLocator` (regexploc/regexp_locator.h).
// Tested in tests/regexploc/keyword_test.cc.
#ifndef REGEXPLOC_KEYWORD_H_
#define REGEXPLOC_KEYWORD_H_

#include <cstdint>
#include <string>

namespace Vyx {

// How far a keyword hit may lie from the match, measured as the gap between
// their rectangles. Every value other than 1 and 2 (0 included) means no limit;
// stored definitions may carry any number, so the type holds any int32.
enum eKeywordDistance : int32_t {
  eKeywordDistanceUnlimited = 0,
  // The gap is below a third of the page width (whole-number division).
  eKeywordDistanceThirdOfPage = 1,
  // The gap is below a twelfth of the page width, and no other match lies
  // between hit and match.
  eKeywordDistanceTwelfthOfPage = 2,
};

// Relation bits: where a keyword hit may lie relative to the match. A hit
// counts when the condition of at least one set bit holds.
inline constexpr int32_t kRelationLeft = 1;          // left of it, on the same line
inline constexpr int32_t kRelationRight = 2;         // right of it, on the same line
inline constexpr int32_t kRelationAbove = 4;         // above, neither left nor right of it
inline constexpr int32_t kRelationBelow = 8;         // below, neither left nor right of it
inline constexpr int32_t kRelationLeftAbove = 16;    // left of and above
inline constexpr int32_t kRelationLeftBelow = 32;    // left of and below
inline constexpr int32_t kRelationRightAbove = 64;   // right of and above
inline constexpr int32_t kRelationRightBelow = 128;  // right of and below
// Every bit set.
inline constexpr int32_t kRelationAll = -1;
// The default of a new keyword: left, above, left and above.
inline constexpr int32_t kRelationDefault = kRelationLeft | kRelationAbove | kRelationLeftAbove;

// Reference counted: `Create` returns one reference; the last `Release`
// destroys the keyword. Counts are plain integers; not thread-safe.
class Keyword {
 public:
  // A keyword with the defaults (weight 1.0, distance 1, relation 21, both
  // flags false) and a count of 1. Throws BaseException 5 when it cannot be
  // allocated.
  static Keyword* Create();
  // As above, then SetKeyword(text).
  static Keyword* Create(const std::wstring& text);

  // Copies every member, the reference count included.
  Keyword(const Keyword&) = default;
  Keyword& operator=(const Keyword&) = default;
  // Calls Clear() before the members are destroyed.
  virtual ~Keyword();

  // Adds one and returns the new count.
  virtual int32_t AddRefCount();
  // Subtracts one; when the result is not above 0 the keyword is destroyed.
  // Returns the result.
  virtual int32_t Release();

  std::wstring GetKeyword() const { return m_Keyword; }
  void SetKeyword(const std::wstring& text) { m_Keyword = text; }
  // Name of a project dictionary whose entries are searched as this keyword
  // too; empty for none.
  std::wstring GetDictionary() const { return m_Dictionary; }
  void SetDictionary(const std::wstring& name) { m_Dictionary = name; }
  double GetWeight() const { return m_Weight; }
  void SetWeight(double weight) { m_Weight = weight; }
  eKeywordDistance GetDistance() const { return m_Distance; }
  void SetDistance(eKeywordDistance distance) { m_Distance = distance; }
  // The relation bit mask (kRelation... above).
  int32_t GetRelation() const { return m_Relation; }
  void SetRelation(int32_t relation) { m_Relation = relation; }
  bool GetSearchExact() const { return m_SearchExact; }
  void SetSearchExact(bool exact) { m_SearchExact = exact; }
  // When set, hits that do not cover the whole keyword phrase are dropped.
  bool GetWholePhrase() const { return m_WholePhrase; }
  void SetWholePhrase(bool whole) { m_WholePhrase = whole; }

  // Does nothing; kept as the hook the destructor calls.
  void Clear() {}

 protected:
  Keyword() = default;

 private:
  std::wstring m_Dictionary;
  std::wstring m_Keyword;
  int32_t m_RefCount = 0;
  double m_Weight = 1.0;
  eKeywordDistance m_Distance = eKeywordDistanceThirdOfPage;
  int32_t m_Relation = kRelationDefault;
  bool m_SearchExact = false;
  bool m_WholePhrase = false;
};

}  // namespace Vyx

#endif  // REGEXPLOC_KEYWORD_H_
