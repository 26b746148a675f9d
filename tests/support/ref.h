// Test support: `Ref<T>`, a holder that releases one reference of a
// framework object when it goes, so a failing assertion does not leak the
// objects a test made. Part of test_support; used by every test that builds
// documents or fields.
#ifndef TESTS_SUPPORT_REF_H_
#define TESTS_SUPPORT_REF_H_

#include <utility>

namespace test_support {

// Holds the reference it was given (from Create or after AddRefCount).
template <typename T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object) : m_Object(object) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : m_Object(std::exchange(other.m_Object, nullptr)) {}
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.m_Object, nullptr));
    return *this;
  }
  ~Ref() { Reset(); }

  T* get() const { return m_Object; }
  T* operator->() const { return m_Object; }
  T& operator*() const { return *m_Object; }
  explicit operator bool() const { return m_Object != nullptr; }

  // Gives the reference back to the caller.
  T* release() { return std::exchange(m_Object, nullptr); }
  void Reset(T* object = nullptr) {
    T* old = std::exchange(m_Object, object);
    if (old != nullptr) old->Release();
  }

 private:
  T* m_Object = nullptr;
};

template <typename T>
Ref<T> Adopt(T* object) {
  return Ref<T>(object);
}

}  // namespace test_support

#endif  // TESTS_SUPPORT_REF_H_
