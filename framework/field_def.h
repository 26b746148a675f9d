// `FieldDef` and `SubFieldDef`: the definition of one field that the
// extraction of a project class produces, and of the sub-fields it is split
// into; `FieldException` reports a field problem. Members, accessors and
// copying are inline here; the default constructor and destructor of
// `FieldDef` and its sub-field management are in VyxProj20_8
// (platform/vyx/proj/field_def.cc). Tested in tests/framework.
//
// Sub-fields are shared: a copy of a field definition lists the same
// sub-field objects, which live until the last definition listing them goes.
#ifndef FRAMEWORK_FIELD_DEF_H_
#define FRAMEWORK_FIELD_DEF_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/extraction_method.h"

namespace Vyx {

class ClassNode;
class ExtractionMethod;
class FieldDef;

// How a field's value is shown and checked.
enum eFieldFormat : int32_t {
  eFieldFormatText = 0,
  eFieldFormatNumber = 1,
  eFieldFormatAmount = 2,
  eFieldFormatDate = 3,
};

// How a field is offered for correction.
enum eCorrectionMode : int32_t {
  eCorrectionModeNone = 0,
  eCorrectionModeAlways = 1,
  eCorrectionModeBelowLimit = 2,
};

// How a field is offered for verification.
enum eVerificationMode : int32_t {
  eVerificationModeNone = 0,
  eVerificationModeAlways = 1,
  eVerificationModeInvalidOnly = 2,
};

class FieldException : public BaseException {
 public:
  explicit FieldException(int32_t id) : BaseException(id) {}
  FieldException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  FieldException(const FieldException&) = default;
  FieldException& operator=(const FieldException&) = default;
  ~FieldException() override;
  std::wstring GetErrorDescription() override;
};

// The formatter of one column of a table field.
struct ColumnFormatting {
  std::wstring column;
  std::wstring formatter;
  bool operator==(const ColumnFormatting&) const = default;
};

// The reread profile of one column of a table field.
struct ColumnRereadProfileId {
  std::wstring column;
  int32_t profile_id = 0;
  bool operator==(const ColumnRereadProfileId&) const = default;
};

class SubFieldDef {
 public:
  SubFieldDef(const SubFieldDef&) = default;
  SubFieldDef& operator=(const SubFieldDef&) = default;

  const std::wstring& GetName() const { return m_Name; }
  // Sets the name and the display name to the same text.
  void SetName(const std::wstring& name) {
    m_Name = name;
    m_DisplayName = name;
  }
  const std::wstring& GetDisplayName() const { return m_DisplayName; }
  void SetDisplayName(const std::wstring& name) { m_DisplayName = name; }
  const std::wstring& GetDescription() const { return m_Description; }
  void SetDescription(const std::wstring& text) { m_Description = text; }
  int32_t GetIndex() const { return m_Index; }
  void SetIndex(int32_t index) { m_Index = index; }
  int32_t GetTabIndex() const { return m_TabIndex; }
  void SetTabIndex(int32_t index) { m_TabIndex = index; }
  eFieldFormat GetFieldFormat() const { return m_FieldFormat; }
  void SetFieldFormat(eFieldFormat format) { m_FieldFormat = format; }

 protected:
  friend class FieldDef;
  SubFieldDef() = default;
  ~SubFieldDef() = default;

 private:
  std::wstring m_Name;
  std::wstring m_DisplayName;
  std::wstring m_Description;
  int32_t m_Index = -1;
  int32_t m_TabIndex = -1;
  [[maybe_unused]] int32_t m_Reserved = 0;  // carried by copies; no operation reads it
  eFieldFormat m_FieldFormat = eFieldFormatText;
};

class FieldDef {
 public:
  // Defaults: empty texts, no sub-fields, thresholds 0.0, indexes -1, simple
  // field of text format, shown in training and correction, used for
  // statistics, no method and no owner class.
  FieldDef();
  ~FieldDef();
  FieldDef(const FieldDef&) = default;
  FieldDef& operator=(const FieldDef&) = default;

  std::wstring GetLocator() const { return m_Locator; }
  void SetLocator(const std::wstring& locator) { m_Locator = locator; }
  std::wstring GetLocatorSubField() const { return m_LocatorSubField; }
  void SetLocatorSubField(const std::wstring& sub_field) { m_LocatorSubField = sub_field; }
  const std::wstring& GetName() const { return m_Name; }
  // Sets the name and the display name to the same text.
  void SetName(const std::wstring& name) {
    m_Name = name;
    m_DisplayName = name;
  }
  const std::wstring& GetDisplayName() const { return m_DisplayName; }
  void SetDisplayName(const std::wstring& name) { m_DisplayName = name; }
  const std::wstring& GetGroupName() const { return m_GroupName; }
  void SetGroupName(const std::wstring& name) { m_GroupName = name; }
  const std::wstring& GetDescription() const { return m_Description; }
  void SetDescription(const std::wstring& text) { m_Description = text; }
  const std::wstring& GetDefaultResult() const { return m_DefaultResult; }
  void SetDefaultResult(const std::wstring& text) { m_DefaultResult = text; }
  const std::wstring& GetFieldFormatter() const { return m_FieldFormatter; }
  void SetFieldFormatter(const std::wstring& name) { m_FieldFormatter = name; }
  const std::wstring& GetTableModelName() const { return m_TableModelName; }

  unsigned GetSubFieldCount() const { return static_cast<unsigned>(m_SubFields.size()); }
  // Appends a new sub-field definition named `name` (display name the same)
  // with the next index; the field keeps it.
  SubFieldDef* AddSubField(const std::wstring& name);
  // Borrowed pointer; an index past the end throws OutOfBoundsException 8.
  SubFieldDef* GetSubField(unsigned index) const;
  void ClearSubFields() { m_SubFields.clear(); }

