// The project model: `Project` (the configuration the host loads before it
// runs extraction), its tree of document classes (`ClassNode`), each class's
// locator definitions (`LocatorDef`), fields, validation rules and
// document-structure rules, the classification settings, and the callback
// interfaces the document and databases call. Inline parts here; the rest in
// VyxProj20_8 (platform/vyx/proj/project.cc, class_node.cc, locator_def.cc,
// project_file.cc). The project file is described in docs/project-format.md.
// Tested in tests/framework/project_test.cc and
// tests/platform/vyx/proj/project_test.cc.
//
// Ownership: a project owns its classes, and through them their locator
// definitions and fields; it holds one reference on each database and
// dictionary and owns its formatters. Pointers handed out by lookups are
// borrowed and valid while the project holds the object. Nothing here is
// thread-safe.
#ifndef FRAMEWORK_PROJECT_H_
#define FRAMEWORK_PROJECT_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/database.h"
#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/extraction_method.h"
#include "framework/node.h"

namespace Vyx {

class ClassNode;
class Dictionary;
class FieldDef;
class FieldFormatter;
class FolderDef;
class ImageCleanupProfiles;
class ProjClassifier;
class Project;
class RecogProfiles;
class XmlNode;

// One locator of a project class: its name, the extraction method that runs
// it (by name, with the method's stored definition), the field type, the
// sub-field names, the source locator and the search regions.
//
// A copy has its own list of sub-field names and shares the method and the
// region set, taking a reference of its own on each, so the original and the
// copy each release only what they hold.
class LocatorDef {
 public:
  // A definition named `name`; defaults as the protected constructor.
  explicit LocatorDef(const std::wstring& name) : LocatorDef() { m_Name = name; }
  LocatorDef(const LocatorDef& other);
  LocatorDef& operator=(const LocatorDef& other);
  ~LocatorDef();

  const std::wstring& GetName() const { return m_Name; }
  const std::wstring& GetDisplayName() const { return m_DisplayName; }
  void SetDisplayName(const std::wstring& name) { m_DisplayName = name; }
  // The locator (or "Locator.SubField") whose results feed this one.
  const std::wstring& GetSourceLocator() const { return m_SourceLocator; }
  void SetSourceLocator(const std::wstring& name) { m_SourceLocator = name; }

  unsigned GetSubFieldCount() const { return static_cast<unsigned>(m_SubFieldNames.size()); }
  // An index past the end throws OutOfBoundsException 8.
  const std::wstring& GetSubFieldName(unsigned index) const;
  // Names sub-field `index`; the list grows with unnamed sub-fields when the
  // index is past its end.
  void SetSubFieldName(unsigned index, const std::wstring& name);
  // Cuts the list or grows it with unnamed sub-fields.
  void SetSubFieldCount(unsigned count);
  void ClearSubFields();
  // Whether a sub-field has exactly that name.
  bool SubFieldExists(const std::wstring& name) const;
  // True when every sub-field has a name and no two share one. Otherwise
  // `message` receives the reason and the result is false.
  bool ValidateSubFields(std::wstring& message) const;

  eExtractionFieldType GetFieldType() const { return m_FieldType; }
  void SetFieldType(eExtractionFieldType type);
  int32_t GetIndex() const { return m_Index; }
  void SetIndex(int32_t index) { m_Index = index; }

  // The method's object while one is attached, else null; borrowed.
  ExtractionMethod* GetLocatorMethod() const { return m_LocatorMethod; }
  // Attaches `method` (the definition takes a reference of its own and
  // releases the one it held); null detaches. Also sets the method's name.
  void SetLocatorMethod(ExtractionMethod* method);
  // The factory name of the method that runs this locator ("RegularExpressions").
  const std::wstring& GetMethodName() const { return m_MethodName; }
  void SetMethodName(const std::wstring& name) { m_MethodName = name; }
  // The method's stored definition: the bytes its Save writes.
  const std::string& GetMethodDefinition() const { return m_MethodDefinition; }
  void SetMethodDefinition(const std::string& bytes) { m_MethodDefinition = bytes; }

  // The search regions; never null (a definition always has a set).
  LocatorRegions* GetLocatorRegions() const { return m_LocatorRegions; }

  bool GetDerived() const { return m_Derived; }
  void SetDerived(bool value) { m_Derived = value; }
  bool GetFireScriptEvent() const { return m_FireScriptEvent; }
  void SetFireScriptEvent(bool value) { m_FireScriptEvent = value; }
  unsigned GetClassId() const { return m_ClassId; }
  void SetClassId(unsigned class_id) { m_ClassId = class_id; }
  bool GetStateLogging() const { return m_StateLogging; }
  void SetStateLogging(bool value) { m_StateLogging = value; }

 protected:
  // Index -1, no sub-fields, no method, a new empty region set, empty texts,
  // field type empty, flags false, class id 0.
  LocatorDef();

 private:
  friend class ClassNode;

