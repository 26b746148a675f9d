// The test component module QelTestMethod2: a small extraction method
// (TestMethod) and its main class CQelTestMethod on the extraction-method
// bridge, built as a real module and registered through its own
// DllRegisterServer. This header is what the module and its tests share:
// identities, the own dual interface and the module's constants. Tested in
// tests/combase/test_module_test.cc.
#ifndef TESTS_COMBASE_TEST_MODULE_QEL_TEST_METHOD_H_
#define TESTS_COMBASE_TEST_MODULE_QEL_TEST_METHOD_H_

#include <array>
#include <span>

#include "interfaces/interface_tables.h"
#include "interfaces/qel_extraction_method.h"

inline constexpr IID IID_IQelTestMethod = MakeGuid("2727F204-7716-4E4B-AB14-6DAC096B77DC");
inline constexpr IID IID_IQelTestMethodItem = MakeGuid("183B25A2-8717-456D-AE18-2A588593749F");
inline constexpr CLSID CLSID_QelTestMethod = MakeGuid("AB5646E1-9D53-4A6A-94FB-8C9D5B63181C");
inline constexpr CLSID CLSID_QelTestMethodItem = MakeGuid("3831D13F-EE81-4055-96DC-7721AB06F5BA");
inline constexpr GUID LIBID_QelTestMethodLib = MakeGuid("36B3865E-36C4-4390-A6BF-EED1074F63B9");
inline constexpr GUID APPID_QelTestMethod = MakeGuid("BC7071C7-5E0A-4D36-9F1C-F988BA1F5987");

// The module's texts and resource ids.
inline constexpr const wchar_t* kTestMethodAppIdName = L"QelTestMethod";
inline constexpr const wchar_t* kTestMethodProgId = L"Lumora2.QelTestMethod.2";
inline constexpr const wchar_t* kTestMethodIndependentProgId = L"Lumora2.QelTestMethod";
inline constexpr const wchar_t* kTestMethodItemProgId = L"Lumora2.QelTestMethodItm.1";
inline constexpr const wchar_t* kTestMethodItemIndependentProgId = L"Lumora2.QelTestMethodItm";
inline constexpr const wchar_t* kTestMethodComponentName = L"Lumora Test Method";
inline constexpr uint32_t kTestMethodIconValid = 105;    // the module carries this icon
inline constexpr uint32_t kTestMethodIconNotValid = 106;  // and not this one
// The factory that RegisterFactory adds to the platform, and the engine's name.
inline constexpr const wchar_t* kTestMethodName = L"TestMethod";

// The own members of IQelTestMethod, after those of IQelExtractionMethod:
// `ClassID`, the class id of the held method.
#define QEL_TEST_METHOD_MEMBERS(X) X(100, PROPGET, DISP, ClassID, (LONG* pVal), -, -)

struct IQelTestMethod : IQelExtractionMethod {
  QEL_TEST_METHOD_MEMBERS(QEL_DECLARE_MEMBER)
};
LUMORA_COM_INTERFACE_ID(IQelTestMethod, IID_IQelTestMethod);

// The second class of the module: an item without members of its own,
// registered without the AppID value and under ProgIDs of its own.
struct IQelTestMethodItem : IUnknown {};
LUMORA_COM_INTERFACE_ID(IQelTestMethodItem, IID_IQelTestMethodItem);

inline std::span<const DispatchMember> QelTestMethodDispatch() {
  using QelTarget = IQelTestMethod;
  using QelBase = IQelTestMethod;
  static constexpr auto kMembers = JoinDispatchTables(
      QelExtractionMethodDispatchRows<IQelTestMethod>(),
      std::array<DispatchMember, 0 QEL_TEST_METHOD_MEMBERS(QEL_DISPATCH_COUNT)>{
          {QEL_TEST_METHOD_MEMBERS(QEL_DISPATCH_ROW_IN_SCOPE)}});
  return kMembers;
}

#endif  // TESTS_COMBASE_TEST_MODULE_QEL_TEST_METHOD_H_
