// `RegularExpression`: one pattern of a format locator with its options, and
// the readers of the dictionary reference a pattern may embed. Made by
// `RegularExpression::Create`, held by `RegExpLocator`
// (regexploc/regexp_locator.h). Tested in
// tests/regexploc/regular_expression_test.cc.
//
// A pattern is compiled as the user wrote it. It is never lower-cased: an
// escape such as \D, \W, \S, \B or \p{Lu} means something else in lower case.
// Case-insensitive matching is the engine's flag (IgnoreCase).
#ifndef REGEXPLOC_REGULAR_EXPRESSION_H_
#define REGEXPLOC_REGULAR_EXPRESSION_H_

#include <cstdint>
#include <memory>
#include <string>

namespace Vyx {

class Regex;

// The section sign that encloses the dictionary name inside a pattern:
// left part, U+00A7, dictionary name, U+00A7, right part.
inline constexpr wchar_t kDictionaryMark = L'\u00A7';

// Reference counted and not polymorphic: `Create` returns one reference; the
// last `Release` destroys the object. Counts are plain integers; not
// thread-safe.
class RegularExpression {
 public:
  // An expression with the defaults (enabled, case-insensitive,
  // blank-ignoring; the other flags false; empty texts) and a count of 1.
  // Throws BaseException 5 when it cannot be allocated.
  static RegularExpression* Create();
  // As above, then SetRegExp(pattern).
  static RegularExpression* Create(const std::wstring& pattern);

  // Copy every member, the reference count included.
  RegularExpression(const RegularExpression&) = default;
  RegularExpression& operator=(const RegularExpression&) = default;

  // Adds one and returns the new count.
  int32_t AddRefCount();
  // Subtracts one; when the result is not above 0 the object is destroyed.
  // Returns the result.
  int32_t Release();

  // Direct access to the text members.
  std::wstring& GetRegExp() { return m_RegExp; }
  const std::wstring& GetRegExp() const { return m_RegExp; }
  std::wstring& GetDescription() { return m_Description; }
  const std::wstring& GetDescription() const { return m_Description; }
  std::wstring& GetName() { return m_Name; }
  const std::wstring& GetName() const { return m_Name; }
  // Characters left out of the line text the pattern is applied to.
  std::wstring& GetIgnoreChars() { return m_IgnoreChars; }
  const std::wstring& GetIgnoreChars() const { return m_IgnoreChars; }
  void SetRegExp(const std::wstring& pattern) { m_RegExp = pattern; }
  void SetDescription(const std::wstring& description) { m_Description = description; }
  void SetName(const std::wstring& name) { m_Name = name; }
  void SetIgnoreChars(const std::wstring& characters) { m_IgnoreChars = characters; }

  bool GetEnabled() const { return m_Enabled; }
  void SetEnabled(bool value) { m_Enabled = value; }
  bool GetWholeWord() const { return m_WholeWord; }
  void SetWholeWord(bool value) { m_WholeWord = value; }
  bool GetIgnoreCase() const { return m_IgnoreCase; }
  void SetIgnoreCase(bool value) { m_IgnoreCase = value; }
  bool GetIgnoreBlanks() const { return m_IgnoreBlanks; }
  void SetIgnoreBlanks(bool value) { m_IgnoreBlanks = value; }
  bool GetSearchExact() const { return m_SearchExact; }
  void SetSearchExact(bool value) { m_SearchExact = value; }
  // Stored, loaded and copied; the search does not read them.
  bool GetTolerateOCRFault() const { return m_TolerateOCRFault; }
  void SetTolerateOCRFault(bool value) { m_TolerateOCRFault = value; }
  bool GetDeleteIgnoreChars() const { return m_DeleteIgnoreChars; }
  void SetDeleteIgnoreChars(bool value) { m_DeleteIgnoreChars = value; }

  // Whether the whole pattern (dictionary reference included) compiles,
  // case-sensitively. Never throws.
  bool ValidateSyntax() const;

  // `pattern` compiled with the flag, for a search that derives the
  // pattern from this expression. The last one is kept, so that a locator
  // that runs again compiles only when the derived pattern or the flag
  // changed. Throws from Regex when it does not compile (nothing is kept
  // then). The object stays valid until the next call or the expression's
  // destruction; a copy of the expression shares it until either compiles
  // another.
  Regex& CompiledPattern(const std::wstring& pattern, bool case_insensitive);

  // The readers of the dictionary reference scan the pattern up to its first
  // NUL character.
  // The name between the first and the second section sign; everything after
  // a single one; empty without one.
  std::wstring GetDictionary() const;
  // The text before the first section sign; the whole pattern without one.
  std::wstring GetRegExpPartLeftOfDict() const;
  // The text after the second section sign, up to and including a third one;
  // empty with fewer than two.
  std::wstring GetRegExpPartRightOfDict() const;
  // Replaces every "§old§" in the pattern by "§new§".
  void RenameDictionary(const std::wstring& old_name, const std::wstring& new_name);

 protected:
  RegularExpression() = default;
  ~RegularExpression() = default;

 private:
  std::wstring m_RegExp;
  std::wstring m_Description;
  std::wstring m_Name;
  std::wstring m_IgnoreChars;
  bool m_Enabled = true;
  bool m_WholeWord = false;
  bool m_IgnoreCase = true;
  bool m_IgnoreBlanks = true;
  bool m_SearchExact = false;
  bool m_TolerateOCRFault = false;
  bool m_DeleteIgnoreChars = false;
  int32_t m_RefCount = 0;
  std::shared_ptr<Regex> m_Compiled;  // the last CompiledPattern
};

// Pattern preparation shared by the search and the pattern test.
//
// The left part of a dictionary pattern must end where its text ends: the
// anchor binds the whole part, alternatives included ("a|b" becomes
// "(?:a|b)$", not "a|b$").
std::wstring AnchorPatternAtEnd(const std::wstring& part);
// The right part must begin where its text begins: "^(?:part)".
std::wstring AnchorPatternAtStart(const std::wstring& part);

}  // namespace Vyx

#endif  // REGEXPLOC_REGULAR_EXPRESSION_H_
