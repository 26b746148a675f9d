// IQelExtractionMethod: the automation contract through which the host
// configures and drives every extraction method, with its two enumerations
// and the component categories of the extraction classes. Every main
// extraction class implements it through the bridge of combase/bridge.h;
// a class's own dual interface derives from it and appends its own members
// (dispids from 100). Tested through tests/combase/bridge_test.cc.
//
// The member table below is the one description of the interface: the
// declaration, the forwarding bodies of the bridge and the dispatch entries
// are generated from it (see interface_tables.h for the columns). The
// conversion column names how the bridge converts (see combase/bridge.h):
// _PLAIN members call the engine without the error convention, _CONV members
// inside it, CUSTOM members are written out in the bridge.
#ifndef INTERFACES_QEL_EXTRACTION_METHOD_H_
#define INTERFACES_QEL_EXTRACTION_METHOD_H_

#include <array>
#include <cstdint>

#include "interfaces/host_document.h"
#include "interfaces/interface_tables.h"
#include "platform/com/com_interfaces.h"

// The field type a method writes (the numbers of the framework's field
// type).
enum QelExtractionFieldType : int32_t {
  QelFieldTypeEmpty = 0,
  QelFieldTypeSimpleField = 1,
  QelFieldTypeFieldGroup = 2,
  QelFieldTypeTable = 3,
};

// The algorithm of a knowledge base.
enum QelKnowledgeBaseAlgo : int32_t {
  QelKBAlgoGeneral = 0,
  QelKBAlgoSpecific = 1,
};

inline constexpr IID IID_IQelExtractionMethod = MakeGuid("256595E4-8476-4B36-9A8F-1E5B051A0E51");

// Component categories: every main extraction class implements the first;
// those that carry the version-information object also the second.
inline constexpr CATID CATID_QelExtractionMethod = MakeGuid("CE46077F-1837-4CF4-ACD3-6A3B5E5BC1F1");
inline constexpr CATID CATID_QelVersionedComponent =
    MakeGuid("DC7E83E0-5B4F-47D5-B76F-ADA9012C7FD3");

