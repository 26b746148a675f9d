// ClassNode: the sub-classes in name order, the class's own fields and
// locator definitions, and locator lookup through the parent classes.
// Also the anchors of the project model's callback interfaces and the
// reference counting of document-structure rules.
#include <string>

#include "framework/field_def.h"
#include "framework/project.h"
#include "framework/xml.h"

namespace Vyx {

// Builds and searches a tree of classes. AddChild and RemoveChild keep two links in step: the
// parent's map, which holds a counted reference to the sub-class, and the sub-class's plain
// pointer back to its parent. Locator lookup follows those back pointers upward, so it relies on
// the tree having no cycle. Fields and locators belong to their class and are numbered in the
// order they are added.
XDocReclassifyCallback::~XDocReclassifyCallback() = default;

ClassNode::ClassNode(Project* project, unsigned class_id, const std::wstring& name)
    : m_ClassId(class_id), m_Name(name), m_Project(project) {}

// A sub-class may live on through references held elsewhere, so its parent pointer is cleared
// before the map's reference is given up.
ClassNode::~ClassNode() {
  for (auto& entry : m_SubClasses) {
    entry.second->m_ParentClass = nullptr;
    entry.second->Release();
  }
  for (DocStructureRule* rule : m_DocStructureRules) rule->Release();
}

// Makes all its checks before it changes anything, so a refused child leaves both classes as they
// were. The map takes a reference of its own; the caller keeps the one it has.
void ClassNode::AddChild(Node* child) {
  auto* node = dynamic_cast<ClassNode*>(child);
  if (node == nullptr) {
    throw ClassNodeException(ErrorId::kGeneralFailure, L"Only a class can be added below a class");
  }
  // To move a class, take it out of its old parent with RemoveChild first.
  if (node->m_Project != m_Project || node->m_ParentClass != nullptr) {
    throw ClassNodeException(ErrorId::kGeneralFailure, node->m_Name, m_Name,
                             L"The class belongs to another project or parent");
  }
  // The walk starts at this class, so adding a class to itself is caught as well. A cycle would
  // keep GetLocator and LocatorExists from ending for an unknown name.
  for (const ClassNode* above = this; above != nullptr; above = above->m_ParentClass) {
    if (above == node) {
      throw ClassNodeException(ErrorId::kGeneralFailure, node->m_Name, m_Name,
                               L"A class cannot be added below itself");
    }
  }
  if (node->m_Name.empty() || m_SubClasses.count(node->m_Name) != 0) {
    throw ClassNodeException(ErrorId::kGeneralFailure, node->m_Name, m_Name,
                             L"A sub-class needs a name of its own");
  }
  node->AddRefCount();
  m_SubClasses.emplace(node->m_Name, node);
  node->m_ParentClass = this;
}

// The map's reference passes to the caller, who has to release it. The index follows name order
// and later ones move down: removing 1 from A, B, C returns B and makes C number 1.
Node* ClassNode::RemoveChild(unsigned index) {
  if (index >= m_SubClasses.size()) return nullptr;
  auto entry = m_SubClasses.begin();
  for (unsigned i = 0; i < index; ++i) ++entry;
  ClassNode* node = entry->second;
  m_SubClasses.erase(entry);
  node->m_ParentClass = nullptr;
  return node;
}

Iterator* ClassNode::CreateIterator() { return ClassMapIterator::Create(m_SubClasses); }

// Unlike AddLocator, this accepts an empty or repeated name. The class owns the field; the index
// is its place in the list.
FieldDef* ClassNode::AddField(const std::wstring& name) {
  auto field = std::make_unique<FieldDef>();
  field->SetName(name);
  field->SetIndex(static_cast<int32_t>(m_Fields.size()));
  field->SetOwnerClass(this);
  m_Fields.push_back(std::move(field));
  return m_Fields.back().get();
}

FieldDef* ClassNode::GetField(unsigned index) const {
  if (index >= m_Fields.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_Fields.size()));
  }
  return m_Fields[index].get();
}

