// Project: creation and counting, the class tree walk, lookups of databases,
// dictionaries and formatters by name, OCR-error pairs, the classification
// settings' defaults, and the exchange of content that makes Load all or
// nothing.
#include "framework/project.h"

#include <new>
#include <utility>

#include "framework/dictionary.h"
#include "framework/field_formatter.h"

namespace Vyx {

namespace {

// Calls `visit` on `node` and every class below it, parents first.
template <class Visit>
void WalkClasses(ClassNode* node, const Visit& visit) {
  // A null root is allowed, so callers need no check of their own.
  if (node == nullptr) return;
  visit(node);
  for (unsigned i = 0; i < node->ChildCount(); ++i) WalkClasses(node->GetSubClassByIndex(i), visit);
}

// Being noreturn, it lets the lookups that end with it go without a return value.
[[noreturn]] void ThrowMissing(const wchar_t* kind, const std::wstring& name) {
  throw BaseException(ErrorId::kObjectMissing,
                      std::wstring(kind) + L" \"" + name + L"\" does not exist in the project");
}

// The caller works out exists beforehand; an empty name is reported first, whatever exists says.
void CheckNewName(const wchar_t* kind, const std::wstring& name, bool exists) {
  if (name.empty()) {
    throw BaseException(ErrorId::kGeneralFailure, std::wstring(kind) + L" without a name");
  }
  if (exists) {
    throw BaseException(ErrorId::kGeneralFailure,
                        std::wstring(kind) + L" \"" + name + L"\" exists already");
  }
}

}  // namespace

// All four confidence and distance pairs get the same 0.5 and 0.1. The default class id 0 is the
// id of the root class.
void ClsProjectSettings::Reset() {
  m_MinLayoutConfidence = 0.5;
  m_MinLayoutDistance = 0.1;
  m_MinContentConfidence = 0.5;
  m_MinContentDistance = 0.1;
  m_MinConfidence = 0.5;
  m_MinDistance = 0.1;
  m_MinParentConfidence = 0.5;
  m_MinParentDistance = 0.1;
  m_ResultCombination = ResultCombinationLayoutFirst;
  m_LayoutClsType = LayoutClassificationStandard;
  m_ContentClsType = ContentClassificationStandard;
  m_DefaultClassId = 0;
  m_UseHierarchicalRules = false;
  m_UseProjectClassifier = false;
  m_AllowMultipleResults = false;
  m_UseAutomaticXDocClassification = false;
  m_AutoRotation = false;
}

Project* Project::Create() {
  Project* project = new (std::nothrow) Project();
  if (project == nullptr) throw BaseException(ErrorId::kCreateFailed);
  project->AddRefCount();
  return project;
}

// The root has id 0 and the project keeps the reference its creation gave, which the destructor
// releases.
Project::Project() : m_RootClass(new ClassNode(this, 0, L"Project")) {}

Project::~Project() {
  // A database or dictionary may outlive the project through other references, so its pointers
  // back to the project are cleared before the project's reference goes.
  for (Database* database : m_Databases) {
    database->SetDatabaseChangeCallback(nullptr);
    database->SetProject(nullptr);
    database->Release();
  }
  for (Dictionary* dictionary : m_Dictionaries) {
    dictionary->SetProject(nullptr);
    dictionary->Release();
  }
  // Formatters are not counted: the project is their sole owner and deletes them.
  for (FieldFormatter* formatter : m_Formatters) delete formatter;
  if (m_RootClass != nullptr) m_RootClass->Release();
}

int32_t Project::AddRefCount() { return ++m_RefCount; }

int32_t Project::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

bool Project::OnReclassify(const std::wstring& class_name) {
  bool found = false;
  // The root's name counts too. The walk cannot stop early, but once found is true no more names
  // are compared.
  WalkClasses(m_RootClass, [&](ClassNode* node) { found = found || node->GetName() == class_name; });
  return found;
}

void Project::DatabaseChanged(const std::wstring& database_name) {
  // Each attached method in the class tree is told, whichever database it uses; locators without a
  // method are skipped and the result text is dropped.
  WalkClasses(m_RootClass, [&](ClassNode* node) {
    for (unsigned i = 0; i < node->GetLocatorCount(); ++i) {
      ExtractionMethod* method = node->GetLocatorByIndex(i)->GetLocatorMethod();
      std::wstring result;
      if (method != nullptr) {
        method->Command(eCommandName::DatabaseChanged, database_name, std::wstring(), result);
      }
    }
  });
}

ClassNode* Project::GetClassByID(unsigned class_id) const {
  ClassNode* found = nullptr;
  WalkClasses(m_RootClass, [&](ClassNode* node) {
    // The first match in parents-first order wins, and null comes back when no class has the id.
    if (found == nullptr && node->GetClassId() == class_id) found = node;
  });
  return found;
}

// The root is counted, so a newly created project has one class.
unsigned Project::GetClassCount() const {
  unsigned count = 0;
  WalkClasses(m_RootClass, [&](ClassNode*) { ++count; });
  return count;
}

// A null parent means the root class. The returned pointer is borrowed, since the parent holds the
// reference.
ClassNode* Project::AddClass(ClassNode* parent, const std::wstring& name) {
  if (parent == nullptr) parent = m_RootClass;
  if (parent->GetProject() != this) {
    throw ClassNodeException(ErrorId::kGeneralFailure, name, parent->GetName(),
                             L"The parent class belongs to another project");
  }
  auto* node = new ClassNode(this, m_NextClassId, name);  // holds its creator's reference
  try {
    // If the parent refuses the child, the creator's reference is the one to drop, so the node
    // does not leak.
    parent->AddChild(node);
  } catch (...) {
    node->Release();
    throw;
  }
  node->Release();  // the parent holds it now
  // The id is used up only after success: if adding class 5 fails, the next attempt gets 5 again.
  ++m_NextClassId;
  return node;
}

// The project takes its own reference and the caller keeps its own, so a creator still has to
// release. Names must be unique among the project's databases.
void Project::AddDatabase(Database* database) {
  if (database == nullptr) throw BaseException(ErrorId::kGeneralFailure, L"No database given");
  CheckNewName(L"Database", database->GetName(), DatabaseExists(database->GetName()));
  database->AddRefCount();
  m_Databases.push_back(database);
  database->SetProject(this);
  // Registers the project as the listener for changes of this database.
  database->SetDatabaseChangeCallback(this);
}

// A missing name throws instead of giving null; ask DatabaseExists first where absence is normal.
// The pointer is borrowed.
Database* Project::GetDatabase(const std::wstring& name) const {
  for (Database* database : m_Databases) {
    if (database->GetName() == name) return database;
  }
  ThrowMissing(L"Database", name);
}

bool Project::DatabaseExists(const std::wstring& name) const {
  for (const Database* database : m_Databases) {
    if (database->GetName() == name) return true;
  }
  return false;
}

// Shares ownership by reference count, as AddDatabase does, but registers no change callback.
void Project::AddDictionary(Dictionary* dictionary) {
  if (dictionary == nullptr) throw BaseException(ErrorId::kGeneralFailure, L"No dictionary given");
  CheckNewName(L"Dictionary", dictionary->GetName(), DictionaryExists(dictionary->GetName()));
  dictionary->AddRefCount();
  m_Dictionaries.push_back(dictionary);
  dictionary->SetProject(this);
}

Dictionary* Project::GetDictionary(const std::wstring& name) const {
  for (Dictionary* dictionary : m_Dictionaries) {
    if (dictionary->GetName() == name) return dictionary;
  }
  ThrowMissing(L"Dictionary", name);
}

bool Project::DictionaryExists(const std::wstring& name) const {
  for (const Dictionary* dictionary : m_Dictionaries) {
    if (dictionary->GetName() == name) return true;
  }
  return false;
}

// Takes over the pointer even when it throws: a formatter with an empty or used name is deleted
// here, so the caller must not touch it after a failure.
void Project::AddFormatter(FieldFormatter* formatter) {
  if (formatter == nullptr) throw BaseException(ErrorId::kGeneralFailure, L"No formatter given");
  try {
    CheckNewName(L"Formatter", formatter->GetName(), FormatterExists(formatter->GetName()));
    m_Formatters.push_back(formatter);
  } catch (...) {
    delete formatter;
    throw;
  }
  formatter->SetProject(this);
}

FieldFormatter* Project::GetFormatter(const std::wstring& name) const {
  for (FieldFormatter* formatter : m_Formatters) {
    if (formatter->GetName() == name) return formatter;
  }
  ThrowMissing(L"Formatter", name);
}

bool Project::FormatterExists(const std::wstring& name) const {
  for (const FieldFormatter* formatter : m_Formatters) {
    if (formatter->GetName() == name) return true;
  }
  return false;
}

void Project::GetOCRError(int32_t index, std::wstring* first, std::wstring* second) const {
  // The sign is tested before the cast, as a negative index would turn into a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= m_OCRErrors.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, index,
                               static_cast<int32_t>(m_OCRErrors.size()));
  }
  // Either output may be null when the caller wants just one side of the pair.
  if (first != nullptr) *first = m_OCRErrors[static_cast<size_t>(index)].first;
  if (second != nullptr) *second = m_OCRErrors[static_cast<size_t>(index)].second;
}

