// The table-driven IDispatch, through the test module's widget: names and
// dispids, argument conversion, by-reference arguments, results and
// failures. Tests dispatch.cc and dispatch.h.
#include "platform/com/dispatch.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "tests/platform/com/test_module_fixture.h"
#include "tests/platform/com/test_module_shared.h"

namespace {

class DispatchTest : public com_test::TestModuleFixture {
 protected:
  void SetUp() override {
    TestModuleFixture::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IDispatch,
                               widget_.ReceiveVoid()),
              S_OK);
  }
  void TearDown() override {
    widget_.Reset();
    TestModuleFixture::TearDown();
  }
  // Invoke with arguments in call order (reversed here as Invoke wants).
  HRESULT Call(DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT* result,
               EXCEPINFO* excepinfo = nullptr, UINT* arg_error = nullptr) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    return widget_->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                           excepinfo, arg_error);
  }
  static VARIANT I4(LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
  }
  ComPtr<IDispatch> widget_;
};

TEST_F(DispatchTest, NamesResolveToDispids) {
  struct Row {
    const char16_t* name;
    HRESULT hr;
    DISPID dispid;
  };
  const Row rows[] = {{u"Name", S_OK, 1}, {u"add", S_OK, 2}, {u"SCALE", S_OK, 3},
                      {u"Nothing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row.name)));
    LPOLESTR names[] = {const_cast<LPOLESTR>(row.name)};
    DISPID dispid = 99;
    EXPECT_EQ(widget_->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), row.hr);
    EXPECT_EQ(dispid, row.dispid);
  }
  UINT count = 7;
  EXPECT_EQ(widget_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}

TEST_F(DispatchTest, InvokeByNameWithConversionAndRetval) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"Add")};
  DISPID add = 0;
  ASSERT_EQ(widget_->GetIDsOfNames(IID_NULL, names, 1, 0, &add), S_OK);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"40");  // converted to VT_I4
  ComVariant result;
  ASSERT_EQ(Call(add, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {I4(2), text}, &result), S_OK);
  VariantClear(&text);
  EXPECT_EQ(result.Get().vt, VT_I4);
  EXPECT_EQ(result.Get().lVal, 42);

  ComVariant name = ComVariant::String(L"gear");
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYPUT, {name.Get()}, nullptr), S_OK);
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYGET, {}, result.Receive()), S_OK);
  EXPECT_EQ(BstrToWString(result.Get().bstrVal), L"gear");
}

TEST_F(DispatchTest, ByReferenceArgumentsAreWrittenBack) {
  // Directly to the caller's double.
  double value = 1.5;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_R8;
  ref.pdblVal = &value;
  ASSERT_EQ(Call(3, DISPATCH_METHOD, {I4(4), ref}, nullptr), S_OK);
  EXPECT_EQ(value, 6.0);

  // Through a variant: converted in, the result written back as the type.
  VARIANT held = I4(3);
  VARIANT by_variant;
  VariantInit(&by_variant);
  by_variant.vt = VT_BYREF | VT_VARIANT;
  by_variant.pvarVal = &held;
  ASSERT_EQ(Call(3, DISPATCH_METHOD, {I4(2), by_variant}, nullptr), S_OK);
  EXPECT_EQ(held.vt, VT_R8);
  EXPECT_EQ(held.dblVal, 6.0);

  // An [out] BSTR through a variant.
  VARIANT text;
  VariantInit(&text);
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BYREF | VT_VARIANT;
  out.pvarVal = &text;
  VARIANT loud;
  VariantInit(&loud);
  loud.vt = VT_BOOL;
  loud.boolVal = VARIANT_TRUE;
  ASSERT_EQ(Call(4, DISPATCH_METHOD, {loud, out}, nullptr), S_OK);
  EXPECT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(BstrToWString(text.bstrVal), L"WIDGET plain");
  VariantClear(&text);
}

TEST_F(DispatchTest, CallerMistakesAreReportedBeforeTheMemberRuns) {
  ComVariant result;
  UINT arg_error = 99;
  VARIANT words;
  VariantInit(&words);
  words.vt = VT_BSTR;
  words.bstrVal = SysAllocString(u"many");
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {I4(1), words}, result.Receive(), nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 0u);  // rgvarg index of the second argument
  VariantClear(&words);
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {I4(1)}, result.Receive()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(77, DISPATCH_METHOD, {}, result.Receive()), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {I4(1), I4(2)}, nullptr), DISP_E_MEMBERNOTFOUND);
  double value = 1;
  VARIANT wrong_ref;
  VariantInit(&wrong_ref);
  wrong_ref.vt = VT_BYREF | VT_I4;  // a LONG where a double is wanted
  wrong_ref.plVal = reinterpret_cast<LONG*>(&value);
  EXPECT_EQ(Call(3, DISPATCH_METHOD, {I4(2), wrong_ref}, nullptr, nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  EXPECT_EQ(widget_->Invoke(1, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &params, result.Receive(),
                            nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  DISPID named = 5;
  VARIANT one = I4(1);
  DISPPARAMS with_name{&one, &named, 1, 1};
  EXPECT_EQ(widget_->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &with_name, nullptr, nullptr,
                            nullptr),
            DISP_E_NONAMEDARGS);
}

TEST_F(DispatchTest, MemberFailuresBecomeExceptionsWithTheErrorObject) {
  EXCEPINFO excepinfo{};
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {I4(17)}, nullptr, &excepinfo), DISP_E_EXCEPTION);
  EXPECT_EQ(excepinfo.scode, MakeHResult(0x80001011u));
  EXPECT_EQ(BstrToWString(excepinfo.bstrDescription), L"failure 17");
  EXPECT_EQ(BstrToWString(excepinfo.bstrSource), L"Lumora2.TestWidget.2");
  SysFreeString(excepinfo.bstrDescription);
  SysFreeString(excepinfo.bstrSource);
  SysFreeString(excepinfo.bstrHelpFile);
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(GetErrorInfo(0, info.Receive()), S_FALSE);  // taken into the EXCEPINFO

  EXPECT_EQ(Call(5, DISPATCH_METHOD, {I4(5)}, nullptr), MakeHResult(0x80001005u));
  ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);  // left for the caller
  ComBstr description;
  info->GetDescription(description.Receive());
  EXPECT_EQ(description.ToWString(), L"failure 5");
}

}  // namespace
