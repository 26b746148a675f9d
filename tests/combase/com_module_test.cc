// Tests of the module tables: the registrar scripts generated from a class
// table, and the registration order over them (a failing class script stops
// the loop and skips the type library). A module object lives in this
// program for the length of one test.
#include "combase/com_module.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/com/com_object.h"
#include "platform/com/registrar.h"
#include "platform/com/registry.h"
#include "platform/com/thread_locale.h"

namespace {

using lumora_com::Registry;

constexpr CLSID kFirst = MakeGuid("DBBE1D09-4161-405B-BC73-1CBB2A5E51C3");
constexpr CLSID kSecond = MakeGuid("3FDAF7E0-6D66-4197-AF07-BE77F8A8DCC7");
constexpr CLSID kThird = MakeGuid("94FCBE7E-5632-419E-BD4D-815F8B33B7EF");
constexpr GUID kLibId = MakeGuid("8DDBBEA2-6655-4169-AB83-EA369E5E65C2");
constexpr GUID kAppId = MakeGuid("44C351C8-181B-469E-9C69-F0A7691006E9");
constexpr IID kItemIid = MakeGuid("5E7B0B6E-1111-4BEB-84CE-82A9D1E64F78");

struct IProbeItem : IUnknown {};

}  // namespace

LUMORA_COM_INTERFACE_ID(IProbeItem, kItemIid);

namespace {

// A class of the table; `kBad` gives it a ProgID the registrar refuses.
template <const CLSID* kClsid, uint32_t kScript, bool kBad>
class ProbeClass : public ComObjectRootEx<ComSingleThreadModel>,
                   public ComCoClass<ProbeClass<kClsid, kScript, kBad>, kClsid>,
                   public IProbeItem {
 public:
  static const ComBaseClassInfo& ClassInfo() {
    static const ComBaseClassInfo info{Name(), kClsid, kScript,
                                       kBad ? L"Lumora2.Bad\\Name.2" : nullptr};
    return info;
  }
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {ComMapEntry::Of<ProbeClass, IProbeItem>(kItemIid)};
    return map;
  }

 private:
  static const wchar_t* Name() {
    static const std::wstring name = L"QelProbe" + std::to_wstring(kScript);
    return name.c_str();
  }
};

using First = ProbeClass<&kFirst, 102, false>;
using Second = ProbeClass<&kSecond, 103, true>;
using Third = ProbeClass<&kThird, 104, false>;

const TypeLibInterface kInterfaces[] = {{&kItemIid, L"IProbeItem"}};

const ComBaseModuleInfo kInfo{L"QelProbeModule", &kAppId,  &kLibId,       L"QelProbeLib",
                              L"Probe 4.0 Type Library", kInterfaces, {}, {}};

bool KeyExists(const std::wstring& path) { return Registry::Instance().KeyExists(path); }

