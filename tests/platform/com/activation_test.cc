// Activation through the registry of a class in a real module loaded by
// path; the module's entry points, unloading, aggregation across the module
// boundary, and C++ exceptions and RTTI across it. Tests activation.cc,
// class_module.cc and module.cc.
#include "platform/com/activation.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/categories.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/module.h"
#include "platform/com/registry.h"
#include "tests/platform/com/test_module_fixture.h"
#include "tests/platform/com/test_module_shared.h"

namespace {

using com_test::TestModuleFixture;
using lumora_com::Registry;

// The module's own DllCanUnloadNow, reached without the runtime.
HRESULT ModuleCanUnloadNow() {
  // RTLD_NOLOAD answers a handle just when the library is already mapped. Without it the probe
  // would load the module itself and change the state it is meant to observe. The handle counts as
  // a reference, hence the dlclose.
  void* dl = ::dlopen(com_test::kModuleOsPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // A module that is not loaded gives neither S_OK nor S_FALSE, so a test cannot mistake it for an
  // idle or a busy one.
  if (dl == nullptr) return E_UNEXPECTED;
  auto can_unload = reinterpret_cast<HRESULT (*)()>(::dlsym(dl, "DllCanUnloadNow"));
  // The call has to come before dlclose, because the function pointer is good only while the
  // library is mapped.
  const HRESULT hr = can_unload != nullptr ? can_unload() : E_UNEXPECTED;
  ::dlclose(dl);
  return hr;
}

// Asks the dynamic loader rather than the COM runtime, so it shows whether the file itself has
// left the process. The handle is closed at once, or the probe would keep the file mapped.
bool FileMapped() {
  void* dl = ::dlopen(com_test::kModuleOsPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (dl == nullptr) return false;
  ::dlclose(dl);
  return true;
}

// A fatal gtest assertion cannot be used in a function that returns a value, so a failed creation
// is reported and the pointer is still returned. Callers that depend on it must check it
// themselves.
ComPtr<ITestWidget> CreateWidget() {
  ComPtr<ITestWidget> widget;
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_ITestWidget,
                             widget.ReceiveVoid()),
            S_OK);
  return widget;
}

// Reads back the keys that registering the module left behind: server path, threading model,
// AppID, category and type library, then finds the class again through its category.
TEST_F(TestModuleFixture, RegistrationWritesTheScriptsCategoriesAndTypeLibrary) {
  Registry& r = Registry::Instance();
  const std::wstring clsid = L"HKCR\\CLSID\\{B468A616-D84E-4856-BB1D-D59002C4BDC5}";
  std::wstring value;
  ASSERT_EQ(r.GetValue(clsid + L"\\InprocServer32", L"", &value), S_OK);
  EXPECT_EQ(value, com_test::ModulePlatformPath());
  ASSERT_EQ(r.GetValue(clsid + L"\\InprocServer32", L"ThreadingModel", &value), S_OK);
  EXPECT_EQ(value, L"Apartment");
  ASSERT_EQ(r.GetValue(clsid, L"AppID", &value), S_OK);
  EXPECT_EQ(value, GuidToString(APPID_TestModule));
  EXPECT_TRUE(r.KeyExists(clsid + L"\\Programmable"));
  EXPECT_TRUE(r.KeyExists(clsid + L"\\Implemented Categories\\" + GuidToString(CATID_TestExtraction)));
  ASSERT_EQ(r.GetValue(L"HKCR\\AppID\\TestModule.DLL", L"AppID", &value), S_OK);
  EXPECT_EQ(value, GuidToString(APPID_TestModule));
  // Below the library's GUID come the version 4.0, the language 0 and a last key whose default
  // value is the module's path.
  ASSERT_EQ(r.GetValue(L"HKCR\\TypeLib\\" + GuidToString(LIBID_TestModuleLib) + L"\\4.0\\0\\module",
                       L"", &value),
            S_OK);
  EXPECT_EQ(value, com_test::ModulePlatformPath());
  // The failing class has no AppID value.
  EXPECT_EQ(r.GetValue(L"HKCR\\CLSID\\{7DD69833-5062-4D25-9D31-5FC8E920AAF6}", L"AppID", &value),
            REGISTRY_E_NOTFOUND);
  // Exactly one class may be found, so the failing class of the same module must not show up in
  // the category.
  const std::vector<CLSID> in_category = ClassesImplementingCategory(CATID_TestExtraction);
  ASSERT_EQ(in_category.size(), 1u);
  EXPECT_EQ(in_category[0], CLSID_TestWidget);
}

TEST_F(TestModuleFixture, UnregistrationKeepsTheNoRemoveParents) {
  // Takes back what the fixture registered. The shared parent keys CLSID and AppID must survive
  // but be empty, while the keys that belong to this module go entirely.
  ASSERT_EQ(UnregisterServerModule(com_test::ModulePlatformPath()), S_OK);
  Registry& r = Registry::Instance();
  EXPECT_TRUE(r.KeyExists(L"HKCR\\CLSID"));
  EXPECT_TRUE(r.KeyExists(L"HKCR\\AppID"));
  EXPECT_TRUE(r.SubKeyNames(L"HKCR\\CLSID").empty());
  EXPECT_TRUE(r.SubKeyNames(L"HKCR\\AppID").empty());
  EXPECT_FALSE(r.KeyExists(L"HKCR\\Lumora2.TestWidget"));
  EXPECT_FALSE(r.KeyExists(L"HKCR\\Lumora2.TestWidget.2"));
  EXPECT_FALSE(r.KeyExists(L"HKCR\\TypeLib\\" + GuidToString(LIBID_TestModuleLib)));
  EXPECT_FALSE(r.KeyExists(L"HKCR\\Interface\\" + GuidToString(IID_ITestWidget)));
}

TEST_F(TestModuleFixture, ProgIdsResolveToTheClassAndBack) {
  CLSID clsid{};
  // The name without a version and the one ending in .2 lead to the same class; the way back below
  // answers the versioned name.
  ASSERT_EQ(CLSIDFromProgID(u"Lumora2.TestWidget", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestWidget);
  ASSERT_EQ(CLSIDFromProgID(u"lumora2.testwidget.2", &clsid), S_OK);  // letter case ignored
  EXPECT_EQ(clsid, CLSID_TestWidget);
  EXPECT_EQ(CLSIDFromProgID(u"Lumora2.NoSuchClass", &clsid), CO_E_CLASSSTRING);
  LPOLESTR progid = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestWidget, &progid), S_OK);
  EXPECT_EQ(std::u16string(progid), u"Lumora2.TestWidget.2");
  // ProgIDFromCLSID hands over memory from the COM task allocator, which the caller frees. The
  // comparison above makes its own copy of the text, so nothing refers to the buffer any more.
  CoTaskMemFree(progid);
  // A category's GUID is well formed but names no class, so the lookup must fail.
  EXPECT_EQ(ProgIDFromCLSID(CATID_TestExtraction, &progid), REGDB_E_CLASSNOTREG);
}

