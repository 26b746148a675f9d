// The framework's reference-counted object tree: Node, Composite and the
// iterators over a composite's children. The XML tree (xml.h) and the
// project's class tree (project.h) are built on it. Out-of-line bodies are in
// VyxBase20_8 (platform/vyx/base/node.cc). Tested in
// tests/framework/node_test.cc.
#ifndef FRAMEWORK_NODE_H_
#define FRAMEWORK_NODE_H_

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Vyx {

class Composite;
class Iterator;
class Visitor;
class XmlNode;
class ClassNode;

// A node of the object tree, counted by references.
//
// A node is born holding one reference, owned by its creator; AddRefCount
// adds one, Release drops one and destroys the node when none is left. Every
// operation that stores a node (AddFeature, Composite::AddChild) takes a
// reference of its own, so the creator releases its reference once it no
// longer needs the node.
//
// Features are nodes attached to a node as a stack: AddFeature pushes,
// GetFeature answers the newest, RemoveFeature pops the newest and hands its
// reference to the caller. A node releases its remaining features when it is
// destroyed.
class Node {
 public:
  Node() = default;
  // A copy has the source's second member but a reference count of its own
  // (one, held by whoever made the copy) and no features: sharing the count or
  // the features would release objects twice.
  Node(const Node& other) : m_Flags(other.m_Flags) {}
  Node& operator=(const Node& other) {
    m_Flags = other.m_Flags;
    return *this;
  }

  // Pushes `feature` and takes a reference on it; a null pointer is ignored.
  virtual void AddFeature(Node* feature);
  // Pops the newest feature; the caller receives its reference. Null when the
  // node has no feature.
  virtual Node* RemoveFeature();
  // The newest feature, or null; no reference is added.
  virtual Node* GetFeature();
  virtual unsigned FeatureCount() const;
  // The node as a composite, or null for a node that holds no children.
  virtual Composite* GetComposite();
  // Calls visitor->DoVisit(this); a null visitor does nothing.
  virtual void Visit(Visitor* visitor);
  // Both return the count after the change.
  virtual int32_t AddRefCount();
  virtual int32_t Release();
  // A plain node has no persisted form: both return false and leave the
  // stream untouched.
  virtual bool Save(std::ostream* stream);
  virtual bool Load(std::istream* stream);
  virtual ~Node();

 private:
  int32_t m_RefCount = 1;
  int32_t m_Flags = 0;  // kept with the node and copied; no operation reads it
  std::vector<Node*> m_Features;
};

// A node that holds children. The base holds none: AddChild throws
// BaseException 17 (not supported), RemoveChild answers null, ChildCount 0
// and CreateIterator an iterator that is done at once. XmlNode and ClassNode
// hold real children.
class Composite : public Node {
 public:
  Composite() = default;
  Composite(const Composite&) = default;
  Composite& operator=(const Composite&) = default;

  Composite* GetComposite() override { return this; }
  // Visits this node, then every child in iterator order (each child's own
  // Visit, so sub-trees are walked depth first).
  void Visit(Visitor* visitor) override;
  // Saves, respectively loads, every child in iterator order; true when every
  // child succeeded (a composite without children answers true).
  bool Save(std::ostream* stream) override;
  bool Load(std::istream* stream) override;
  ~Composite() override;

  // Appends `child` and takes a reference on it.
  virtual void AddChild(Node* child);
  // Takes the child at `index` out; the caller receives the composite's
  // reference. Null for an index at or beyond ChildCount().
  virtual Node* RemoveChild(unsigned index);
  virtual unsigned ChildCount() const;
  // A new iterator over the children, released by the caller with Release.
  // It reads the composite's own list: do not change the children while it is
  // in use, and release it before the composite goes.
  virtual Iterator* CreateIterator();
};

// Walks a sequence of nodes:
//   it->Start(); while (!it->Done()) { use it->Current(); it->Next(); }
//   it->Release();
// The base walks nothing: Done is true and Current null.
class Iterator {
 public:
  virtual void Start() {}
  virtual void Next() {}
  virtual bool Done() { return true; }
  virtual Node* Current() { return nullptr; }
  // Destroys the iterator. Call it on an object only; for a pointer that may
  // be null use the static Release below, which does nothing for null.
  virtual void Release() { delete this; }
  static void Release(Iterator* iterator) {
    if (iterator != nullptr) iterator->Release();
  }

 protected:
  Iterator() = default;
  virtual ~Iterator();
};

// An iterator over an ordered list of XML nodes (an XmlNode's children). It
// keeps a reference to the list, which must outlive it.
class ListIterator final : public Iterator {
 public:
  using List = std::vector<XmlNode*>;

  static ListIterator* Create(const List& list) { return new ListIterator(list); }

  void Start() override { m_Position = m_List.begin(); }
  void Next() override {
    if (m_Position != m_List.end()) ++m_Position;
  }
  bool Done() override { return m_Position == m_List.end(); }
  // The element at the position; null when Done.
  Node* Current() override;

 private:
  explicit ListIterator(const List& list) : m_List(list), m_Position(list.begin()) {}
  ~ListIterator() override;

  const List& m_List;
  List::const_iterator m_Position;
};

// An iterator over an ordered map from name to node, answering the node of
// each entry in ascending name order. A template so that the node type needs
// to be complete only where an iterator is made: ClassMapIterator below walks
// the sub-classes of a ClassNode. The map must outlive the iterator.
template <class NodeType>
class MapIterator final : public Iterator {
 public:
  using Map = std::map<std::wstring, NodeType*>;

  static MapIterator* Create(const Map& map) { return new MapIterator(map); }

  void Start() override { m_Position = m_Map.begin(); }
  void Next() override {
    if (m_Position != m_Map.end()) ++m_Position;
  }
  bool Done() override { return m_Position == m_Map.end(); }
  // The node of the current entry; null when Done.
  Node* Current() override { return m_Position == m_Map.end() ? nullptr : m_Position->second; }

 private:
  explicit MapIterator(const Map& map) : m_Map(map), m_Position(map.begin()) {}
  ~MapIterator() override = default;

  const Map& m_Map;
  typename Map::const_iterator m_Position;
};

using ClassMapIterator = MapIterator<ClassNode>;

}  // namespace Vyx

#endif  // FRAMEWORK_NODE_H_
