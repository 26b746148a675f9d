// Tests of the error convention: the HRESULT of an error id, and the error
// object that a converted framework exception leaves on the thread.
#include "combase/error_convention.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/exceptions.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/registry.h"

namespace {

// Checks how framework error ids become HRESULTs and how a thrown framework exception reaches a
// COM caller. The arithmetic is tested first, then ExceptionToComError called directly, then the
// two wrappers that run a callable and convert what it throws. The conversions leave their details
// in the thread's error object, which is state shared by the tests. TakeErrorObject empties that
// slot as it reads it, so a check must follow the conversion it is about.
constexpr IID kIid = MakeGuid("5DD3FD9A-7C24-4BD7-BA47-274D905A16F7");
constexpr CLSID kRegisteredClass = MakeGuid("24E5FEED-8F5B-4D7C-8F66-8A802568F53F");
constexpr CLSID kUnregisteredClass = MakeGuid("6685A007-1B0E-4D5E-BB3F-382E874C2487");

struct ErrorObject {
  GUID guid = GUID_NULL;
  std::wstring source;
  std::wstring description;
  bool present = false;
};

// Takes the thread's error object.
ErrorObject TakeErrorObject() {
  ErrorObject result;
  ComPtr<IErrorInfo> info;
  // GetErrorInfo hands the object over and clears the thread's slot. A second call without a new
  // error in between returns a result with present still false.
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return result;
  result.present = true;
  info->GetGUID(&result.guid);
  ComBstr source, description;
  info->GetSource(source.Receive());
  info->GetDescription(description.Receive());
  result.source = source.ToWString();
  result.description = description.ToWString();
  return result;
}

TEST(ErrorConventionTest, HResultOfAnErrorId) {
  struct Row {
    int32_t id;
    uint32_t expected;
  };
  // The sum is 0x80001000 + id: 17 is 0x11 and gives 0x80001011. The bounds are those of the
  // failure range: -0x1000 gives 0x80000000 and 0x7FFFEFFF gives 0xFFFFFFFF. One step further, the
  // sum would be 0x7FFFFFFF or wrap to 0, both success codes.
  const Row rows[] = {
      {1, 0x80001001u},          {5, 0x80001005u},
      {17, 0x80001011u},         {2001, 0x800017D1u},
      {2004, 0x800017D4u},       {0, 0x80001000u},
      {0x7FFFEFFF, 0xFFFFFFFFu}, {-1, 0x80000FFFu},
      {-0x1000, 0x80000000u},
      // Sums that would not be failure codes answer E_FAIL.
      {0x7FFFF000, 0x80004005u}, {0x7FFFFFFF, 0x80004005u},
      {-0x1001, 0x80004005u},    {INT32_MIN, 0x80004005u},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(static_cast<uint32_t>(ErrorIdToHResult(row.id)), row.expected);
  }
}

TEST(ErrorConventionTest, ConvertedExceptionSetsTheErrorObject) {
  // The expected source is the ProgID stored under the class key, so it must be written before the
  // conversion runs.
  lumora_com::Registry::Instance().SetValue(
      L"HKCR\\CLSID\\" + GuidToString(kRegisteredClass) + L"\\ProgID", L"",
      L"Lumora2.QelProbe.2");
  Vyx::BaseException exception(17, L"not supported here");
  const HRESULT hr = ExceptionToComError(exception, kIid, kRegisteredClass);
  EXPECT_EQ(static_cast<uint32_t>(hr), 0x80001011u);
  const ErrorObject error = TakeErrorObject();
  ASSERT_TRUE(error.present);
  EXPECT_EQ(error.guid, kIid);
  EXPECT_EQ(error.source, L"Lumora2.QelProbe.2");
  EXPECT_EQ(error.description, exception.GetErrorDescription());
  // Equality with the exception's own description would also hold if both were empty. This check
  // proves that the message text is in it.
  EXPECT_NE(error.description.find(L"not supported here"), std::wstring::npos);
}

TEST(ErrorConventionTest, UnregisteredClassLeavesTheSourceEmpty) {
  Vyx::FileIOException exception(2004, L"");
  EXPECT_EQ(static_cast<uint32_t>(ExceptionToComError(exception, kIid, kUnregisteredClass)),
            0x800017D4u);
  const ErrorObject error = TakeErrorObject();
  ASSERT_TRUE(error.present);
  EXPECT_TRUE(error.source.empty());
  EXPECT_EQ(error.description, exception.GetErrorDescription());
}

TEST(ErrorConventionTest, CallWrappers) {
  // A call that returns normally answers S_OK, or its own HRESULT.
  EXPECT_EQ(CallWithErrorConvention(kIid, kUnregisteredClass, [] {}), S_OK);
  // S_FALSE is a success code that callers tell apart from S_OK, so the wrapper must hand it on
  // unchanged.
  EXPECT_EQ(CallWithErrorConvention(kIid, kUnregisteredClass, [] { return S_FALSE; }), S_FALSE);
  // A framework exception of any class is converted, by its id.
  EXPECT_EQ(static_cast<uint32_t>(CallWithErrorConvention(
                kIid, kUnregisteredClass, [] { throw Vyx::LocatorException(305, L"version"); })),
            0x80001131u);
  // Taking the object here also clears it, so the last check of this test has to be met by a later
  // CallForCreation.
  EXPECT_TRUE(TakeErrorObject().present);
  // Other exceptions pass through the member's conversion ...
  EXPECT_THROW(CallWithErrorConvention(kIid, kUnregisteredClass,
                                       [] { throw std::runtime_error("other"); }),
               std::runtime_error);
  // ... but never out of an object's creation.
  EXPECT_EQ(CallForCreation(kIid, kUnregisteredClass, [] { throw std::runtime_error("other"); }),
            E_FAIL);
  EXPECT_EQ(CallForCreation(kIid, kUnregisteredClass, [] { throw std::bad_alloc(); }),
            E_OUTOFMEMORY);
  EXPECT_EQ(static_cast<uint32_t>(CallForCreation(kIid, kUnregisteredClass,
                                                  [] { throw Vyx::BaseException(5); })),
            0x80001005u);
  EXPECT_TRUE(TakeErrorObject().present);
}

}  // namespace
