// Destructor and text of the record-search store's exception.
#include "framework/exceptions.h"

namespace Vyx {

CareException::~CareException() = default;

std::wstring CareException::GetErrorDescription() {
  // Stays in force for ids without a case below, such as 9, so `kind` is never null when composed.
  const wchar_t* kind = L"Record search failed";
  switch (GetErrorId()) {
    case 6: kind = L"Record search: out of memory"; break;
    case 7: kind = L"Record search: saving a record item failed"; break;
    case 8: kind = L"Record search: building a record item failed"; break;
    case 13: kind = L"Record search: list index out of range"; break;
    default: break;
  }
  // The second argument is empty: this method passes on no text beyond `kind`.
  return ComposeDescription(kind, L"");
}

}  // namespace Vyx