  std::wstring m_Name;
  std::wstring m_DisplayName;
  std::wstring m_SourceLocator;
  std::vector<std::wstring> m_SubFieldNames;
  eExtractionFieldType m_FieldType = eExtractionFieldTypeEmpty;
  int32_t m_Index = -1;
  int32_t m_Version = 1;  // kept and copied; no operation reads it
  ExtractionMethod* m_LocatorMethod = nullptr;
  LocatorRegions* m_LocatorRegions = nullptr;
  int32_t m_Reserved1 = 0;
  int32_t m_Reserved2 = 0;
  bool m_Derived = false;
  bool m_FireScriptEvent = false;
  bool m_Reserved3 = false;
  uint32_t m_ClassId = 0;
  bool m_StateLogging = false;
  bool m_Reserved4 = false;
  std::wstring m_MethodName;
  std::string m_MethodDefinition;
};

// The project-wide classification settings.
class ClsProjectSettings {
 public:
  enum ResultCombination : int32_t {
    ResultCombinationLayoutFirst = 0,
    ResultCombinationContentFirst = 1,
    ResultCombinationAverage = 2,
  };
  enum LayoutClassificatonType : int32_t {
    LayoutClassificationNone = 0,
    LayoutClassificationStandard = 1,
  };
  enum ContentClassificationType : int32_t {
    ContentClassificationNone = 0,
    ContentClassificationStandard = 1,
  };

  ClsProjectSettings() { Reset(); }
  ClsProjectSettings(const ClsProjectSettings&) = default;
  ClsProjectSettings& operator=(const ClsProjectSettings&) = default;
  ~ClsProjectSettings() = default;

  // Thresholds 0.5 (confidences) and 0.1 (distances), layout first, both
  // classification types standard, default class 0, every flag false. The
  // classifier and its path are left as they are.
  void Reset();

  double GetMinLayoutConfidence() const { return m_MinLayoutConfidence; }
  void SetMinLayoutConfidence(double value) { m_MinLayoutConfidence = value; }
  double GetMinLayoutDistance() const { return m_MinLayoutDistance; }
  void SetMinLayoutDistance(double value) { m_MinLayoutDistance = value; }
  double GetMinContentConfidence() const { return m_MinContentConfidence; }
  void SetMinContentConfidence(double value) { m_MinContentConfidence = value; }
  double GetMinContentDistance() const { return m_MinContentDistance; }
  void SetMinContentDistance(double value) { m_MinContentDistance = value; }
  double GetMinConfidence() const { return m_MinConfidence; }
  void SetMinConfidence(double value) { m_MinConfidence = value; }
  double GetMinDistance() const { return m_MinDistance; }
  void SetMinDistance(double value) { m_MinDistance = value; }
  double GetMinParentConfidence() const { return m_MinParentConfidence; }
  void SetMinParentConfidence(double value) { m_MinParentConfidence = value; }
  double GetMinParentDistance() const { return m_MinParentDistance; }
  void SetMinParentDistance(double value) { m_MinParentDistance = value; }
  ResultCombination GetResultCombination() const { return m_ResultCombination; }
  void SetResultCombination(ResultCombination value) { m_ResultCombination = value; }
  LayoutClassificatonType GetLayoutClsType() const { return m_LayoutClsType; }
  void SetLayoutClsType(LayoutClassificatonType value) { m_LayoutClsType = value; }
  ContentClassificationType GetContentClsType() const { return m_ContentClsType; }
  void SetContentClsType(ContentClassificationType value) { m_ContentClsType = value; }
  uint32_t GetDefaultClassId() const { return m_DefaultClassId; }
  void SetDefaultClassId(uint32_t id) { m_DefaultClassId = id; }
  bool GetUseHierarchicalRules() const { return m_UseHierarchicalRules; }
  void SetUseHierarchicalRules(bool value) { m_UseHierarchicalRules = value; }
  bool GetUseProjectClassifier() const { return m_UseProjectClassifier; }
  void SetUseProjectClassifier(bool value) { m_UseProjectClassifier = value; }
  bool GetAllowMultipleResults() const { return m_AllowMultipleResults; }
  void SetAllowMultipleResults(bool value) { m_AllowMultipleResults = value; }
  bool GetUseAutomaticXDocClassification() const { return m_UseAutomaticXDocClassification; }
  void SetUseAutomaticXDocClassification(bool value) { m_UseAutomaticXDocClassification = value; }
  bool GetAutoRotation() const { return m_AutoRotation; }
  void SetAutoRotation(bool value) { m_AutoRotation = value; }
  ProjClassifier* GetProjectClassifier() const { return m_ProjectClassifier; }
  void SetProjectClassifier(ProjClassifier* classifier) { m_ProjectClassifier = classifier; }
  const std::wstring& GetProjClassifierPath() const { return m_ProjClassifierPath; }
  void SetProjClassifierPath(const std::wstring& path) { m_ProjClassifierPath = path; }

