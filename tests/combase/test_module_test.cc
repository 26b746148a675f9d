// Tests of the test component module QelTestMethod2 as the host meets it:
// registered through its own DllRegisterServer, activated by ProgID through
// the runtime, unregistered again. This program does not link the module;
// the runtime loads it from the path its registration wrote.
//
// The tests run in file order: the last one takes the module's permanent
// lock (RegisterFactory), after which the module stays loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/extraction_method.h"
#include "tests/support/stub_method.h"
#include "framework/xdocument.h"
#include "interfaces/host_document.h"
#include "interfaces/orvane_version_info.h"
#include "interfaces/qel_extraction_method_int.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/module.h"
#include "platform/com/registry.h"
#include "platform/com/thread_locale.h"
#include "tests/combase/test_module/qel_test_method.h"

namespace {

using lumora_com::Registry;

// Loads the real module through the COM runtime and checks registration, activation, calls across
// the bridge, engine ownership and unloading. The fixture registers the module once for the suite,
// and Create and EngineOf then give each test an object and a view of the engine inside it. The
// registry, the set of loaded modules, the thread's error object and the factory platform outlive
// a single test. A test that unregisters the module or registers a copy must therefore register
// the original again before it ends.
const std::string kModuleOsPath = TEST_METHOD_MODULE_PATH;

std::wstring ModulePlatformPath() { return lumora_com::ModulePlatformPath(kModuleOsPath); }
std::wstring Guid(const GUID& guid) { return GuidToString(guid); }

// A value of the registry, or "<missing>".
std::wstring Value(const std::wstring& path, const std::wstring& name = L"") {
  // The marker keeps an absent value apart from one that exists but is empty.
  std::wstring value;
  if (FAILED(Registry::Instance().GetValue(path, name, &value))) return L"<missing>";
  return value;
}
bool KeyExists(const std::wstring& path) { return Registry::Instance().KeyExists(path); }

// An engine of a class the module does not know.
class ForeignMethod final : public test_support::StubMethod {
 public:
  // Takes the test's own reference at once, so the final Release in the test balances it.
  ForeignMethod() : StubMethod(L"Foreign") { AddRefCount(); }
};

// Reads the count by adding a reference, subtracting it from the returned number and releasing it
// again. With one holder AddRefCount returns 2 and the result is 1. The caller must hold a
// reference or know of another holder, so that the engine is alive.
int32_t CountOf(Vyx::ExtractionMethod* method) {
  const int32_t count = method->AddRefCount() - 1;
  method->Release();
  return count;
}

class TestModuleTest : public ::testing::Test {
 protected:
  // COM must be initialised before the module is registered. Both steps run once, so the tests
  // depend on the registration still being in place when they start.
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    ASSERT_EQ(RegisterServerModule(ModulePlatformPath()), S_OK);
  }

  // A new object of the main class, activated by its version-independent
  // ProgID.
  static ComPtr<IQelTestMethod> Create() {
    // The checks here are EXPECT, because ASSERT can't be used in a function that returns a value.
    // On failure the returned pointer may be null, so callers that go on to use the object test it
    // first.
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"Lumora2.QelTestMethod", &clsid), S_OK);
    ComPtr<IQelTestMethod> method;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IQelTestMethod,
                               method.ReceiveVoid()),
              S_OK);
    return method;
  }

  // Returns a borrowed pointer: GetInternal adds no reference, as the counts in the SetInternal
  // test show. It must not be released, and it is usable only while some component or the test
  // holds the engine.
  static Vyx::ExtractionMethod* EngineOf(const ComPtr<IQelTestMethod>& method) {
    ComPtr<IQelExtractionMethodInt> internal;
    EXPECT_EQ(method.As(&internal), S_OK);
    Vyx::ExtractionMethod* engine = nullptr;
    EXPECT_EQ(internal->GetInternal(&engine), S_OK);
    return engine;
  }
};

