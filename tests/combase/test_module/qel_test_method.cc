// The test component module QelTestMethod2 (see qel_test_method.h): the
// engine TestMethod with its factory and registration functions, the main
// class CQelTestMethod on the bridge, the item class, and the module object
// with its entry points.
#include "tests/combase/test_module/qel_test_method.h"

#include <string>

#include "combase/bridge.h"
#include "combase/com_module.h"
#include "framework/exceptions.h"
#include "framework/extraction_method.h"
#include "platform/com/com_object.h"

// Builds a small but complete COM module whose answers are fixed, so that tests can recognise
// them. The host talks to CQelTestMethod, whose bridge base holds a TestMethod engine made through
// the traits. The same engine class can also be made by a factory that the module adds to the
// framework's process-wide platform. g_module ties both COM classes to the registration data, and
// the exported entry points go through it. The factory's code lives in this module, so DllMain
// takes it out of the platform on unload.
COMBASE_DEFINE_MODULE_BUILD_STAMP()

namespace {

// The engine: fixed answers, and the base behaviour wherever the base has
// one (GetInputLocator throws id 17); TrainDocument refuses a missing
// document with id 17.
class TestMethod final : public Vyx::ExtractionMethod {
 public:
  // Returns the engine with one reference already taken for the caller, who must release it.
  static TestMethod* Create() {
    auto* method = new TestMethod();
    method->AddRefCount();
    return method;
  }
  // This getter and the next two return references to members, so the strings are valid for as
  // long as the engine is.
  const std::wstring& GetName() override { return name_; }
  const std::wstring& GetDisplayName() override { return display_name_; }
  const std::wstring& GetDescription() override { return description_; }
  Vyx::eExtractionFieldType GetRequiredFieldType() override {
    return Vyx::eExtractionFieldTypeSimpleField;
  }
  void SetupLocatorDef(Vyx::LocatorDef*) override {}
  void Locate(Vyx::XDocument*, Vyx::LocatorDef*) override {}
  bool CanLocate() override { return true; }
  bool CanExtract() override { return false; }
  bool Save(std::ostream*) override { return true; }
  bool Load(std::istream*) override { return true; }
  bool NeedsOCR() override { return false; }
  // Supports training for index -1 and refuses every other index, including 0.
  bool SupportTraining(int32_t sub_field_index) override { return sub_field_index == -1; }
  bool SupportCharacterInfo() override { return false; }
  void StartTraining(bool) override {}
  // Training needs the framework document behind the host's document.
  void TrainDocument(Vyx::XDocument* document, unsigned) override {
    // Gives callers a failure they can provoke: a host document with no framework document behind
    // it arrives here as null, and id 17 reaches the host as 0x80001011.
    if (document == nullptr) throw Vyx::BaseException(17, L"no document to train on");
  }
  void StopTraining() override {}
  bool ValidateDefinition(std::wstring&, Vyx::eWarningType&) override { return true; }

 private:
  TestMethod() = default;
  // With constructor and destructor private, outside code can't put an engine on the stack or
  // delete it through this type. Create and the reference count govern its life.
  ~TestMethod() override = default;

  std::wstring name_ = kTestMethodName;
  std::wstring display_name_ = L"Test method";
  std::wstring description_ = L"The extraction method of the test component module";
};

class TestMethodFactory final : public Vyx::ExtractionMethodFactory {
 public:
  const std::wstring& GetName() const override { return name_; }
  const std::wstring& GetDisplayName() const override { return name_; }
  const std::wstring& GetDescription() const override { return name_; }
  // Makes a new engine per call and passes Create's reference on to the caller.
  Vyx::ExtractionMethod* CreateExtractionMethod() const override { return TestMethod::Create(); }

