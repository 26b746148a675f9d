// Key functions of the small interfaces, the reference count of Cache, the
// default representation tag and the CallBack setters.
#include "framework/interfaces.h"

#include <limits>

namespace Vyx {

// Gives the framework's small interfaces their out-of-line destructors, and Cache and CallBack
// their simple shared behavior. CallBack stores progress and passes the cancel flag back to the
// worker that reports it.
NodeFactory::~NodeFactory() = default;
Visitor::~Visitor() = default;
Transformer::~Transformer() = default;
Control::~Control() = default;
Algorithm::~Algorithm() = default;
Cache::~Cache() = default;
Representation::~Representation() = default;
CallBack::~CallBack() = default;

int32_t Cache::Release() {
  // The count is kept in a local because the member is gone after delete this.
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

int32_t Cache::AddRefCount() { return ++m_RefCount; }

int Representation::GetDefaultTag() { return 0; }

void CallBack::SetCurrent(unsigned current, bool* cancel) {
  m_Current = current;
  if (cancel != nullptr) *cancel = m_Cancel;
}

void CallBack::SetMaximum(unsigned maximum) { m_Maximum = maximum; }

void CallBack::SetStatus(const std::wstring& status, bool* cancel) {
  m_Status = status;
  if (cancel != nullptr) *cancel = m_Cancel;
}

void CallBack::Increment(unsigned step, bool* cancel) {
  // Saturates instead of wrapping: 2 below the maximum, room is 2, so a step of 5 ends at the
  // maximum.
  const uint32_t room = std::numeric_limits<uint32_t>::max() - m_Current;
  m_Current = step > room ? std::numeric_limits<uint32_t>::max() : m_Current + step;
  if (cancel != nullptr) *cancel = m_Cancel;
}

}  // namespace Vyx
