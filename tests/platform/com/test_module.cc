// Test fixture for tests/platform/com: an in-process server built as a real
// MODULE and loaded by the runtime from the path its registration writes.
// Two classes: TestWidget (aggregatable, dual interface with a dispatch
// table, error information, an internal interface) and TestFailing (whose
// FinalConstruct fails).
#include <string>

#include "platform/com/activation.h"
#include "platform/com/class_module.h"
#include "platform/com/com_object.h"
#include "platform/com/dispatch.h"
#include "platform/com/error_support.h"
#include "platform/com/module.h"
#include "platform/com/type_library.h"
#include "tests/platform/com/test_module_shared.h"

namespace {

// Forms a loadable module with two classes behind the exported Dll functions, which forward to
// g_module. Its object map ties each class to the number of a registry script, and the scripts
// write the class ids and the module path by which the runtime finds the server. The widget serves
// direct calls and calls by dispatch id; the table for the latter is declared ahead of the class
// because the base list takes its address. The second class always fails to finish construction,
// which gives callers a failing creation to test.
std::span<const DispatchMember> TestWidgetMembers();

class CTestWidget : public ComObjectRootEx<ComMultiThreadModel>,
                    public ComCoClass<CTestWidget, &CLSID_TestWidget>,
                    public DispatchImpl<ITestWidget, &TestWidgetMembers>,
                    public SupportErrorInfoImpl<&IID_ITestWidget>,
                    public ITestInternal {
 public:
  // Ties an interface id to the base that serves it. IDispatch is reached by way of ITestWidget,
  // which derives from it. The table is static because the returned span only points at it.
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CTestWidget, ITestWidget>(IID_ITestWidget),
        ComMapEntry::Of<CTestWidget, ITestWidget, IDispatch>(IID_IDispatch),
        ComMapEntry::Of<CTestWidget, ISupportErrorInfo>(IID_ISupportErrorInfo),
        ComMapEntry::Of<CTestWidget, ITestInternal>(IID_ITestInternal),
    };
    return map;
  }
  static std::span<const CATID> GetCategoryMap() {
    static const CATID categories[] = {CATID_TestExtraction};
    return categories;
  }

  HRESULT get_Name(BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = WStringToBstr(name_);
    return S_OK;
  }
  // The text is copied into name_, so the caller keeps its BSTR and still has to free it.
  HRESULT put_Name(BSTR name) override {
    name_ = BstrToWString(name);
    return S_OK;
  }
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (sum == nullptr) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }
  // The value is read before it is written, so the caller must set it first: 2.5 with a factor of
  // 2 comes back as 5.
  HRESULT Scale(double factor, double* value) override {
    if (value == nullptr) return E_POINTER;
    *value *= factor;
    return S_OK;
  }
  // Only VARIANT_TRUE, which is -1, selects the capital form. With the starting name the results
  // are "WIDGET plain" and "widget plain".
  HRESULT Describe(VARIANT_BOOL loud, BSTR* text) override {
    if (text == nullptr) return E_POINTER;
    *text = WStringToBstr(loud == VARIANT_TRUE ? L"WIDGET " + name_ : L"widget " + name_);
    return S_OK;
  }
  HRESULT Fail(LONG id) override {
    const std::wstring text = L"failure " + std::to_wstring(id);
    // The id is added to a failure code: id 3 gives 0x80001003 with the text "failure 3", so a
    // caller can match code and message.
    return Error(text.c_str(), IID_ITestWidget, MakeHResult(0x80001000u + static_cast<uint32_t>(id)));
  }

  // The pointer leads into the object itself and must not be used after the last reference is
  // released. Its static type is the base, while the engine behind it is the derived one.
  com_test::TestEngine* GetEngine() override { return &engine_; }
  // The exception leaves through the interface call, so the caller has to catch it; no HRESULT
  // reports it.
  void ThrowError(int32_t id) override { throw com_test::TestModuleError(id); }
  std::wstring ModulePath() override {
    OLECHAR buffer[520];
    // The buffer starts uninitialised, and n is the number of characters written, without the
    // terminator. The view is cut to n, so a failed call, which returns 0, gives an empty string.
    const DWORD n = GetModuleFileNameW(lumora_com::g_current_module->GetModuleInstance(), buffer, 520);
    return lumora_com::Utf16ToWide(std::u16string_view(buffer, n));
  }
  LONG ModuleLockCount() override { return lumora_com::g_current_module->GetLockCount(); }

 private:
  std::wstring name_ = L"plain";
  com_test::TestEngineDerived engine_;
};

