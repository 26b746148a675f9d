// FieldFormatter's framework bodies, the text formatter kind, and the texts of
// FormatterException.
#include "framework/field_formatter.h"

#include <new>

#include "framework/error_ids.h"
#include "framework/xml.h"

namespace Vyx {

// Gives formatters their common XML handling and one concrete kind that edits text. SaveXML and
// LoadXML deal with the name and leave the rest to SaveSettings and LoadSettings; SaveXML also
// writes the kind, by which a reader decides which class to create. FormatText then works from the
// two settings that LoadSettings fills.
FormatterException::~FormatterException() = default;

std::wstring FormatterException::GetErrorDescription() {
  return ComposeDescription(L"Formatter error", m_Detail);
}

FieldFormatter::~FieldFormatter() = default;

bool FieldFormatter::FormatField(XDocField* field) { return false; }

bool FieldFormatter::FormatTableCell(XDocTableCell* cell) { return false; }

bool FieldFormatter::FormatFolderField(XFolderField* field) { return false; }

bool FieldFormatter::FormatValItem(XDocValidationItem* item) { return false; }

// The caller receives the node's reference and must release it; if a property or setting throws,
// the node is released here before the error goes on.
XmlNode* FieldFormatter::SaveXML(const std::wstring& element_name) {
  XmlNode* node = XmlNode::Create(element_name);
  try {
    node->AddProperty(L"name", m_Name);
    node->AddProperty(L"kind", GetKind());
    SaveSettings(node);
  } catch (...) {
    node->Release();
    throw;
  }
  return node;
}

void FieldFormatter::LoadXML(XmlNode* node, int major_version, int minor_version) {
  if (node == nullptr) throw FormatterException(ErrorId::kProjectFormat, L"No formatter element");
  const XmlProperty* name = node->GetProperty(L"name");
  if (name == nullptr || name->GetValue().empty()) {
    throw FormatterException(ErrorId::kProjectFormat, L"Formatter without a name");
  }
  // Settings are read before the name is taken over, so a failure here leaves the old name in
  // place.
  LoadSettings(node);
  m_Name = name->GetValue();
}

TextFormatter* TextFormatter::Create() {
  TextFormatter* formatter = new (std::nothrow) TextFormatter();
  if (formatter == nullptr) throw BaseException(ErrorId::kCreateFailed);
  return formatter;
}

TextFormatter::~TextFormatter() = default;

const std::wstring& TextFormatter::GetKind() const {
  static const std::wstring kKindText = kKind;
  return kKindText;
}

bool TextFormatter::FormatText(std::wstring& input, std::wstring& output) {
  // Collecting in a local string lets input and output be the same object.
  std::wstring result;
  result.reserve(input.size());
  for (wchar_t c : input) {
    // Removal looks at the character as it came in, before upper-casing: with "b" to remove and
    // upper case on, "abB" becomes "AB".
    if (m_RemoveChars.find(c) != std::wstring::npos) continue;
    if (m_UpperCase && c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    result += c;
  }
  output = std::move(result);
  return true;
}

void TextFormatter::SaveSettings(XmlNode* node) const {
  node->AddProperty(L"removeChars", m_RemoveChars);
  node->AddProperty(L"upperCase", m_UpperCase ? L"true" : L"false");
}

void TextFormatter::LoadSettings(const XmlNode* node) {
  const XmlProperty* remove = node->GetProperty(L"removeChars");
  const XmlProperty* upper = node->GetProperty(L"upperCase");
  bool upper_case = false;
  if (upper != nullptr) {
    if (upper->GetValue() != L"true" && upper->GetValue() != L"false") {
      throw FormatterException(ErrorId::kProjectFormat, L"upperCase is not true or false",
                               upper->GetValue());
    }
    upper_case = upper->GetValue() == L"true";
  }
  // Both members change only after upperCase has passed its check; a missing attribute resets its
  // setting to nothing removed or no upper-casing.
  m_RemoveChars = remove != nullptr ? remove->GetValue() : std::wstring();
  m_UpperCase = upper_case;
}

}  // namespace Vyx
