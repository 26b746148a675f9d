// FieldDef's defaults and sub-field management, and the texts of
// FieldException.
#include "framework/field_def.h"

namespace Vyx {

// Sets up a field definition with neutral defaults and keeps its sub-fields in an owning vector.
// AddSubField appends an entry whose stored index equals its position, and GetSubField finds it
// again by that position. Both hand out raw pointers that stay owned by the vector's shared
// pointers, so callers must not delete them.
FieldException::~FieldException() = default;

std::wstring FieldException::GetErrorDescription() {
  return ComposeDescription(L"Field error", L"");
}

FieldDef::FieldDef()
    : m_LocatorThreshold(0.0),
      m_LocatorDistance(0.0),
      m_LocatorCopyThreshold(0.0),
      m_Index(-1),
      m_TabIndex(-1),
      m_Reserved1(0),
      m_Reserved2(0),
      m_FieldType(eExtractionFieldTypeSimpleField),
      m_FieldFormat(eFieldFormatText),
      m_RereadProfileId(-1),
      m_RereadMinConf(0.0),
      m_ExtractionMethod(nullptr),
      m_OwnerClass(nullptr),
      m_TableSumGlobalColumnID(-1),
      m_Derived(false),
      m_UseDefaultResult(false),
      m_MustConfirmField(false),
      m_AllowEmptyTables(false),
      m_AlwaysValid(false),
      m_ForceCapital(false),
      m_ShowInTrainingDialog(true),
      m_UseForStatistics(true),
      m_ShowInCorrection(true),
      m_CorrectionMode(eCorrectionModeNone),
      m_CorrectionLimit(0),
      m_VerificationMode(eVerificationModeNone) {}

FieldDef::~FieldDef() = default;

SubFieldDef* FieldDef::AddSubField(const std::wstring& name) {
  std::shared_ptr<SubFieldDef> sub_field(new SubFieldDef(), [](SubFieldDef* p) { delete p; });
  sub_field->SetName(name);
  // The index is taken before the append, so the first sub-field gets 0 and the third gets 2.
  sub_field->SetIndex(static_cast<int32_t>(m_SubFields.size()));
  m_SubFields.push_back(sub_field);
  return sub_field.get();
}

// A position at or past the end throws: with two sub-fields, index 2 is the first one refused.
SubFieldDef* FieldDef::GetSubField(unsigned index) const {
  if (index >= m_SubFields.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(m_SubFields.size()));
  }
  return m_SubFields[index].get();
}

}  // namespace Vyx
