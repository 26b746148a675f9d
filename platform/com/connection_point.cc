// Connection points; see connection_point.h. Sinks are added and removed
// under the point's lock; firing takes each sink with a reference under the
// lock and calls it after releasing it, so a sink may advise or unadvise
// from inside an event.
#include "platform/com/connection_point.h"

// Keeps sink pointers in a vector whose index plus one is the cookie, so Unadvise nulls a slot
// instead of erasing it and other cookies stay valid. Advise stores the reference its query
// returned, Unadvise or the destructor gives it back, and GetSinkAt adds a separate one for its
// caller. The vector never shrinks, so a position count read before a walk remains a valid bound.
ComConnectionPoint::ComConnectionPoint(IConnectionPointContainer* container, const IID& iid)
    : container_(container), iid_(iid) {}

ComConnectionPoint::~ComConnectionPoint() {
  for (IUnknown* sink : sinks_) {
    if (sink != nullptr) sink->Release();
  }
}

HRESULT ComConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG ComConnectionPoint::AddRef() { return container_->AddRef(); }
ULONG ComConnectionPoint::Release() { return container_->Release(); }

HRESULT ComConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ComConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
  if (out == nullptr) return E_POINTER;
  container_->AddRef();
  *out = container_;
  return S_OK;
}

HRESULT ComConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  // Queried before locking: this enters the sink's code, which may call back into this point, and
  // the mutex is not recursive.
  void* outgoing = nullptr;
  if (FAILED(sink->QueryInterface(iid_, &outgoing)) || outgoing == nullptr) {
    return CONNECT_E_CANNOTCONNECT;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Reuses the lowest freed slot: with {A, null, C} the new sink lands at index 1 and gets cookie
  // 2, a value an earlier sink may have held.
  size_t position = 0;
  while (position < sinks_.size() && sinks_[position] != nullptr) ++position;
  if (position == sinks_.size()) sinks_.push_back(nullptr);
  sinks_[position] = static_cast<IUnknown*>(outgoing);
  *cookie = static_cast<DWORD>(position + 1);
  return S_OK;
}

HRESULT ComConnectionPoint::Unadvise(DWORD cookie) {
  IUnknown* sink = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cookie == 0 || cookie > sinks_.size() || sinks_[cookie - 1] == nullptr) {
      return CONNECT_E_NOCONNECTION;
    }
    sink = sinks_[cookie - 1];
    sinks_[cookie - 1] = nullptr;
  }
  // Outside the lock, since a final release can run sink code that calls this point.
  sink->Release();
  return S_OK;
}

size_t ComConnectionPoint::GetPositionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sinks_.size();
}

IUnknown* ComConnectionPoint::GetSinkAt(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= sinks_.size() || sinks_[index] == nullptr) return nullptr;
  // Still under the lock, or a concurrent Unadvise could drop the last reference first.
  sinks_[index]->AddRef();
  return sinks_[index];
}
