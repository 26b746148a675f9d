// The object tree's inline parts and the bodies they rely on: rectangle
// intersection, iterators, reference counts and features, visiting.
#include "framework/node.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/interfaces.h"
#include "framework/xdoc_rect.h"
#include "framework/xml.h"

namespace Vyx {
namespace {

// Checks the rectangle intersection first, then the parts of the object tree: iterators, reference
// counts, features and visiting. Tree nodes start with one reference and are destroyed when
// Release brings the count to zero. ProbeNode writes its name to a log shared by the test as it is
// destroyed, so the tests can check both whether and in which order nodes go. The visiting test
// builds a small XML tree and compares the order in which its nodes are seen.
TEST(IntersectRectTest, OverlapIsStrictOnEveryEdge) {
  struct Case {
    const char* name;
    XDocRECT a, b;
    bool overlap;
    XDocRECT common;
  } const cases[] = {
      {"touching right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}},
      {"touching bottom edge", {0, 0, 10, 10}, {0, 10, 10, 20}, false, {0, 0, 0, 0}},
      {"touching left edge", {10, 0, 20, 10}, {0, 0, 10, 10}, false, {0, 0, 0, 0}},
      {"partial", {0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {"contained", {0, 0, 100, 100}, {20, 30, 40, 50}, true, {20, 30, 40, 50}},
      {"one pixel", {0, 0, 10, 10}, {9, 9, 11, 11}, true, {9, 9, 10, 10}},
      {"apart", {0, 0, 10, 10}, {50, 50, 60, 60}, false, {0, 0, 0, 0}},
      {"negative coordinates", {-10, -10, 0, 0}, {-5, -5, 5, 5}, true, {-5, -5, 0, 0}},
      // Only the four strict comparisons count: a point inside overlaps.
      {"point inside", {5, 5, 5, 5}, {0, 0, 10, 10}, true, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sevens are no case's answer, so a call that finds no overlap must still write zeros. For
    // the partial case, the larger left edge, 5, and the smaller right edge, 10, bound the result.
    XDocRECT result{7, 7, 7, 7};
    EXPECT_EQ(IntersectRect(&result, &c.a, &c.b), c.overlap);
    EXPECT_EQ(result.left, c.common.left);
    EXPECT_EQ(result.top, c.common.top);
    EXPECT_EQ(result.right, c.common.right);
    EXPECT_EQ(result.bottom, c.common.bottom);
    // The answer does not depend on whether a result is wanted.
    EXPECT_EQ(IntersectRect(nullptr, &c.a, &c.b), c.overlap);
  }
}

// The result is written over the first input, so clearing or filling it before both inputs are
// read would spoil the answer.
TEST(IntersectRectTest, ResultMayAliasAnInput) {
  XDocRECT a{0, 0, 10, 10};
  const XDocRECT b{5, 5, 20, 20};
  EXPECT_TRUE(IntersectRect(&a, &a, &b));
  EXPECT_EQ(a.left, 5);
  EXPECT_EQ(a.bottom, 10);
}

// A node that reports its destruction.
class ProbeNode : public Composite {
 public:
  ProbeNode(std::vector<std::wstring>* log, std::wstring name)
      : m_Log(log), m_Name(std::move(name)) {}
  // Runs before the base destructors, so a node's own entry comes before those of the features it
  // releases.
  ~ProbeNode() override { m_Log->push_back(L"~" + m_Name); }
  const std::wstring& Name() const { return m_Name; }

 private:
  // Not owned. The log must outlive the node, so tests declare it before any node on the stack.
  std::vector<std::wstring>* m_Log;
  std::wstring m_Name;
};

// A base iterator is done from the start, so the usual loop over it runs zero times. The static
// Release also takes null, unlike a call through a pointer.
TEST(IteratorTest, BaseIteratorIsDoneAndNullReleaseIsHarmless) {
  struct Plain : Iterator {};
  Iterator* it = new Plain();
  it->Start();
  EXPECT_TRUE(it->Done());
  EXPECT_EQ(it->Current(), nullptr);
  it->Next();
  it->Release();
  Iterator::Release(nullptr);
  Transformer::Release(nullptr);
}

TEST(IteratorTest, ListIteratorWalksInOrderAndStopsAtTheEnd) {
  ListIterator::List empty;
  Iterator* none = ListIterator::Create(empty);
  none->Start();
  EXPECT_TRUE(none->Done());
  EXPECT_EQ(none->Current(), nullptr);
  none->Next();  // past the end stays at the end
  EXPECT_TRUE(none->Done());
  none->Release();

  XmlNode* a = XmlNode::Create(L"a");
  XmlNode* b = XmlNode::Create(L"b");
  ListIterator::List list{a, b};
  Iterator* it = ListIterator::Create(list);
  std::vector<Node*> seen;
  for (it->Start(); !it->Done(); it->Next()) seen.push_back(it->Current());
  EXPECT_EQ(seen, (std::vector<Node*>{a, b}));
  // The walk above left the iterator at the end, so Start must go back to the first item.
  it->Start();  // a second walk starts over
  EXPECT_EQ(it->Current(), a);
  it->Release();
  a->Release();
  b->Release();
}

TEST(IteratorTest, MapIteratorWalksInAscendingNameOrder) {
  std::vector<std::wstring> log;
  // These nodes live on the stack and keep their first reference. Dropping it through Release
  // would delete an object that did not come from new.
  ProbeNode zeta(&log, L"zeta"), alpha(&log, L"alpha"), mid(&log, L"Mid");
  std::map<std::wstring, ProbeNode*> map{{L"zeta", &zeta}, {L"alpha", &alpha}, {L"Mid", &mid}};
  Iterator* it = MapIterator<ProbeNode>::Create(map);
  std::vector<std::wstring> names;
  for (it->Start(); !it->Done(); it->Next()) {
    // Current returns the base type. The cast holds because the map stores only ProbeNode
    // pointers.
    names.push_back(static_cast<ProbeNode*>(it->Current())->Name());
  }
  // Code-unit order: capitals before small letters.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Mid", L"alpha", L"zeta"}));
  EXPECT_EQ(it->Current(), nullptr);
  it->Release();
}

// The log stays empty while one reference remains and gets its entry when the count reaches zero.
TEST(NodeTest, ReleaseDestroysAtTheLastReference) {
  std::vector<std::wstring> log;
  auto* node = new ProbeNode(&log, L"n");
  EXPECT_EQ(node->AddRefCount(), 2);
  EXPECT_EQ(node->Release(), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(node->Release(), 0);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"~n"}));
}

TEST(NodeTest, FeaturesAreAStackHoldingTheirOwnReferences) {
  std::vector<std::wstring> log;
  auto* owner = new ProbeNode(&log, L"owner");
  auto* first = new ProbeNode(&log, L"first");
  auto* second = new ProbeNode(&log, L"second");
  EXPECT_EQ(owner->GetFeature(), nullptr);
  EXPECT_EQ(owner->RemoveFeature(), nullptr);
  owner->AddFeature(first);
  owner->AddFeature(second);
  // Null is ignored: the count stays at 2 and the second feature stays on top.
  owner->AddFeature(nullptr);
  // Gives up the test's own references, so only those taken by AddFeature keep the two nodes
  // alive.
  first->Release();
  second->Release();
  EXPECT_TRUE(log.empty());  // the owner keeps both alive
  EXPECT_EQ(owner->FeatureCount(), 2u);
  EXPECT_EQ(owner->GetFeature(), second);

  // The last feature added comes off first. Its reference passes to the caller without being
  // dropped, so the Release below is the one that destroys it.
  Node* removed = owner->RemoveFeature();  // the caller now holds its reference
  EXPECT_EQ(removed, second);
  EXPECT_EQ(owner->FeatureCount(), 1u);
  removed->Release();
  EXPECT_EQ(log, (std::vector<std::wstring>{L"~second"}));

  owner->Release();  // releases the remaining feature
  EXPECT_EQ(log, (std::vector<std::wstring>{L"~second", L"~owner", L"~first"}));
}

TEST(NodeTest, CopyHasItsOwnCountAndNoFeatures) {
  std::vector<std::wstring> log;
  auto* source = new ProbeNode(&log, L"source");
  auto* feature = new ProbeNode(&log, L"feature");
  source->AddFeature(feature);
  feature->Release();
  // Together with the first reference this makes three, so a copied count would show up in the
  // checks below.
  source->AddRefCount();
  source->AddRefCount();

  // Copies only the Node part, so destroying it adds nothing to the log.
  Node* copy = new Node(*source);
  EXPECT_EQ(copy->FeatureCount(), 0u);
  EXPECT_EQ(copy->Release(), 0);  // one reference, not the source's three

  Node assigned;
  assigned = *source;
  EXPECT_EQ(assigned.FeatureCount(), 0u);
  // A result of 2 means the assigned node still had its single reference, not the source's three.
  EXPECT_EQ(assigned.AddRefCount(), 2);

  // Release returns 2, then 1, then 0, and the loop ends without touching the destroyed node
  // again.
  while (source->Release() > 0) {
  }
  // The feature goes right after its source, so neither the copy nor the assigned node held a
  // reference to it.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"~source", L"~feature"}));
}

TEST(NodeTest, PlainNodeAndBaseCompositeDefaults) {
  Node node;
  EXPECT_EQ(node.GetComposite(), nullptr);
  EXPECT_FALSE(node.Save(nullptr));
  EXPECT_FALSE(node.Load(nullptr));
  node.Visit(nullptr);

  std::vector<std::wstring> log;
  ProbeNode composite(&log, L"c");
  // A composite returns itself where the plain node above returned null, which lets a caller tell
  // the two apart without a cast.
  EXPECT_EQ(composite.GetComposite(), &composite);
  EXPECT_EQ(composite.ChildCount(), 0u);
  // Removing from an empty composite gives null, whereas adding a child to the base class throws.
  EXPECT_EQ(composite.RemoveChild(0), nullptr);
  Node child;
  try {
    composite.AddChild(&child);
    FAIL() << "a base composite took a child";
  } catch (const BaseException& e) {
    EXPECT_EQ(e.GetErrorId(), 17);
  }
  Iterator* it = composite.CreateIterator();
  it->Start();
  EXPECT_TRUE(it->Done());
  it->Release();
}

// Records the names of the XML nodes it visits.
class NameVisitor : public Visitor {
 public:
  // Expects a tree made of XmlNode objects only. Content is put in quotes so that the text t
  // cannot be mistaken for an element of that name.
  void DoVisit(Node* node) override {
    auto* xml = dynamic_cast<XmlNode*>(node);
    names.push_back(xml->IsContent() ? L"'" + xml->GetContent() + L"'" : xml->GetName());
  }
  std::vector<std::wstring> names;
};

TEST(NodeTest, CompositeVisitWalksDepthFirst) {
  XmlNode* root = XmlNode::Create(L"root");
  XmlNode* a = XmlNode::Create(L"a");
  XmlNode* b = XmlNode::Create(L"b");
  XmlNode* text = XmlNode::CreateContent(L"t");
  a->AddChild(text);
  root->AddChild(a);
  root->AddChild(b);
  // Each parent took its own reference in AddChild, so the children stay alive after the test lets
  // go of them.
  for (XmlNode* n : {a, b, text}) n->Release();

  NameVisitor visitor;
  root->Visit(&visitor);
  // The text under a comes before b. A walk level by level would give b first.
  EXPECT_EQ(visitor.names, (std::vector<std::wstring>{L"root", L"a", L"'t'", L"b"}));
  root->Visit(nullptr);
  root->Release();
}

}  // namespace
}  // namespace Vyx