// A copy of the module in a folder whose path is longer than any fixed
// buffer of the platform's (520 characters) answers its whole path. Runs
// first: it registers the copy, then the original again.
TEST_F(TestModuleTest, LongModulePathIsAnsweredWhole) {
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  // Four folder names of 180 characters give more than 720 in total, while each stays below the
  // usual limit of 255 for a single name.
  for (int i = 0; i < 4; ++i) folder /= std::string(180, static_cast<char>('a' + i));
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "QelTestMethod2.so";
  std::filesystem::copy_file(kModuleOsPath, copy,
                             std::filesystem::copy_options::overwrite_existing);
  const std::wstring copy_path = lumora_com::ModulePlatformPath(copy.string());
  ASSERT_GT(copy_path.size(), 720u);
  CoFreeUnusedLibraries();  // the original's class objects leave the cache
  ASSERT_EQ(RegisterServerModule(copy_path), S_OK);
  {
    // The inner block releases the objects before the libraries are freed. An object still alive
    // would keep the copy loaded, and the lookup below would find it.
    ComPtr<IQelTestMethod> method = Create();
    ASSERT_TRUE(method);
    ComPtr<IOrvaneVersionInfo> version;
    ASSERT_EQ(method.As(&version), S_OK);
    ComBstr path, name;
    EXPECT_EQ(version->GetFilePath(path.Receive()), S_OK);
    EXPECT_EQ(path.ToWString(), copy_path);
    EXPECT_EQ(version->GetFileName(name.Receive()), S_OK);
    EXPECT_EQ(name.ToWString(), L"QelTestMethod2.so");
  }
  CoFreeUnusedLibraries();
  EXPECT_EQ(FindLoadedModule(copy_path), nullptr);
  // Points the registry back at the original before the copy is deleted. Otherwise later
  // activations would look for a file that is gone.
  ASSERT_EQ(RegisterServerModule(ModulePlatformPath()), S_OK);
  // The folder of 180 'a's is the top of the nested tree, so removing it removes the other three
  // and the copy.
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / std::string(180, 'a'));
}

TEST_F(TestModuleTest, RegistrationWritesEveryKey) {
  const std::wstring clsid_key = L"HKCR\\CLSID\\" + Guid(CLSID_QelTestMethod);
  const std::wstring description = L"QelTestMethod Class";
  struct Row {
    std::wstring path;
    std::wstring name;
    std::wstring expected;
  };
  // The links must agree in both directions: ProgID to class id, class id back to ProgID, and
  // CurVer from the version-independent name to the versioned one. The paths are spelled out
  // rather than built from the module's constants, so a changed constant makes a row fail.
  const Row rows[] = {
      {L"HKCR\\AppID\\" + Guid(APPID_QelTestMethod), L"", L"QelTestMethod"},
      {L"HKCR\\AppID\\QelTestMethod.DLL", L"AppID", Guid(APPID_QelTestMethod)},
      {L"HKCR\\Lumora2.QelTestMethod.2", L"", description},
      {L"HKCR\\Lumora2.QelTestMethod.2\\CLSID", L"", Guid(CLSID_QelTestMethod)},
      {L"HKCR\\Lumora2.QelTestMethod", L"", description},
      {L"HKCR\\Lumora2.QelTestMethod\\CLSID", L"", Guid(CLSID_QelTestMethod)},
      {L"HKCR\\Lumora2.QelTestMethod\\CurVer", L"", L"Lumora2.QelTestMethod.2"},
      {clsid_key, L"", description},
      {clsid_key + L"\\ProgID", L"", L"Lumora2.QelTestMethod.2"},
      {clsid_key + L"\\VersionIndependentProgID", L"", L"Lumora2.QelTestMethod"},
      {clsid_key + L"\\InprocServer32", L"", ModulePlatformPath()},
      {clsid_key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {clsid_key, L"AppID", Guid(APPID_QelTestMethod)},
      {clsid_key + L"\\TypeLib", L"", Guid(LIBID_QelTestMethodLib)},
      // The item class: ProgIDs of its own and no AppID value.
      {L"HKCR\\Lumora2.QelTestMethodItm.1\\CLSID", L"", Guid(CLSID_QelTestMethodItem)},
      {L"HKCR\\Lumora2.QelTestMethodItm\\CurVer", L"", L"Lumora2.QelTestMethodItm.1"},
      {L"HKCR\\CLSID\\" + Guid(CLSID_QelTestMethodItem), L"", L"QelTestMethodItem Class"},
      {L"HKCR\\CLSID\\" + Guid(CLSID_QelTestMethodItem), L"AppID", L"<missing>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::string(row.path.begin(), row.path.end()) << " : "
                                    << std::string(row.name.begin(), row.name.end()));
    EXPECT_EQ(Value(row.path, row.name), row.expected);
  }
  EXPECT_TRUE(KeyExists(clsid_key + L"\\Programmable"));
  // Categories: both on the main class (it carries the version object),
  // none on the item.
  EXPECT_TRUE(KeyExists(clsid_key + L"\\Implemented Categories\\" +
                        Guid(CATID_QelExtractionMethod)));
  EXPECT_TRUE(KeyExists(clsid_key + L"\\Implemented Categories\\" +
                        Guid(CATID_QelVersionedComponent)));
  // Looks for the parent key, so a category of any kind on the item class would fail here.
  EXPECT_FALSE(KeyExists(L"HKCR\\CLSID\\" + Guid(CLSID_QelTestMethodItem) +
                         L"\\Implemented Categories"));
  EXPECT_TRUE(KeyExists(L"HKCR\\TypeLib\\" + Guid(LIBID_QelTestMethodLib) + L"\\4.0"));

  // The version-independent ProgID resolves through CurVer to the
  // versioned one, and from there to the class.
  const std::wstring current = Value(L"HKCR\\Lumora2.QelTestMethod\\CurVer");
  // Follows the chain by hand through the raw keys. The loop below then asks the runtime to
  // resolve both names and expects the same class.
  EXPECT_EQ(Value(L"HKCR\\" + current + L"\\CLSID"), Guid(CLSID_QelTestMethod));
  for (const OLECHAR* progid : {u"Lumora2.QelTestMethod", u"Lumora2.QelTestMethod.2"}) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_QelTestMethod);
  }
}