// Follows the full path from name to object: the ProgID gives the CLSID, the registry gives the
// module's path, and the object made there answers a call.
TEST_F(TestModuleFixture, ActivationByProgIdLoadsTheModuleFromItsPath) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Lumora2.TestWidget", &clsid), S_OK);
  ComPtr<ITestWidget> widget;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITestWidget, widget.ReceiveVoid()),
            S_OK);
  LONG sum = 0;
  EXPECT_EQ(widget->Add(2, 40, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  ComPtr<ITestInternal> internal;
  ASSERT_EQ(widget.As(&internal), S_OK);
  // The object reports the path its module was loaded from, which must be the registered one and
  // not some other copy.
  EXPECT_EQ(internal->ModulePath(), com_test::ModulePlatformPath());
  HMODULE module = FindLoadedModule(com_test::ModulePlatformPath());
  ASSERT_NE(module, nullptr);
  std::wstring name;
  EXPECT_TRUE(LoadModuleString(module, kTestModuleNameString, &name));
  EXPECT_EQ(name, L"TestModule");
  EXPECT_NE(LoadIconResource(module, kTestModuleIcon, 16, 16), nullptr);
  // The id after the existing icon has no resource, and a missing one is answered with null.
  EXPECT_EQ(LoadIconResource(module, kTestModuleIcon + 1, 16, 16), nullptr);
}

TEST_F(TestModuleFixture, ExceptionsAndDynamicCastCrossTheModuleBoundary) {
  ComPtr<ITestWidget> widget = CreateWidget();
  ComPtr<ITestInternal> internal;
  ASSERT_EQ(widget.As(&internal), S_OK);
  com_test::TestEngine* engine = internal->GetEngine();
  // The object was made inside the module and is cast here, so both binaries must agree on the
  // type information of the two classes. The catch clause below depends on the same agreement for
  // TestModuleError.
  auto* derived = dynamic_cast<com_test::TestEngineDerived*>(engine);
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->Kind(), 1);
  try {
    internal->ThrowError(17);
    // FAIL leaves the test at once; it is reached just when the call returned without throwing.
    FAIL() << "no exception";
  } catch (const com_test::TestModuleError& error) {
    EXPECT_EQ(error.id(), 17);
  }
}

