// The project side of Dictionary: creation and reference counting, and the
// texts of DictionaryException. Entries and the store are on the record-search
// side.
#include "framework/dictionary.h"

#include <new>

#include "framework/error_ids.h"

namespace Vyx {

DictionaryException::~DictionaryException() = default;

std::wstring DictionaryException::GetErrorDescription() {
  return ComposeDescription(L"Dictionary error", L"");
}

Dictionary* Dictionary::Create() {
  Dictionary* dictionary = new (std::nothrow) Dictionary();
  if (dictionary == nullptr) throw BaseException(ErrorId::kCreateFailed);
  dictionary->AddRefCount();
  return dictionary;
}

int32_t Dictionary::AddRefCount() { return ++m_RefCount; }

int32_t Dictionary::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

Dictionary::~Dictionary() = default;

}  // namespace Vyx