TEST_F(TestModuleTest, RegistrationUnderAnotherLocaleWritesTheSameKeys) {
  // A snapshot of the whole registry, so the final comparison also finds keys that were left
  // behind or added elsewhere, not just changed values.
  const std::string before = Registry::Instance().Serialize();
  ASSERT_EQ(UnregisterServerModule(ModulePlatformPath()), S_OK);
  const LCID german = 0x0407;
  SetThreadLocale(german);
  // Registers, unregisters and registers again under the German locale. The last registration is
  // the one compared with the snapshot, and each step must leave the thread's locale as it found
  // it. These checks are EXPECT, so the locale is reset below even if one fails.
  EXPECT_EQ(RegisterServerModule(ModulePlatformPath()), S_OK);
  EXPECT_EQ(GetThreadLocale(), german);
  EXPECT_EQ(UnregisterServerModule(ModulePlatformPath()), S_OK);
  EXPECT_EQ(GetThreadLocale(), german);
  EXPECT_EQ(RegisterServerModule(ModulePlatformPath()), S_OK);
  SetThreadLocale(kDefaultLocale);
  EXPECT_EQ(Registry::Instance().Serialize(), before);
}

TEST_F(TestModuleTest, UnregistrationKeepsTheParents) {
  ASSERT_EQ(UnregisterServerModule(ModulePlatformPath()), S_OK);
  EXPECT_TRUE(KeyExists(L"HKCR\\CLSID"));
  EXPECT_TRUE(KeyExists(L"HKCR\\AppID"));
  // The plain literals are wrapped in std::wstring because the elements of a braced list in a
  // range-for must have one type, and the concatenated ones already are strings.
  for (const std::wstring& gone :
       {L"HKCR\\CLSID\\" + Guid(CLSID_QelTestMethod), L"HKCR\\CLSID\\" + Guid(CLSID_QelTestMethodItem),
        std::wstring(L"HKCR\\Lumora2.QelTestMethod"), std::wstring(L"HKCR\\Lumora2.QelTestMethod.2"),
        std::wstring(L"HKCR\\Lumora2.QelTestMethodItm"),
        std::wstring(L"HKCR\\Lumora2.QelTestMethodItm.1"), L"HKCR\\AppID\\" + Guid(APPID_QelTestMethod),
        std::wstring(L"HKCR\\AppID\\QelTestMethod.DLL"),
        L"HKCR\\TypeLib\\" + Guid(LIBID_QelTestMethodLib)}) {
    SCOPED_TRACE(std::string(gone.begin(), gone.end()));
    EXPECT_FALSE(KeyExists(gone));
  }
  CLSID clsid{};
  // With the ProgID keys gone the lookup must report an invalid class string, not return a stale
  // class id.
  EXPECT_EQ(CLSIDFromProgID(u"Lumora2.QelTestMethod", &clsid), CO_E_CLASSSTRING);
  // Puts the registration back for the tests that follow.
  ASSERT_EQ(RegisterServerModule(ModulePlatformPath()), S_OK);
}

