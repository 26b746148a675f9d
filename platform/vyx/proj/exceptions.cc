// Destructors and texts of the project model's exceptions.
#include "framework/exceptions.h"

namespace Vyx {

// Gives each exception its description by passing a fixed heading and a detail text to
// ComposeDescription. The detail is empty, the stored m_Detail or, for ClassNodeException, put
// together from its members.
LocatorException::~LocatorException() = default;

std::wstring LocatorException::GetErrorDescription() {
  return ComposeDescription(L"Locator error", L"");
}

SQLQueryException::~SQLQueryException() = default;

std::wstring SQLQueryException::GetErrorDescription() {
  return ComposeDescription(L"SQL query failed", m_Detail);
}

SQLDataTableException::~SQLDataTableException() = default;

std::wstring SQLDataTableException::GetErrorDescription() {
  return ComposeDescription(L"SQL table error", m_Detail);
}

DatabaseException::~DatabaseException() = default;

std::wstring DatabaseException::GetErrorDescription() {
  return ComposeDescription(L"Database error", m_Detail);
}

DocStructureRuleException::~DocStructureRuleException() = default;

std::wstring DocStructureRuleException::GetErrorDescription() {
  return ComposeDescription(L"Document structure rule error", L"");
}

ClassNodeException::~ClassNodeException() = default;

// The number is used only when both texts are empty and it is not 0. "A" and "B" give "A, B"; a
// second text alone gets no comma.
std::wstring ClassNodeException::GetErrorDescription() {
  std::wstring detail = m_First;
  if (!m_Second.empty()) detail += (detail.empty() ? L"" : L", ") + m_Second;
  if (detail.empty() && m_Number != 0) detail = L"number " + std::to_wstring(m_Number);
  return ComposeDescription(L"Class error", detail);
}

}  // namespace Vyx
