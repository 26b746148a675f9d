// Connection points of the class library: ComConnectionPoint keeps the sinks
// advised for one outgoing interface in numbered positions (the cookie is
// the position plus one), and ConnectionPointContainerImpl<T> finds them by
// IID. An object fires an event by walking the positions: GetPositionCount
// once, then GetSinkAt(i) for each position (see connection_point.cc for the
// locking). Tested in tests/platform/com/class_library_test.cc.
//
// A connection point is a member of its object; AddRef and Release go to the
// object (through the container interface given at construction), so a
// connection point handed out keeps the object alive. It holds one
// reference on each sink (as the outgoing interface) until Unadvise or its
// destruction.
#ifndef PLATFORM_COM_CONNECTION_POINT_H_
#define PLATFORM_COM_CONNECTION_POINT_H_

#include <mutex>
#include <span>
#include <vector>

#include "platform/com/com_interfaces.h"

class ComConnectionPoint final : public IConnectionPoint {
 public:
  // `container` is the owning object (borrowed: the object owns this point).
  ComConnectionPoint(IConnectionPointContainer* container, const IID& iid);
  ~ComConnectionPoint() override;
  ComConnectionPoint(const ComConnectionPoint&) = delete;
  ComConnectionPoint& operator=(const ComConnectionPoint&) = delete;

  // IUnknown: IID_IUnknown and IID_IConnectionPoint answer this point; the
  // count is the owner's.
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
  // E_POINTER for a null sink or cookie; CONNECT_E_CANNOTCONNECT when the sink
  // lacks the outgoing interface. Fills the first free position.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that names no advised sink.
  HRESULT Unadvise(DWORD cookie) override;

  const IID& GetIid() const { return iid_; }
  // Number of positions (advised or freed); taken once before firing.
  size_t GetPositionCount() const;
  // The sink at position `index` as the outgoing interface with one
  // reference for the caller, or null for a free or unknown position. Taken
  // under the point's lock; the caller calls the sink outside it.
  IUnknown* GetSinkAt(size_t index) const;

 private:
  IConnectionPointContainer* container_;
  IID iid_;
  mutable std::mutex mutex_;
  std::vector<IUnknown*> sinks_;
};

// IConnectionPointContainer of class T, which provides
//   std::span<ComConnectionPoint* const> GetConnectionPoints();
template <class T>
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    for (ComConnectionPoint* point : static_cast<T*>(this)->GetConnectionPoints()) {
      if (point->GetIid() == riid) {
        point->AddRef();
        *out = point;
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
};

#endif  // PLATFORM_COM_CONNECTION_POINT_H_