 private:
  double m_MinLayoutConfidence;
  double m_MinLayoutDistance;
  double m_MinContentConfidence;
  double m_MinContentDistance;
  double m_MinConfidence;
  double m_MinDistance;
  double m_MinParentConfidence;
  double m_MinParentDistance;
  ResultCombination m_ResultCombination;
  LayoutClassificatonType m_LayoutClsType;
  ContentClassificationType m_ContentClsType;
  uint32_t m_DefaultClassId;
  bool m_UseHierarchicalRules;
  bool m_UseProjectClassifier;
  bool m_AllowMultipleResults;
  bool m_UseAutomaticXDocClassification;
  bool m_AutoRotation;
  ProjClassifier* m_ProjectClassifier = nullptr;
  std::wstring m_ProjClassifierPath;
};

// The classification settings of one class.
class ClsClassSettings {
 public:
  ClsClassSettings() = default;
  ClsClassSettings(const ClsClassSettings&) = default;
  ClsClassSettings& operator=(const ClsClassSettings&) = default;

  double GetMinConfidenceSub() const { return m_MinConfidenceSub; }
  void SetMinConfidenceSub(double value) { m_MinConfidenceSub = value; }
  double GetMinDistanceSub() const { return m_MinDistanceSub; }
  void SetMinDistanceSub(double value) { m_MinDistanceSub = value; }
  const std::wstring& GetDefaultView() const { return m_DefaultView; }
  void SetDefaultView(const std::wstring& view) { m_DefaultView = view; }
  uint32_t GetRedirectionClsID() const { return m_RedirectionClsID; }
  void SetRedirectionClsID(uint32_t id) { m_RedirectionClsID = id; }
  bool GetUseSubClassification() const { return m_UseSubClassification; }
  void SetUseSubClassification(bool value) { m_UseSubClassification = value; }
  bool GetValidResult() const { return m_ValidResult; }
  void SetValidResult(bool value) { m_ValidResult = value; }
  bool GetUseExternalExtraction() const { return m_UseExternalExtraction; }
  void SetUseExternalExtraction(bool value) { m_UseExternalExtraction = value; }
  bool GetUseProjThresholdsOnly() const { return m_UseProjThresholdsOnly; }
  void SetUseProjThresholdsOnly(bool value) { m_UseProjThresholdsOnly = value; }
  double GetMinConfidenceLayout() const { return m_MinConfidenceLayout; }
  void SetMinConfidenceLayout(double value) { m_MinConfidenceLayout = value; }
  double GetMinConfidenceContent() const { return m_MinConfidenceContent; }
  void SetMinConfidenceContent(double value) { m_MinConfidenceContent = value; }
  double GetMinConfidenceTDS() const { return m_MinConfidenceTDS; }
  void SetMinConfidenceTDS(double value) { m_MinConfidenceTDS = value; }

 private:
  double m_MinConfidenceSub = 0.4;
  double m_MinDistanceSub = 0.1;
  std::wstring m_DefaultView;
  uint32_t m_RedirectionClsID = 0;
  bool m_UseSubClassification = false;
  bool m_ValidResult = true;
  bool m_UseExternalExtraction = false;
  bool m_UseProjThresholdsOnly = true;
  double m_MinConfidenceLayout = 0.0;
  double m_MinConfidenceContent = 0.0;
  double m_MinConfidenceTDS = 0.0;
};

class ClsViewSettings {
 public:
  ClsViewSettings() = default;
  ClsViewSettings(const ClsViewSettings&) = default;
  ClsViewSettings& operator=(const ClsViewSettings&) = default;

  double GetStrechingFactor() const { return m_StrechingFactor; }
  void SetStrechingFactor(double value) { m_StrechingFactor = value; }
  double GetScalingFactor() const { return m_ScalingFactor; }
  void SetScalingFactor(double value) { m_ScalingFactor = value; }

 private:
  double m_StrechingFactor = 1.0;
  double m_ScalingFactor = 1.0;
};

// Asked by a document whether it may be reclassified to the class of that
// name.
class XDocReclassifyCallback {
 public:
  XDocReclassifyCallback() = default;
  XDocReclassifyCallback(const XDocReclassifyCallback&) = default;
  XDocReclassifyCallback& operator=(const XDocReclassifyCallback&) = default;
  virtual bool OnReclassify(const std::wstring& class_name) = 0;

