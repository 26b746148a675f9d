// Destructor and text of the document model's exception.
#include "framework/exceptions.h"

namespace Vyx {

XDocException::~XDocException() = default;

std::wstring XDocException::GetErrorDescription() {
  return ComposeDescription(L"Document error", L"");
}

}  // namespace Vyx