std::span<const DispatchMember> TestWidgetMembers() {
  // The getter and setter share id 1 because they form one property, and the kind of call picks
  // between them. Add hands its sum back as the call's result, while Describe keeps its text as an
  // argument.
  static const DispatchMember members[] = {
      DispPropGet<&ITestWidget::get_Name>(1, L"Name"),
      DispPropPut<&ITestWidget::put_Name>(1, L"Name"),
      DispMethodRetval<&ITestWidget::Add>(2, L"Add"),
      DispMethod<&ITestWidget::Scale>(3, L"Scale"),
      DispMethod<&ITestWidget::Describe>(4, L"Describe"),
      DispMethod<&ITestWidget::Fail>(5, L"Fail"),
  };
  return members;
}

class CTestFailing : public ComObjectRootEx<ComSingleThreadModel>,
                     public ComCoClass<CTestFailing, &CLSID_TestFailing>,
                     public ISupportErrorInfo {
 public:
  static constexpr bool kAggregatable = false;
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CTestFailing, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    return map;
  }
  // Creation runs this step after the constructor, so a client gets this failure code and never an
  // object.
  HRESULT FinalConstruct() { return kTestFinalConstructFailure; }
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
};

// The ids are written out as text here and must stay equal to the constants in the shared header,
// or the registry would name a class that the object map does not have. %APPID% and %MODULE% are
// filled in at registration. NoRemove protects keys shared with other servers, such as CLSID, when
// this one is unregistered.
const RegistryScriptResource kScripts[] = {
    {101, LR"(
HKCR
{
  NoRemove AppID
  {
    '%APPID%' = s 'TestModule'
    'TestModule.DLL'
    {
      val AppID = s '%APPID%'
    }
  }
})"},
    {102, LR"(
HKCR
{
  Lumora2.TestWidget.2 = s 'TestWidget Class'
  {
    CLSID = s '{B468A616-D84E-4856-BB1D-D59002C4BDC5}'
  }
  Lumora2.TestWidget = s 'TestWidget Class'
  {
    CLSID = s '{B468A616-D84E-4856-BB1D-D59002C4BDC5}'
    CurVer = s 'Lumora2.TestWidget.2'
  }
  NoRemove CLSID
  {
    ForceRemove {B468A616-D84E-4856-BB1D-D59002C4BDC5} = s 'TestWidget Class'
    {
      ProgID = s 'Lumora2.TestWidget.2'
      VersionIndependentProgID = s 'Lumora2.TestWidget'
      ForceRemove Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      val AppID = s '%APPID%'
      TypeLib = s '{49606BC5-EA83-4D63-9882-D790724969A8}'
    }
  }
})"},
    {103, LR"(
HKCR
{
  Lumora2.TestFailing.2 = s 'TestFailing Class'
  {
    CLSID = s '{7DD69833-5062-4D25-9D31-5FC8E920AAF6}'
  }
  NoRemove CLSID
  {
    ForceRemove {7DD69833-5062-4D25-9D31-5FC8E920AAF6} = s 'TestFailing Class'
    {
      ProgID = s 'Lumora2.TestFailing.2'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
})"},
};

const StringResource kStrings[] = {{kTestModuleNameString, L"TestModule"}};
const unsigned char kIconBytes[] = {0, 0, 1, 0};
const IconResource kIcons[] = {{kTestModuleIcon, kIconBytes, sizeof(kIconBytes)}};
const TypeLibInterface kLibraryInterfaces[] = {{&IID_ITestWidget, L"ITestWidget"}};
const TypeLibDescription kLibrary = {&LIBID_TestModuleLib, 4, 0, L"TestModuleLib",
                                     L"Test module 4.0 Type Library", kLibraryInterfaces};
const ModuleResourceTable kResources = {kScripts, kStrings, kIcons, &kLibrary};

// The numbers select the class scripts above. Script 101 belongs to no entry, since it describes
// the module's application id and not a class.
ObjectMapEntry g_object_map[] = {
    ObjectEntry<CTestWidget>(102),
    ObjectEntry<CTestFailing>(103),
};

class CTestModule : public ComDllModuleT<CTestModule> {
 public:
  CTestModule() : ComDllModuleT(APPID_TestModule, g_object_map, &kResources) {}
};

// Defined last because objects in one file are initialised in order, and the constructor is given
// the object map and resources above.
CTestModule g_module;

}  // namespace

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
  // The counters live in the shared library, so a test can still read the detach count after this
  // module is unloaded. Thread notifications are not counted.
  if (reason == DLL_PROCESS_ATTACH) ++com_test::g_module_attach_count;
  if (reason == DLL_PROCESS_DETACH) ++com_test::g_module_detach_count;
  return g_module.DllMain(instance, reason, reserved);
}
// C linkage keeps the exported names unmangled, so the runtime can look them up by name.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return g_module.DllGetClassObject(clsid, riid, ppv);
}
extern "C" HRESULT DllCanUnloadNow() { return g_module.DllCanUnloadNow(); }
extern "C" HRESULT DllRegisterServer() { return g_module.DllRegisterServer(); }
extern "C" HRESULT DllUnregisterServer() { return g_module.DllUnregisterServer(); }
