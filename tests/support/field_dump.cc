// Canonical dumps of field results (see field_dump.h).
#include "tests/support/field_dump.h"

#include <cstdio>

#include "platform/vyx/base/xml_text.h"

namespace test_support {

namespace {

// Builds the dumps from the bottom up: Number and Rect format the parts, DumpSubField and
// DumpAlternative join them for one item, and DumpAlternatives strings the items together.
// Separators are written before every item but the first, so no dump ends in one.
std::string Number(double value) {
  char buffer[32];
  // Six significant digits hide rounding noise: 1.0 / 3.0 prints as 0.333333 and 0.9 as 0.9. Such
  // output fits well within 32 characters.
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// One template serves sub-fields and alternatives, which offer the same rectangle and page
// getters.
template <typename T>
std::string Rect(const T& item) {
  return "[" + std::to_string(item.GetLeft()) + "," + std::to_string(item.GetTop()) + " " +
         std::to_string(item.GetWidth()) + "x" + std::to_string(item.GetHeight()) + " p" +
         std::to_string(item.GetPageNr()) + "]";
}

}  // namespace

std::string DumpSubField(const Vyx::XDocSubField& sub_field) {
  return Vyx::WideToUtf8(sub_field.GetName()) + "=\"" + Vyx::WideToUtf8(sub_field.GetText()) +
         "\" " + Number(sub_field.GetConfidence()) + " " + Rect(sub_field);
}

std::string DumpAlternative(const Vyx::XDocFieldAlternative& alternative) {
  std::string text = "\"" + Vyx::WideToUtf8(std::wstring(alternative.GetText())) + "\" " +
                     Number(alternative.GetConfidence()) + " " + Rect(alternative);
  if (alternative.GetSubFieldCount() > 0) {
    text += " {";
    for (unsigned i = 0; i < alternative.GetSubFieldCount(); ++i) {
      if (i > 0) text += "; ";
      text += DumpSubField(*alternative.GetSubField(i));
    }
    text += "}";
  }
  return text;
}

std::string DumpAlternatives(const Vyx::XDocField& field) {
  // Keeps a field without alternatives distinct from one holding an empty alternative, which dumps
  // as a pair of quotes with its numbers.
  if (field.GetAlternativeCount() == 0) return "(none)";
  std::string text;
  for (unsigned i = 0; i < field.GetAlternativeCount(); ++i) {
    if (i > 0) text += " | ";
    text += DumpAlternative(*field.GetAlternative(i));
  }
  return text;
}

}  // namespace test_support