TEST_F(TestModuleTest, ActivationByProgIdAndTheBridge) {
  ComPtr<IQelTestMethod> method = Create();
  ASSERT_TRUE(method);
  ComBstr name, config;
  EXPECT_EQ(method->get_Name(name.Receive()), S_OK);
  EXPECT_EQ(name.ToWString(), L"TestMethod");
  EXPECT_EQ(method->get_ConfigDll(config.Receive()), S_OK);
  EXPECT_EQ(config.ToWString(), L"Orvane.Locator.Test");
  // Starts as false, so VARIANT_TRUE must have been written by the call.
  VARIANT_BOOL supported = 0;
  EXPECT_EQ(method->SupportTraining(-1, &supported), S_OK);
  EXPECT_EQ(supported, VARIANT_TRUE);
  // Starts at -1 because the expected answer is 0. A call that returned S_OK without writing would
  // be noticed.
  LONG class_id = -1;
  EXPECT_EQ(method->get_ClassID(&class_id), S_OK);
  EXPECT_EQ(class_id, 0);

  // The icons: the valid one is the module's, the not-valid one it lacks.
  HICON icon = nullptr;
  EXPECT_EQ(method->get_DisplayIcon(VARIANT_TRUE, &icon), S_OK);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->id, kTestMethodIconValid);
  // A missing icon is not an error: the call succeeds and sets the handle to null. The variable
  // still holds the valid icon from the call before, so the null must have been stored by this
  // one.
  EXPECT_EQ(method->get_DisplayIcon(VARIANT_FALSE, &icon), S_OK);
  EXPECT_EQ(icon, nullptr);

  // The own member through IDispatch, by name.
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(method.As(&dispatch), S_OK);
  // GetIDsOfNames takes pointers to non-const text although it just reads the name, hence the
  // cast.
  LPOLESTR member = const_cast<LPOLESTR>(u"ClassID");
  DISPID dispid = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &member, 1, 0, &dispid), S_OK);
  // The number given to ClassID in QEL_TEST_METHOD_MEMBERS. Callers that bind early depend on it,
  // so it must not change.
  EXPECT_EQ(dispid, 100);
}

