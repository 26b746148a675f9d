// The snapshot enumerator; see enum_variant.h.
#include "platform/com/enum_variant.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace {

// Enumerates a fixed copy of a VARIANT list, so later changes to the source array do not show.
// CreateVariantEnumerator fills one Snapshot, which an enumerator and its clones share while each
// keeps its own position. The last of them to go frees the snapshot, whose destructor clears the
// variants.
struct Snapshot {
  std::vector<VARIANT> items;
  ~Snapshot() {
    for (VARIANT& v : items) VariantClear(&v);
  }
};

class VariantEnumerator final : public IEnumVARIANT {
 public:
  VariantEnumerator(std::shared_ptr<const Snapshot> snapshot, size_t position)
      : snapshot_(std::move(snapshot)), position_(position) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) {
      *ppv = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Next(ULONG count, VARIANT* rgvar, ULONG* fetched) override {
    if (fetched != nullptr) *fetched = 0;
    if (count == 0) return S_OK;
    if (rgvar == nullptr) return E_POINTER;
    // The count may be left out only when asking for one item, where S_OK or S_FALSE already tells
    // whether it arrived.
    if (count > 1 && fetched == nullptr) return E_INVALIDARG;
    const std::vector<VARIANT>& items = snapshot_->items;
    ULONG done = 0;
    while (done < count && position_ < items.size()) {
      // VariantCopy clears its destination first, so the caller's raw slot must be made empty
      // before it.
      VariantInit(&rgvar[done]);
      const HRESULT hr = VariantCopy(&rgvar[done], &items[position_]);
      if (FAILED(hr)) {
        // The caller sees a fetched count of 0, so copies already made are cleared here.
        for (ULONG i = 0; i < done; ++i) VariantClear(&rgvar[i]);
        return hr;
      }
      ++done;
      ++position_;
    }
    if (fetched != nullptr) *fetched = done;
    // With three items and position 2, Next(2) copies one, sets fetched to 1 and answers S_FALSE.
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    // The position never passes the size, so this cannot wrap, and comparing with the remainder
    // avoids overflow in position plus count.
    const size_t left = snapshot_->items.size() - position_;
    if (count > left) {
      position_ = snapshot_->items.size();
      return S_FALSE;
    }
    position_ += count;
    return S_OK;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumVARIANT** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) VariantEnumerator(snapshot_, position_);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
  }

 private:
  ~VariantEnumerator() override = default;

  // Starts at one for the creator: Clone hands that reference to its caller.
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<const Snapshot> snapshot_;
  size_t position_;
};

}  // namespace

HRESULT CreateVariantEnumerator(std::span<const VARIANT> items, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  auto snapshot = std::make_shared<Snapshot>();
  snapshot->items.reserve(items.size());
  for (const VARIANT& item : items) {
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, &item);
    if (FAILED(hr)) return hr;
    // The vector takes over the copy's contents bit by bit, so the local is not cleared; on an
    // early return the Snapshot destructor clears those already stored.
    snapshot->items.push_back(copy);
  }
  auto* enumerator = new (std::nothrow) VariantEnumerator(std::move(snapshot), 0);
  if (enumerator == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = enumerator->QueryInterface(riid, ppv);
  // Drops the creation reference: after a successful query the caller's remains, otherwise the
  // enumerator is destroyed here.
  enumerator->Release();
  return hr;
}
