// `RegExpLocator`: the format locator. It runs user-defined regular
// expressions over the text lines of an extraction document and scores each
// match by the keywords found near it. Also its factory `RegExpLocFactory`,
// the exported `RegisterRegExpLoc` / `UnregisterRegExpLoc`, and the records
// the search pipeline shares (`SearchHit`, `RegExpMatch`, `DictionaryResult`).
//
// Built into the plug-in library VyxRegExp20_8. The method object, its lists
// and its stream are in regexp_locator.cc and regexp_loc_stream.cc; the
// search pipeline behind `Locate` is in format_search.* and the files it
// calls; the definition check, commands, input locators and set-up in
// regexp_loc_validation.cc; the pattern test in test_string.cc. Tested in
// tests/regexploc/.
#ifndef REGEXPLOC_REGEXP_LOCATOR_H_
#define REGEXPLOC_REGEXP_LOCATOR_H_

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/extraction_method.h"
#include "framework/small_list.h"
#include "regexploc/keyword.h"
#include "regexploc/regular_expression.h"

namespace Vyx {

class XDocField;
class XDocFieldAlternative;

// What a keyword-store search is for.
enum eSearchType : int32_t {
  // The locator's keywords, or the dictionary of a keyword.
  eSearchTypeKeyword = 0,
  // The dictionary named in a pattern.
  eSearchTypePatternDictionary = 1,
};

// A text that is a stretch of a shared buffer. The matches of one line
// search, and the hits of one merge, share one buffer of all their texts (a
// stretch of it each, no allocation of its own, and a copy copies no
// characters); a text set from a string holds its characters in a buffer of
// its own, which copies share until one of them writes. Reads like a
// string: size, characters, comparison. Writing through begin/end first
// makes the text its own unless it is already the only holder of its own
// buffer; appending makes a new buffer for the text, leaving the others.
// Small (a pointer pair, two counts and a flag: 32 bytes), since a search
// makes many. A text moved from is empty.
class SharedText {
 public:
  SharedText() = default;
  // Implicit, so that a string or a literal is assigned as to a string.
  SharedText(std::wstring text) { SetOwn(std::move(text)); }
  SharedText(const wchar_t* text) { SetOwn(std::wstring(text)); }
  // `length` characters of `buffer` from `start`, which must lie inside it.
  SharedText(std::shared_ptr<const std::wstring> buffer, size_t start, size_t length)
      : m_Buffer(std::move(buffer)),
        m_Start(static_cast<uint32_t>(start)),
        m_Length(static_cast<uint32_t>(length)) {}
  SharedText(const SharedText&) = default;
  SharedText& operator=(const SharedText&) = default;
  SharedText(SharedText&& other) noexcept { Take(&other); }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) Take(&other);
    return *this;
  }

  size_t size() const { return m_Length; }
  bool empty() const { return m_Length == 0; }
  const wchar_t* data() const { return m_Buffer ? m_Buffer->data() + m_Start : L""; }
  std::wstring_view view() const { return std::wstring_view(data(), size()); }
  operator std::wstring_view() const { return view(); }
  // A string of its own with the characters.
  std::wstring str() const { return std::wstring(view()); }

  const wchar_t* begin() const { return data(); }
  const wchar_t* end() const { return data() + size(); }
  wchar_t* begin() { return Own(); }
  wchar_t* end() { return Own() + m_Length; }

  SharedText& operator+=(std::wstring_view more) {
    std::wstring text;
    text.reserve(m_Length + more.size());
    text.append(view()).append(more);
    SetOwn(std::move(text));
    return *this;
  }
  SharedText& operator+=(wchar_t c) { return *this += std::wstring_view(&c, 1); }

  // One overload per kind of right side: a text converts to a view and a
  // literal to a text, so two general ones would be ambiguous.
  friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }
  friend bool operator==(const SharedText& a, std::wstring_view b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const std::wstring& b) { return a.view() == b; }
  friend bool operator==(const SharedText& a, const wchar_t* b) { return a.view() == b; }

 private:
  void SetOwn(std::wstring text) {
    m_Start = 0;
    m_Length = static_cast<uint32_t>(text.size());
    m_Buffer.reset();
    m_Mine = false;
    if (text.empty()) return;
    m_Buffer = std::make_shared<std::wstring>(std::move(text));
    m_Mine = true;
  }
  void Take(SharedText* other) {
    m_Buffer = std::move(other->m_Buffer);
    m_Start = other->m_Start;
    m_Length = other->m_Length;
    m_Mine = other->m_Mine;
    other->m_Buffer.reset();
    other->m_Start = other->m_Length = 0;
    other->m_Mine = false;
  }
  // The characters to write: in place when the buffer was made here and
  // nobody else holds it, else in a copy made for this text.
  wchar_t* Own() {
    if (!m_Buffer) return nullptr;
    if (!m_Mine || m_Buffer.use_count() != 1) SetOwn(str());
    // The buffer was made as a changeable string (SetOwn).
    return const_cast<wchar_t*>(m_Buffer->data()) + m_Start;
  }

  std::shared_ptr<const std::wstring> m_Buffer;  // null when empty
  uint32_t m_Start = 0;
  uint32_t m_Length = 0;
  bool m_Mine = false;  // the buffer was made for this text alone
};

