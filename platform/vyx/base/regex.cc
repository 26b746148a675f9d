// Regex on PCRE2 (32-bit code units, JIT when the platform has it). PCRE2's
// failures are turned into the framework's exception in one place
// (ThrowCompileError); match-time failures (the work limit) end the chain.
#define PCRE2_CODE_UNIT_WIDTH 32
#include "framework/regex.h"

#include <pcre2.h>

#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

namespace {

static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR32), "text is UTF-32 inside");

PCRE2_SPTR AsSubject(const std::wstring& text) {
  return reinterpret_cast<PCRE2_SPTR>(text.data());
}

[[noreturn]] void ThrowCompileError(int error_code, PCRE2_SIZE offset) {
  PCRE2_UCHAR message[256];
  std::wstring reason;
  if (pcre2_get_error_message(error_code, message, sizeof(message) / sizeof(message[0])) > 0) {
    for (const PCRE2_UCHAR* c = message; *c != 0; ++c) reason += static_cast<wchar_t>(*c);
  } else {
    reason = L"error " + std::to_wstring(error_code);
  }
  throw BaseException(ErrorId::kRegexPattern, L"Regular expression does not compile at position " +
                                                  std::to_wstring(offset) + L": " + reason);
}

}  // namespace

Regex::Regex(const std::wstring& pattern, bool case_insensitive)
    : m_Pattern(pattern), m_Flags(case_insensitive ? 1 : 0) {
  Compile();
}

Regex::Regex(const Regex& other)
    : m_Pattern(other.m_Pattern), m_Flags(other.m_Flags), m_Reserved(other.m_Reserved) {
  Compile();
}

Regex& Regex::operator=(const Regex& other) {
  if (this == &other) return *this;
  Regex copy(other);  // compile first, so a failure leaves this object whole
  Free();
  m_Pattern = std::move(copy.m_Pattern);
  m_Flags = copy.m_Flags;
  m_Reserved = copy.m_Reserved;
  m_Code = copy.m_Code;
  m_MatchData = copy.m_MatchData;
  m_MatchContext = copy.m_MatchContext;
  m_Ovector = copy.m_Ovector;
  m_MinLength = copy.m_MinLength;
  m_Jit = copy.m_Jit;
  m_Guarded = copy.m_Guarded;
  m_StartWord = copy.m_StartWord;
  m_RequiredWord = copy.m_RequiredWord;
  m_StartUnits = copy.m_StartUnits;
  m_RequiredUnits = copy.m_RequiredUnits;
  copy.m_Code = copy.m_MatchData = copy.m_MatchContext = copy.m_Ovector = nullptr;
  m_Results.clear();
  return *this;
}

Regex::~Regex() { Free(); }

void Regex::Free() {
  pcre2_match_context_free(static_cast<pcre2_match_context*>(m_MatchContext));
  pcre2_match_data_free(static_cast<pcre2_match_data*>(m_MatchData));
  pcre2_code_free(static_cast<pcre2_code*>(m_Code));
  m_MatchContext = m_MatchData = m_Code = m_Ovector = nullptr;
}

namespace {

uint32_t CompileOptions(bool case_insensitive) {
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF;
  if (case_insensitive) options |= PCRE2_CASELESS;
  return options;
}

// After an empty match: a non-empty match at the same place, or none.
constexpr uint32_t kRetryOptions = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;

}  // namespace

bool Regex::Compiles(const std::wstring& pattern, bool case_insensitive) {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(AsSubject(pattern), pattern.size(),
                                   CompileOptions(case_insensitive), &error_code, &error_offset,
                                   nullptr);
  pcre2_code_free(code);
  return code != nullptr;
}

