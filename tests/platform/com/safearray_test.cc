// SAFEARRAY bounds, dimensions, locking and element access; tests
// safearray.cc.
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

#include "platform/com/bstr.h"

namespace {

// Checks arrays through plain function calls: creation, bounds and index limits first, then the
// lock count that holds off destruction, then who owns the elements. No wrapper frees anything
// here, so each case destroys its own arrays and frees the strings it gets back.
TEST(SafeArrayTest, BoundsAndDimensions) {
  // A bound is an element count followed by the lowest index. {3, 1} runs from 1 to 1 + 3 - 1 = 3,
  // and {2, -5} from -5 to -4.
  const SAFEARRAYBOUND bounds[] = {{3, 1}, {2, -5}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  struct Row {
    UINT dim;
    HRESULT hr;
    LONG lower;
    LONG upper;
  };
  // Dimensions count from 1, so 0 and 3 both lie outside a two-dimensional array.
  const Row rows[] = {{1, S_OK, 1, 3}, {2, S_OK, -5, -4}, {0, DISP_E_BADINDEX, 0, 0},
                      {3, DISP_E_BADINDEX, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dim);
    LONG lower = 0;
    LONG upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, row.dim, &lower), row.hr);
    EXPECT_EQ(SafeArrayGetUBound(psa, row.dim, &upper), row.hr);
    if (row.hr == S_OK) {
      EXPECT_EQ(lower, row.lower);
      EXPECT_EQ(upper, row.upper);
    }
  }
  // Every element of the 3 x 2 array is reachable, and only those.
  for (LONG i = 1; i <= 3; ++i) {
    for (LONG j = -5; j <= -4; ++j) {
      LONG index[] = {i, j};
      // The six values differ, from 14 to 35, so two indexes sharing storage could not both keep
      // theirs. Index (3, -5) gets 30 + 5 = 35, which is read back below.
      LONG value = i * 10 - j;
      ASSERT_EQ(SafeArrayPutElement(psa, index, &value), S_OK);
    }
  }
  LONG index[] = {3, -5};
  LONG value = 0;
  ASSERT_EQ(SafeArrayGetElement(psa, index, &value), S_OK);
  EXPECT_EQ(value, 35);
  // 4 is one past the first dimension's upper bound, and the -6 below is one under the second's
  // lower bound. The other index is valid each time, so a single bad one is enough to fail.
  LONG outside[] = {4, -5};
  EXPECT_EQ(SafeArrayGetElement(psa, outside, &value), DISP_E_BADINDEX);
  LONG below[] = {1, -6};
  EXPECT_EQ(SafeArrayPutElement(psa, below, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
  // No elements starting at 0 give an upper bound of 0 + 0 - 1 = -1. The starting 7 shows that the
  // call really stores it.
  LONG upper = 7;
  ASSERT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
  EXPECT_EQ(upper, -1);
  SafeArrayDestroy(empty);
  EXPECT_EQ(SafeArrayCreate(VT_BOOL, 1, bounds), nullptr);  // element type not offered
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, bounds), nullptr);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
}

TEST(SafeArrayTest, LockingBlocksDestruction) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 2);
  // With no lock held, an unlock is refused and does not take the count below zero.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  void* data = nullptr;
  // This takes a second lock on top of the first, so both UnaccessData and Unlock must follow
  // before the array can be destroyed.
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  static_cast<LONG*>(data)[1] = 9;
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
  LONG index = 1;
  LONG value = 0;
  EXPECT_EQ(SafeArrayGetElement(psa, &index, &value), S_OK);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArrayTest, ElementsAreCopiedInAndOut) {
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 1, 2);
  BSTR original = SysAllocString(u"first");
  LONG index = 1;
  // A BSTR is passed as itself, not by its address as a LONG or double is. Reading it back does
  // take the address of a BSTR.
  ASSERT_EQ(SafeArrayPutElement(texts, &index, original), S_OK);
  SysFreeString(original);  // the array holds its own copy
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(texts, &index, &got), S_OK);
  EXPECT_EQ(std::u16string(got), u"first");
  SysFreeString(got);
  index = 2;
  ASSERT_EQ(SafeArrayGetElement(texts, &index, &got), S_OK);
  EXPECT_EQ(got, nullptr);  // never set

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
  index = 1;
  // Putting null empties the element in the source. The copy still returns "first", so it has
  // strings of its own.
  ASSERT_EQ(SafeArrayPutElement(texts, &index, nullptr), S_OK);
  ASSERT_EQ(SafeArrayGetElement(copy, &index, &got), S_OK);
  EXPECT_EQ(std::u16string(got), u"first");
  SysFreeString(got);
  SafeArrayDestroy(copy);
  SafeArrayDestroy(texts);

  SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = 2.5;
  index = 0;
  ASSERT_EQ(SafeArrayPutElement(variants, &index, &v), S_OK);
  VARIANT out;
  ASSERT_EQ(SafeArrayGetElement(variants, &index, &out), S_OK);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 2.5);
  SafeArrayDestroy(variants);

  SAFEARRAY* reals = SafeArrayCreateVector(VT_R8, 0, 1);
  double d = -1.25;
  // index is still 0 from the variant array, which is also the only valid index of this
  // one-element vector.
  ASSERT_EQ(SafeArrayPutElement(reals, &index, &d), S_OK);
  double e = 0;
  ASSERT_EQ(SafeArrayGetElement(reals, &index, &e), S_OK);
  EXPECT_EQ(e, -1.25);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(reals, &vt), S_OK);
  EXPECT_EQ(vt, VT_R8);
  SafeArrayDestroy(reals);
}

}  // namespace
