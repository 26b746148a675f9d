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

// Every test gets its own widget and reaches it only through IDispatch, so a failure here points
// at the table-driven dispatch layer or the widget's member table. Call and I4 keep the calls
// short, and tests that need unusual DISPPARAMS fill the structure themselves.
class DispatchTest : public com_test::TestModuleFixture {
 protected:
  void SetUp() override {
    TestModuleFixture::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use widget_
    // without checking it for null.
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IDispatch,
                               widget_.ReceiveVoid()),
              S_OK);
  }
  void TearDown() override {
    // The member would otherwise keep its reference until the fixture is destroyed, which is after
    // the base class has torn down.
    widget_.Reset();
    TestModuleFixture::TearDown();
  }
  // Invoke with arguments in call order (reversed here as Invoke wants).
  HRESULT Call(DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT* result,
               EXCEPINFO* excepinfo = nullptr, UINT* arg_error = nullptr) {
    // The copies are shallow: a BSTR or pointer inside an argument still belongs to the caller,
    // who clears it after the call. For {I4(2), text}, rgvarg[0] becomes text and rgvarg[1] the 2.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must pass its new value as an argument named DISPID_PROPERTYPUT. One name is
    // enough, since names apply to the first entries of rgvarg and the value, being last in call
    // order, lands at index 0.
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
  // The odd spellings show that look-up ignores case. The last row also expects DISPID_UNKNOWN to
  // be stored when the name is not found.
  const Row rows[] = {{u"Name", S_OK, 1}, {u"add", S_OK, 2}, {u"SCALE", S_OK, 3},
                      {u"Nothing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row.name)));
    LPOLESTR names[] = {const_cast<LPOLESTR>(row.name)};
    // 99 matches no row, so a look-up that returns the right code but leaves the output unwritten
    // still fails the test.
    DISPID dispid = 99;
    EXPECT_EQ(widget_->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), row.hr);
    EXPECT_EQ(dispid, row.dispid);
  }
  // The count starts away from zero to prove that it is written; zero tells callers there is no
  // type information to ask for.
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
  // Both flags are passed together, as script engines do when they cannot tell a call from a
  // property read. The text "40" becomes the number 40, and 2 + 40 gives 42 in the result.
  ASSERT_EQ(Call(add, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {I4(2), text}, &result), S_OK);
  VariantClear(&text);
  EXPECT_EQ(result.Get().vt, VT_I4);
  EXPECT_EQ(result.Get().lVal, 42);

  ComVariant name = ComVariant::String(L"gear");
  // Dispid 1 is a property with a put and a get, and the flag alone selects between them. The put
  // has no result, so it passes null.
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
  // Member 3 multiplies its second argument in place by the first: 4 * 1.5 leaves 6.0 in value,
  // with no variant in between.
  ASSERT_EQ(Call(3, DISPATCH_METHOD, {I4(4), ref}, nullptr), S_OK);
  EXPECT_EQ(value, 6.0);

  // Through a variant: converted in, the result written back as the type.
  VARIANT held = I4(3);
  VARIANT by_variant;
  VariantInit(&by_variant);
  by_variant.vt = VT_BYREF | VT_VARIANT;
  by_variant.pvarVal = &held;
  // The held integer 3 is converted to a double for the call, 2 * 3.0 is computed, and held is
  // then replaced by a VT_R8 of 6.0. The type is checked before dblVal because the value fields
  // share storage.
  ASSERT_EQ(Call(3, DISPATCH_METHOD, {I4(2), by_variant}, nullptr), S_OK);
  EXPECT_EQ(held.vt, VT_R8);
  EXPECT_EQ(held.dblVal, 6.0);

  // An [out] BSTR through a variant.
  VARIANT text;
  // An empty variant is a valid target here: it takes on VT_BSTR after the call, and the caller
  // then owns the string and has to clear it.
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
  // A starting value other than 0 is needed, since 0 is the index expected below.
  UINT arg_error = 99;
  VARIANT words;
  VariantInit(&words);
  words.vt = VT_BSTR;
  words.bstrVal = SysAllocString(u"many");
  // "many" cannot be read as a number, unlike the "40" that another test converts successfully for
  // the same member.
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {I4(1), words}, result.Receive(), nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 0u);  // rgvarg index of the second argument
  VariantClear(&words);
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {I4(1)}, result.Receive()), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(77, DISPATCH_METHOD, {}, result.Receive()), DISP_E_MEMBERNOTFOUND);
  // Dispid 2 exists, but only as a method, so asking for a property put finds no entry. The dispid
  // and the kind of access must both match.
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {I4(1), I4(2)}, nullptr), DISP_E_MEMBERNOTFOUND);
  double value = 1;
  VARIANT wrong_ref;
  VariantInit(&wrong_ref);
  wrong_ref.vt = VT_BYREF | VT_I4;  // a LONG where a double is wanted
  wrong_ref.plVal = reinterpret_cast<LONG*>(&value);
  // A direct reference has to point at exactly the parameter's type, because the member writes
  // through it. Conversion is available only by way of VT_BYREF | VT_VARIANT.
  EXPECT_EQ(Call(3, DISPATCH_METHOD, {I4(2), wrong_ref}, nullptr, nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  // Invoke is called directly because Call always sends IID_NULL, the one value the riid argument
  // may have.
  EXPECT_EQ(widget_->Invoke(1, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &params, result.Receive(),
                            nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  DISPID named = 5;
  VARIANT one = I4(1);
  // The member takes one argument and gets one, so the name is the only thing wrong. Names other
  // than DISPID_PROPERTYPUT are refused.
  DISPPARAMS with_name{&one, &named, 1, 1};
  EXPECT_EQ(widget_->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &with_name, nullptr, nullptr,
                            nullptr),
            DISP_E_NONAMEDARGS);
}

TEST_F(DispatchTest, MemberFailuresBecomeExceptionsWithTheErrorObject) {
  EXCEPINFO excepinfo{};
  // The member builds its failure from the argument: 17 is 0x11, giving 0x80001011 and "failure
  // 17". With an EXCEPINFO supplied, Invoke returns DISP_E_EXCEPTION and moves the details there.
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {I4(17)}, nullptr, &excepinfo), DISP_E_EXCEPTION);
  EXPECT_EQ(excepinfo.scode, MakeHResult(0x80001011u));
  EXPECT_EQ(BstrToWString(excepinfo.bstrDescription), L"failure 17");
  EXPECT_EQ(BstrToWString(excepinfo.bstrSource), L"Lumora2.TestWidget.2");
  // The strings in a filled EXCEPINFO belong to the caller.
  SysFreeString(excepinfo.bstrDescription);
  SysFreeString(excepinfo.bstrSource);
  SysFreeString(excepinfo.bstrHelpFile);
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(GetErrorInfo(0, info.Receive()), S_FALSE);  // taken into the EXCEPINFO

  // Without an EXCEPINFO there is nowhere to put the details, so Invoke returns the member's own
  // code, 0x80001005 for the argument 5, and the error object stays in the thread's slot.
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {I4(5)}, nullptr), MakeHResult(0x80001005u));
  ASSERT_EQ(GetErrorInfo(0, info.Receive()), S_OK);  // left for the caller
  ComBstr description;
  info->GetDescription(description.Receive());
  EXPECT_EQ(description.ToWString(), L"failure 5");
}

}  // namespace