 protected:
  virtual ~XDocReclassifyCallback();
};

// Told of extraction events of a class (implemented by the host).
class ExtractionEventCallback;

// A validation rule of a class.
class ValidationRule {
 public:
  ValidationRule() = default;
  ValidationRule(const ValidationRule&) = default;
  ValidationRule& operator=(const ValidationRule&) = default;

  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  const std::wstring& GetTableName() const { return m_TableName; }
  void SetTableName(const std::wstring& name) { m_TableName = name; }
  unsigned GetValidationMethodCount() const {
    return static_cast<unsigned>(m_ValidationMethods.size());
  }
  unsigned GetDependentFieldsCount() const {
    return static_cast<unsigned>(m_DependentFields.size());
  }
  int32_t GetIndex() const { return m_Index; }
  void SetIndex(int32_t index) { m_Index = index; }
  void SetOwnerClass(ClassNode* owner) { m_OwnerClass = owner; }
  void SetOwnerFolder(FolderDef* owner) { m_OwnerFolder = owner; }
  void SetOwnerProject(Project* owner) { m_OwnerProject = owner; }
  bool GetDerived() const { return m_Derived; }
  void SetDerived(bool value) { m_Derived = value; }
  void SetActive(bool value) { m_Active = value; }
  bool GetSingleFieldRule() const { return m_SingleFieldRule; }
  bool GetMakeFieldValid() const { return m_MakeFieldValid; }
  void SetMakeFieldValid(bool value) { m_MakeFieldValid = value; }
  bool GetIsTableRule() const { return m_IsTableRule; }
  void SetIsTableRule(bool value) { m_IsTableRule = value; }

 private:
  std::wstring m_Name;
  std::wstring m_TableName;
  std::vector<std::wstring> m_ValidationMethods;
  std::vector<std::wstring> m_DependentFields;
  std::vector<std::wstring> m_Reserved1;
  std::map<std::wstring, std::wstring> m_Reserved2;
  int32_t m_Index = -1;
  [[maybe_unused]] int32_t m_Reserved3 = 0;
  ClassNode* m_OwnerClass = nullptr;
  FolderDef* m_OwnerFolder = nullptr;
  Project* m_OwnerProject = nullptr;
  bool m_Derived = false;
  bool m_Active = true;
  bool m_SingleFieldRule = false;
  bool m_MakeFieldValid = false;
  bool m_IsTableRule = false;
};

// A document-structure rule: reference counted, one kind per subclass.
class DocStructureRule {
 public:
  virtual int32_t AddRefCount();
  // Drops one reference; the last destroys the rule. Returns the count left.
  virtual int32_t Release();
  // Checks a document's structure; each kind supplies it.
  virtual bool Check(XDocument* document) = 0;
  // A new element `element_name` with the rule's name, description, kind
  // and method (the caller receives its reference), and the reverse.
  virtual XmlNode* SaveXML(const std::wstring& element_name);
  virtual void LoadXML(XmlNode* node, int major_version, int minor_version);
  virtual const std::wstring& GetType();

  std::wstring GetDescription() const { return m_Description; }
  void SetDescription(std::wstring text) { m_Description = std::move(text); }
  std::wstring GetName() const { return m_Name; }
  void SetName(std::wstring name) { m_Name = std::move(name); }
  const std::wstring& GetStructureMethod() const { return m_StructureMethod; }
  void SetStructureMethod(const std::wstring& method) { m_StructureMethod = method; }
  bool GetConfirmAllowed() const { return m_ConfirmAllowed; }
  void SetConfirmAllowed(bool value) { m_ConfirmAllowed = value; }
  Project* GetOwnerProject() const { return m_OwnerProject; }
  void SetOwnerProject(Project* project) { m_OwnerProject = project; }

 protected:
  DocStructureRule() = default;
  // Member-wise, except that a copy holds a reference count of its own.
  DocStructureRule(const DocStructureRule& other)
      : m_Description(other.m_Description),
        m_Reserved(other.m_Reserved),
        m_Name(other.m_Name),
        m_StructureMethod(other.m_StructureMethod),
        m_Reserved2(other.m_Reserved2),
        m_ConfirmAllowed(other.m_ConfirmAllowed),
        m_OwnerProject(other.m_OwnerProject) {}
  DocStructureRule& operator=(const DocStructureRule&) = delete;
  virtual ~DocStructureRule();

 private:
  std::wstring m_Description;
  std::wstring m_Reserved;
  std::wstring m_Name;
  std::wstring m_StructureMethod;
  std::wstring m_Reserved2;
  bool m_ConfirmAllowed = false;
  Project* m_OwnerProject = nullptr;
  int32_t m_RefCount = 0;
};

// A document class of the project. Its sub-classes are numbered in
// ascending order of their names (code-unit order), not in the order they
// were added.
class ClassNode : public Composite, public XDocReclassifyCallback {
 public:
  ClassNode(const ClassNode&) = delete;
  ClassNode& operator=(const ClassNode&) = delete;

  unsigned GetClassId() const { return m_ClassId; }
  const std::wstring& GetName() const { return m_Name; }
  const std::wstring& GetScriptCode() const { return m_ScriptCode; }
  void SetScriptCode(const std::wstring& code) { m_ScriptCode = code; }
  // A null pointer empties the script.
  void SetScriptCode(const wchar_t* code) { m_ScriptCode = code != nullptr ? code : L""; }
  const std::wstring& GetDefaultTrainingFolder() const { return m_DefaultTrainingFolder; }
  void SetDefaultTrainingFolder(const std::wstring& folder) { m_DefaultTrainingFolder = folder; }
  // The class above this one; null for the root class.
  ClassNode* GetParentClass() const { return m_ParentClass; }
  void SetParentClass(ClassNode* parent) { m_ParentClass = parent; }

