// The XML writer: escaping, layout and the all-or-nothing file write.
#include "platform/vyx/base/xml_writer.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "platform/vyx/base/file_path.h"
#include "platform/vyx/base/xml_text.h"

namespace Vyx {

namespace {

// Collects one XML document in a string and writes it to disk when finished. StartElement pushes
// an entry on the stack of open elements and leaves the start tag unclosed so that attributes can
// follow; the next child or non-empty text closes it, and EndElement turns a still open one into
// an empty-element tag. The stack entries also record whether text has arrived, which turns line
// breaks and indentation off inside that element. Calls out of order throw, and output is handed
// out once the root is written and the stack is empty.
bool IsNameStart(unsigned char c) {
  // Bytes from 0x80 up are accepted as they are, so the non-ASCII part of a name is not checked
  // against the XML name tables.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void CheckName(const std::string& name) {
  bool valid = !name.empty() && IsNameStart(static_cast<unsigned char>(name[0]));
  for (size_t i = 1; valid && i < name.size(); ++i) {
    valid = IsNameChar(static_cast<unsigned char>(name[i]));
  }
  if (!valid) {
    throw XmlException(ErrorId::kXmlUsage,
                       L"\"" + Utf8ToWide(name) + L"\" is not an XML element or attribute name.");
  }
}

// A character XML 1.0 can carry; others are written as U+FFFD.
wchar_t Storable(wchar_t c) {
  const auto v = static_cast<uint32_t>(c);
  const bool allowed = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                       (v >= 0xE000 && v <= 0xFFFD) || (v >= 0x10000 && v <= 0x10FFFF);
  return allowed ? c : static_cast<wchar_t>(0xFFFD);
}

void AppendEscaped(std::string* out, const std::wstring& text, bool attribute) {
  std::wstring plain;
  // Ordinary characters are gathered and converted in runs. The run must be flushed before an
  // entity is appended, or the entity would land ahead of the text that precedes it.
  auto flush = [&] {
    *out += WideToUtf8(plain);
    plain.clear();
  };
  for (wchar_t raw : text) {
    const wchar_t c = Storable(raw);
    const char* entity = nullptr;
    switch (c) {
      case L'&': entity = "&amp;"; break;
      case L'<': entity = "&lt;"; break;
      case L'>': entity = "&gt;"; break;
      // XML parsers turn a literal carriage return into a line feed, and in attribute values a
      // literal tab or line feed into a space. Character references are exempt from this, so the
      // originals survive reading.
      case L'\r': entity = "&#13;"; break;
      case L'"': entity = attribute ? "&quot;" : nullptr; break;
      case L'\t': entity = attribute ? "&#9;" : nullptr; break;
      case L'\n': entity = attribute ? "&#10;" : nullptr; break;
      default: break;
    }
    if (entity == nullptr) {
      plain.push_back(c);
    } else {
      flush();
      *out += entity;
    }
  }
  flush();
}

[[noreturn]] void ThrowUsage(const wchar_t* text) { throw XmlException(ErrorId::kXmlUsage, text); }

}  // namespace

XmlWriter::XmlWriter() : m_Output("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {}

void XmlWriter::CloseStartTag() {
  // Does nothing when no tag is open, so callers need not check. The attribute names are cleared
  // here and in EndElement, so the duplicate check starts fresh for the next element.
  if (!m_StartTagOpen) return;
  m_Output += '>';
  m_StartTagOpen = false;
  m_Attributes.clear();
}

void XmlWriter::StartLine() {
  if (!m_Open.empty() && m_Open.back().inline_content) return;
  m_Output += '\n';
  // Runs before the new element is pushed, so the stack size equals its level: 0 for the root, 1
  // and thus two spaces for its children.
  m_Output.append(2 * m_Open.size(), ' ');
}

void XmlWriter::StartElement(const std::string& name) {
  // The checks come before any change, so a refused call leaves the output and the stack as they
  // were.
  CheckName(name);
  if (m_Open.empty() && m_RootWritten) ThrowUsage(L"An XML document has one document element.");
  CloseStartTag();
  bool inline_content = false;
  if (!m_Open.empty()) {
    m_Open.back().has_children = true;
    // A child inherits the flag from its parent, so once text was written no layout is added at
    // any depth below it.
    inline_content = m_Open.back().inline_content;
  }
  StartLine();
  m_Output += '<';
  m_Output += name;
  m_Open.push_back(Open{name, false, inline_content});
  m_StartTagOpen = true;
  m_RootWritten = true;
}

void XmlWriter::AddAttribute(const std::string& name, const std::wstring& value) {
  CheckName(name);
  if (!m_StartTagOpen) ThrowUsage(L"An attribute must follow its element's start.");
  for (const std::string& existing : m_Attributes) {
    if (existing == name) ThrowUsage(L"An element takes each attribute name once.");
  }
  m_Attributes.push_back(name);
  m_Output += ' ';
  m_Output += name;
  m_Output += "=\"";
  AppendEscaped(&m_Output, value, true);
  m_Output += '"';
}

void XmlWriter::AddIntAttribute(const std::string& name, int64_t value) {
  AddAttribute(name, std::to_wstring(value));
}

void XmlWriter::AddDoubleAttribute(const std::string& name, double value) {
  char buffer[64];
  // The shortest form fits easily in 64 characters; 0.1 gives "0.1". to_chars writes no
  // terminating null, so the end comes from result.ptr. The point does not depend on the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  AddAttribute(name, Utf8ToWide(std::string(buffer, result.ptr)));
}

void XmlWriter::AddText(const std::wstring& text) {
  if (m_Open.empty()) ThrowUsage(L"Text must stand inside the document element.");
  // Empty text leaves the start tag open, so the element can still take attributes or end as
  // "<Name/>".
  if (text.empty()) return;
  CloseStartTag();
  m_Open.back().inline_content = true;
  AppendEscaped(&m_Output, text, false);
}

void XmlWriter::EndElement() {
  if (m_Open.empty()) ThrowUsage(L"No XML element is open.");
  const Open& top = m_Open.back();
  if (m_StartTagOpen) {
    m_Output += "/>";
    m_StartTagOpen = false;
    m_Attributes.clear();
  } else {
    // The end tag gets its own line only after child elements without text; after text, a line
    // break would become part of the content.
    if (top.has_children && !top.inline_content) {
      m_Output += '\n';
      m_Output.append(2 * (m_Open.size() - 1), ' ');
    }
    m_Output += "</";
    m_Output += top.name;
    m_Output += '>';
  }
  // The reference to the top entry is used up to this point and is invalid after the pop.
  m_Open.pop_back();
  if (m_Open.empty()) m_Output += '\n';
}

const std::string& XmlWriter::GetOutput() const {
  if (!m_RootWritten || !m_Open.empty()) {
    ThrowUsage(L"The XML document is not complete: its document element is missing or open.");
  }
  return m_Output;
}

void XmlWriter::WriteFile(const std::wstring& path) const {
  // An unfinished document throws here, before a file is created.
  const std::string& text = GetOutput();
  const std::string target = NativePath(path);
  // The temporary name keeps the target's directory, so the rename stays within one file system
  // and replaces the target in one step. The process id keeps two processes writing the same
  // target apart.
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool ok = file != nullptr;
  if (ok) {
    ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that it runs even after a failed write. It flushes buffered data, so
    // a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
  }
  if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    throw XmlException(ErrorId::kXmlWrite, L"Cannot write the XML file " + path);
  }
}

}  // namespace Vyx
