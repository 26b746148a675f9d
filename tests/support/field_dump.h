// Test support: canonical one-line dumps of a field's results, so tests
// compare against one-line literals instead of walking alternatives by hand.
//
//   "12.50" 0.9 [400,900 100x30 p0] {Amount="12.50" 0.9 [400,900 100x30 p0]} | "7.00" 0.5 [...]
//
// Each alternative: its text in quotes, its confidence (shortest form, up to
// six significant digits), its rectangle as [left,top widthxheight pPage],
// then its sub-fields in braces separated by "; ", each as
// name="text" confidence [rectangle]. Alternatives are separated by " | ";
// a field without alternatives dumps as "(none)". Texts are UTF-8. Part of
// test_support; tested in tests/support/field_dump_test.cc.
#ifndef TESTS_SUPPORT_FIELD_DUMP_H_
#define TESTS_SUPPORT_FIELD_DUMP_H_

#include <string>

#include "framework/xdoc_fields.h"

namespace test_support {

std::string DumpAlternatives(const Vyx::XDocField& field);
std::string DumpAlternative(const Vyx::XDocFieldAlternative& alternative);
std::string DumpSubField(const Vyx::XDocSubField& sub_field);

}  // namespace test_support

#endif  // TESTS_SUPPORT_FIELD_DUMP_H_