void Regex::Compile() {
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(AsSubject(m_Pattern), m_Pattern.size(),
                                   CompileOptions(m_Flags != 0), &error_code, &error_offset,
                                   nullptr);
  if (code == nullptr) ThrowCompileError(error_code, error_offset);
  // JIT is an optimisation: where it is not available the interpreter runs
  // under the same limits.
  const bool jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  pcre2_match_data* match_data = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  if (match_data == nullptr || context == nullptr) {
    pcre2_match_context_free(context);
    pcre2_match_data_free(match_data);
    pcre2_code_free(code);
    throw BaseException(ErrorId::kCreateFailed);
  }
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  m_Code = code;
  m_MatchData = match_data;
  m_MatchContext = context;
  m_Ovector = pcre2_get_ovector_pointer(match_data);
  // 0 when PCRE2 computed no bound.
  uint32_t min_length = 0;
  if (pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &min_length) != 0) min_length = 0;
  m_MinLength = min_length;
  m_Jit = jit;
  SetGuard();
}

namespace {

// Adds a code unit that a match needs, as PCRE2 compares it: an ASCII
// letter in both cases (PCRE2 compares it caselessly when the pattern, or
// the part it comes from, is caseless, and it does not say so), any other
// ASCII unit as it is (it has no other case). False for a unit beyond
// ASCII, whose other case is not known here: it is not used.
bool AddNeededUnit(uint32_t unit, Regex::CodeUnits* units) {
  if (unit >= 0x80) return false;
  const auto add = [units](uint32_t u) { units->bits[u >> 6] |= uint64_t{1} << (u & 63); };
  add(unit);
  if (unit >= 'a' && unit <= 'z') add(unit - ('a' - 'A'));
  if (unit >= 'A' && unit <= 'Z') add(unit + ('a' - 'A'));
  return true;
}

}  // namespace

// Before it tries any place of a text, PCRE2 gives up on facts it found when
// compiling; a search that fails on them fails at every place from the
// search's start on. Every match attempt that can succeed begins on a code
// unit of the start table (units of 255 and above share its bit 255) or, when
// there is a first code unit, on that unit or its other case; and the
// required code unit (or its other case) lies at or after the attempt's
// start. So a text that holds no unit the start test accepts, or none the
// required test accepts, has no match at all, from whatever offset: MayMatch
// tests the same facts against the whole text's units, which hold at least
// those from any offset on.
// - The other case PCRE2 compares with is, for an ASCII unit, the ASCII flip
//   of a letter (its character tables); AddNeededUnit takes letters in both
//   cases, which holds whether the pattern is caseless in whole or only in a
//   part ((?i)), and leaves out every unit beyond ASCII (Unicode case sets).
//   Caseless letters with more than one other case (k, K, U+212A) are not
//   given as first or required units by PCRE2; the start table includes
//   every case it matches.
// - PCRE2 tests the first unit and the start table only when the search is
//   not anchored; an anchored pattern's start is not used here.
// - With (*NO_START_OPT) (or the option) PCRE2 uses none of the facts; a
//   pattern that can match the empty string gets no test here either.
void Regex::SetGuard() {
  auto* code = static_cast<pcre2_code*>(m_Code);
  m_Guarded = false;
  m_StartWord = m_RequiredWord = kNoNeed;
  m_StartUnits = m_RequiredUnits = CodeUnits();
  uint32_t options = 0;
  uint32_t match_empty = 1;
  if (pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &options) != 0 ||
      pcre2_pattern_info(code, PCRE2_INFO_MATCHEMPTY, &match_empty) != 0 ||
      (options & PCRE2_NO_START_OPTIMIZE) != 0 || match_empty != 0) {
    return;
  }
  CodeUnits start;
  bool has_start = false;
  uint32_t type = 0;
  uint32_t unit = 0;
  // Type 1: a first code unit; 0: none, perhaps a start table; 2: matches
  // start at the text's start or after a line break (PCRE2 then tests no
  // start table).
  if ((options & PCRE2_ANCHORED) == 0 &&
      pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type) == 0) {
    const uint8_t* table = nullptr;
    if (type == 1 && pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit) == 0) {
      has_start = AddNeededUnit(unit, &start);
    } else if (type == 0 && pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &table) == 0 &&
               table != nullptr) {
      // Bit u of the table is bit u % 8 of its byte u / 8.
      for (uint32_t u = 0; u < 256; ++u) {
        if ((table[u / 8] >> (u % 8) & 1) != 0) start.bits[u >> 6] |= uint64_t{1} << (u & 63);
      }
      has_start = true;
    }
  }
  CodeUnits required;
  bool has_required = false;
  if (pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type) == 0 && type == 1 &&
      pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit) == 0) {
    has_required = AddNeededUnit(unit, &required);
  }
  // Where a set's units lie, so that MayMatch reads one word when it can.
  const auto word_of = [](const CodeUnits& units) {
    uint8_t word = kNoNeed;
    for (uint8_t w = 0; w < 4; ++w) {
      if (units.bits[w] != 0) word = word == kNoNeed ? w : kAnyWord;
    }
    return word;
  };
  if (has_start) {
    m_StartUnits = start;
    m_StartWord = word_of(start);
  }
  if (has_required) {
    m_RequiredUnits = required;
    m_RequiredWord = word_of(required);
  }
  m_Guarded = has_start || has_required;
}

