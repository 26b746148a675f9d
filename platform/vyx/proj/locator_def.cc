// LocatorDef: defaults, the copies that share method and region set by
// reference, and the sub-field operations.
#include <algorithm>
#include <set>

#include "framework/project.h"

namespace Vyx {

// Manages what a locator definition owns: a counted reference to its extraction method, one to its
// region set, and a plain list of sub-field names. A new definition starts with its own region
// set, while copying and assigning take further references to the same method and regions, which
// the destructor gives back. Sub-field names may be set freely and in any order; ValidateSubFields
// is the separate step that finds gaps and duplicates.
LocatorDef::LocatorDef() : m_LocatorRegions(LocatorRegions::Create()) {}

// The copy is shallow for method and regions: a region added through one definition shows up in
// the other. Names and the stored method definition are copied by value.
LocatorDef::LocatorDef(const LocatorDef& other)
    : m_Name(other.m_Name),
      m_DisplayName(other.m_DisplayName),
      m_SourceLocator(other.m_SourceLocator),
      m_SubFieldNames(other.m_SubFieldNames),
      m_FieldType(other.m_FieldType),
      m_Index(other.m_Index),
      m_Version(other.m_Version),
      m_LocatorMethod(other.m_LocatorMethod),
      m_LocatorRegions(other.m_LocatorRegions),
      m_Reserved1(other.m_Reserved1),
      m_Reserved2(other.m_Reserved2),
      m_Derived(other.m_Derived),
      m_FireScriptEvent(other.m_FireScriptEvent),
      m_Reserved3(other.m_Reserved3),
      m_ClassId(other.m_ClassId),
      m_StateLogging(other.m_StateLogging),
      m_Reserved4(other.m_Reserved4),
      m_MethodName(other.m_MethodName),
      m_MethodDefinition(other.m_MethodDefinition) {
  // The initializer list copied bare pointers, so each needs its own reference to balance the
  // Release in the destructor.
  if (m_LocatorMethod != nullptr) m_LocatorMethod->AddRefCount();
  if (m_LocatorRegions != nullptr) m_LocatorRegions->AddRefCount();
}

LocatorDef& LocatorDef::operator=(const LocatorDef& other) {
  if (this == &other) return *this;
  // Take the new references before dropping the old ones: the two may be
  // the same objects.
  if (other.m_LocatorMethod != nullptr) other.m_LocatorMethod->AddRefCount();
  if (other.m_LocatorRegions != nullptr) other.m_LocatorRegions->AddRefCount();
  if (m_LocatorMethod != nullptr) m_LocatorMethod->Release();
  if (m_LocatorRegions != nullptr) m_LocatorRegions->Release();
  m_Name = other.m_Name;
  m_DisplayName = other.m_DisplayName;
  m_SourceLocator = other.m_SourceLocator;
  m_SubFieldNames = other.m_SubFieldNames;
  m_FieldType = other.m_FieldType;
  m_Index = other.m_Index;
  m_Version = other.m_Version;
  // The pointer can be stored without a further AddRefCount because the reference was taken at the
  // top.
  m_LocatorMethod = other.m_LocatorMethod;
  m_LocatorRegions = other.m_LocatorRegions;
  m_Reserved1 = other.m_Reserved1;
  m_Reserved2 = other.m_Reserved2;
  m_Derived = other.m_Derived;
  m_FireScriptEvent = other.m_FireScriptEvent;
  m_Reserved3 = other.m_Reserved3;
  m_ClassId = other.m_ClassId;
  m_StateLogging = other.m_StateLogging;
  m_Reserved4 = other.m_Reserved4;
  m_MethodName = other.m_MethodName;
  m_MethodDefinition = other.m_MethodDefinition;
  return *this;
}

LocatorDef::~LocatorDef() {
  if (m_LocatorMethod != nullptr) m_LocatorMethod->Release();
  if (m_LocatorRegions != nullptr) m_LocatorRegions->Release();
}

const std::wstring& LocatorDef::GetSubFieldName(unsigned index) const {
  if (index >= m_SubFieldNames.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_SubFieldNames.size()));
  }
  return m_SubFieldNames[index];
}

// Writing past the end grows the list instead of throwing as GetSubFieldName does. With two names,
// setting index 4 gives five entries, of which 2 and 3 are empty until they are set.
void LocatorDef::SetSubFieldName(unsigned index, const std::wstring& name) {
  if (index >= m_SubFieldNames.size()) m_SubFieldNames.resize(static_cast<size_t>(index) + 1);
  m_SubFieldNames[index] = name;
}

// Shrinking drops the names at the end; growing appends empty ones, which ValidateSubFields
// reports.
void LocatorDef::SetSubFieldCount(unsigned count) { m_SubFieldNames.resize(count); }

void LocatorDef::ClearSubFields() { m_SubFieldNames.clear(); }

bool LocatorDef::SubFieldExists(const std::wstring& name) const {
  return std::find(m_SubFieldNames.begin(), m_SubFieldNames.end(), name) != m_SubFieldNames.end();
}

// Stops at the first fault and writes message only then. Names are compared exactly, so "Total"
// and "total" count as different.
bool LocatorDef::ValidateSubFields(std::wstring& message) const {
  std::set<std::wstring> seen;
  for (size_t i = 0; i < m_SubFieldNames.size(); ++i) {
    const std::wstring& name = m_SubFieldNames[i];
    // Tested before the duplicate check, so two unnamed entries are reported as missing a name.
    // Positions in the text are 1-based: index 0 is called sub-field 1.
    if (name.empty()) {
      message = L"Sub-field " + std::to_wstring(i + 1) + L" of locator \"" + m_Name +
                L"\" has no name.";
      return false;
    }
    if (!seen.insert(name).second) {
      message = L"Locator \"" + m_Name + L"\" has more than one sub-field named \"" + name + L"\".";
      return false;
    }
  }
  return true;
}

void LocatorDef::SetFieldType(eExtractionFieldType type) { m_FieldType = type; }

void LocatorDef::SetLocatorMethod(ExtractionMethod* method) {
  if (method == m_LocatorMethod) return;
  // The new reference comes before the old one is dropped, in case releasing the old method would
  // also let go of the new one.
  if (method != nullptr) method->AddRefCount();
  if (m_LocatorMethod != nullptr) m_LocatorMethod->Release();
  m_LocatorMethod = method;
  // Detaching with null keeps the last method name.
  if (method != nullptr) m_MethodName = method->GetName();
}

}  // namespace Vyx