TEST_F(TestModuleFixture, CanUnloadNowFollowsObjectsAndServerLocks) {
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);  // loaded by registration, nothing alive
  ComPtr<ITestWidget> widget = CreateWidget();
  // One living object is enough to keep the module busy, and its release alone makes it idle
  // again.
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
  widget.Reset();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestWidget, CLSCTX_ALL, nullptr, IID_IClassFactory,
                             factory.ReceiveVoid()),
            S_OK);
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);  // holding the class object is no lock
  // A server lock counts like a living object: S_FALSE until the matching LockServer(0). The
  // caller must pair the two, or the module would stay loaded.
  EXPECT_EQ(factory->LockServer(1), S_OK);
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
  // The unloader runs while no widget exists, so the server lock is all that can keep the module
  // in place here.
  CoFreeUnusedLibraries();
  EXPECT_NE(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
  EXPECT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

TEST_F(TestModuleFixture, FreeUnusedLibrariesUnloadsAnIdleModuleOnly) {
  ComPtr<ITestWidget> widget = CreateWidget();
  CoFreeUnusedLibraries();
  EXPECT_NE(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);  // an object lives
  widget.Reset();
  // Both counters are compared with a value taken just before the step, since earlier loads and
  // unloads in the process have already moved them. They are read after the module has gone, so
  // their storage must lie outside it.
  const int detached = com_test::g_module_detach_count.load();
  CoFreeUnusedLibraries();
  EXPECT_EQ(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
  EXPECT_EQ(com_test::g_module_detach_count.load(), detached + 1);
  // FindLoadedModule has already answered null; this adds that no handle was left open that would
  // keep the file mapped.
  EXPECT_FALSE(FileMapped());
  // The next creation loads the module again from the registry.
  const int attached = com_test::g_module_attach_count.load();
  widget = CreateWidget();
  // CreateWidget only reports a failure, so the test stops here if it got nothing.
  ASSERT_TRUE(widget);
  EXPECT_EQ(com_test::g_module_attach_count.load(), attached + 1);
}

TEST_F(TestModuleFixture, CreationsRaceCacheFlushesSafely) {
  // Threads create and release objects while the main thread keeps calling
  // the unloader, which empties every thread's cached entries each time; a
  // delay keeps it from unloading under releases running on other threads.
  constexpr int kThreads = 4;
  // Four threads with 400 rounds each give 1600 creations against the flushes.
  constexpr int kRounds = 400;
  std::atomic<int> failures{0};
  // Starts at the full number instead of being counted up by the threads; otherwise the main loop
  // could read 0 before the first thread had begun and end without a single flush.
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // COM is initialized per thread, so each worker needs its own call, paired with the
      // CoUninitialize at its end.
      CoInitialize(nullptr);
      for (int i = 0; i < kRounds; ++i) {
        ITestWidget* widget = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_ITestWidget,
                                    reinterpret_cast<void**>(&widget)))) {
          ++failures;
          // The pointer is null after a failed creation, so the round ends before it is used.
          continue;
        }
        LONG sum = 0;
        // Add(i, 1) must give i + 1, a different sum each round, so a result left from another
        // round would be noticed.
        if (widget->Add(i, 1, &sum) != S_OK || sum != i + 1) ++failures;
        widget->Release();
      }
      CoUninitialize();
      // Counted down last, so the main thread keeps flushing while this one still releases objects
      // and leaves COM.
      --running;
    });
  }
  while (running.load() > 0) CoFreeUnusedLibrariesEx(60000, 0);
  // The threads use failures and running by reference; they must have ended before the result is
  // read and before these locals go.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_NE(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
}