  double GetLocatorThreshold() const { return m_LocatorThreshold; }
  void SetLocatorThreshold(double value) { m_LocatorThreshold = value; }
  double GetLocatorDistance() const { return m_LocatorDistance; }
  void SetLocatorDistance(double value) { m_LocatorDistance = value; }
  double GetLocatorCopyThreshold() const { return m_LocatorCopyThreshold; }
  void SetLocatorCopyThreshold(double value) { m_LocatorCopyThreshold = value; }
  int32_t GetIndex() const { return m_Index; }
  void SetIndex(int32_t index) { m_Index = index; }
  int32_t GetTabIndex() const { return m_TabIndex; }
  void SetTabIndex(int32_t index) { m_TabIndex = index; }
  eExtractionFieldType GetFieldType() const { return m_FieldType; }
  eFieldFormat GetFieldFormat() const { return m_FieldFormat; }
  void SetFieldFormat(eFieldFormat format) { m_FieldFormat = format; }
  int32_t GetRereadProfileId() const { return m_RereadProfileId; }
  void SetRereadProfileId(int32_t id) { m_RereadProfileId = id; }
  double GetRereadMinConf() const { return m_RereadMinConf; }
  void SetRereadMinConf(double value) { m_RereadMinConf = value; }
  ExtractionMethod* GetExtractionMethod() const { return m_ExtractionMethod; }
  void SetOwnerClass(ClassNode* owner) { m_OwnerClass = owner; }
  unsigned GetColumnFormattingCount() const {
    return static_cast<unsigned>(m_ColumnFormattings.size());
  }
  unsigned GetColumnRereadProfileIdCount() const {
    return static_cast<unsigned>(m_ColumnRereadProfileIds.size());
  }
  int32_t GetTableSumGlobalColumnID() const { return m_TableSumGlobalColumnID; }
  bool GetDerived() const { return m_Derived; }
  void SetDerived(bool value) { m_Derived = value; }
  bool GetUseDefaultResult() const { return m_UseDefaultResult; }
  bool GetMustConfirmField() const { return m_MustConfirmField; }
  void SetMustConfirmField(bool value) { m_MustConfirmField = value; }
  bool GetAllowEmptyTables() const { return m_AllowEmptyTables; }
  void SetAllowEmptyTables(bool value) { m_AllowEmptyTables = value; }
  bool GetAlwaysValid() const { return m_AlwaysValid; }
  void SetAlwaysValid(bool value) { m_AlwaysValid = value; }
  bool GetForceCapital() const { return m_ForceCapital; }
  void SetForceCapital(bool value) { m_ForceCapital = value; }
  bool GetShowInTrainingDialog() const { return m_ShowInTrainingDialog; }
  void SetShowInTrainingDialog(bool value) { m_ShowInTrainingDialog = value; }
  bool GetUseForStatistics() const { return m_UseForStatistics; }
  void SetUseForStatistics(bool value) { m_UseForStatistics = value; }
  bool GetShowInCorrection() const { return m_ShowInCorrection; }
  void SetShowInCorrection(bool value) { m_ShowInCorrection = value; }
  eCorrectionMode GetCorrectionMode() const { return m_CorrectionMode; }
  void SetCorrectionMode(eCorrectionMode mode) { m_CorrectionMode = mode; }
  int32_t GetCorrectionLimit() const { return m_CorrectionLimit; }
  void SetCorrectionLimit(int32_t limit) { m_CorrectionLimit = limit; }
  eVerificationMode GetVerificationMode() const { return m_VerificationMode; }
  void SetVerificationMode(eVerificationMode mode) { m_VerificationMode = mode; }

 private:
  std::wstring m_Locator;
  std::wstring m_LocatorSubField;
  std::wstring m_Name;
  std::wstring m_DisplayName;
  std::wstring m_GroupName;
  std::wstring m_Description;
  std::wstring m_DefaultResult;
  std::wstring m_FieldFormatter;
  std::wstring m_TableModelName;
  std::vector<std::shared_ptr<SubFieldDef>> m_SubFields;
  double m_LocatorThreshold;
  double m_LocatorDistance;
  double m_LocatorCopyThreshold;
  int32_t m_Index;
  int32_t m_TabIndex;
  [[maybe_unused]] int32_t m_Reserved1;  // carried by copies; no operation reads them
  [[maybe_unused]] int32_t m_Reserved2;
  eExtractionFieldType m_FieldType;
  eFieldFormat m_FieldFormat;
  int32_t m_RereadProfileId;
  double m_RereadMinConf;
  ExtractionMethod* m_ExtractionMethod;
  ClassNode* m_OwnerClass;
  std::vector<ColumnFormatting> m_ColumnFormattings;
  std::vector<std::wstring> m_ColumnNames;
  std::vector<std::wstring> m_ColumnDisplayNames;
  std::vector<ColumnRereadProfileId> m_ColumnRereadProfileIds;
  int32_t m_TableSumGlobalColumnID;
  bool m_Derived;
  bool m_UseDefaultResult;
  bool m_MustConfirmField;
  bool m_AllowEmptyTables;
  bool m_AlwaysValid;
  bool m_ForceCapital;
  bool m_ShowInTrainingDialog;
  bool m_UseForStatistics;
  bool m_ShowInCorrection;
  eCorrectionMode m_CorrectionMode;
  int32_t m_CorrectionLimit;
  eVerificationMode m_VerificationMode;
};

}  // namespace Vyx

#endif  // FRAMEWORK_FIELD_DEF_H_
