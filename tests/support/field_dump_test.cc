// The canonical field dump: the one-line form tests compare against.
#include "tests/support/field_dump.h"

#include <gtest/gtest.h>

#include "tests/support/ref.h"

namespace test_support {
namespace {

using Vyx::XDocField;
using Vyx::XDocFieldAlternative;
using Vyx::XDocSubField;

// Compares one field's dump before and after it receives alternatives, the first filled in with
// two sub-fields and the second left as created. The single expected literal thereby covers the
// separators, number format, text encoding and default values together.
TEST(FieldDumpTest, DumpsAlternativesWithTheirSubFields) {
  Ref<XDocField> field(XDocField::Create());
  EXPECT_EQ(DumpAlternatives(*field), "(none)");

  Ref<XDocFieldAlternative> best(XDocFieldAlternative::Create());
  best->SetText(L"12.50");
  best->SetConfidence(0.9);
  best->SetLeft(400);
  best->SetTop(900);
  best->SetWidth(100);
  best->SetHeight(30);
  best->SetPageNr(0);
  Ref<XDocSubField> amount(XDocSubField::Create());
  amount->SetName(L"Amount");
  amount->SetText(L"12.50");
  // A value without a short decimal form shows the cut to six digits.
  amount->SetConfidence(1.0 / 3.0);
  best->AddSubField(amount.get());
  Ref<XDocSubField> currency(XDocSubField::Create());
  currency->SetName(L"Currency");
  // This one character becomes the three bytes E2 82 AC in the UTF-8 dump.
  currency->SetText(L"\u20AC");
  best->AddSubField(currency.get());
  field->AddAlternative(best.get());

  Ref<XDocFieldAlternative> other(XDocFieldAlternative::Create());
  field->AddAlternative(other.get());

  EXPECT_EQ(DumpAlternatives(*field),
            "\"12.50\" 0.9 [400,900 100x30 p0] {Amount=\"12.50\" 0.333333 [0,0 0x0 p-1]; "
            "Currency=\"\xE2\x82\xAC\" 0 [0,0 0x0 p-1]} | \"\" 0 [0,0 0x0 p-1]");
}

}  // namespace
}  // namespace test_support
