// A small XML writer for the framework's files (the XML tree, the document
// and project files): elements, attributes and text with their escaping,
// collected in memory and written to a file in one step. Part of
// VyxBase20_8. Tested in tests/platform/vyx/xml_writer_test.cc.
#ifndef PLATFORM_VYX_BASE_XML_WRITER_H_
#define PLATFORM_VYX_BASE_XML_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace Vyx {

// Writes one XML document:
//   XmlWriter w;                    // starts with the XML declaration
//   w.StartElement("Page");
//   w.AddIntAttribute("Width", 2480);
//   w.StartElement("Text"); w.AddText(L"a < b"); w.EndElement();
//   w.EndElement();
//   w.WriteFile(L"out.xml");
//
// Layout: each element starts on a new line, indented two spaces per level,
// until an element receives text; from then on nothing is added inside that
// element, so its text and the text of its children come back exactly as
// given. An element without content is written as "<Name/>".
//
// Escaping: text escapes & < > and carriage return; attribute values escape
// & < > " and tab, line feed and carriage return, so both read back
// unchanged. Characters XML 1.0 cannot carry at all (control characters other
// than tab, line feed and carriage return, surrogates, U+FFFE, U+FFFF) are
// written as U+FFFD.
//
// Misuse throws XmlException kXmlUsage: a name that is not an XML name, an
// attribute after the element's content started or outside any element, a
// second document element, EndElement with no element open, text outside
// the document element, an attribute name given twice to one element, or
// output taken while elements are still open.
class XmlWriter final {
 public:
  XmlWriter();

  // `name` is UTF-8 (names are usually literals).
  void StartElement(const std::string& name);
  void AddAttribute(const std::string& name, const std::wstring& value);
  void AddIntAttribute(const std::string& name, int64_t value);
  // The shortest decimal form that reads back as the same double; "nan",
  // "inf" and "-inf" for the non-finite values.
  void AddDoubleAttribute(const std::string& name, double value);
  void AddText(const std::wstring& text);
  void EndElement();

  // The finished document (every element closed), UTF-8.
  const std::string& GetOutput() const;
  // Writes GetOutput() to `path` through a temporary file beside it, renamed
  // over the target once complete; failure: XmlException kXmlWrite naming
  // the path, and an existing file at `path` is left as it was.
  void WriteFile(const std::wstring& path) const;

 private:
  struct Open {
    std::string name;
    bool has_children = false;
    bool inline_content = false;  // text was written: add no layout inside
  };
  void CloseStartTag();
  void StartLine();

  std::string m_Output;
  std::vector<Open> m_Open;
  std::vector<std::string> m_Attributes;  // names in the open start tag
  bool m_StartTagOpen = false;
  bool m_RootWritten = false;
};

}  // namespace Vyx

#endif  // PLATFORM_VYX_BASE_XML_WRITER_H_