// The text of a keyword hit (the hits one merge writes share a buffer) and
// the text of a match (the matches of one line search share one).
using HitText = SharedText;
using MatchText = SharedText;

// One keyword or dictionary hit: a run of neighbouring document words that
// matched one record of a search store.
struct SearchHit {
  int32_t first = 0;  // document word index of the first word
  int32_t last = 0;   // document word index of the last word
  HitText text;  // the words joined by single blanks, in the order added
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t page = 0;       // page of the word that started the hit
  int32_t line = 0;       // document text line of the word that started the hit
  double factor = 0.0;    // how much and how well the record was found
  double used_addend = 0.0;  // the addend this hit gave a match
  int32_t record_id = 0;  // keyword index, or the dictionary's record id
  int32_t word_count = 0;
  int32_t keyword_index = -1;  // the locator keyword; -1 for a pattern dictionary
  // (Most hits have a few words and fields: they need no allocation for them.)
  SmallList<int32_t, 6> words;   // document word indexes of the hit's words
  SmallList<uint8_t, 16> fields; // record field numbers (from 1) in matching order
};

// A hit that counted for a match: the hit of the run's hit list (which
// outlives the scoring that reads it) and the addend it gave this match.
// Plain values (no member defaults), so that a match keeps its first one in
// itself; always made with both.
struct UsedKeywordHit {
  const SearchHit* hit;
  double used_addend;
};

// One candidate result of the search.
struct RegExpMatch {
  int32_t first_word = 0;  // index within the match's text line
  int32_t last_word = 0;
  MatchText text;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t page = 0;
  int32_t line = 0;       // document text line (smallest one for sub-fields)
  int32_t last_line = 0;  // largest line, only for a match built from sub-fields
  int32_t pattern_index = 0;  // the expression that found it (pattern test only)
  double score = 0.0;     // keyword score, finally in [-1, 1]
  double quality = 0.0;   // 0 to 10000
  // The first two in the match itself: most matches that count hits count
  // one or two.
  SmallList<UsedKeywordHit, 2> keyword_hits;
  // Set only for a match built from a source locator's sub-fields; not owned.
  XDocFieldAlternative* source_alternative = nullptr;
};

// The hits of one dictionary, searched once per run. The keyword step of the
// run takes the hits over into the run's list: afterwards the result keeps
// only its name and that it was searched.
struct DictionaryResult {
  std::wstring name;
  std::vector<SearchHit> hits;
  int32_t processed = 0;  // 0 until searched
};

class RegExpLocator final : public ExtractionMethod {
 public:
  // A new locator holding one reference for the caller. Throws
  // BaseException 5 when it cannot be allocated.
  static RegExpLocator* Create();

  // A locator shares its definition objects with nobody: copying is refused.
  RegExpLocator(const RegExpLocator&) = delete;
  RegExpLocator& operator=(const RegExpLocator&) = delete;

