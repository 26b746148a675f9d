// VARIANT clear, copy and the minimal change-type, and VarBstrCmp; tests
// variant.cc.
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/safearray.h"

namespace {

// Checks a tagged value and its helper calls: copying, clearing, converting and comparing text.
// Make sets only the tag, so the matching member has to be filled in before the value is used or
// cleared. A value that owns a string or an array must be cleared by the test, and the conversion
// table does this row by row.
VARIANT Make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

TEST(VariantTest, CopyOwnsItsOwnValue) {
  VARIANT text = Make(VT_BSTR);
  text.bstrVal = SysAllocString(u"abc");
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  // The original goes first, so reading the copy afterwards shows that it does not depend on the
  // original's string.
  VariantClear(&text);
  EXPECT_EQ(BstrToWString(copy.bstrVal), L"abc");
  VariantClear(&copy);
  EXPECT_EQ(copy.vt, VT_EMPTY);

  VARIANT array = Make(VT_ARRAY | VT_I4);
  array.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  // The copy variable is reused here, which works because the clear above left it at VT_EMPTY.
  ASSERT_EQ(VariantCopy(&copy, &array), S_OK);
  EXPECT_NE(copy.parray, array.parray);
  VariantClear(&array);
  VariantClear(&copy);

  LONG target = 5;
  VARIANT ref = Make(VT_BYREF | VT_I4);
  ref.plVal = &target;
  // VariantCopyInd follows the reference, so the result is a plain VT_I4 holding 5 and no longer
  // points at target.
  ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 5);
  VARIANT bad = Make(0x77);
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(VariantTest, ChangeTypeTable) {
  struct Row {
    const char* name;
    VARIANT from;
    VARTYPE to;
    HRESULT hr;
    double number;        // expected numeric result
    const wchar_t* text;  // expected text result
  };
  auto i4 = [](LONG n) { VARIANT v = Make(VT_I4); v.lVal = n; return v; };
  auto r8 = [](double d) { VARIANT v = Make(VT_R8); v.dblVal = d; return v; };
  auto b = [](VARIANT_BOOL x) { VARIANT v = Make(VT_BOOL); v.boolVal = x; return v; };
  // Text rows own a BSTR; freed after the table.
  auto s = [](const char16_t* t) { VARIANT v = Make(VT_BSTR); v.bstrVal = SysAllocString(t); return v; };
  // Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The overflow rows pass
  // the limits 2147483647 and 32767. True is -1 in this type, hence the -1 in the boolean rows.
  // The array is not const because each source is cleared after use.
  Row rows[] = {
      {"i4 to r8", i4(7), VT_R8, S_OK, 7, nullptr},
      {"r8 to i4 rounds half to even", r8(2.5), VT_I4, S_OK, 2, nullptr},
      {"r8 to i4 rounds 3.5 up", r8(3.5), VT_I4, S_OK, 4, nullptr},
      {"r8 too large for i4", r8(3e9), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"i4 too large for i2", i4(40000), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {"nonzero to bool", i4(2), VT_BOOL, S_OK, -1, nullptr},
      {"bool to i4", b(VARIANT_TRUE), VT_I4, S_OK, -1, nullptr},
      {"text to i4", s(u" 42 "), VT_I4, S_OK, 42, nullptr},
      {"text to r8", s(u"-1.5e2"), VT_R8, S_OK, -150, nullptr},
      {"text True to bool", s(u"TRUE"), VT_BOOL, S_OK, -1, nullptr},
      {"words to i4", s(u"twelve"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"empty text to i4", s(u""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"infinity word to r8", s(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"i4 to text", i4(-12), VT_BSTR, S_OK, 0, L"-12"},
      {"r8 to text", r8(0.1), VT_BSTR, S_OK, 0, L"0.1"},
      {"bool to text", b(VARIANT_TRUE), VT_BSTR, S_OK, 0, L"-1"},
      {"empty to text", Make(VT_EMPTY), VT_BSTR, S_OK, 0, L""},
      {"null to i4", Make(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"i4 to dispatch", i4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, 0, nullptr},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &row.from, 0, row.to), row.hr);
    if (row.hr == S_OK) {
      EXPECT_EQ(out.vt, row.to);
      // A non-null text marks a row with a string result, even an empty one, so this is tested
      // before the numeric types.
      if (row.text != nullptr) {
        EXPECT_EQ(BstrToWString(out.bstrVal), row.text);
      } else if (row.to == VT_R8) {
        EXPECT_EQ(out.dblVal, row.number);
      } else if (row.to == VT_BOOL) {
        EXPECT_EQ(out.boolVal, row.number);
      } else {
        // What remains is read as a LONG. The one VT_I2 row expects a failure and never gets here;
        // a succeeding one would need a branch for its own member.
        EXPECT_EQ(out.lVal, row.number);
      }
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY);  // left unchanged
    }
    VariantClear(&out);
    // The source still owns its string after a conversion, whether that succeeded or not.
    VariantClear(&row.from);
  }
  // In place, with the alphabetic form of truth values.
  VARIANT v = b(VARIANT_FALSE);
  // Source and target are the same variable, so the truth value must be read before the string
  // replaces it. Without the flag the text would be "-1", as in the table.
  ASSERT_EQ(VariantChangeType(&v, &v, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(BstrToWString(v.bstrVal), L"False");
  VariantClear(&v);
}

TEST(VariantTest, BstrCompare) {
  // ComBstr frees its string when it goes out of scope, so nothing is released by hand in this
  // case.
  ComBstr abc(L"abc");
  ComBstr abd(L"abd");
  ComBstr upper(L"ABC");
  ComBstr empty(L"");
  EXPECT_EQ(VarBstrCmp(abc.Get(), abc.Get(), LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
  EXPECT_EQ(VarBstrCmp(abc.Get(), abd.Get(), LOCALE_USER_DEFAULT, 0), VARCMP_LT);
  EXPECT_EQ(VarBstrCmp(abd.Get(), abc.Get(), LOCALE_USER_DEFAULT, 0), VARCMP_GT);
  EXPECT_NE(VarBstrCmp(abc.Get(), upper.Get(), LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
  EXPECT_EQ(VarBstrCmp(abc.Get(), upper.Get(), LOCALE_USER_DEFAULT, NORM_IGNORECASE), VARCMP_EQ);
  // A null BSTR counts as an empty string, so the two compare equal.
  EXPECT_EQ(VarBstrCmp(nullptr, empty.Get(), LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
  const OLECHAR zero[] = {u'a', u'b', u'c', 0};
  ComBstr with_zero;
  // The length of 4 makes the final zero part of the text. The first three characters are equal,
  // so the shorter "abc" sorts first; a comparison stopping at the zero would call them equal.
  // Attach hands the string to the wrapper, which frees it.
  with_zero.Attach(SysAllocStringLen(zero, 4));
  EXPECT_EQ(VarBstrCmp(abc.Get(), with_zero.Get(), LOCALE_USER_DEFAULT, 0), VARCMP_LT);
}

}  // namespace