// TestMethod does not override GetInputLocator, so the framework's base class throws id 17 inside
// the module. The exception must not cross the COM boundary: the caller sees 0x80001000 + 0x11 and
// finds the details in the error object.
TEST_F(TestModuleTest, FrameworkExceptionReachesTheCallerWithTheErrorObject) {
  ComPtr<IQelTestMethod> method = Create();
  ASSERT_TRUE(method);
  ComBstr sub_field, locator;
  EXPECT_EQ(static_cast<uint32_t>(method->GetInputLocator(0, 0, sub_field.Receive(),
                                                          locator.Receive())),
            0x80001011u);
  ComPtr<IErrorInfo> error;
  ASSERT_EQ(GetErrorInfo(0, error.Receive()), S_OK);
  GUID guid{};
  ComBstr source, description;
  error->GetGUID(&guid);
  error->GetSource(source.Receive());
  error->GetDescription(description.Receive());
  EXPECT_EQ(guid, IID_IQelTestMethod);
  // The source is the versioned ProgID, although the object was activated by the
  // version-independent one.
  EXPECT_EQ(source.ToWString(), L"Lumora2.QelTestMethod.2");
  EXPECT_EQ(description.ToWString(),
            Vyx::BaseException(17, L"GetInputLocator not supported for this locator method.")
                .GetErrorDescription());
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(method.As(&support), S_OK);
  // Error information is promised for the extraction-method interface and denied for IDispatch.
  // S_FALSE is the "no" answer here, not a failure.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQelExtractionMethod), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

// The bridge takes the framework document from the host's own document
// object (the host module, registered beside the component).
TEST_F(TestModuleTest, TrainDocumentUnwrapsTheHostsDocument) {
  ASSERT_EQ(RegisterServerModule(lumora_com::ModulePlatformPath(HOST_MODULE_PATH)), S_OK);
  ComPtr<IQelTestMethod> method = Create();
  ComPtr<IQelXDocument> host;
  ASSERT_EQ(CoCreateInstance(CLSID_QelXDocument, nullptr, CLSCTX_ALL, IID_IQelXDocument,
                             host.ReceiveVoid()),
            S_OK);
  // No framework document attached yet: the engine gets none and refuses.
  EXPECT_EQ(static_cast<uint32_t>(method->TrainDocument(host.Get(), 0)), 0x80001011u);
  // Drops the error object left by the refused call, so it can't be taken for the result of a
  // later one.
  SetErrorInfo(0, nullptr);

  ComPtr<IQelXDocumentInt> internal;
  ASSERT_EQ(host.As(&internal), S_OK);
  // The test keeps its own reference to the document and releases it last, after the host object
  // and its internal interface are gone.
  Vyx::XDocument* document = Vyx::XDocument::Create();
  ASSERT_EQ(internal->SetInternal(document), S_OK);
  // The same call as before with the same host object. The attached document is the one
  // difference, so success shows that the bridge passed it through to the engine.
  EXPECT_EQ(method->TrainDocument(host.Get(), 0), S_OK);
  internal.Reset();
  host.Reset();
  document->Release();
}

TEST_F(TestModuleTest, VersionInformation) {
  // Two objects are needed to show that the build date belongs to the module and not to the object
  // or the moment of the call.
  ComPtr<IQelTestMethod> first = Create();
  ComPtr<IQelTestMethod> second = Create();
  ComPtr<IOrvaneVersionInfo> version, other;
  ASSERT_EQ(first.As(&version), S_OK);
  ASSERT_EQ(second.As(&other), S_OK);
  ComBstr name, path, build, product, component, date, date_again, other_date, kind;
  EXPECT_EQ(version->GetFileName(name.Receive()), S_OK);
  EXPECT_EQ(name.ToWString(), L"QelTestMethod2.so");
  EXPECT_EQ(version->GetFilePath(path.Receive()), S_OK);
  EXPECT_EQ(path.ToWString(), ModulePlatformPath());
  EXPECT_EQ(version->GetBuildText(build.Receive()), S_OK);
  LONG number = 0;
  EXPECT_EQ(version->GetBuildNumber(&number), S_OK);
  // Compares the text with the number instead of a literal, so the test keeps passing when the
  // build number changes.
  EXPECT_EQ(build.ToWString(), L"Build " + std::to_wstring(number));
  EXPECT_EQ(version->GetProductText(product.Receive()), S_OK);
  EXPECT_EQ(product.ToWString(), L"Lumora 2.0");
  EXPECT_EQ(version->GetComponentName(component.Receive()), S_OK);
  EXPECT_EQ(component.ToWString(), L"Lumora Test Method");
  EXPECT_EQ(version->GetBuildDate(date.Receive()), S_OK);
  EXPECT_EQ(version->GetBuildDate(date_again.Receive()), S_OK);
  EXPECT_EQ(other->GetBuildDate(other_date.Receive()), S_OK);
  EXPECT_EQ(date.ToWString(), date_again.ToWString());
  EXPECT_EQ(date.ToWString(), other_date.ToWString());
  EXPECT_NE(date.ToWString().find(L" , "), std::wstring::npos);
  EXPECT_EQ(version->GetBuildKind(kind.Receive()), S_OK);
  EXPECT_EQ(kind.ToWString(), L"Development");
}

// Follows ownership by counting references. The donor component keeps fresh alive throughout, so
// the pointer borrowed from it stays valid even when the component under test lets it go.
TEST_F(TestModuleTest, SetInternalWithTheSameANewAForeignAndANullEngine) {
  ComPtr<IQelTestMethod> method = Create();
  ComPtr<IQelTestMethod> donor = Create();
  ComPtr<IQelExtractionMethodInt> internal;
  ASSERT_EQ(method.As(&internal), S_OK);
  Vyx::ExtractionMethod* original = EngineOf(method);
  Vyx::ExtractionMethod* fresh = EngineOf(donor);
  ASSERT_NE(original, nullptr);
  ASSERT_NE(fresh, nullptr);
  original->AddRefCount();  // watch it after the component lets it go

  EXPECT_EQ(internal->SetInternal(original), S_OK);
  // One reference is the component's and one the test's. Setting the engine that is already held
  // must neither add nor lose one.
  EXPECT_EQ(CountOf(original), 2);
  EXPECT_EQ(EngineOf(method), original);

  EXPECT_EQ(internal->SetInternal(fresh), S_OK);
  EXPECT_EQ(EngineOf(method), fresh);
  // Now held by the donor and by the component. The count of original falls to the test's own
  // reference, which shows that the component released the engine it replaced.
  EXPECT_EQ(CountOf(fresh), 2);
  EXPECT_EQ(CountOf(original), 1);
  original->Release();

  // An engine of this program's own class: the module's run-time check
  // refuses it; nothing is held afterwards.
  ForeignMethod* foreign = new ForeignMethod();
  // Refusal is not a rollback: the component has already given up fresh, whose count drops from 2
  // to 1, and it holds no engine afterwards. The refused engine keeps just the test's reference.
  EXPECT_EQ(internal->SetInternal(foreign), E_FAIL);
  EXPECT_EQ(EngineOf(method), nullptr);
  EXPECT_EQ(CountOf(foreign), 1);
  EXPECT_EQ(CountOf(fresh), 1);
  foreign->Release();
  ComBstr name;
  // Without an engine the bridge's getters must fail cleanly instead of using a null pointer.
  EXPECT_EQ(method->get_Name(name.Receive()), E_UNEXPECTED);

  // An empty component accepts an engine again after a refusal. Null is then a valid argument that
  // clears it and returns S_OK, unlike the foreign engine.
  EXPECT_EQ(internal->SetInternal(fresh), S_OK);
  EXPECT_EQ(internal->SetInternal(nullptr), S_OK);
  EXPECT_EQ(EngineOf(method), nullptr);
  EXPECT_EQ(CountOf(fresh), 1);
}

// DllCanUnloadNow before the first object, while one lives, after the last,
// and for good once RegisterFactory succeeded.
TEST_F(TestModuleTest, ModuleLockLifecycle) {
  // RTLD_NOLOAD returns a handle only if the module is already loaded, so this can't load a second
  // time and hide a missing load. The handle counts as a reference of its own and keeps can_unload
  // valid until dlclose.
  void* handle = dlopen(kModuleOsPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr) << "the module is loaded by its registration";
  auto can_unload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
  ASSERT_NE(can_unload, nullptr);

  // S_OK means that nothing holds the module. Earlier tests must have released all their objects
  // for this to hold.
  EXPECT_EQ(can_unload(), S_OK);
  {
    ComPtr<IQelTestMethod> method = Create();
    // A single living object is enough to keep the module in use.
    EXPECT_EQ(can_unload(), S_FALSE);
  }
  EXPECT_EQ(can_unload(), S_OK);
  {
    ComPtr<IQelTestMethod> method = Create();
    ComPtr<IQelExtractionMethodInt> internal;
    ASSERT_EQ(method.As(&internal), S_OK);
    EXPECT_EQ(internal->RegisterFactory(), S_OK);
    const auto& platform = Vyx::ExtractionMethodFactoryPlatform::GetFactoryPlatform();
    bool found = false;
    for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
      // Searches by name, because the platform is shared by the whole process and the position of
      // this factory in it is not fixed.
      found = found || platform.GetFactory(i)->GetName() == kTestMethodName;
    }
    EXPECT_TRUE(found);
    // The platform's factory makes engines that the class accepts.
    Vyx::ExtractionMethod* made = nullptr;
    for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
      if (platform.GetFactory(i)->GetName() == kTestMethodName) {
        // The factory belongs to the module, so its engine has the class that the run-time check
        // expects. ForeignMethod, defined in this program, is refused by the same check.
        made = platform.GetFactory(i)->CreateExtractionMethod();
      }
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(internal->SetInternal(made), S_OK);
    // Gives back the reference from the factory. The component took its own in SetInternal.
    made->Release();
  }
  // The object is gone, yet the answer differs from the one after the first block. What remains is
  // the lock taken by RegisterFactory, needed because the platform still points at a factory whose
  // code is in the module.
  EXPECT_EQ(can_unload(), S_FALSE);
  CoFreeUnusedLibraries();
  // The runtime asked for unused libraries to be freed and must have kept this one.
  EXPECT_NE(FindLoadedModule(ModulePlatformPath()), nullptr);
  EXPECT_EQ(can_unload(), S_FALSE);
  // Gives back just the reference from dlopen above. The runtime's own load of the module is not
  // affected.
  dlclose(handle);
}

}  // namespace