namespace {

// The other parameter kinds, on a class of this program.
enum ShapeKind : int32_t { kShapeNone = 0, kShapeBox = 2 };
const IID IID_IShapes = MakeGuid("75D275C6-E2F4-4FA5-8FAB-F7BBF6954DE0");

// The signatures cover arrays, an enumeration, a whole VARIANT, interface pointers in both
// directions and an indexed put. In the members marked retval the last pointer is not a caller's
// argument; it becomes the result of Invoke.
struct IShapes : IDispatch {
  virtual HRESULT put_Names(SAFEARRAY* names) = 0;
  virtual HRESULT get_Names(SAFEARRAY** names) = 0;
  virtual HRESULT Classify(ShapeKind kind, VARIANT tag, ShapeKind* echoed) = 0;  // retval
  virtual HRESULT Adopt(ITestWidget* widget, IUnknown** self) = 0;              // retval
  virtual HRESULT put_Item(LONG index, BSTR value) = 0;
};

}  // namespace

LUMORA_COM_INTERFACE_ID(IShapes, IID_IShapes);

namespace {

// Declared ahead of the class because the function's address is a template argument of the base
// class.
std::span<const DispatchMember> ShapesMembers();

// The members record what reached them in public fields, which the test reads after each Invoke.
// Invoke itself comes from DispatchImpl, which finds the members through the table.
class CShapes final : public DispatchImpl<IShapes, &ShapesMembers> {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IShapes) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IShapes*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Nothing is deleted at zero, because the object is a local variable of the test; the count
  // exists only to reveal leaked references.
  ULONG Release() override { return --refs; }

