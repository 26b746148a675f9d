// Error objects and the per-thread error slot; tests error_info.cc and
// error_support.cc.
#include "platform/com/error_info.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/com_ptr.h"
#include "platform/com/error_support.h"
#include "platform/com/registry.h"

namespace {

const IID kIid = MakeGuid("638F5F52-1AA2-4D3E-9A57-779AA7195F18");
const CLSID kClsid = MakeGuid("8861E246-D27E-4CD9-A269-FD11AAB03BE6");

// The object is filled through ICreateErrorInfo and then queried for IErrorInfo, the interface the
// slot holds. The source is left unset on purpose. EXPECT is used because ASSERT cannot return
// from a function with a result.
ComPtr<IErrorInfo> MakeError(const OLECHAR* description) {
  ComPtr<ICreateErrorInfo> create;
  EXPECT_EQ(CreateErrorInfo(create.Receive()), S_OK);
  create->SetDescription(description);
  create->SetGUID(kIid);
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(create.As(&info), S_OK);
  return info;
}

TEST(ErrorInfoTest, TheSlotIsReadOnce) {
  // The temporary pointer is gone at the end of this statement, so the object survives only
  // through the slot's own reference.
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"broken").Get()), S_OK);
  ComPtr<IErrorInfo> first;
  ASSERT_EQ(GetErrorInfo(0, first.Receive()), S_OK);
  ComBstr text;
  ASSERT_EQ(first->GetDescription(text.Receive()), S_OK);
  EXPECT_EQ(text.ToWString(), L"broken");
  GUID guid{};
  ASSERT_EQ(first->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid, kIid);
  ComBstr source;
  ASSERT_EQ(first->GetSource(source.Receive()), S_OK);
  EXPECT_EQ(source.Get(), nullptr);  // never set

  ComPtr<IErrorInfo> second;
  // Reading empties the slot: the second call reports S_FALSE and gives no object.
  EXPECT_EQ(GetErrorInfo(0, second.Receive()), S_FALSE);
  EXPECT_FALSE(second);
}

TEST(ErrorInfoTest, SlotsArePerThreadAndReplaced) {
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"old").Get()), S_OK);
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"new").Get()), S_OK);
  std::thread other([] {
    ComPtr<IErrorInfo> none;
    // "new" is waiting on the main thread at this moment, yet this thread finds its own slot
    // empty.
    EXPECT_EQ(GetErrorInfo(0, none.Receive()), S_FALSE);
    SetErrorInfo(0, MakeError(u"left at exit").Get());  // released when the thread ends
  });
  // Joining first makes sure the other thread has set its error and ended before this thread's
  // slot is examined.
  other.join();
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);
  ComBstr text;
  info->GetDescription(text.Receive());
  EXPECT_EQ(text.ToWString(), L"new");
  ASSERT_EQ(SetErrorInfo(0, MakeError(u"cleared").Get()), S_OK);
  // Setting null discards the waiting object, so the read below finds nothing.
  ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
  EXPECT_EQ(GetErrorInfo(0, info.Receive()), S_FALSE);
}

TEST(ErrorInfoTest, ReportComErrorNamesTheProgIdAsSource) {
  auto& registry = lumora_com::Registry::Instance();
  // The registry is a shared instance, so entries from earlier tests could otherwise supply a
  // ProgID.
  ASSERT_EQ(registry.Clear(), S_OK);
  // The given HRESULT comes back unchanged, even though the source could not be found.
  EXPECT_EQ(ReportComError(kClsid, kIid, L"no ProgID", E_FAIL), E_FAIL);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);
  ComBstr source;
  info->GetSource(source.Receive());
  EXPECT_EQ(source.Get(), nullptr);  // look-up failed: left empty

  // The ProgID is the default value, the one with the empty name, of the key below the class. With
  // it in place the same call fills in the source.
  registry.SetValue(L"HKCR\\CLSID\\" + GuidToString(kClsid) + L"\\ProgID", L"", L"Lumora2.Foo.2");
  const HRESULT id17 = MakeHResult(0x80001011u);
  EXPECT_EQ(ReportComError(kClsid, kIid, L"general failure", id17), id17);
  ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);
  info->GetSource(source.Receive());
  EXPECT_EQ(source.ToWString(), L"Lumora2.Foo.2");
  ComBstr description;
  info->GetDescription(description.Receive());
  EXPECT_EQ(description.ToWString(), L"general failure");
}

}  // namespace
