// Tests of the host's holders: every property of the subfield, the
// recognition settings and the region stores what is put and answers it on
// get, through the interface and through IDispatch; the settings keep their
// blank regions in order.
#include <gtest/gtest.h>

#include <string>

#include "interfaces/host_subfield.h"
#include "interfaces/host_zone_recognition.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/platform/host/host_fixture.h"

namespace {

class HostHoldersTest : public HostModuleTest {};

// Puts a distinct value into every property of a dispatch table (by dispid
// 1 .. last, each put's type taken from what the get answers on a new
// object) and reads it back.
void RoundTripEveryProperty(IDispatch* object, DISPID last) {
  // Dispids have to run from 1 to last without gaps: a missing one fails the first Invoke and ends
  // the helper.
  for (DISPID dispid = 1; dispid <= last; ++dispid) {
    SCOPED_TRACE(dispid);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ComVariant initial;
    ASSERT_EQ(object->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, initial.Receive(),
                             nullptr, nullptr),
              S_OK);
    ComVariant value;
    // A new object must answer zero, false or null. Since earlier properties already hold non-zero
    // values, this also catches two properties sharing storage: after dispid 7 was set to 1007, a
    // dispid 8 on the same field would answer 1007 here instead of 0.
    switch (initial.Get().vt) {
      case VT_I4:
        EXPECT_EQ(initial.Get().lVal, 0);
        value = ComVariant::Long(1000 + dispid);
        break;
      case VT_R8:
        EXPECT_EQ(initial.Get().dblVal, 0.0);
        value = ComVariant::Double(dispid + 0.25);
        break;
      case VT_BOOL:
        EXPECT_EQ(initial.Get().boolVal, VARIANT_FALSE);
        value = ComVariant::Bool(true);
        break;
      case VT_BSTR:
        EXPECT_EQ(initial.Get().bstrVal, nullptr);
        value = ComVariant::String(L"text " + std::to_wstring(dispid));
        break;
      default:
        FAIL() << "unexpected type " << initial.Get().vt;
    }
    // By the IDispatch convention the new value of a property put is passed as a named argument
    // with this dispid, hence one argument and one named argument in the parameters.
    DISPID put = DISPID_PROPERTYPUT;
    // A shallow copy: for a string, both variants point to the same BSTR. It still belongs to
    // value, so arg must not be cleared.
    VARIANT arg = value.Get();
    DISPPARAMS params{&arg, &put, 1, 1};
    ASSERT_EQ(object->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                             nullptr),
              S_OK);
    ComVariant read;
    ASSERT_EQ(object->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, read.Receive(),
                             nullptr, nullptr),
              S_OK);
    // Once the types are known to be equal, the default branch below can only be a string, because
    // the first switch let no other type through.
    ASSERT_EQ(read.Get().vt, value.Get().vt);
    switch (read.Get().vt) {
      case VT_I4: EXPECT_EQ(read.Get().lVal, value.Get().lVal); break;
      case VT_R8: EXPECT_EQ(read.Get().dblVal, value.Get().dblVal); break;
      case VT_BOOL: EXPECT_EQ(read.Get().boolVal, VARIANT_TRUE); break;
      default:
        // Strings are compared by content, since the get may answer a different BSTR from the one
        // put.
        EXPECT_EQ(BstrToWString(read.Get().bstrVal), BstrToWString(value.Get().bstrVal));
        break;
    }
  }
}