TEST(ComModuleTest, GeneratedClassScriptRoundTrip) {
  const ComBaseClassInfo plain{L"QelZoneLocZone", &kFirst, 104};
  const ComBaseClassInfo special{L"QelGeneralGroupLocator", &kSecond, 107,
                                 L"Lumora2.QelConfigurableGroupLocat.1",
                                 L"Lumora2.QelConfigurableGroupLocat", false};
  const ComBaseClassInfo quoted{L"Qel'Quoted", &kThird, 108};
  const RegistrarReplacement replacements[] = {{L"MODULE", L"\\lib\\QelProbe.so"},
                                               {L"APPID", GuidToString(kAppId)}};
  lumora_com::Registry registry;
  for (const ComBaseClassInfo* info : {&plain, &special, &quoted}) {
    SCOPED_TRACE(info->script_id);
    ASSERT_EQ(RunRegistrarScript(ComBaseClassScript(*info, kLibId), replacements, true, &registry),
              S_OK);
  }
  auto value = [&](const std::wstring& path, const std::wstring& name = L"") {
    std::wstring text;
    return SUCCEEDED(registry.GetValue(path, name, &text)) ? text : L"<missing>";
  };
  const std::wstring plain_key = L"HKCR\\CLSID\\" + GuidToString(kFirst);
  EXPECT_EQ(value(L"HKCR\\Lumora2.QelZoneLocZone.2"), L"QelZoneLocZone Class");
  EXPECT_EQ(value(L"HKCR\\Lumora2.QelZoneLocZone\\CurVer"), L"Lumora2.QelZoneLocZone.2");
  EXPECT_EQ(value(plain_key + L"\\InprocServer32"), L"\\lib\\QelProbe.so");
  EXPECT_EQ(value(plain_key, L"AppID"), GuidToString(kAppId));
  EXPECT_EQ(value(plain_key + L"\\TypeLib"), GuidToString(kLibId));
  // Own ProgIDs, the description from the coclass name, no AppID value.
  const std::wstring special_key = L"HKCR\\CLSID\\" + GuidToString(kSecond);
  EXPECT_EQ(value(L"HKCR\\Lumora2.QelConfigurableGroupLocat.1"), L"QelGeneralGroupLocator Class");
  EXPECT_EQ(value(L"HKCR\\Lumora2.QelConfigurableGroupLocat\\CurVer"),
            L"Lumora2.QelConfigurableGroupLocat.1");
  EXPECT_EQ(value(special_key + L"\\ProgID"), L"Lumora2.QelConfigurableGroupLocat.1");
  EXPECT_EQ(value(special_key, L"AppID"), L"<missing>");
  // A quote in a name survives the script.
  EXPECT_EQ(value(L"HKCR\\Lumora2.Qel'Quoted.2"), L"Qel'Quoted Class");

  // Unregistration takes the class keys and keeps the parent.
  ASSERT_EQ(RunRegistrarScript(ComBaseClassScript(plain, kLibId), replacements, false, &registry),
            S_OK);
  EXPECT_FALSE(registry.KeyExists(plain_key));
  EXPECT_FALSE(registry.KeyExists(L"HKCR\\Lumora2.QelZoneLocZone"));
  EXPECT_FALSE(registry.KeyExists(L"HKCR\\Lumora2.QelZoneLocZone.2"));
  EXPECT_TRUE(registry.KeyExists(L"HKCR\\CLSID"));
  EXPECT_TRUE(registry.KeyExists(special_key));
}

TEST(ComModuleTest, FailingClassScriptStopsTheLoopAndSkipsTheTypeLibrary) {
  const std::string before = Registry::Instance().Serialize();
  // The module object lives in this program's data, where the runtime finds
  // the program as its module, and only for this test.
  using Module = ComBaseModule<First, Second, Third>;
  alignas(Module) static unsigned char storage[sizeof(Module)];
  Module* object = new (storage) Module(kInfo);
  {
    Module& module = *object;
    ASSERT_NE(module.Script(kComBaseAppIdScriptId), nullptr);
    ASSERT_NE(module.Script(103), nullptr);
    EXPECT_EQ(module.Script(105), nullptr);
    SetThreadLocale(0x0407);
    EXPECT_EQ(module.DllRegisterServer(), REGISTRAR_E_SYNTAX);
    EXPECT_EQ(GetThreadLocale(), 0x0407u);  // restored on the failing path too
    SetThreadLocale(kDefaultLocale);
    EXPECT_TRUE(KeyExists(L"HKCR\\AppID\\" + GuidToString(kAppId)));
    EXPECT_TRUE(KeyExists(L"HKCR\\CLSID\\" + GuidToString(kFirst)));
    EXPECT_FALSE(KeyExists(L"HKCR\\CLSID\\" + GuidToString(kSecond)));
    EXPECT_FALSE(KeyExists(L"HKCR\\CLSID\\" + GuidToString(kThird)));
    EXPECT_FALSE(KeyExists(L"HKCR\\TypeLib\\" + GuidToString(kLibId)));
    SetModuleResources(module.GetModuleInstance(), nullptr);
  }
  object->~Module();
  ASSERT_EQ(Registry::Instance().Deserialize(before), S_OK);
}

}  // namespace
