// Bodies of the object tree: reference counting, features, visiting and the
// childless base of Composite.
#include "framework/node.h"

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/interfaces.h"
#include "framework/xml.h"

namespace Vyx {

// Implements reference-counted tree nodes with attached features, plus the walks that carry
// visiting, saving and loading from a composite to its children. The walks obtain an iterator from
// CreateIterator and release it afterwards, so a subclass with children supplies its own iterator.
// Composite itself acts as an empty container.
Node::~Node() {
  for (Node* feature : m_Features) feature->Release();
}

void Node::AddFeature(Node* feature) {
  if (feature == nullptr) return;
  // The node holds its own reference, given up in the destructor or handed over by RemoveFeature.
  feature->AddRefCount();
  m_Features.push_back(feature);
}

// Takes the feature added last. Its reference passes to the caller, who must release it.
Node* Node::RemoveFeature() {
  if (m_Features.empty()) return nullptr;
  Node* feature = m_Features.back();
  m_Features.pop_back();
  return feature;
}

// Peeks at the feature added last without adding a reference.
Node* Node::GetFeature() { return m_Features.empty() ? nullptr : m_Features.back(); }

unsigned Node::FeatureCount() const { return static_cast<unsigned>(m_Features.size()); }

Composite* Node::GetComposite() { return nullptr; }

void Node::Visit(Visitor* visitor) {
  if (visitor != nullptr) visitor->DoVisit(this);
}

int32_t Node::AddRefCount() { return ++m_RefCount; }

int32_t Node::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

bool Node::Save(std::ostream* stream) { return false; }

bool Node::Load(std::istream* stream) { return false; }

Composite::~Composite() = default;

// Parents are visited before their children, depth first.
void Composite::Visit(Visitor* visitor) {
  if (visitor == nullptr) return;
  visitor->DoVisit(this);
  Iterator* it = CreateIterator();
  for (it->Start(); !it->Done(); it->Next()) {
    if (Node* child = it->Current()) child->Visit(visitor);
  }
  it->Release();
}

bool Composite::Save(std::ostream* stream) {
  bool ok = true;
  Iterator* it = CreateIterator();
  // Stops at the first child that fails. Without children the result is true, whereas a child that
  // keeps Node::Save makes it false.
  for (it->Start(); ok && !it->Done(); it->Next()) {
    if (Node* child = it->Current()) ok = child->Save(stream);
  }
  it->Release();
  return ok;
}

// Loads into the children already present, so they must stand in the order they were saved in.
bool Composite::Load(std::istream* stream) {
  bool ok = true;
  Iterator* it = CreateIterator();
  for (it->Start(); ok && !it->Done(); it->Next()) {
    if (Node* child = it->Current()) ok = child->Load(stream);
  }
  it->Release();
  return ok;
}

void Composite::AddChild(Node* child) {
  throw BaseException(ErrorId::kGeneralFailure, L"This node holds no children.");
}

Node* Composite::RemoveChild(unsigned index) { return nullptr; }

unsigned Composite::ChildCount() const { return 0; }

namespace {

// The iterator of a composite without children.
class EmptyIterator final : public Iterator {};

}  // namespace

// The caller owns the iterator and ends it with Release.
Iterator* Composite::CreateIterator() { return new EmptyIterator(); }

Iterator::~Iterator() = default;

ListIterator::~ListIterator() = default;

Node* ListIterator::Current() { return m_Position == m_List.end() ? nullptr : *m_Position; }

}  // namespace Vyx