namespace {

// Moves the cursor past a match that began at `begin` and ended at `end`
// of a search from `offset` with `options`.
void StepPast(Regex::Cursor* cursor, PCRE2_SIZE offset, uint32_t options, PCRE2_SIZE begin,
              PCRE2_SIZE end) {
  if (end > offset) {
    cursor->offset = end;
    cursor->retry = (begin == end) ? kRetryOptions : 0;
  } else if (options != 0) {
    // The match ended where the search began (empty, or pulled back by
    // \K) and it was the retry: move on.
    cursor->retry = 0;
    ++cursor->offset;
  } else {
    // Look for a non-empty match here before moving on.
    cursor->retry = kRetryOptions;
  }
}

}  // namespace

bool Regex::NextMatch(const wchar_t* text, size_t length, Cursor* cursor, int32_t* start,
                      int32_t* match_length) {
  auto* code = static_cast<pcre2_code*>(m_Code);
  auto* match_data = static_cast<pcre2_match_data*>(m_MatchData);
  auto* context = static_cast<pcre2_match_context*>(m_MatchContext);
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text);
  while (!cursor->done && cursor->offset <= length) {
    const PCRE2_SIZE offset = cursor->offset;
    // Every match needs at least the pattern's minimum length from where
    // the search starts: PCRE2 would give no match at once (it makes the
    // same test), but a call costs more than the test.
    if (length - offset < m_MinLength) break;
    const uint32_t options = cursor->retry;
    // The machine code's own entry skips the interpreter's checks and honours
    // the context's match limit; an anchored retry is not something the
    // machine code can do, so that one goes through pcre2_match.
    const int rc = (m_Jit && options == 0)
                       ? pcre2_jit_match(code, subject, length, offset, 0, match_data, context)
                       : pcre2_match(code, subject, length, offset, options, match_data, context);
    if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
      // No non-empty match where the empty one was: move on one character.
      cursor->retry = 0;
      ++cursor->offset;
      continue;
    }
    if (rc < 0) break;  // no further match, or the work limit was reached
    // The match data's results stay where they are for its life.
    const PCRE2_SIZE* ovector = static_cast<const PCRE2_SIZE*>(m_Ovector);
    const PCRE2_SIZE begin = ovector[0];
    PCRE2_SIZE end = ovector[1];
    if (end < begin) end = begin;  // \K in a look-ahead can put the start after the end
    StepPast(cursor, offset, options, begin, end);
    *start = static_cast<int32_t>(begin);
    *match_length = static_cast<int32_t>(end - begin);
    return true;
  }
  cursor->done = true;
  return false;
}

_Match* Regex::Match(const std::wstring& text) {
  m_Results.clear();
  Cursor cursor;
  _Match result;
  result.m_Success = true;
  while (NextMatch(text.data(), text.size(), &cursor, &result.m_Start, &result.m_Length)) {
    m_Results.push_back(result);
  }
  m_Results.emplace_back();  // the failed result that ends the chain
  for (size_t i = 0; i + 1 < m_Results.size(); ++i) m_Results[i].m_Next = &m_Results[i + 1];
  return &m_Results.front();
}

}  // namespace Vyx
