// The class library in one program: interface maps and identity, object
// roots, the module object and its class factory, error support, the
// snapshot enumerator and connection points. Tests com_object.h,
// class_module.cc, error_support.h, enum_variant.cc and connection_point.cc.
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/class_module.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"
#include "platform/com/enum_variant.h"
#include "platform/com/error_support.h"

namespace {

// The addresses of these two ids are template arguments of the classes below, so they must be
// named objects at namespace scope. Objects in one source file are initialized in order of
// definition, so keep the ids above the map that depends on them.
const CLSID CLSID_Counter = MakeGuid("491658FD-3A54-4C72-8491-2A97EB00C5C3");
const CLSID CLSID_Broken = MakeGuid("CFA23C12-26E2-4374-949C-53AD42757305");
const IID IID_ICounter = MakeGuid("8449391B-1C25-46C1-B52A-522164F762DE");
const IID IID_IEvents = MakeGuid("E4CC7A3C-7E86-4DAF-B3EC-FAD342B0F996");

struct ICounter : IUnknown {
  virtual LONG Next() = 0;
};
struct IEvents : IUnknown {
  virtual void OnTick(LONG value) = 0;
};

}  // namespace

// Calls such as CCounter::CreateInstance(counter.Receive()) pass no IID, so the interface type
// itself has to lead to one.
LUMORA_COM_INTERFACE_ID(ICounter, IID_ICounter);

namespace {

// A small class that uses most of the library at once: it counts, supports error information and
// announces each new value to the sinks on its connection point. Its living instances show up in
// the lock count of g_module.
class CCounter : public ComObjectRootEx<ComSingleThreadModel>,
                 public ComCoClass<CCounter, &CLSID_Counter>,
                 public ICounter,
                 public SupportErrorInfoImpl<&IID_ICounter>,
                 public ConnectionPointContainerImpl<CCounter> {
 public:
  static std::span<const ComMapEntry> GetComMap() {
    // Static, because the returned span only points at the array and must stay good after the
    // function returns. IUnknown is not listed, yet queries for it succeed in the tests.
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CCounter, ICounter>(IID_ICounter),
        ComMapEntry::Of<CCounter, ISupportErrorInfo>(IID_ISupportErrorInfo),
        ComMapEntry::Of<CCounter, IConnectionPointContainer>(IID_IConnectionPointContainer),
    };
    return map;
  }
  std::span<ComConnectionPoint* const> GetConnectionPoints() { return points_; }

  LONG Next() override {
    // Raised before the sinks are called, so they see the number the caller is about to get: 1 on
    // the first call.
    ++value_;
    // Fire: positions taken once, each sink called outside the point's lock.
    const size_t count = events_.GetPositionCount();
    for (size_t i = 0; i < count; ++i) {
      // A position without a sink, as Unadvise can leave one, answers null and is skipped.
      // Otherwise the answer carries a reference, which keeps the sink alive during its call even
      // if it disconnects itself, and is released afterwards.
      if (IUnknown* sink = events_.GetSinkAt(i)) {
        // The cast relies on Advise having accepted only sinks that answer IID_IEvents, as the
        // refusal of a stranger in the last test shows.
        static_cast<IEvents*>(sink)->OnTick(value_);
        sink->Release();
      }
    }
    return value_;
  }

 private:
  LONG value_ = 0;
  ComConnectionPoint events_{this, IID_IEvents};
  // Points at a member of the same object, so the list is good for as long as the object lives.
  ComConnectionPoint* const points_[1] = {&events_};
};

class CBroken : public ComObjectRootEx<ComMultiThreadModel>,
                public ComCoClass<CBroken, &CLSID_Broken>,
                public ICounter {
 public:
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {ComMapEntry::Of<CBroken, ICounter>(IID_ICounter)};
    return map;
  }
  // Fails each creation after the object has been constructed, which lets a test check that the
  // failure code gets through and that the lock is given back.
  HRESULT FinalConstruct() { return E_ABORT; }
  LONG Next() override { return 0; }
};