  HRESULT put_Names(SAFEARRAY* array) override {
    if (SafeArrayGetDim(array) != 1) return E_INVALIDARG;
    LONG lower = 0;
    // These starting bounds describe an empty range, so the loop does nothing if the bounds cannot
    // be read.
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    names.clear();
    for (LONG i = lower; i <= upper; ++i) {
      BSTR b = nullptr;
      // SafeArrayGetElement hands out a copy of the string, which has to be freed on each pass.
      SafeArrayGetElement(array, &i, &b);
      names.push_back(BstrToWString(b));
      SysFreeString(b);
    }
    return S_OK;
  }
  HRESULT get_Names(SAFEARRAY** out) override {
    *out = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
      BSTR b = WStringToBstr(names[i]);
      // The array stores its own copy, so the local BSTR is freed here while the array itself
      // passes to the caller.
      SafeArrayPutElement(*out, &i, b);
      SysFreeString(b);
    }
    return S_OK;
  }
  HRESULT Classify(ShapeKind kind, VARIANT tag, ShapeKind* echoed) override {
    last_tag_type = tag.vt;
    *echoed = kind;
    return S_OK;
  }
  HRESULT Adopt(ITestWidget* widget, IUnknown** self) override {
    adopted = widget != nullptr;
    // QueryInterface adds the reference that the returned pointer carries; whoever receives the
    // result must release it.
    return QueryInterface(IID_IUnknown, reinterpret_cast<void**>(self));
  }
  HRESULT put_Item(LONG index, BSTR value) override {
    item_index = index;
    item_value = BstrToWString(value);
    return S_OK;
  }

  ULONG refs = 1;
  std::vector<std::wstring> names;
  // The recording fields start with values the test never expects, so a member that was not
  // reached cannot pass unnoticed.
  VARTYPE last_tag_type = VT_NULL;
  bool adopted = false;
  LONG item_index = -1;
  std::wstring item_value;
};

std::span<const DispatchMember> ShapesMembers() {
  // The put and get of Names share dispid 1 and are told apart by the Invoke flags. The table is
  // static because the returned span only points into it.
  static const DispatchMember members[] = {
      DispPropPut<&IShapes::put_Names>(1, L"Names"),
      DispPropGet<&IShapes::get_Names>(1, L"Names"),
      DispMethodRetval<&IShapes::Classify>(2, L"Classify"),
      DispMethodRetval<&IShapes::Adopt>(3, L"Adopt"),
      DispPropPut<&IShapes::put_Item>(DISPID_VALUE, L"Item"),
  };
  return members;
}