// X(dispid, kind, dispatch, Name, (parameters), conversion, engine call)
#define QEL_EXTRACTION_METHOD_MEMBERS(X)                                                       \
  X(1, PROPGET, DISP, Name, (BSTR* pVal), STRING_PLAIN, GetName())                             \
  X(2, PROPGET, DISP, DisplayName, (BSTR* pVal), STRING_PLAIN, GetDisplayName())               \
  X(3, PROPGET, DISP, Description, (BSTR* pVal), STRING_PLAIN, GetDescription())               \
  X(4, PROPGET, DISP, RequiredFieldType, (QelExtractionFieldType* pVal), VALUE_PLAIN,          \
    GetRequiredFieldType())                                                                    \
  X(5, METHOD_RETVAL, DISP, SupportTraining, (LONG SubFieldIndex, VARIANT_BOOL* pVal),         \
    BOOL_CONV, SupportTraining(SubFieldIndex))                                                 \
  X(6, METHOD, DISP, StartTraining, (VARIANT_BOOL ResetAll), VOID_CONV,                        \
    StartTraining(ResetAll == VARIANT_TRUE))                                                   \
  X(7, METHOD, DISP, TrainDocument, (IQelXDocument* pXDoc, LONG FieldIndex), CUSTOM,           \
    TrainDocument(document, static_cast<unsigned>(FieldIndex)))                                \
  X(8, METHOD, DISP, StopTraining, (), VOID_CONV, StopTraining())                              \
  X(9, PROPGET, DISP, CanLocate, (VARIANT_BOOL* pVal), BOOL_PLAIN, CanLocate())                \
  X(10, PROPGET, DISP, CanExtract, (VARIANT_BOOL* pVal), BOOL_PLAIN, CanExtract())             \
  X(11, METHOD_RETVAL, DISP, ValidateDefinition, (BSTR* pErrorMessage, VARIANT_BOOL* pVal),    \
    CUSTOM, ValidateDefinition(message, warning_type))                                         \
  X(12, PROPGET, DISP, ConfigDll, (BSTR* pVal), CONSTANT_STRING, kConfigDll)                   \
  X(13, PROPGET, DISP, ConfigClass, (BSTR* pVal), CONSTANT_STRING, kConfigClass)               \
  X(14, METHOD_RETVAL, DISP, ValidateTrainingDocument,                                         \
    (IQelXDocument* pXDoc, LONG FieldIndex, BSTR* ErrDescription, VARIANT_BOOL* pVal),         \
    CONSTANT_TRUE, -)                                                                          \
  X(15, PROPGET, NODISP, DisplayIcon, (VARIANT_BOOL Valid, HICON* pVal), CUSTOM, -)            \
  X(16, PROPGET, DISP, CanEvaluate, (VARIANT_BOOL* pVal), BOOL_PLAIN, CanEvaluate())           \
  X(18, METHOD_RETVAL, DISP, GetInputLocatorCount, (LONG SubFieldIndex, LONG* pVal),           \
    VALUE_PLAIN, GetInputLocatorCount(SubFieldIndex))                                          \
  X(19, METHOD_RETVAL, DISP, GetInputLocator,                                                  \
    (LONG SubFieldIndex, LONG InputLocatorIndex, BSTR* InputLocatorSubFieldName, BSTR* pVal),  \
    CUSTOM, GetInputLocator(SubFieldIndex, InputLocatorIndex, name))                           \
  X(20, METHOD, DISP, DetectKeywords,                                                          \
    (IQelXDocument* pXDoc, LONG FieldIndex, LONG AssignedSubFieldIndex), NO_EFFECT, -)         \
  X(21, METHOD_RETVAL, DISP, SupportCharacterInfo, (VARIANT_BOOL* pVal), BOOL_CONV,            \
    SupportCharacterInfo())                                                                    \
  X(22, METHOD_RETVAL, DISP, GetSubTypeName, (BSTR* pVal), STRING_CONV, GetLocatorSubType())   \
  X(23, METHOD_RETVAL, DISP, SupportKnowledgeBases,                                            \
    (QelKnowledgeBaseAlgo KBAlgo, VARIANT_BOOL* pVal), CONSTANT_FALSE, -)                      \
  X(24, METHOD, DISP, SetKnowledgeBasePath, (BSTR path), NOT_IMPLEMENTED, -)                   \
  X(25, METHOD_RETVAL, DISP, GetKnowledgeBasePath, (BSTR* pVal), NOT_IMPLEMENTED, -)           \
  X(26, METHOD, DISP, UseKnowledgeBase, (BSTR Name), NOT_IMPLEMENTED, -)                       \
  X(27, METHOD, DISP, RemoveKnowledgeBase, (BSTR Name), NOT_IMPLEMENTED, -)                    \
  X(28, PROPGET, DISP, UsedKnowledgeBaseCount, (LONG* pVal), NOT_IMPLEMENTED, -)               \
  X(29, PROPGET, DISP, UsedKnowledgeBaseName, (LONG Index, BSTR* pVal), NOT_IMPLEMENTED, -)    \
  X(30, PROPGET, DISP, UsedKnowledgeBasePath, (LONG Index, BSTR* pVal), NOT_IMPLEMENTED, -)    \
  X(36, PROPGET, DISP, DefaultKBFileExtension, (BSTR* pVal), NOT_IMPLEMENTED, -)               \
  X(37, PROPGET, DISP, KBTypeDisplayName, (BSTR* pVal), NOT_IMPLEMENTED, -)                    \
  X(38, PROPGET, DISP, TableModelName, (BSTR* pVal), STRING_PLAIN, GetTableModelName())

// Dual, OLE-automation compatible ("IQelExtractionMethod Interface").
// `DisplayIcon` answers a handle of the component's module (not destroyed
// by the caller) and is not reachable through IDispatch.
struct IQelExtractionMethod : IDispatch {
  QEL_EXTRACTION_METHOD_MEMBERS(QEL_DECLARE_MEMBER)
};
LUMORA_COM_INTERFACE_ID(IQelExtractionMethod, IID_IQelExtractionMethod);

inline constexpr size_t kQelExtractionMethodDispatchCount =
    0 QEL_EXTRACTION_METHOD_MEMBERS(QEL_DISPATCH_COUNT);

// The dispatch entries of the IQelExtractionMethod members of dual interface
// I (derived from it), to be joined with I's own entries:
//   static constexpr auto kMembers = JoinDispatchTables(
//       QelExtractionMethodDispatchRows<IQelFoo>(), std::array{DispPropGet<...>(100, L"Zones")});
template <class I>
constexpr std::array<DispatchMember, kQelExtractionMethodDispatchCount>
QelExtractionMethodDispatchRows() {
  using QelTarget = I;
  using QelBase = IQelExtractionMethod;
  return {{QEL_EXTRACTION_METHOD_MEMBERS(QEL_DISPATCH_ROW_IN_SCOPE)}};
}

#endif  // INTERFACES_QEL_EXTRACTION_METHOD_H_