 private:
  std::wstring name_ = kTestMethodName;
};

// Takes a reference before the factory is handed over and keeps no pointer to it. Later removal
// works by name.
void RegisterTestMethod() {
  auto* factory = new TestMethodFactory();
  factory->AddRefCount();
  Vyx::ExtractionMethodFactoryPlatform::GetFactoryPlatform().AddFactory(factory);
}

// DllMain calls this at every detach, also when the factory was not registered, so the name may be
// absent from the platform.
void UnregisterTestMethod() {
  Vyx::ExtractionMethodFactoryPlatform::GetFactoryPlatform().RemoveFactory(kTestMethodName);
}

// Compile-time settings for the bridge, passed as a template argument. No object of this type is
// needed, as its members are static.
struct CQelTestMethodTraits {
  static constexpr const CLSID* kClsid = &CLSID_QelTestMethod;
  static constexpr const wchar_t* kConfigDll = L"Orvane.Locator.Test";
  static constexpr const wchar_t* kConfigClass = L"dlgLocTest";
  static constexpr uint32_t kIconValid = kTestMethodIconValid;
  // kIcons has no entry for this id, so asking for the not-valid icon exercises the case of a
  // missing resource.
  static constexpr uint32_t kIconNotValid = kTestMethodIconNotValid;
  static constexpr const wchar_t* kComponentName = kTestMethodComponentName;
  static std::span<const DispatchMember> DispatchMembers() { return QelTestMethodDispatch(); }
  static TestMethod* CreateEngine() { return TestMethod::Create(); }
  static constexpr bool kRegistersFactory = true;
  static void RegisterFactories() { RegisterTestMethod(); }
};

class CQelTestMethod : public QelExtractionMethodBridge<CQelTestMethod, IQelTestMethod,
                                                       TestMethod, CQelTestMethodTraits> {
 public:
  static const ComBaseClassInfo& ClassInfo() {
    static const ComBaseClassInfo info{L"QelTestMethod", &CLSID_QelTestMethod, 102};
    return info;
  }

  // Checks the output pointer before the engine. The engine can be null after SetInternal was
  // given null or an engine it refused, and the call then fails without writing to pVal.
  HRESULT get_ClassID(LONG* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    if (GetEngine() == nullptr) return E_UNEXPECTED;
    *pVal = static_cast<LONG>(GetEngine()->GetClassId());
    return S_OK;
  }
};

class CQelTestMethodItem : public ComObjectRootEx<ComMultiThreadModel>,
                           public ComCoClass<CQelTestMethodItem, &CLSID_QelTestMethodItem>,
                           public IQelTestMethodItem {
 public:
  static const ComBaseClassInfo& ClassInfo() {
    static const ComBaseClassInfo info{L"QelTestMethodItem", &CLSID_QelTestMethodItem, 103,
                                       kTestMethodItemProgId, kTestMethodItemIndependentProgId,
                                       false};
    return info;
  }
  // The map offers one interface besides IUnknown. The array is static because the returned span
  // only points at it.
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CQelTestMethodItem, IQelTestMethodItem>(IID_IQelTestMethodItem)};
    return map;
  }
};

const TypeLibInterface kInterfaces[] = {
    {&IID_IQelTestMethod, L"IQelTestMethod"},
    {&IID_IQelExtractionMethod, L"IQelExtractionMethod"},
};
const StringResource kStrings[] = {{100, kTestMethodAppIdName}};
const IconResource kIcons[] = {{kTestMethodIconValid, nullptr, 0}};

const ComBaseModuleInfo kModuleInfo{
    kTestMethodAppIdName,     &APPID_QelTestMethod, &LIBID_QelTestMethodLib,
    L"QelTestMethodLib",      L"Lumora Test Method 4.0 Type Library",
    kInterfaces,              kStrings,
    kIcons};

// Must stay below kModuleInfo and the arrays it uses: objects in one source file are initialised
// in order of definition, and this constructor receives that data.
ComBaseModule<CQelTestMethod, CQelTestMethodItem> g_module(kModuleInfo);

}  // namespace

// The factory is removed before g_module handles the detach. If it stayed in the platform, a later
// lookup there would call code that is no longer mapped.
COMBASE_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
  // The factory goes with the module, as the zone locator's does.
  if (reason == DLL_PROCESS_DETACH) UnregisterTestMethod();
  return g_module.DllMain(instance, reason, reserved);
}
// Supplies the remaining entry points. DllMain is left out because the version above has an extra
// step.
COMBASE_DEFINE_ENTRY_POINTS_EXCEPT_DLLMAIN(g_module)