TEST_F(DispatchTest, ArraysEnumerationsVariantsAndInterfaces) {
  CShapes shapes;
  // An array put and got back.
  SAFEARRAY* in = SafeArrayCreateVector(VT_BSTR, 1, 2);
  // The array is indexed from 1 rather than 0, so put_Names must respect its lower bound to read
  // both strings.
  for (LONG i = 1; i <= 2; ++i) {
    BSTR b = WStringToBstr(i == 1 ? L"box" : L"disc");
    SafeArrayPutElement(in, &i, b);
    SysFreeString(b);
  }
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_BSTR;
  array.parray = in;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS put_params{&array, &put, 1, 1};
  ASSERT_EQ(shapes.Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put_params, nullptr, nullptr,
                          nullptr),
            S_OK);
  VariantClear(&array);  // the caller keeps and frees its array
  EXPECT_EQ(shapes.names, (std::vector<std::wstring>{L"box", L"disc"}));
  ComVariant result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(shapes.Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.Receive(), nullptr,
                          nullptr),
            S_OK);
  ASSERT_EQ(result.Get().vt, VT_ARRAY | VT_BSTR);
  LONG upper = 0;
  SafeArrayGetUBound(result.Get().parray, 1, &upper);
  // get_Names builds a zero-based array, so two names give an upper bound of 1, although the array
  // put in ran from 1 to 2.
  EXPECT_EQ(upper, 1);

  // An enumeration from a number, a variant passed as it is.
  VARIANT args[2];
  VariantInit(&args[0]);
  args[0].vt = VT_R8;  // tag (second parameter)
  args[0].dblVal = 1.0;
  args[1] = I4(kShapeBox);
  DISPPARAMS classify{args, nullptr, 2, 0};
  // kShapeBox travels as the integer 2 in both directions, while the tag arrives still marked
  // VT_R8 because a VARIANT parameter is not converted.
  ASSERT_EQ(shapes.Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &classify, result.Receive(), nullptr,
                          nullptr),
            S_OK);
  EXPECT_EQ(result.Get().vt, VT_I4);
  EXPECT_EQ(result.Get().lVal, kShapeBox);
  EXPECT_EQ(shapes.last_tag_type, VT_R8);

  // An interface argument queried for its type; an IUnknown result.
  VARIANT object;
  VariantInit(&object);
  object.vt = VT_DISPATCH;
  object.pdispVal = widget_.Get();  // borrowed for the call
  DISPPARAMS adopt{&object, nullptr, 1, 0};
  ASSERT_EQ(shapes.Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &adopt, result.Receive(), nullptr,
                          nullptr),
            S_OK);
  EXPECT_TRUE(shapes.adopted);
  EXPECT_EQ(result.Get().vt, VT_UNKNOWN);
  // Called only for its effect of releasing the held object. Adopt raised the count from 1 to 2,
  // and it must be back at 1 for the next check.
  result.Receive();
  EXPECT_EQ(shapes.refs, 1u);
  VARIANT not_a_widget;
  VariantInit(&not_a_widget);
  not_a_widget.vt = VT_UNKNOWN;
  // CShapes answers only for its own three interfaces, so the query for ITestWidget fails and is
  // reported as a type mismatch.
  not_a_widget.punkVal = static_cast<IShapes*>(&shapes);
  DISPPARAMS foreign{&not_a_widget, nullptr, 1, 0};
  EXPECT_EQ(shapes.Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &foreign, result.Receive(), nullptr,
                          nullptr),
            DISP_E_TYPEMISMATCH);

  // A put with an index: the value is the named argument, rgvarg[0].
  VARIANT item[2];
  VariantInit(&item[0]);
  item[0].vt = VT_BSTR;
  item[0].bstrVal = SysAllocString(u"third");
  item[1] = I4(3);
  // Two arguments, of which one is named: the value in item[0] takes the DISPID_PROPERTYPUT name,
  // and the index 3 in item[1] stays positional.
  DISPPARAMS put_item{item, &put, 2, 1};
  ASSERT_EQ(shapes.Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put_item, nullptr,
                          nullptr, nullptr),
            S_OK);
  VariantClear(&item[0]);
  EXPECT_EQ(shapes.item_index, 3);
  EXPECT_EQ(shapes.item_value, L"third");
}

}  // namespace