  // The number of sub-classes.
  unsigned ChildCount() const override { return static_cast<unsigned>(m_SubClasses.size()); }
  // The sub-class at that place in name order; null when the index is not
  // below ChildCount().
  ClassNode* GetSubClassByIndex(unsigned index) const {
    if (index >= m_SubClasses.size()) return nullptr;
    auto entry = m_SubClasses.begin();
    for (unsigned i = 0; i < index; ++i) ++entry;
    return entry->second;
  }
  // The sub-class of that name, or null.
  ClassNode* GetSubClass(const std::wstring& name) const {
    const auto entry = m_SubClasses.find(name);
    return entry == m_SubClasses.end() ? nullptr : entry->second;
  }
  // Adds `child`, which must be a ClassNode of the same project whose name
  // no sub-class has yet (else ClassNodeException); takes a reference and
  // becomes its parent. Projects add classes with Project::AddClass.
  void AddChild(Node* child) override;
  // Takes the sub-class at that place in name order out (the caller gets its
  // reference); null past the end.
  Node* RemoveChild(unsigned index) override;
  // A ClassMapIterator over the sub-classes in name order.
  Iterator* CreateIterator() override;

  ClsClassSettings& GetClsSettings() { return m_ClsSettings; }

  unsigned GetFieldCount() const { return static_cast<unsigned>(m_Fields.size()); }
  // Appends a field definition named `name`; the class owns it.
  FieldDef* AddField(const std::wstring& name);
  // Borrowed; an index past the end throws OutOfBoundsException 8.
  FieldDef* GetField(unsigned index) const;

  unsigned GetLocatorCount() const { return static_cast<unsigned>(m_Locators.size()); }
  // Appends a locator definition named `name` with the next index and this
  // class's id; the class owns it. An empty name, a name with a full stop
  // (it would read as "Locator.SubField") or a name the class already has
  // throws ClassNodeException.
  LocatorDef* AddLocator(const std::wstring& name);
  // Borrowed; an index past the end throws OutOfBoundsException 8.
  LocatorDef* GetLocatorByIndex(unsigned index) const;
  // The definition of that name in this class or, when it has none, in the
  // nearest parent class that has one. None anywhere throws BaseException 1
  // (kObjectMissing) naming the locator and the class.
  LocatorDef* GetLocator(const std::wstring& name);
  // Whether GetLocator would find a definition.
  bool LocatorExists(const std::wstring& name) const;

  unsigned GetValidationRuleCount() const {
    return static_cast<unsigned>(m_ValidationRules.size());
  }
  unsigned GetDocStructureRuleCount() const {
    return static_cast<unsigned>(m_DocStructureRules.size());
  }
  void SetExtrEventCallback(ExtractionEventCallback* callback) { m_ExtrEventCallback = callback; }
  uint32_t GetRequiredSubtreeClsId() const { return m_RequiredSubtreeClsId; }
  void SetRequiredSubtreeClsId(uint32_t id) { m_RequiredSubtreeClsId = id; }
  bool GetShowInKeyingModules() const { return m_ShowInKeyingModules; }
  void SetShowInKeyingModules(bool value) { m_ShowInKeyingModules = value; }
  int32_t GetPageRecogProfileId() const { return m_PageRecogProfileId; }
  void SetPageRecogProfileId(int32_t id) { m_PageRecogProfileId = id; }
  Project* GetProject() const { return m_Project; }
  int32_t GetValidationFormCount() const {
    return static_cast<int32_t>(m_ValidationForms.size());
  }

  // Whether the project has a class of that name (false outside a project).
  bool OnReclassify(const std::wstring& class_name) override;

 protected:
  ~ClassNode() override;

 private:
  friend class Project;
  friend class ProjectFileReader;
  ClassNode(Project* project, unsigned class_id, const std::wstring& name);

