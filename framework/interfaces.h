// The framework's small abstract interfaces with their default bodies:
// node factories, visitors, transformers, algorithms and their controls,
// caches, representations, and the progress and cancel call-back handed to
// long operations. Destructors (the key functions) and the bodies marked
// below are in VyxBase20_8 (platform/vyx/base/interfaces.cc). Tested in
// tests/framework/interfaces_test.cc.
#ifndef FRAMEWORK_INTERFACES_H_
#define FRAMEWORK_INTERFACES_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace Vyx {

class Node;

// Makes nodes; the base makes none.
class NodeFactory {
 public:
  virtual ~NodeFactory();
  virtual Node* CreateNode() { return nullptr; }
};

// Called once per node by Node::Visit; the base does nothing.
class Visitor {
 public:
  virtual ~Visitor();
  virtual void DoVisit(Node* node) {}
};

// Turns one node into another; the base does nothing. Made and destroyed by
// subclasses only; Release destroys it.
class Transformer {
 public:
  // Destroys the transformer. For a pointer that may be null use the static
  // Release, which does nothing for null.
  virtual void Release() { delete this; }
  static void Release(Transformer* transformer) {
    if (transformer != nullptr) transformer->Release();
  }
  virtual void DoTransform(Node* source, Node* target) {}

 protected:
  Transformer() = default;
  virtual ~Transformer();
};

// The controller an algorithm hands out; nothing beyond its destructor.
class Control {
 public:
  virtual ~Control();
};

// An algorithm run under a controller; the base does nothing, makes no
// controller and has no persisted form.
class Algorithm {
 public:
  virtual ~Algorithm();
  virtual void DoAlgorithm(Control* control) {}
  virtual Control* CreateController() { return nullptr; }
  virtual bool Save(std::ostream* stream) { return false; }
  virtual bool Load(std::istream* stream) { return false; }
};

// A store of nodes by id or name, counted by references: born holding one
// reference; Release destroys it at the last one. The base stores nothing:
// every flag and load or save operation answers false, hashes and counts 0.
class Cache {
 public:
  Cache() = default;
  // A copy has a reference count of its own (one).
  Cache(const Cache&) {}
  Cache& operator=(const Cache&) { return *this; }
  virtual ~Cache();

  // Both return the count after the change.
  virtual int32_t Release();
  virtual int32_t AddRefCount();

  virtual bool Close() { return false; }
  virtual bool DeleteFiles() { return false; }
  virtual bool Flush() { return false; }
  virtual bool GetModified() { return false; }
  virtual bool Open() { return false; }
  virtual bool Load(uint32_t id, Node* node) { return false; }
  virtual bool Load(const std::wstring& name, Node* node) { return false; }
  virtual bool Save(uint32_t id, Node* node) { return false; }
  virtual bool Save(const std::wstring& name, Node* node) { return false; }
  virtual bool ItemExists(uint32_t id) { return false; }
  virtual bool ItemExists(const std::wstring& name) { return false; }
  virtual uint32_t GetStringHash(const std::wstring& text) { return 0; }
  virtual int32_t GetDocumentCount() { return 0; }
  // What kind of store this is, for messages; every cache says.
  virtual std::wstring GetCacheName() const = 0;

 private:
  int32_t m_RefCount = 1;
};

// A comparable description of an object (a thumbnail, a feature vector). The
// base is empty: distances and products are 0.0, it is never valid, its range
// is 1.0 to 1.0 and it has no persisted form.
class Representation {
 public:
  // A tag given as an integer or as four characters.
  union RepTag {
    int Value;
    char Chars[4];
  };

  Representation() : m_TagId(GetDefaultTag()) {}
  explicit Representation(RepTag tag) : m_TagId(tag.Value) {}
  Representation(const Representation&) = default;
  Representation& operator=(const Representation&) = default;
  virtual ~Representation();

  // The tag of a representation made without one: 0.
  static int GetDefaultTag();

  int GetTagId() const { return m_TagId; }
  void SetTagId(int tag) { m_TagId = tag; }

  virtual double dist(const Representation& other) const { return 0.0; }
  virtual double dot(const Representation& other) const { return 0.0; }
  virtual void add(const Representation& other) {}
  virtual void sub(const Representation& other) {}
  virtual bool IsValid() const { return false; }
  virtual double GetMinimum() const { return 1.0; }
  virtual double GetMaximum() const { return 1.0; }
  virtual bool Save(std::ostream* stream) { return false; }
  virtual bool Load(std::istream* stream) { return false; }

 private:
  int m_TagId;
};

// Progress and cancel: a long operation reports its position and status
// through the setters, and each setter that takes a `cancel` pointer writes
// the cancel flag there (when the pointer is not null) so the operation can
// stop. A subclass that watches the user sets m_Cancel from its overrides.
class CallBack {
 public:
  CallBack() = default;
  CallBack(const CallBack&) = default;
  CallBack& operator=(const CallBack&) = default;
  virtual ~CallBack();

  // Sets the position.
  virtual void SetCurrent(unsigned current, bool* cancel);
  virtual void SetMaximum(unsigned maximum);
  virtual void SetStatus(const std::wstring& status, bool* cancel);
  // Advances the position by `step`, stopping at the largest unsigned value
  // rather than wrapping round.
  virtual void Increment(unsigned step, bool* cancel);

  virtual bool GetCancel() { return m_Cancel; }
  virtual unsigned GetCurrent() { return m_Current; }
  virtual unsigned GetMaximum() { return m_Maximum; }
  virtual const std::wstring& GetStatus() const { return m_Status; }

 protected:
  bool m_Cancel = false;
  uint32_t m_Current = 0;
  uint32_t m_Maximum = 0;
  std::wstring m_Status;
};

}  // namespace Vyx

#endif  // FRAMEWORK_INTERFACES_H_