// Exchanges members only, so pointers to either project stay good. The reference counts are left
// out because they belong to the objects, not to their content.
void Project::SwapContent(Project& other) {
  std::swap(m_ProjectFile, other.m_ProjectFile);
  std::swap(m_ProjectPath, other.m_ProjectPath);
  std::swap(m_RootClass, other.m_RootClass);
  std::swap(m_NextClassId, other.m_NextClassId);
  std::swap(m_Databases, other.m_Databases);
  std::swap(m_Dictionaries, other.m_Dictionaries);
  std::swap(m_Formatters, other.m_Formatters);
  std::swap(m_OCRErrors, other.m_OCRErrors);
  std::swap(m_Description, other.m_Description);
  std::swap(m_ScriptExecutionMode, other.m_ScriptExecutionMode);
  // After the swap the objects on each side still point back to the other project, so both sides
  // must be adopted.
  AdoptContent();
  other.AdoptContent();
}

// Renews the back pointers of classes, attached methods, databases, formatters and dictionaries.
// After a load they would otherwise lead to the temporary project, which is about to be destroyed.
// A new kind of owned object with a project pointer needs its step here.
void Project::AdoptContent() {
  WalkClasses(m_RootClass, [this](ClassNode* node) {
    node->m_Project = this;
    for (unsigned i = 0; i < node->GetLocatorCount(); ++i) {
      ExtractionMethod* method = node->GetLocatorByIndex(i)->GetLocatorMethod();
      if (method != nullptr) method->SetProject(this);
    }
  });
  for (Database* database : m_Databases) {
    database->SetProject(this);
    database->SetDatabaseChangeCallback(this);
  }
  for (FieldFormatter* formatter : m_Formatters) formatter->SetProject(this);
  for (Dictionary* dictionary : m_Dictionaries) dictionary->SetProject(this);
}

}  // namespace Vyx
