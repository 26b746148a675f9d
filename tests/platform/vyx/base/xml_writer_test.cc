// The XML writer: exact output for layout and escaping, numbers that read
// back equal, and every misuse refused.
#include "platform/vyx/base/xml_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {
namespace {

// Each expected output starts with this line, even when the document element is empty.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Text switches off indentation for the element that holds it and for all that is nested inside: b
// and c follow on the same line although b has no text of its own. Once mixed is closed, the end
// tag of doc is on a new line again.
TEST(XmlWriterTest, LayoutIndentsUntilAnElementHoldsText) {
  XmlWriter w;
  w.StartElement("doc");
  w.AddAttribute("v", L"1");
  w.StartElement("empty");
  w.EndElement();
  w.StartElement("list");
  w.StartElement("item");
  w.AddIntAttribute("n", -42);
  w.EndElement();
  w.EndElement();
  w.StartElement("mixed");
  w.AddText(L"a");
  w.StartElement("b");
  w.StartElement("c");
  w.EndElement();
  w.EndElement();
  w.AddText(L"z");
  w.EndElement();
  w.EndElement();
  EXPECT_EQ(w.GetOutput(), std::string(kDeclaration) +
                               "<doc v=\"1\">\n"
                               "  <empty/>\n"
                               "  <list>\n"
                               "    <item n=\"-42\"/>\n"
                               "  </list>\n"
                               "  <mixed>a<b><c/></b>z</mixed>\n"
                               "</doc>\n");
}

TEST(XmlWriterTest, EscapingOfTextAndAttributes) {
  XmlWriter w;
  w.StartElement("e");
  // The double quote is escaped because it delimits the value, the apostrophe is not. Tab, line
  // feed and return become &#9;, &#10; and &#13;, as a parser would otherwise turn them into
  // spaces.
  w.AddAttribute("a", L"<&>\"'\t\n\r");
  // In text, quotes, tab and line feed can stand as they are. The return still needs &#13;,
  // because parsers fold a raw one into a line feed.
  w.AddText(L"<&>\"'\t\n\r \u00e9\U0001F600");
  w.EndElement();
  EXPECT_EQ(w.GetOutput(), std::string(kDeclaration) +
                               "<e a=\"&lt;&amp;&gt;&quot;'&#9;&#10;&#13;\">"
                               "&lt;&amp;&gt;\"'\t\n&#13; \xC3\xA9\xF0\x9F\x98\x80</e>\n");
}

TEST(XmlWriterTest, CharactersXmlCannotCarryBecomeReplacements) {
  XmlWriter w;
  w.StartElement("e");
  std::wstring text = L"a";
  // A control character, a lone surrogate, a noncharacter and a value past U+10FFFF. Each gives
  // one U+FFFD in both the attribute and the text, so a is followed by four of them.
  text += wchar_t(0x01);
  text += wchar_t(0xD800);
  text += wchar_t(0xFFFE);
  text += wchar_t(0x110000);
  w.AddAttribute("x", text);
  w.AddText(text);
  w.EndElement();
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(w.GetOutput(), std::string(kDeclaration) + "<e x=\"a" + r + r + r + r + "\">a" + r +
                               r + r + r + "</e>\n");
}

// Shortest means the fewest digits that read back to the same double: 0.1 stays 0.1 instead of
// gaining a tail of digits, while one third needs sixteen. A whole number has no decimal point,
// and infinity is written as inf.
TEST(XmlWriterTest, DoublesAreShortestAndExact) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {0.1, "0.1"},
      {1.0, "1"},
      {-2.5e-7, "-2.5e-07"},
      {1.0 / 3.0, "0.3333333333333333"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh writer for each value, since one writer takes a single document element.
    XmlWriter w;
    w.StartElement("e");
    w.AddDoubleAttribute("d", c.value);
    w.EndElement();
    EXPECT_EQ(w.GetOutput(), std::string(kDeclaration) + "<e d=\"" + c.text + "\"/>\n");
  }
}

// In each case the last step is the one to be refused and the steps before it are valid use.
// Attributes are possible only while the start tag is still open, so text or a child ends that
// phase for good.
TEST(XmlWriterTest, MisuseIsRefused) {
  struct Case {
    const char* name;
    std::function<void(XmlWriter&)> steps;
  } const cases[] = {
      {"empty name", [](XmlWriter& w) { w.StartElement(""); }},
      {"name with a space", [](XmlWriter& w) { w.StartElement("a b"); }},
      {"name starting with a digit", [](XmlWriter& w) { w.StartElement("1a"); }},
      {"name with markup", [](XmlWriter& w) { w.StartElement("a<"); }},
      {"bad attribute name",
       [](XmlWriter& w) {
         w.StartElement("a");
         w.AddAttribute("x=y", L"");
       }},
      {"attribute outside an element", [](XmlWriter& w) { w.AddAttribute("x", L"1"); }},
      {"attribute after text",
       [](XmlWriter& w) {
         w.StartElement("a");
         w.AddText(L"t");
         w.AddAttribute("x", L"1");
       }},
      {"attribute after a child",
       [](XmlWriter& w) {
         w.StartElement("a");
         w.StartElement("b");
         w.EndElement();
         w.AddAttribute("x", L"1");
       }},
      {"attribute twice",
       [](XmlWriter& w) {
         w.StartElement("a");
         w.AddAttribute("x", L"1");
         // The second attribute goes through the integer call on purpose: the check for duplicates
         // has to cover both ways of adding one.
         w.AddIntAttribute("x", 2);
       }},
      {"text outside the document element", [](XmlWriter& w) { w.AddText(L"t"); }},
      {"end without start", [](XmlWriter& w) { w.EndElement(); }},
      {"second document element",
       [](XmlWriter& w) {
         w.StartElement("a");
         w.EndElement();
         w.StartElement("b");
       }},
      {"output while open",
       [](XmlWriter& w) {
         w.StartElement("a");
         w.GetOutput();
       }},
      {"output without document element", [](XmlWriter& w) { w.GetOutput(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlWriter w;
    try {
      c.steps(w);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const XmlException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlUsage);
    }
  }
}

}  // namespace
}  // namespace Vyx
