// The XML tree: nodes that read themselves through the SAX parser, and the
// tree's file reading and writing.
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/xml.h"
#include "platform/vyx/base/xml_text.h"
#include "platform/vyx/base/xml_writer.h"

namespace Vyx {

namespace {

// Builds a tree of reference-counted nodes from SAX events and writes it back through the XML
// writer. XmlTree::Read hands the tree to the parser as handler; the tree creates the root and
// pushes it, and from then on a node pushes a fresh node for a child element, so the handlers
// follow the nesting. A node's first start event fills in its own name and attributes, and later
// ones announce children. A parent holds one reference to a child in its list and owns its
// properties outright. Writing walks the nodes recursively in stored order.
bool IsBlank(const unsigned char* text, unsigned size) {
  for (unsigned i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

// Recurses once per nesting level. Attributes must go out before the children, because the writer
// refuses them once the start tag is closed.
void WriteNode(const XmlNode& node, XmlWriter* writer) {
  if (node.IsContent()) {
    writer->AddText(node.GetContent());
    return;
  }
  writer->StartElement(WideToUtf8(node.GetName()));
  for (const XmlProperty* property : node.GetProperties()) {
    writer->AddAttribute(WideToUtf8(property->GetName()), property->GetValue());
  }
  for (unsigned i = 0; i < node.ChildCount(); ++i) WriteNode(*node.GetChild(i), writer);
  writer->EndElement();
}

// A content node cannot be the root, since text outside a document element is not XML. Checking
// here reports it as a write error before the writer is touched.
void WriteTree(const XmlNode* root, XmlWriter* writer) {
  if (root == nullptr || root->IsContent()) {
    throw XmlException(ErrorId::kXmlWrite, L"The XML tree has no root element to write.");
  }
  WriteNode(*root, writer);
}

}  // namespace

// Leaves the node uninitialized, which makes OnStartElement take the next start event as the
// node's own. The named form and CreateContent set the flag, so their nodes would treat it as a
// child.
XmlNode* XmlNode::Create() { return new XmlNode(); }

XmlNode* XmlNode::Create(const std::wstring& name) {
  XmlNode* node = new XmlNode();
  node->m_Name = name;
  node->m_Initialized = true;
  return node;
}

XmlNode* XmlNode::CreateContent(const std::wstring& text) {
  XmlNode* node = new XmlNode();
  node->m_IsContent = true;
  node->m_Content = text;
  node->m_Initialized = true;
  return node;
}

// Gives up the references taken in AddChild. A child that someone else still holds outlives its
// parent.
XmlNode::~XmlNode() {
  for (XmlNode* child : m_Children) child->Release();
  for (XmlProperty* property : m_Properties) delete property;
}

// Searches the whole subtree, this node included, so AddChild also catches a node being added to
// itself.
bool XmlNode::Contains(const XmlNode* node) const {
  if (this == node) return true;
  for (const XmlNode* child : m_Children) {
    if (child->Contains(node)) return true;
  }
  return false;
}

void XmlNode::AddChild(Node* child) {
  auto* node = dynamic_cast<XmlNode*>(child);
  if (node == nullptr) {
    throw XmlException(ErrorId::kXmlUsage, L"Only an XML node can be a child of an XML node.");
  }
  if (m_IsContent) {
    throw XmlException(ErrorId::kXmlUsage, L"A content node holds no children.");
  }
  // A cycle would make the recursive walks endless and keep the reference counts from ever
  // reaching zero.
  if (node->Contains(this)) {
    throw XmlException(ErrorId::kXmlUsage,
                       L"An XML node cannot become a child of itself or of its descendants.");
  }
  // The reference is taken after the insertion, so if push_back throws, the count is unchanged and
  // the caller still has just its own reference to give up.
  m_Children.push_back(node);
  node->AddRefCount();
}

// Passes the parent's reference on to the caller, who must release it; the count is not changed
// here. An index past the end gives null.
Node* XmlNode::RemoveChild(unsigned index) {
  if (index >= m_Children.size()) return nullptr;
  XmlNode* child = m_Children[index];
  m_Children.erase(m_Children.begin() + index);
  return child;
}

Iterator* XmlNode::CreateIterator() { return ListIterator::Create(m_Children); }

XmlProperty* XmlNode::GetProperty(const std::wstring& name) {
  const auto found = m_PropertyIndex.find(name);
  return found == m_PropertyIndex.end() ? nullptr : found->second;
}

// Setting a name twice changes the existing property in place, so its position in the written
// order stays the same. The list keeps that order and owns the objects, while the index serves
// lookup by name.
XmlProperty* XmlNode::AddProperty(const std::wstring& name, const std::wstring& value) {
  if (XmlProperty* existing = GetProperty(name)) {
    existing->SetValue(value);
    return existing;
  }
  auto* property = new XmlProperty(name, value);
  try {
    m_Properties.push_back(property);
    m_PropertyIndex.emplace(name, property);
  } catch (...) {
    // The failure may come from either insertion. The property is taken off the list only if it
    // got there, so that no dangling pointer remains when it is deleted.
    if (!m_Properties.empty() && m_Properties.back() == property) m_Properties.pop_back();
    delete property;
    throw;
  }
  return property;
}

// Drops blank text unless told to keep it, so the indentation between elements does not become
// content nodes.
void XmlNode::AddText(const unsigned char* text, unsigned size, bool keep_blank) {
  if (size == 0 || (!keep_blank && IsBlank(text, size))) return;
  XmlNode* content = CreateContent(Utf8ToWide(text, size));
  try {
    AddChild(content);
  } catch (...) {
    content->Release();
    throw;
  }
  // Gives up the creation reference; the one taken by AddChild keeps the node alive. The same
  // pattern is used for child elements.
  content->Release();
}

void XmlNode::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                             const unsigned char** attributes) {
  if (!m_Initialized) {
    // Our own element: its start is delivered to us after the push.
    m_Name = Utf8ToWide(name);
    for (size_t i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
      AddProperty(Utf8ToWide(attributes[i]), Utf8ToWide(attributes[i + 1]));
    }
    m_Initialized = true;
    return;
  }
  // A child element: first our text before it, then the child reads itself.
  AddText(parser->GetCharacterBuffer(), parser->GetCharacterBufferSize(), false);
  XmlNode* child = Create();
  try {
    AddChild(child);
  } catch (...) {
    child->Release();
    throw;
  }
  child->Release();
  // The child must already be in the tree here, because its creation reference is gone and the
  // parent's list is what keeps it alive while it is being read.
  parser->PushCallback(child);
}

void XmlNode::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  // Blank text is kept if the element has no children yet: "<a> </a>" keeps its space, while the
  // line break before the end tag of an element with children is dropped.
  AddText(parser->GetCharacterBuffer(), parser->GetCharacterBufferSize(), m_Children.empty());
}

XmlTree::~XmlTree() {
  if (m_Root != nullptr) m_Root->Release();
}

XmlNode* XmlTree::SetRoot(XmlNode* root) {
  // The new root is referenced before the old one is released, so setting the current root again
  // does not destroy it. The caller keeps its own reference.
  if (root != nullptr) root->AddRefCount();
  if (m_Root != nullptr) m_Root->Release();
  m_Root = root;
  if (root != nullptr) m_Initialized = true;
  return root;
}

bool XmlTree::Read() {
  // The old root is set aside, not released, so that a failed parse can put it back and leave the
  // tree as it was.
  XmlNode* previous = m_Root;
  m_Root = nullptr;
  try {
    XmlSaxParser parser;
    parser.ParseFile(m_Filename, this);
  } catch (...) {
    // The parse may have failed after the root was created; that partial tree is discarded.
    if (m_Root != nullptr) m_Root->Release();
    m_Root = previous;
    throw;
  }
  if (previous != nullptr) previous->Release();
  m_Initialized = true;
  return true;
}

std::string XmlTree::WriteToString() const {
  XmlWriter writer;
  WriteTree(m_Root, &writer);
  return writer.GetOutput();
}

bool XmlTree::Write() const {
  XmlWriter writer;
  WriteTree(m_Root, &writer);
  writer.WriteFile(m_Filename);
  return true;
}

void XmlTree::OnStartDocument(XmlSaxParser* parser) {}

void XmlTree::OnEndDocument(XmlSaxParser* parser) {}

void XmlTree::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                             const unsigned char** attributes) {
  // The tree keeps the creation reference itself, so unlike in XmlNode no release follows. The
  // parser then delivers this same start event to the pushed node, which reads its name there.
  XmlNode* root = XmlNode::Create();
  if (m_Root != nullptr) m_Root->Release();
  m_Root = root;
  parser->PushCallback(root);
}

void XmlTree::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {}

}  // namespace Vyx