  uint32_t m_ClassId;
  std::wstring m_Name;
  std::wstring m_ScriptCode;
  std::wstring m_Reserved;
  std::wstring m_DefaultTrainingFolder;
  ClassNode* m_ParentClass = nullptr;
  std::map<std::wstring, ClassNode*> m_SubClasses;  // each holds one reference
  ClsClassSettings m_ClsSettings;
  std::vector<std::unique_ptr<FieldDef>> m_Fields;
  std::vector<std::unique_ptr<LocatorDef>> m_Locators;
  std::vector<ValidationRule> m_ValidationRules;
  std::vector<DocStructureRule*> m_DocStructureRules;  // each holds one reference
  ExtractionEventCallback* m_ExtrEventCallback = nullptr;
  int32_t m_Reserved1 = 0;
  int32_t m_Reserved2 = 0;
  int32_t m_Reserved3 = 0;
  uint32_t m_RequiredSubtreeClsId = 0;
  bool m_Reserved4 = false;
  bool m_ShowInKeyingModules = true;
  int32_t m_PageRecogProfileId = -1;
  int32_t m_Reserved5 = 0;
  Project* m_Project;
  std::vector<std::wstring> m_ValidationForms;
  int32_t m_Reserved6 = 0;
};

enum eColorImageTreatment : int32_t {
  eColorImageTreatmentKeep = 0,
  eColorImageTreatmentGray = 1,
  eColorImageTreatmentBinarize = 2,
};

// How scripts run. In the runtime mode a failing project database query
// leaves its locator without results instead of stopping the document.
enum eScriptExecutionMode : int32_t {
  eScriptExecutionModeDesign = 0,
  eScriptExecutionModeRuntime = 1,
};

enum eTDSClassificationMode : int32_t {
  eTDSClassificationModeOff = 0,
  eTDSClassificationModeOn = 1,
};

// The project: the class tree (a root class of id 0, its sub-classes with
// ids from 1 on), the databases, dictionaries and formatters the methods look
// up by name, the OCR-error pairs, and the project settings.
class Project : public XDocReclassifyCallback, public DatabaseChangeCallback {
 public:
  // A new empty project holding one reference for the caller: a root class
  // named "Project" and nothing else.
  static Project* Create();

  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  bool OnReclassify(const std::wstring& class_name) override;
  virtual int32_t AddRefCount();
  // Drops one reference; the last destroys the project. Returns the count left.
  virtual int32_t Release();
  // Tells every attached locator method (Command DatabaseChanged, the name
  // as first argument).
  void DatabaseChanged(const std::wstring& database_name) override;

  // --- The project file (docs/project-format.md). ---
  // Replaces what the file holds (classes, locators, databases,
  // dictionaries, formatters, OCR-error pairs, description, script execution
  // mode) with the file's content. A file that cannot be read or is not a
  // valid project throws (XmlException for the file and its XML,
  // XMLFormatException kProjectFormat naming the element and the fault); the
  // project is then left exactly as it was. Sets the project file and path.
  void Load(const std::wstring& file_name);
  // Writes the content to the file (through a temporary file, so a failure
  // leaves an earlier file whole). Each locator with an attached method
  // stores what the method's Save writes now; the others their kept bytes.
  void Save(const std::wstring& file_name);

  // The project file last loaded or saved (empty before).
  const std::wstring& GetProjectFile() const { return m_ProjectFile; }
  // The folder of the project file, where relative file names of databases
  // and dictionaries are found (empty before the first Load or Save).
  const std::wstring& GetProjectPath() const { return m_ProjectPath; }
  void SetProjectPath(const std::wstring& path) { m_ProjectPath = path; }

  // --- Classes. ---
  ClassNode* GetRootClass() const { return m_RootClass; }
  // The class of that id, or null.
  ClassNode* GetClassByID(unsigned class_id) const;
  // A new class below `parent` (the root when null) with the next free id.
  // A name that a sibling has already, or an empty name, throws
  // ClassNodeException.
  ClassNode* AddClass(ClassNode* parent, const std::wstring& name);
  // The number of classes, the root included.
  unsigned GetClassCount() const;

  // --- Databases, dictionaries, formatters by name (exact comparison). ---
  // AddDatabase and AddDictionary take a reference of their own and set the
  // object's project; a null object, or a name that is empty or already
  // used, throws BaseException 17 and changes nothing. AddFormatter takes
  // ownership in every case: a formatter it refuses (same reasons) is
  // destroyed before it throws. Each Get throws BaseException 1
  // (kObjectMissing) for a name the project does not have.
  void AddDatabase(Database* database);
  Database* GetDatabase(const std::wstring& name) const;
  bool DatabaseExists(const std::wstring& name) const;
  unsigned GetDatabaseCount() const { return static_cast<unsigned>(m_Databases.size()); }
  void AddDictionary(Dictionary* dictionary);
  Dictionary* GetDictionary(const std::wstring& name) const;
  bool DictionaryExists(const std::wstring& name) const;
  unsigned GetDictionaryCount() const { return static_cast<unsigned>(m_Dictionaries.size()); }
  void AddFormatter(FieldFormatter* formatter);
  FieldFormatter* GetFormatter(const std::wstring& name) const;
  bool FormatterExists(const std::wstring& name) const;
  unsigned GetFormatterCount() const { return static_cast<unsigned>(m_Formatters.size()); }

  // --- OCR-error pairs: in a line text, a character that occurs in the first
  // text stands for the whole second text. ---
  int32_t GetOCRErrorCount() const { return static_cast<int32_t>(m_OCRErrors.size()); }
  // Fills both texts of pair `index` (a null pointer skips that text); an
  // index out of range throws OutOfBoundsException 8.
  void GetOCRError(int32_t index, std::wstring* first, std::wstring* second) const;
  void AddOCRError(const std::wstring& first, const std::wstring& second) {
    m_OCRErrors.emplace_back(first, second);
  }

