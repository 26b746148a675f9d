// `Collection`: the framework's ordered, reference-counted list of
// reference-counted items. The list holds one reference on every item it
// contains and is itself shared by reference count: `Create` hands out the
// first reference, the `Release` that brings the count to 0 or below destroys
// the list and releases its items.
//
// Every index is checked before anything changes, so a rejected call leaves
// the list and the item counts untouched (CollectionException 1001 with the
// index and the current count). Not thread-safe. Tested in
// tests/framework/collection_test.cc.
#ifndef FRAMEWORK_COLLECTION_H_
#define FRAMEWORK_COLLECTION_H_

#include <cstdint>
#include <new>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

// T needs AddRefCount() and Release(); Release destroys the item with its
// last reference. Concrete lists (XDocChars over XDocChar, for instance)
// derive from the template and bring their own Create.
template <typename T>
class Collection {
 public:
  // A new empty list holding one reference for the caller.
  static Collection* Create() {
    Collection* list = new (std::nothrow) Collection();
    if (list == nullptr) throw BaseException(ErrorId::kCreateFailed);
    list->AddRefCount();
    return list;
  }

  // Lists are shared, never copied: a copy would release the same items twice.
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  virtual void AddRefCount() { ++m_RefCount; }
  virtual void Release() {
    if (--m_RefCount <= 0) delete this;
  }

  // Releases every item, first to last, and empties the list.
  void Clear() {
    std::vector<T*> items;
    items.swap(m_Items);
    for (T* item : items) item->Release();
  }

  uint32_t GetCount() const { return static_cast<uint32_t>(m_Items.size()); }

  // Borrowed pointer to the item at `index`.
  T* GetItem(int32_t index) const {
    CheckIndex(index, GetCount());
    return m_Items[static_cast<size_t>(index)];
  }

  // The list takes a reference of its own on `item`.
  void AppendItem(T* item) {
    m_Items.reserve(m_Items.size() + 1);
    item->AddRefCount();
    m_Items.push_back(item);
  }

  // Inserts so that `item` stands at `index`; index == GetCount() appends.
  void InsertItem(int32_t index, T* item) {
    CheckIndex(index, GetCount() + 1);
    m_Items.reserve(m_Items.size() + 1);
    item->AddRefCount();
    m_Items.insert(m_Items.begin() + index, item);
  }

  // Releases the item at `index` and closes the gap.
  void RemoveItem(int32_t index) {
    CheckIndex(index, GetCount());
    T* item = m_Items[static_cast<size_t>(index)];
    m_Items.erase(m_Items.begin() + index);
    item->Release();
  }

  int32_t GetRefCount() const { return m_RefCount; }

 protected:
  Collection() = default;
  virtual ~Collection() { Clear(); }

 private:
  // Throws unless 0 <= index < limit; the count reported is the number of
  // items at the time of the call.
  void CheckIndex(int32_t index, uint32_t limit) const {
    if (index < 0 || static_cast<uint32_t>(index) >= limit) {
      throw CollectionException(ErrorId::kCollectionIndex, index,
                                static_cast<int32_t>(m_Items.size()));
    }
  }

  int32_t m_RefCount = 0;
  std::vector<T*> m_Items;
};

}  // namespace Vyx

#endif  // FRAMEWORK_COLLECTION_H_