// Not const, since an entry also keeps the class object once it has been made.
ObjectMapEntry g_map[] = {ObjectEntry<CCounter>(0), ObjectEntry<CBroken>(0)};
const ModuleResourceTable kNoResources = {};
class CProgramModule : public ComDllModuleT<CProgramModule> {
 public:
  CProgramModule() : ComDllModuleT(GUID_NULL, g_map, &kNoResources) {}
};
// Defined after g_map, whose entries it is given. The tests share it, so each of them must bring
// its lock count back to 0.
CProgramModule g_module;

// Lives on a test's stack, so its count is only a record and reaching 0 deletes nothing. The test
// must disconnect it before it goes out of scope.
class Sink final : public IEvents {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown && riid != IID_IEvents) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IEvents*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  void OnTick(LONG value) override { ticks.push_back(value); }
  ~Sink() override = default;
  ULONG refs = 1;
  std::vector<LONG> ticks;
};

TEST(ClassLibraryTest, QueryInterfaceIdentityAndCounts) {
  ComPtr<ICounter> counter;
  ASSERT_EQ(CCounter::CreateInstance(counter.Receive()), S_OK);
  EXPECT_EQ(g_module.GetLockCount(), 1);
  void* from_counter = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, &from_counter), S_OK);
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(counter.As(&support), S_OK);
  void* from_support = nullptr;
  ASSERT_EQ(support->QueryInterface(IID_IUnknown, &from_support), S_OK);
  // COM identity rule: IUnknown asked through any interface of one object is the same pointer,
  // which is how callers tell whether two pointers mean the same object.
  EXPECT_EQ(from_counter, from_support);
  static_cast<IUnknown*>(from_counter)->Release();
  static_cast<IUnknown*>(from_support)->Release();
  // Starts from a value that is not null, so the check below proves that a failed query clears the
  // out pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(counter->QueryInterface(IID_ICounter, nullptr), E_POINTER);
  EXPECT_EQ(counter->AddRef(), 3u);  // counter, support and this one
  EXPECT_EQ(counter->Release(), 2u);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICounter), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  // Two references are left, one in support and one in counter. When the second goes, the object
  // is destroyed and the module's count falls to 0.
  support.Reset();
  counter.Reset();
  EXPECT_EQ(g_module.GetLockCount(), 0);
}

TEST(ClassLibraryTest, ModuleObjectServesItsMapAndFailedCreationsGiveTheLockBack) {
  void* p = reinterpret_cast<void*>(1);
  // An interface id is given where a class id belongs, so no entry of the map can match.
  EXPECT_EQ(g_module.DllGetClassObject(IID_ICounter, IID_IClassFactory, &p),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(g_module.DllGetClassObject(CLSID_Counter, IID_IClassFactory, nullptr), E_POINTER);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(g_module.DllGetClassObject(CLSID_Counter, IID_IClassFactory, factory.ReceiveVoid()),
            S_OK);
  ComPtr<IClassFactory> again;
  ASSERT_EQ(g_module.DllGetClassObject(CLSID_Counter, IID_IClassFactory, again.ReceiveVoid()),
            S_OK);
  EXPECT_EQ(factory.Get(), again.Get());  // cached in the map entry
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ICounter, nullptr), E_POINTER);

  ComPtr<IClassFactory> broken;
  ASSERT_EQ(g_module.DllGetClassObject(CLSID_Broken, IID_IClassFactory, broken.ReceiveVoid()),
            S_OK);
  // The factory is served normally and the failure comes later, from FinalConstruct, whose E_ABORT
  // is passed on.
  EXPECT_EQ(broken->CreateInstance(nullptr, IID_ICounter, &p), E_ABORT);
  EXPECT_EQ(p, nullptr);
  // Three factory pointers are still held here, so this also shows that holding a class object
  // does not count as a lock.
  EXPECT_EQ(g_module.GetLockCount(), 0);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(1), S_OK);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(g_module.DllCanUnloadNow(), S_OK);
}

