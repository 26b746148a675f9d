// Destructors and texts of the exception classes that VyxBase20_8 owns, and
// the shared composition every class's text follows.
#include "framework/exceptions.h"

#include <string>

namespace Vyx {

namespace {

// Builds the readable text of the framework's exceptions. A class's GetErrorDescription supplies a
// default sentence and, where it has one, a detail made from its own fields;
// BaseException::ComposeDescription joins these with the stored description and error id. Changing
// the layout there changes it for the whole family.
std::wstring Number(int32_t value) { return std::to_wstring(value); }

}  // namespace

BaseException::~BaseException() = default;

// A stored description replaces kind but not the detail. With no description, index 7, maximum 4
// and error id 12, the out-of-bounds text is "Index out of range (index 7, maximum 4) [error 12]".
std::wstring BaseException::ComposeDescription(const wchar_t* kind,
                                               const std::wstring& detail) const {
  std::wstring text = m_Description.empty() ? std::wstring(kind) : m_Description;
  // An empty detail drops the parentheses as well.
  if (!detail.empty()) text += L" (" + detail + L")";
  text += L" [error " + Number(m_ErrorId) + L"]";
  return text;
}

std::wstring BaseException::GetErrorDescription() { return ComposeDescription(L"Error", L""); }

OutOfBoundsException::~OutOfBoundsException() = default;

std::wstring OutOfBoundsException::GetErrorDescription() {
  return ComposeDescription(L"Index out of range", L"index " + Number(m_CurrentIndex) +
                                                       L", maximum " + Number(m_MaximumIndex));
}

XMLFormatException::~XMLFormatException() = default;

std::wstring XMLFormatException::GetErrorDescription() {
  return ComposeDescription(L"XML format error", m_Detail);
}

FileIOException::~FileIOException() = default;

std::wstring FileIOException::GetErrorDescription() {
  return ComposeDescription(L"File input/output failed", m_PathName);
}

UserCanceledException::~UserCanceledException() = default;

std::wstring UserCanceledException::GetErrorDescription() {
  return ComposeDescription(L"Canceled by the user", L"");
}

StructuredException::~StructuredException() = default;

std::wstring StructuredException::GetErrorDescription() {
  return ComposeDescription(L"Processor exception", L"code " + Number(m_Code));
}

WinOperationException::~WinOperationException() = default;

std::wstring WinOperationException::GetErrorDescription() {
  return ComposeDescription(L"System call failed", L"code " + Number(m_Code));
}

XmlException::~XmlException() = default;

std::wstring XmlException::GetErrorDescription() {
  // Line numbers count from 1 here; 0 or less means no known line, and the detail stays empty.
  return ComposeDescription(L"XML error", m_Line > 0 ? L"line " + Number(m_Line) : L"");
}

CollectionException::~CollectionException() = default;

std::wstring CollectionException::GetErrorDescription() {
  std::wstring detail = m_Text;
  // A text given by the thrower takes the place of the index and count, which serve as the
  // fallback.
  if (detail.empty()) detail = L"index " + Number(m_Index) + L", count " + Number(m_Count);
  return ComposeDescription(L"Collection index out of range", detail);
}

}  // namespace Vyx
