// Text helpers for SAX handlers and XML writers: UTF-8 bytes as the parser
// delivers them to and from the framework's wide strings, and attribute
// lookup in the parser's attribute array. Part of VyxBase20_8; used by the
// XML tree and by every class that reads itself from XML. Tested in
// tests/platform/vyx/xml_text_test.cc.
#ifndef PLATFORM_VYX_BASE_XML_TEXT_H_
#define PLATFORM_VYX_BASE_XML_TEXT_H_

#include <cstddef>
#include <string>

namespace Vyx {

// Decodes UTF-8. A byte sequence that is not valid UTF-8 (stray or missing
// continuation bytes, overlong forms, surrogates, values above U+10FFFF)
// gives one U+FFFD per bad byte; text from the parser is always valid. A null
// pointer is the empty text.
std::wstring Utf8ToWide(const unsigned char* text);
std::wstring Utf8ToWide(const unsigned char* text, size_t size);
inline std::wstring Utf8ToWide(const std::string& text) {
  return Utf8ToWide(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Encodes UTF-8. A value that is no Unicode scalar value (a surrogate or
// above U+10FFFF) is written as U+FFFD.
std::string WideToUtf8(const std::wstring& text);

// The value of the attribute `name` in a parser attribute array (name/value
// pairs ending with a null name), or null when it is absent. A null array has
// no attributes.
const unsigned char* FindXmlAttribute(const unsigned char** attributes, const char* name);

}  // namespace Vyx

#endif  // PLATFORM_VYX_BASE_XML_TEXT_H_