// Walks the idle clock through start, stop and restart. The first argument is the delay in
// milliseconds a module must have been idle: 60000 is not reached within the test, while 0 is met
// by any idle time.
TEST_F(TestModuleFixture, DelayedUnloadWaitsForAnIdlePeriod) {
  CoFreeUnusedLibrariesEx(60000, 0);  // idle now: the clock starts
  EXPECT_NE(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
  ComPtr<ITestWidget> widget = CreateWidget();
  CoFreeUnusedLibrariesEx(0, 0);  // busy: stays, and the clock stops
  EXPECT_NE(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
  widget.Reset();
  CoFreeUnusedLibrariesEx(60000, 0);  // idle again, but only from now on
  EXPECT_NE(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
  // With no object left and a delay of 0 the module goes at once, whereas the same delay above
  // spared it because a widget was alive.
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_EQ(FindLoadedModule(com_test::ModulePlatformPath()), nullptr);
}

TEST_F(TestModuleFixture, FailingFinalConstructLeavesNoLock) {
  ComPtr<IUnknown> object;
  // The code that the class's own construction step returns must reach the caller unchanged, not
  // replaced by a general failure.
  EXPECT_EQ(CoCreateInstance(CLSID_TestFailing, nullptr, CLSCTX_ALL, IID_IUnknown,
                             object.ReceiveVoid()),
            kTestFinalConstructFailure);
  EXPECT_FALSE(object);
  // The object counted on the module while it was being built. If the failed creation kept that
  // count, the module could not be unloaded again.
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

// An outer object that aggregates the module's widget.
class Outer final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // IUnknown is answered by the outer object itself, which gives the pair a single identity.
    // Other interfaces come from the inner object, so inner must be set before one of them is
    // asked for.
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the stack of the test
  ~Outer() override = default;
  // The 1 stands for the test's own hold, so a balanced run ends at 1 again.
  ULONG refs = 1;
  // Holds the inner object's private IUnknown, which keeps its own count. Outer does not release
  // it; the test does.
  IUnknown* inner = nullptr;
};

TEST_F(TestModuleFixture, AggregationOnlyForIUnknown) {
  Outer outer;
  void* p = nullptr;
  // An aggregating caller must ask for IUnknown first, as it needs the pointer that controls the
  // inner object's life. Another interface is refused and the out pointer stays null.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, &outer, CLSCTX_ALL, IID_ITestWidget, &p),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(CoCreateInstance(CLSID_TestFailing, &outer, CLSCTX_ALL, IID_IUnknown, &p),
            CLASS_E_NOAGGREGATION);  // a class that cannot be aggregated
  ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, &outer, CLSCTX_ALL, IID_IUnknown, &p), S_OK);
  outer.inner = static_cast<IUnknown*>(p);

  // Interfaces of the inner object count on the outer one and answer its
  // identity.
  ComPtr<ITestWidget> widget;
  // The query goes from outer to inner, and the reference taken for the widget pointer lands on
  // outer: 1 becomes 2.
  ASSERT_EQ(outer.QueryInterface(IID_ITestWidget, widget.ReceiveVoid()), S_OK);
  EXPECT_EQ(outer.refs, 2u);
  void* identity = nullptr;
  // Asking the widget for IUnknown leads back to outer and raises its count to 3. The Release
  // below returns it to 2, and resetting the widget to 1.
  ASSERT_EQ(widget->QueryInterface(IID_IUnknown, &identity), S_OK);
  EXPECT_EQ(identity, static_cast<void*>(&outer));
  static_cast<IUnknown*>(identity)->Release();
  widget.Reset();
  EXPECT_EQ(outer.refs, 1u);
  // Outer's count is back at its start, but the inner object still lives on its private reference
  // and keeps the module busy until that is released.
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
  outer.inner->Release();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

TEST(ActivationTest, FailuresBeforeAnyModuleRuns) {
  void* p = nullptr;
  // Has to run before CoInitialize below, since it relies on this thread not having COM
  // initialized.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, &p),
            CO_E_NOTINITIALIZED);
  // COM is still not initialized here, yet the answer is E_POINTER: the check of the out pointer
  // comes before the check of the thread's state.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr),
            E_POINTER);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // A repeated call answers S_FALSE but still counts, hence the two CoUninitialize calls at the
  // end. The refused change of mode after it does not count and gets none.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  // Starts from an empty registry, so entries from earlier tests cannot answer the lookups.
  ASSERT_EQ(Registry::Instance().Clear(), S_OK);
  const GUID unknown = MakeGuid("18EDF4A9-1F52-4CF3-A579-E366BACFC575");
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
  // With a path on record the class is found, and the failure moves on from the lookup to the
  // loading of the file, which gives a different code.
  Registry::Instance().SetValue(L"HKCR\\CLSID\\" + GuidToString(unknown) + L"\\InprocServer32",
                                L"", L"\\no\\such\\module.so");
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &p),
            HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
  // The class has an in-process entry only, so a request for a local server finds nothing to
  // start.
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(RegisterServerModule(L"/no/such/module.so"), HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
  CoUninitialize();
  CoUninitialize();
}

// A class object registered in the process must answer before the registry is consulted. The
// factory lies on the stack, so it has to be revoked before the test ends.
TEST(ActivationTest, ClassesRegisteredInTheProcessComeFirst) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  struct Factory final : IClassFactory {
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown*, REFIID, void** ppv) override {
      ++created;
      *ppv = nullptr;
      // A distinct failure serves as a mark: E_ABORT from CoCreateInstance below, together with
      // created being 1, shows that this factory was asked.
      return E_ABORT;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    ULONG refs = 1;
    int created = 0;
  } factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TestWidget, &factory, CLSCTX_ALL, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  DWORD second = 0;
  // A second registration of the same class is refused, so there is just one cookie to revoke.
  EXPECT_EQ(CoRegisterClassObject(CLSID_TestWidget, &factory, CLSCTX_ALL, REGCLS_MULTIPLEUSE,
                                  &second),
            CO_E_OBJISREG);
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, &p), E_ABORT);
  EXPECT_EQ(factory.created, 1);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // Back at the test's own reference: the registration and the creation attempt have returned what
  // they took.
  EXPECT_EQ(factory.refs, 1u);
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
  CoUninitialize();
}

}  // namespace