// Only this class is searched for the name, so a sub-class may define a locator that its parent
// also has; GetLocator then finds the nearer one.
LocatorDef* ClassNode::AddLocator(const std::wstring& name) {
  if (name.empty() || name.find(L'.') != std::wstring::npos) {
    throw ClassNodeException(ErrorId::kGeneralFailure, name, m_Name,
                             L"A locator name must not be empty or hold a full stop");
  }
  for (const auto& locator : m_Locators) {
    if (locator->GetName() == name) {
      throw ClassNodeException(ErrorId::kGeneralFailure, name, m_Name,
                               L"The class has a locator of this name already");
    }
  }
  auto locator = std::unique_ptr<LocatorDef>(new LocatorDef(name));
  locator->SetIndex(static_cast<int32_t>(m_Locators.size()));
  locator->SetClassId(m_ClassId);
  m_Locators.push_back(std::move(locator));
  return m_Locators.back().get();
}

LocatorDef* ClassNode::GetLocatorByIndex(unsigned index) const {
  if (index >= m_Locators.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_Locators.size()));
  }
  return m_Locators[index].get();
}

// Searches this class first and then each parent, and throws when none has the name. LocatorExists
// makes the same walk without throwing.
LocatorDef* ClassNode::GetLocator(const std::wstring& name) {
  for (ClassNode* node = this; node != nullptr; node = node->m_ParentClass) {
    for (const auto& locator : node->m_Locators) {
      if (locator->GetName() == name) return locator.get();
    }
  }
  throw BaseException(ErrorId::kObjectMissing, L"Locator \"" + name +
                                                   L"\" is not defined in class \"" + m_Name +
                                                   L"\" or above it");
}

bool ClassNode::LocatorExists(const std::wstring& name) const {
  for (const ClassNode* node = this; node != nullptr; node = node->m_ParentClass) {
    for (const auto& locator : node->m_Locators) {
      if (locator->GetName() == name) return true;
    }
  }
  return false;
}

// Without a project the answer is false.
bool ClassNode::OnReclassify(const std::wstring& class_name) {
  return m_Project != nullptr && m_Project->OnReclassify(class_name);
}

// --- DocStructureRule ---

DocStructureRule::~DocStructureRule() = default;

int32_t DocStructureRule::AddRefCount() { return ++m_RefCount; }

int32_t DocStructureRule::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

const std::wstring& DocStructureRule::GetType() {
  static const std::wstring kType = L"DocStructureRule";
  return kType;
}

// Writes the attribute names that LoadXML looks up; the type is written but not read back.
XmlNode* DocStructureRule::SaveXML(const std::wstring& element_name) {
  XmlNode* node = XmlNode::Create(element_name);
  node->AddProperty(L"name", m_Name);
  node->AddProperty(L"type", GetType());
  node->AddProperty(L"description", m_Description);
  node->AddProperty(L"method", m_StructureMethod);
  node->AddProperty(L"confirmAllowed", m_ConfirmAllowed ? L"true" : L"false");
  return node;
}

// A null node changes nothing. With a node, a missing attribute clears its text member rather than
// keeping the old value.
void DocStructureRule::LoadXML(XmlNode* node, int major_version, int minor_version) {
  if (node == nullptr) return;
  auto text = [node](const wchar_t* name) {
    const XmlProperty* property = node->GetProperty(name);
    return property != nullptr ? property->GetValue() : std::wstring();
  };
  m_Name = text(L"name");
  m_Description = text(L"description");
  m_StructureMethod = text(L"method");
  const std::wstring confirm = text(L"confirmAllowed");
  // A missing or empty value counts as false; other spellings such as "TRUE" are refused.
  if (!confirm.empty() && confirm != L"true" && confirm != L"false") {
    throw DocStructureRuleException(ErrorId::kProjectFormat,
                                    L"Rule \"" + m_Name + L"\": confirmAllowed is not true or false");
  }
  m_ConfirmAllowed = confirm == L"true";
}

}  // namespace Vyx
