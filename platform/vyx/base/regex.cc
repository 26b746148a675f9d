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
