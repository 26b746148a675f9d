// The XML tree's inline parts and the node operations they rely on:
// properties, children and their references, the tree's root.
#include "framework/xml.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {
namespace {

TEST(XmlPropertyTest, SetValueAssignsAndAnswersTheNewValue) {
  XmlProperty property(L"Name", L"old");
  EXPECT_EQ(property.SetValue(L"new"), L"new");
  EXPECT_EQ(property.GetName(), L"Name");
  EXPECT_EQ(property.GetValue(), L"new");
  // The copy is made after SetValue, so it must carry the new value and not the one given to the
  // constructor.
  XmlProperty copy(property);
  EXPECT_EQ(copy.GetValue(), L"new");
}

TEST(XmlNodeTest, PropertiesKeepTheirOrderAndOneValuePerName) {
  XmlNode* node = XmlNode::Create(L"e");
  node->AddProperty(L"b", L"1");
  node->AddProperty(L"a", L"2");
  // Adding a name that is already there changes the value in its old place and answers the
  // existing property: b=1, a=2, b=3 leaves b=3, a=2.
  XmlProperty* again = node->AddProperty(L"b", L"3");
  ASSERT_EQ(node->GetProperties().size(), 2u);
  EXPECT_EQ(node->GetProperties()[0], again);
  EXPECT_EQ(node->GetProperties()[0]->GetValue(), L"3");
  EXPECT_EQ(node->GetProperties()[1]->GetName(), L"a");

  // Reading through a pointer to const requires the lookup to work on a node that may not be
  // changed.
  const XmlNode* constant = node;
  ASSERT_NE(constant->GetProperty(L"a"), nullptr);
  EXPECT_EQ(constant->GetProperty(L"a")->GetValue(), L"2");
  EXPECT_EQ(constant->GetProperty(L"A"), nullptr);  // names are case-sensitive
  node->Release();
}

TEST(XmlNodeTest, ChildrenHoldTheirOwnReferences) {
  XmlNode* parent = XmlNode::Create(L"p");
  XmlNode* child = XmlNode::Create(L"c");
  // AddChild takes a reference of its own. The child starts with 1 and has 2 here, so the Release
  // below answers 1 and the pointer stays usable through the parent.
  parent->AddChild(child);
  EXPECT_EQ(child->Release(), 1);  // the parent's reference remains
  EXPECT_EQ(parent->ChildCount(), 1u);
  EXPECT_EQ(parent->GetChild(0), child);
  EXPECT_EQ(parent->GetChild(1), nullptr);

  // An index past the end answers null and removes nothing; the child at 0 is still there for the
  // next call.
  EXPECT_EQ(parent->RemoveChild(5), nullptr);
  Node* removed = parent->RemoveChild(0);  // now the caller's reference
  EXPECT_EQ(removed, child);
  EXPECT_EQ(parent->ChildCount(), 0u);
  // RemoveChild passed the parent's reference on without releasing it, so this is the last one and
  // the count reaches 0.
  EXPECT_EQ(removed->Release(), 0);
  parent->Release();
}

TEST(XmlNodeTest, AddChildRefusesWhatWouldBreakTheTree) {
  XmlNode* root = XmlNode::Create(L"root");
  XmlNode* middle = XmlNode::Create(L"middle");
  XmlNode* text = XmlNode::CreateContent(L"x");
  // This link makes root an ancestor of middle. Adding root below middle would then close a ring,
  // and nodes that hold counted references to each other in a ring would not be freed by releasing
  // them from outside.
  root->AddChild(middle);
  // A bare Node on the stack stands for a child of the wrong class; it has to be refused, since no
  // parent may keep a pointer to it beyond this test.
  Node plain;
  struct Case {
    const char* name;
    XmlNode* parent;
    Node* child;
  } const cases[] = {
      {"null child", root, nullptr},
      {"not an XML node", root, &plain},
      {"itself", root, root},
      {"its own ancestor", middle, root},
      {"child of a content node", text, middle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is taken before the attempt because the parents differ: root already has one
    // child, while middle and text have none. A refusal must leave each as it was.
    const unsigned before = c.parent->ChildCount();
    try {
      c.parent->AddChild(c.child);
      // This failure is not fatal, so the count check and the remaining cases still run after it.
      ADD_FAILURE() << "accepted";
    } catch (const XmlException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlUsage);
    }
    EXPECT_EQ(c.parent->ChildCount(), before);
  }
  EXPECT_TRUE(text->IsContent());
  EXPECT_EQ(text->GetContent(), L"x");
  EXPECT_TRUE(text->GetName().empty());
  // Root still holds middle after this, so the node goes when root lets go of its children.
  middle->Release();
  text->Release();
  root->Release();
}

TEST(XmlNodeTest, CreateIteratorWalksTheChildren) {
  XmlNode* parent = XmlNode::Create(L"p");
  EXPECT_TRUE(parent->IsInitialized());
  // Without a name the node does not count as initialized, yet AddChild accepts it below.
  XmlNode* reader = XmlNode::Create();
  EXPECT_FALSE(reader->IsInitialized());
  parent->AddChild(reader);
  parent->AddChild(reader);  // a node may be held twice
  // Each AddChild took a reference, so the node lives on with two after the test gives up its own,
  // and the walk meets the same pointer twice.
  reader->Release();
  Iterator* it = parent->CreateIterator();
  unsigned count = 0;
  for (it->Start(); !it->Done(); it->Next()) {
    EXPECT_EQ(it->Current(), reader);
    ++count;
  }
  it->Release();
  EXPECT_EQ(count, 2u);
  parent->Release();
}

TEST(XmlTreeTest, SettersAndTheRootReference) {
  XmlTree tree;
  EXPECT_FALSE(tree.initialized());
  EXPECT_EQ(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetCompression(), 0);
  EXPECT_EQ(tree.SetFilename(L"a\\b.xml"), L"a\\b.xml");
  EXPECT_EQ(tree.GetFilename(), L"a\\b.xml");

  XmlNode* first = XmlNode::Create(L"first");
  EXPECT_EQ(tree.SetRoot(first), first);
  EXPECT_TRUE(tree.initialized());
  // SetRoot added a reference to the one from Create, and this gives up the latter. The tree now
  // holds the last one, so first must not be used once another root is set.
  EXPECT_EQ(first->Release(), 1);  // the tree holds one

  XmlNode* second = XmlNode::Create(L"second");
  // The extra reference makes the arithmetic visible: Create gives 1, this 2 and SetRoot 3, so the
  // two releases below answer 2 and 1, and the last one stays with the tree.
  second->AddRefCount();
  tree.SetRoot(second);  // releases the first
  EXPECT_EQ(tree.GetRoot(), second);
  EXPECT_EQ(second->Release(), 2);
  EXPECT_EQ(second->Release(), 1);
}

TEST(XmlSaxParserTest, CopiesKeepTheVersionSlot) {
  XmlSaxParser parser;
  EXPECT_EQ(parser.GetMajorVersion(), 0);
  EXPECT_EQ(parser.GetCharacterBufferSize(), 0u);
  // The buffer pointer must be valid even while the reported size is 0.
  ASSERT_NE(parser.GetCharacterBuffer(), nullptr);
  parser.SetVersionInfo(3, 14);
  XmlSaxParser copy(parser);
  EXPECT_EQ(copy.GetMajorVersion(), 3);
  EXPECT_EQ(copy.GetMinorVersion(), 14);
  XmlSaxParser assigned;
  assigned = parser;
  // Through the alias the next line assigns the object to itself without the compiler warning that
  // a plain self-assignment can draw. The version must survive it.
  const XmlSaxParser& same = assigned;
  assigned = same;  // self-assignment
  EXPECT_EQ(assigned.GetMinorVersion(), 14);
}

}  // namespace
}  // namespace Vyx