  std::wstring& GetScriptCodeRef() { return m_ScriptCode; }
  ClsProjectSettings& GetProjectSettings() { return m_ProjectSettings; }
  RecogProfiles* GetRecogProfiles() const { return m_RecogProfiles; }
  ImageCleanupProfiles* GetImageCleanupProfiles() const { return m_ImageCleanupProfiles; }

  eColorImageTreatment GetColorImageTreatment() const { return m_ColorImageTreatment; }
  void SetColorImageTreatment(eColorImageTreatment value) { m_ColorImageTreatment = value; }
  eScriptExecutionMode GetScriptExecutionMode() const { return m_ScriptExecutionMode; }
  void SetScriptExecutionMode(eScriptExecutionMode value) { m_ScriptExecutionMode = value; }
  eTDSClassificationMode GetTDSClassificationMode() const { return m_TDSClassificationMode; }
  void SetTDSClassificationMode(eTDSClassificationMode value) { m_TDSClassificationMode = value; }
  int32_t GetScriptExecutionInstance() const { return m_ScriptExecutionInstance; }
  void SetScriptExecutionInstance(int32_t value) { m_ScriptExecutionInstance = value; }
  bool GetCheckPassword() const { return m_CheckPassword; }
  void SetCheckPassword(bool value) { m_CheckPassword = value; }
  bool GetWritePasswordEntered() const { return m_WritePasswordEntered; }
  bool GetReadOnly() const { return m_ReadOnly; }
  void SetReadOnly(bool value) { m_ReadOnly = value; }
  bool GetIsInvoiceProject() const { return m_IsInvoiceProject; }
  void SetIsInvoiceProject(bool value) { m_IsInvoiceProject = value; }
  bool GetDisplayClassComboInValidation() const { return m_DisplayClassComboInValidation; }
  void SetDisplayClassComboInValidation(bool value) { m_DisplayClassComboInValidation = value; }
  std::wstring GetDescription() const { return m_Description; }
  void SetDescription(const std::wstring& text) { m_Description = text; }
  const std::wstring& GetLastTestFolder() const { return m_LastTestFolder; }
  void SetLastTestFolder(const std::wstring& folder) { m_LastTestFolder = folder; }
  const std::wstring& GetLastNewSamplesFolder() const { return m_LastNewSamplesFolder; }
  void SetLastNewSamplesFolder(const std::wstring& folder) { m_LastNewSamplesFolder = folder; }
  bool GetAllowRotationByOcr() const { return m_AllowRotationByOcr; }
  void SetAllowRotationByOcr(bool value) { m_AllowRotationByOcr = value; }
  bool GetRotationOnDisk() const { return m_RotationOnDisk; }
  void SetRotationOnDisk(bool value) { m_RotationOnDisk = value; }
  bool GetFolderingEnabled() const { return m_FolderingEnabled; }
  bool GetHasLayoutView() const { return m_HasLayoutView; }
  bool GetHasTextView() const { return m_HasTextView; }
  bool GetDocReviewAllowForce() const { return m_DocReviewAllowForce; }
  void SetDocReviewAllowForce(bool value) { m_DocReviewAllowForce = value; }
  bool GetDocReviewAllowCustomKeys() const { return m_DocReviewAllowCustomKeys; }
  void SetDocReviewAllowCustomKeys(bool value) { m_DocReviewAllowCustomKeys = value; }
  bool GetDocReviewAllowCustomMenu() const { return m_DocReviewAllowCustomMenu; }
  void SetDocReviewAllowCustomMenu(bool value) { m_DocReviewAllowCustomMenu = value; }
  bool GetDocReviewShowConfidence() const { return m_DocReviewShowConfidence; }
  void SetDocReviewShowConfidence(bool value) { m_DocReviewShowConfidence = value; }
  bool GetDocReviewAutoNavigation() const { return m_DocReviewAutoNavigation; }
  void SetDocReviewAutoNavigation(bool value) { m_DocReviewAutoNavigation = value; }
  bool GetWebBasedValidationEnabled() const { return m_WebBasedValidationEnabled; }
  void SetWebBasedValidationEnabled(bool value) { m_WebBasedValidationEnabled = value; }
  bool GetWebBasedVerificationEnabled() const { return m_WebBasedVerificationEnabled; }
  void SetWebBasedVerificationEnabled(bool value) { m_WebBasedVerificationEnabled = value; }
  bool GetWebBasedCorrectionEnabled() const { return m_WebBasedCorrectionEnabled; }
  void SetWebBasedCorrectionEnabled(bool value) { m_WebBasedCorrectionEnabled = value; }
  bool GetWebBasedDocumentReviewEnabled() const { return m_WebBasedDocumentReviewEnabled; }
  void SetWebBasedDocumentReviewEnabled(bool value) { m_WebBasedDocumentReviewEnabled = value; }
  bool GetSkipLoadErrors() const { return m_SkipLoadErrors; }
  void SetSkipLoadErrors(bool value) { m_SkipLoadErrors = value; }
  bool GetHasWritePassword() const { return m_WritePassword != 0; }
  bool GetHasReadPassword() const { return m_ReadPassword != 0; }
  int32_t GetValidationInstances() const { return m_ValidationInstances; }
  int32_t GetFolderValidationInstance() const { return m_FolderValidationInstance; }
  void SetFolderValidationInstance(int32_t value) { m_FolderValidationInstance = value; }
  bool GetOLEnabled() const { return m_OLEnabled; }
  void SetOLEnabled(bool value) { m_OLEnabled = value; }
  bool GetOLGenericEnabled() const { return m_OLGenericEnabled; }
  void SetOLGenericEnabled(bool value) { m_OLGenericEnabled = value; }
  bool GetOLSpecificEnabled() const { return m_OLSpecificEnabled; }
  void SetOLSpecificEnabled(bool value) { m_OLSpecificEnabled = value; }
  bool GetOLSpecificEnabledInServer() const { return m_OLSpecificEnabledInServer; }
  void SetOLSpecificEnabledInServer(bool value) { m_OLSpecificEnabledInServer = value; }
  const std::wstring& GetOLPath() const { return m_OLPath; }
  void SetOLPath(const std::wstring& path) { m_OLPath = path; }
  const std::wstring& GetOLGroup() const { return m_OLGroup; }
  void SetOLGroup(const std::wstring& group) { m_OLGroup = group; }
  int32_t GetOLGeneration() const { return m_OLGeneration; }
  void SetOLGeneration(int32_t value) { m_OLGeneration = value; }
  int32_t GetOLMaxDocCount() const { return m_OLMaxDocCount; }
  void SetOLMaxDocCount(int32_t value) { m_OLMaxDocCount = value; }

