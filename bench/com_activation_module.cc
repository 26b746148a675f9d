// Benchmark fixture for bench/com_activation_benchmark.cc: the module that
// serves CBenchObject through the runtime.
#include "bench/com_activation_object.h"
#include "platform/com/activation.h"
#include "platform/com/class_module.h"

namespace {

// Each exported DLL function forwards to one static module object, which is constructed from an
// application id, a one-entry object map and the registry scripts.
const RegistryScriptResource kScripts[] = {
    {101, L"HKCR { NoRemove AppID { '%APPID%' = s 'BenchModule' } }"},
    {102, LR"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {95CFC439-274C-4720-ABB8-EE92993EC538} = s 'BenchObject Class'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
})"},
};
const ModuleResourceTable kResources = {kScripts, {}, {}, nullptr};
// 102 must match the id of the class's script in kScripts, and the CLSID spelled out there must
// equal CLSID_BenchObject.
ObjectMapEntry g_map[] = {ObjectEntry<CBenchObject>(102)};
constexpr GUID kAppId = MakeGuid("F8AA1FE4-F13C-4528-A07B-6E0B1587ECA9");

class CBenchModule : public ComDllModuleT<CBenchModule> {
 public:
  CBenchModule() : ComDllModuleT(kAppId, g_map, &kResources) {}
};
// Keep this below g_map and kResources: globals here are initialised in order of definition, and
// the constructor receives both.
CBenchModule g_module;

}  // namespace

extern "C" BOOL DllMain(HINSTANCE h, DWORD reason, void* reserved) {
  return g_module.DllMain(h, reason, reserved);
}
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return g_module.DllGetClassObject(clsid, riid, ppv);
}
extern "C" HRESULT DllCanUnloadNow() { return g_module.DllCanUnloadNow(); }
// No type library: registration without it.
extern "C" HRESULT DllRegisterServer() { return g_module.RegisterServer(false); }
// Passes false like registration, since there is no type library to remove.
extern "C" HRESULT DllUnregisterServer() { return g_module.UnregisterServer(false); }