  const std::wstring& GetName() override;
  const std::wstring& GetDisplayName() override;
  const std::wstring& GetDescription() override;
  eExtractionFieldType GetRequiredFieldType() override { return eExtractionFieldTypeSimpleField; }
  // Sets up a fresh definition of the project for this locator: without a
  // source locator it gets a simple field; with one, the sub-field names of
  // the source definition (looked up in the locator's class, else the root
  // class), its count first. A source that cannot be found, or has no
  // sub-fields, gives a simple field without sub-fields; no lookup failure
  // escapes. A null definition is left alone.
  void SetupLocatorDef(LocatorDef* locator_def) override;
  // Fills the document's locator field of the definition's name
  // (RunFormatSearch below).
  void Locate(XDocument* document, LocatorDef* locator_def) override;
  bool CanLocate() override { return true; }
  bool CanExtract() override { return false; }
  // Writes the definition (version 11); throws FileIOException 2001 when the
  // stream fails. Layout: docs/regexploc-format.md.
  bool Save(std::ostream* stream) override;
  // Reads one definition of version 1 to 11 and appends it. An unknown
  // version throws LocatorException 305 "Format Locator"; a corrupt or short
  // stream throws FileIOException 2004. On either failure the locator is
  // unchanged.
  bool Load(std::istream* stream) override;
  bool NeedsOCR() override { return true; }
  bool SupportTraining(int32_t sub_field_index) override { return false; }
  bool SupportCharacterInfo() override { return false; }
  void StartTraining(bool reset_all) override {}
  void TrainDocument(XDocument* document, unsigned field_index) override {}
  void StopTraining() override {}
  // False with message 103 naming the first dictionary that a keyword (all
  // keywords first) or a pattern refers to and the project does not have;
  // otherwise the sub-field check of the locator's own definition decides.
  // `type` is never written. Without a project no dictionary exists.
  bool ValidateDefinition(std::wstring& error_message, eWarningType& type) override;
  // DictionaryRenamed (first: old name, second: new name) renames the
  // dictionary in every pattern and keyword that names the old one exactly;
  // an empty old name renames nothing. Every command then answers as the
  // base does: false, `result` untouched.
  bool Command(eCommandName command, const std::wstring& first, const std::wstring& second,
               std::wstring& result) override;
  // The one input locator is the own definition's source locator. A
  // sub-field index other than 0 throws OutOfBoundsException 8 (index, 1).
  int32_t GetInputLocatorCount(int32_t sub_field_index) override;
  // The locator part of the source locator; its sub-field part goes to
  // `input_sub_field_name`. Besides the sub-field index check above, an
  // empty source or an input index other than 0 throws
  // OutOfBoundsException 8 (input index, 0). Nothing changes on a throw.
  std::wstring GetInputLocator(int32_t sub_field_index, int32_t input_locator_index,
                               std::wstring& input_sub_field_name) override;

  // The regular expressions, in order. The list holds one reference on each;
  // Get lends the pointer without one. An index not below the count throws
  // OutOfBoundsException 8 (index, count) and changes nothing.
  void AddRegExp(const std::wstring& pattern);
  RegularExpression* GetRegExp(unsigned index) const;
  void RemoveRegExp(unsigned index);
  unsigned RegExpCount() const { return static_cast<unsigned>(m_RegExps.size()); }

  // The keywords, with the same rules.
  void AddKeyword(const std::wstring& text);
  Keyword* GetKeyword(unsigned index) const;
  void RemoveKeyword(unsigned index);
  unsigned KeywordCount() const { return static_cast<unsigned>(m_Keywords.size()); }

  // When set, the line texts also try the project's OCR-error replacements.
  bool GetUseOCRErrors() const { return m_UseOCRErrors; }
  void SetUseOCRErrors(bool value) { m_UseOCRErrors = value; }
  // Characters the keyword search removes before it splits texts.
  std::wstring GetKeywordReplaceChars() const { return m_KeywordReplaceChars; }
  void SetKeywordReplaceChars(const std::wstring& characters) {
    m_KeywordReplaceChars = characters;
  }
  // The keyword-hit text of the last result.
  std::wstring GetKeywordString() const { return m_KeywordString; }

  // The pattern test: every expression (enabled or not) is applied to the
  // line text made of `text`; no keyword is searched and no dictionary
  // resolved (a dictionary pattern is compiled as it stands). The result
  // lists the matches in expression order, each as its text, U+00A5 and the
  // expression's index, separated by U+00F0; empty when nothing matched. On
  // return `text` holds the line text of the last expression (lower-cased
  // when it ignores case); with no expressions it is unchanged. A pattern
  // that does not compile throws from Regex. Defined in test_string.cc.
  std::wstring TestString(std::wstring& text);