 protected:
  Project();
  ~Project() override;

 private:
  friend class ProjectFileReader;

  // Exchanges what the project file holds with `other` and points every
  // class, database, dictionary and formatter at its new project.
  void SwapContent(Project& other);
  void AdoptContent();

  int32_t m_RefCount = 0;
  std::wstring m_ProjectFile;
  std::wstring m_ProjectPath;
  std::wstring m_ScriptCode;
  ClsProjectSettings m_ProjectSettings;
  ClassNode* m_RootClass = nullptr;  // holds one reference
  unsigned m_NextClassId = 1;
  std::vector<Database*> m_Databases;  // each holds one reference
  std::vector<Dictionary*> m_Dictionaries;  // each holds one reference
  std::vector<FieldFormatter*> m_Formatters;  // owned
  std::vector<std::pair<std::wstring, std::wstring>> m_OCRErrors;
  RecogProfiles* m_RecogProfiles = nullptr;
  ImageCleanupProfiles* m_ImageCleanupProfiles = nullptr;
  eColorImageTreatment m_ColorImageTreatment = eColorImageTreatmentKeep;
  eScriptExecutionMode m_ScriptExecutionMode = eScriptExecutionModeDesign;
  eTDSClassificationMode m_TDSClassificationMode = eTDSClassificationModeOff;
  int32_t m_ScriptExecutionInstance = 0;
  bool m_CheckPassword = false;
  bool m_WritePasswordEntered = false;
  bool m_ReadOnly = false;
  bool m_IsInvoiceProject = false;
  bool m_DisplayClassComboInValidation = false;
  std::wstring m_Description;
  std::wstring m_LastTestFolder;
  std::wstring m_LastNewSamplesFolder;
  bool m_AllowRotationByOcr = false;
  bool m_RotationOnDisk = false;
  bool m_FolderingEnabled = false;
  bool m_HasLayoutView = false;
  bool m_HasTextView = false;
  bool m_DocReviewAllowForce = false;
  bool m_DocReviewAllowCustomKeys = false;
  bool m_DocReviewAllowCustomMenu = false;
  bool m_DocReviewShowConfidence = false;
  bool m_DocReviewAutoNavigation = false;
  bool m_WebBasedValidationEnabled = false;
  bool m_WebBasedVerificationEnabled = false;
  bool m_WebBasedCorrectionEnabled = false;
  bool m_WebBasedDocumentReviewEnabled = false;
  bool m_SkipLoadErrors = false;
  int32_t m_WritePassword = 0;
  int32_t m_ReadPassword = 0;
  int32_t m_ValidationInstances = 0;
  int32_t m_FolderValidationInstance = 0;
  bool m_OLEnabled = false;
  bool m_OLGenericEnabled = false;
  bool m_OLSpecificEnabled = false;
  bool m_OLSpecificEnabledInServer = false;
  std::wstring m_OLPath;
  std::wstring m_OLGroup;
  int32_t m_OLGeneration = 0;
  int32_t m_OLMaxDocCount = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_PROJECT_H_
