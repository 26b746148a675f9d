// Splitting record lines into field texts. The steps, in order: the remove
// characters are dropped, the line is lower-cased (when asked), the
// substitutions are applied one after the other (each replaces every
// occurrence, left to right), and the result is split at the delimiter
// characters. With quote handling a field that begins with a double quote
// runs to the matching closing quote: delimiters inside it do not split, a
// doubled quote stands for one quote, and the quotes themselves are not part
// of the field; a quote that is never closed runs to the end of the line.
// Empty fields are kept only when asked.
#include "framework/record_filter.h"

#include <new>

#include "framework/string_helpers.h"

namespace Vyx {

RecordFilter* RecordFilter::Create() {
  RecordFilter* filter = new (std::nothrow) RecordFilter();
  if (filter == nullptr) throw BaseException(ErrorId::kCreateFailed);
  filter->AddRefCount();
  return filter;
}

RecordFilter::~RecordFilter() = default;

int32_t RecordFilter::Release() {
  const int32_t count = --m_RefCount;
  if (count <= 0) delete this;
  return count;
}

void RecordFilter::SplitLine(const std::wstring& line, std::vector<std::wstring>& fields) const {
  fields.clear();
  std::wstring text;
  text.reserve(line.size());
  for (wchar_t c : line) {
    if (m_RemoveChars.find(c) == std::wstring::npos) text.push_back(c);
  }
  if (m_ConvertToLowerCase) text = VyxStrToLower(text);
  for (const SubstitutionPair& pair : m_SubstitutionPairs) {
    text = Replace(text, pair.GetFirst(), pair.GetSecond());
  }

  auto is_delimiter = [&](wchar_t c) { return m_DelimiterChars.find(c) != std::wstring::npos; };
  auto finish = [&](std::wstring& field) {
    if (m_KeepEmptyFields || !field.empty()) fields.push_back(field);
    field.clear();
  };
  std::wstring field;
  size_t i = 0;
  const size_t size = text.size();
  bool at_field_start = true;
  while (i < size) {
    const wchar_t c = text[i];
    if (m_HandleQuotes && at_field_start && c == L'"') {
      // A quoted field: up to the closing quote, "" for one quote.
      ++i;
      while (i < size) {
        if (text[i] == L'"') {
          if (i + 1 < size && text[i + 1] == L'"') {
            field.push_back(L'"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(text[i++]);
      }
      at_field_start = false;
      continue;
    }
    if (is_delimiter(c)) {
      finish(field);
      at_field_start = true;
      ++i;
      continue;
    }
    field.push_back(c);
    at_field_start = false;
    ++i;
  }
  // The last field; a line that ends in a delimiter ends in an empty field.
  if (!text.empty() || m_KeepEmptyFields) finish(field);
}

}  // namespace Vyx