  // Working state of the search pipeline (format_search.* and the files it
  // calls); not part of the stored definition.
  //
  // The character put between two words that stand far apart, and that an
  // escaped tab in a pattern stands for (U+00B1).
  const std::wstring& GetTabMarker() const { return m_TabMarker; }
  // The dictionaries searched during the current run.
  std::vector<DictionaryResult>& GetDictionaryResults() { return m_DictionaryResults; }
  // The matches of the current run, empty between runs. The buffer keeps its
  // room from run to run: made anew each run, it grew through every size and
  // had its pages faulted in again, which cost a large document's run more
  // per page than a small one's.
  std::vector<RegExpMatch>& GetMatchBuffer() { return m_Matches; }
  // What the last line search of each set of expressions needed: the room
  // of its matches' texts and of each expression's matches, by the
  // expressions it searched. The next search of the same expressions makes
  // its buffers that large at once instead of growing through every size.
  struct LineSearchRoom {
    std::vector<const RegularExpression*> expressions;
    std::vector<size_t> found;
    size_t texts = 0;
  };
  LineSearchRoom& GetLineSearchRoom() { return m_LineSearchRoom; }
  void SetKeywordString(const std::wstring& text) { m_KeywordString = text; }
  // Prepares the result field: removes its sub-fields and sets field type 1.
  // Its alternatives stay. A null field is left alone.
  void InitXDocLocField(XDocField* field);

 private:
  RegExpLocator();
  ~RegExpLocator() override;

  // The line text of a typed text (test_string.cc): with UseOCRErrors each
  // OCR-error pair of the project replaces every occurrence of its first
  // text in `text` (which keeps the result) by its second; the words at
  // blanks, lower-cased when `ignore_case`, joined by a blank unless
  // `ignore_blanks`, the ignore characters removed. `indexes` receives the
  // word index of every character.
  std::wstring GetLineText(std::wstring& text, bool ignore_blanks, bool ignore_case,
                           const std::wstring& ignore_characters, std::vector<int32_t>* indexes);
  // The own definition's source locator (empty without one); a sub-field
  // index other than 0 throws OutOfBoundsException 8 (index, 1).
  std::wstring GetInputLocatorName(int32_t sub_field_index) const;

  // The bodies of Save and Load (regexp_loc_stream.cc).
  void WriteDefinition(std::ostream& out);
  void ReadDefinition(std::istream& in, int32_t version);

  std::vector<RegularExpression*> m_RegExps;
  std::vector<Keyword*> m_Keywords;
  std::vector<DictionaryResult> m_DictionaryResults;
  std::vector<RegExpMatch> m_Matches;
  LineSearchRoom m_LineSearchRoom;
  std::wstring m_TabMarker;
  bool m_UseOCRErrors = false;
  std::wstring m_KeywordString;
  std::wstring m_KeywordReplaceChars;
};

// The factory of "RegularExpressions" methods.
class RegExpLocFactory final : public ExtractionMethodFactory {
 public:
  // A new factory holding one reference for the caller. Throws
  // BaseException 5 when it cannot be allocated.
  static ExtractionMethodFactory* Create();
  // "RegularExpressions".
  static const std::wstring& GetFactoryName();

  RegExpLocFactory(const RegExpLocFactory&) = default;
  RegExpLocFactory& operator=(const RegExpLocFactory&) = default;

  const std::wstring& GetName() const override;
  // Empty until the first RegExpLocator of the process has been constructed.
  const std::wstring& GetDisplayName() const override;
  const std::wstring& GetDescription() const override;
  // RegExpLocator::Create().
  ExtractionMethod* CreateExtractionMethod() const override;

 protected:
  ~RegExpLocFactory() override;

 private:
  RegExpLocFactory() = default;
};

// The search pipeline behind RegExpLocator::Locate: fills the document's
// locator field named by `locator_def` with the scored matches of the
// locator's regular expressions. Defined in regexploc/format_search.cc.
void RunFormatSearch(RegExpLocator& locator, XDocument* document, LocatorDef* locator_def);

// Adds a new RegExpLocFactory to the process-wide registry, which keeps its
// one reference. Called by the host that loads the library.
void RegisterRegExpLoc();
// Removes the factory "RegularExpressions" from the registry. Also called
// when the library is unloaded.
void UnregisterRegExpLoc();

}  // namespace Vyx

#endif  // REGEXPLOC_REGEXP_LOCATOR_H_