TEST_F(HostHoldersTest, EveryPropertyStoresWhatIsPut) {
  // Here last is the highest property dispid of the class. It has to grow when a property is
  // added, or the new one goes untested.
  struct Row {
    const char* name;
    const CLSID* clsid;
    DISPID last;
  };
  const Row rows[] = {{"subfield", &CLSID_QelXDocSubField, 10},
                      {"recognition settings", &CLSID_QelZoneRecogSettings, 36},
                      {"region", &CLSID_QelZoneRecogRegion, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ComPtr<IDispatch> object = Create<IDispatch>(*row.clsid);
    // Create reports a failure without stopping the test, so a null pointer has to be caught here
    // before it is used.
    ASSERT_TRUE(object);
    RoundTripEveryProperty(object.Get(), row.last);
  }
}

TEST_F(HostHoldersTest, SubfieldThroughItsInterface) {
  ComPtr<IQelXDocSubField> holder = Create<IQelXDocSubField>(CLSID_QelXDocSubField);
  ComBstr text;
  *text.Receive() = SysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(holder->put_Text(text.Get()), S_OK);
  EXPECT_EQ(holder->put_Confidence(0.75), S_OK);
  EXPECT_EQ(holder->put_Left(-5), S_OK);
  ComBstr read;
  EXPECT_EQ(holder->get_Text(read.Receive()), S_OK);
  // Comparing by the BSTR's length brings the characters behind the embedded zero into the check.
  // A copy made as a zero-terminated string would come back as "a" with length 1.
  EXPECT_EQ(std::u16string(read.Get(), read.Length()), std::u16string(u"a\0b", 3));
  EXPECT_NE(read.Get(), text.Get());  // a copy
  double confidence = 0;
  LONG left = 0;
  EXPECT_EQ(holder->get_Confidence(&confidence), S_OK);
  EXPECT_EQ(holder->get_Left(&left), S_OK);
  EXPECT_EQ(confidence, 0.75);
  EXPECT_EQ(left, -5);
  // A null text reads back as null.
  EXPECT_EQ(holder->put_Text(nullptr), S_OK);
  EXPECT_EQ(holder->get_Text(read.Receive()), S_OK);
  EXPECT_EQ(read.Get(), nullptr);
  EXPECT_EQ(holder->get_Text(nullptr), E_POINTER);
  EXPECT_EQ(holder->get_Top(nullptr), E_POINTER);
}

TEST_F(HostHoldersTest, SettingsKeepTheirBlankRegionsInOrder) {
  ComPtr<INuvOCRFRZoneSettings> settings =
      Create<INuvOCRFRZoneSettings>(CLSID_QelZoneRecogSettings);
  ComPtr<INuvOCRFRRegion> first = Create<INuvOCRFRRegion>(CLSID_QelZoneRecogRegion);
  ComPtr<INuvOCRFRRegion> second = Create<INuvOCRFRRegion>(CLSID_QelZoneRecogRegion);
  // Marks the first region with a value by which it can be recognised once the test has dropped
  // its pointer.
  EXPECT_EQ(first->put_P4X(40), S_OK);
  EXPECT_EQ(settings->AddBlankRegion(first.Get()), S_OK);
  EXPECT_EQ(settings->AddBlankRegion(second.Get()), S_OK);
  EXPECT_EQ(settings->AddBlankRegion(nullptr), E_POINTER);
  first.Reset();  // the settings keep their own reference

  LONG count = 0;
  EXPECT_EQ(settings->get_BlankRegionCount(&count), S_OK);
  // Still 2, so the refused null region left no entry behind.
  EXPECT_EQ(count, 2);
  ComPtr<INuvOCRFRRegion> read;
  ASSERT_EQ(settings->BlankRegion(0, read.Receive()), S_OK);
  LONG corner = 0;
  EXPECT_EQ(read->get_P4X(&corner), S_OK);
  EXPECT_EQ(corner, 40);
  ASSERT_EQ(settings->BlankRegion(1, read.Receive()), S_OK);
  // The pointer is the same, so the settings hand out the region that was added and not a copy of
  // it.
  EXPECT_EQ(read.Get(), second.Get());
  for (LONG index : {-1, 2}) {
    SCOPED_TRACE(index);
    // The pointer still held the second region before this loop, so its being empty afterwards
    // shows that no stale region is left for the caller.
    EXPECT_EQ(settings->BlankRegion(index, read.Receive()), DISP_E_BADINDEX);
    EXPECT_FALSE(read);
  }
}

}  // namespace
