// Keyword: creation and reference counting.
#include "regexploc/keyword.h"

#include <new>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

// Makes heap keywords that start with one counted reference and delete themselves when Release
// drops the last.
Keyword* Keyword::Create() {
  Keyword* keyword = new (std::nothrow) Keyword();
  if (keyword == nullptr) throw BaseException(ErrorId::kCreateFailed);
  keyword->AddRefCount();
  return keyword;
}

Keyword* Keyword::Create(const std::wstring& text) {
  Keyword* keyword = Create();
  try {
    keyword->SetKeyword(text);
  } catch (...) {
    // Copying the text can throw; the count then goes from 1 to 0, which frees the keyword.
    keyword->Release();
    throw;
  }
  return keyword;
}

Keyword::~Keyword() { Clear(); }

int32_t Keyword::AddRefCount() { return ++m_RefCount; }

int32_t Keyword::Release() {
  // Kept in a local because m_RefCount no longer exists after the delete.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

}  // namespace Vyx