TEST(ClassLibraryTest, EnumeratorWalksASnapshot) {
  std::vector<VARIANT> items(3);
  for (int i = 0; i < 3; ++i) {
    VariantInit(&items[i]);
    items[i].vt = VT_BSTR;
    items[i].bstrVal = WStringToBstr(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
  }
  ComPtr<IEnumVARIANT> e;
  ASSERT_EQ(CreateVariantEnumerator(items, IID_IEnumVARIANT, e.ReceiveVoid()), S_OK);
  // Clearing frees the source strings, so the enumerator must own copies of the texts, not just of
  // the pointers.
  for (VARIANT& v : items) VariantClear(&v);  // the collection changes: the snapshot stays
  items.clear();

  VARIANT got[2];
  ULONG fetched = 0;
  ASSERT_EQ(e->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(BstrToWString(got[1].bstrVal), L"b");
  // Fetched elements belong to the caller, who must clear each one before the array is filled
  // again.
  VariantClear(&got[0]);
  VariantClear(&got[1]);
  ComPtr<IEnumVARIANT> clone;
  // Cloned after two of three elements, so the clone must yield c even though the original moves
  // on to the end first.
  ASSERT_EQ(e->Clone(clone.Receive()), S_OK);
  ASSERT_EQ(e->Next(2, got, &fetched), S_FALSE);  // only one left
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(BstrToWString(got[0].bstrVal), L"c");
  VariantClear(&got[0]);
  // The count may be null when a single element is asked for. Nothing is left, so no element has
  // to be cleared afterwards.
  EXPECT_EQ(e->Next(1, got, nullptr), S_FALSE);
  EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);  // the clone kept its own position
  EXPECT_EQ(BstrToWString(got[0].bstrVal), L"c");
  VariantClear(&got[0]);
  EXPECT_EQ(e->Reset(), S_OK);
  // From the start this moves to position 2. Another 2 would need four elements, but just one is
  // left, hence S_FALSE.
  EXPECT_EQ(e->Skip(2), S_OK);
  EXPECT_EQ(e->Skip(2), S_FALSE);
}

TEST(ClassLibraryTest, AdviseFireAndUnadvise) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(CCounter::CreateInstance(container.Receive()), S_OK);
  ComPtr<IConnectionPoint> point;
  // The object does implement ICounter, but no connection point sends events through it, so there
  // is nothing to find.
  EXPECT_EQ(container->FindConnectionPoint(IID_ICounter, point.Receive()), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(IID_IEvents, point.Receive()), S_OK);
  IID iid{};
  EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_IEvents);

  Sink first;
  Sink second;
  DWORD cookie1 = 0;
  DWORD cookie2 = 0;
  ASSERT_EQ(point->Advise(&first, &cookie1), S_OK);
  ASSERT_EQ(point->Advise(&second, &cookie2), S_OK);
  EXPECT_NE(cookie1, 0u);
  EXPECT_NE(cookie1, cookie2);
  EXPECT_EQ(first.refs, 2u);  // the point holds the sink
  ComPtr<ICounter> counter;
  ASSERT_EQ(container.As(&counter), S_OK);
  // Both sinks are connected and get 1. The first is then disconnected, so the second call to Next
  // reaches second alone with 2.
  counter->Next();
  EXPECT_EQ(point->Unadvise(cookie2 + 7), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(cookie1), S_OK);
  EXPECT_EQ(point->Unadvise(cookie1), CONNECT_E_NOCONNECTION);  // already gone
  EXPECT_EQ(first.refs, 1u);
  counter->Next();
  EXPECT_EQ(first.ticks, std::vector<LONG>({1}));
  EXPECT_EQ(second.ticks, std::vector<LONG>({1, 2}));

  // Answers no interface at all, so the connection point cannot obtain the event interface from
  // it. The fixed counts do for an object on the stack.
  struct NotASink final : IUnknown {
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } stranger;
  // Starts at 5 to show that a refused Advise sets the cookie to 0, a value no real connection
  // gets here.
  DWORD cookie = 5;
  EXPECT_EQ(point->Advise(&stranger, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
  // The connection point keeps its object alive.
  counter.Reset();
  // No pointer to the counter itself remains, yet its lock stays: the connection point alone holds
  // the object.
  container.Reset();
  EXPECT_EQ(g_module.GetLockCount(), 1);
  // Both sinks are declared after point and would be destroyed before it. Dropping the point here
  // makes the connection let go of second while that still exists.
  point.Reset();  // the last reference: the object and its sinks go
  EXPECT_EQ(g_module.GetLockCount(), 0);
  EXPECT_EQ(second.refs, 1u);
}

}  // namespace
