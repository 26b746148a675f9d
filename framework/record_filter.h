// `RecordFilter`: how a record line of a database or dictionary is split into
// field texts (delimiters, quotes, characters removed, lower-casing, text
// substitutions), with its `SubstitutionPair` entries. The settings are
// inline here; `Create`, `Release`, the destructor and `SplitLine` belong to
// VyxRecSrch20_8. Tested in tests/framework and tests/platform/vyx/recsrch.
//
// Lifetime: a filter is reference counted. `Create()` hands out one
// reference; `Release` drops one and destroys the filter with the last.
#ifndef FRAMEWORK_RECORD_FILTER_H_
#define FRAMEWORK_RECORD_FILTER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"

namespace Vyx {

// One text substitution applied to record texts: every occurrence of the
// first text becomes the second.
class SubstitutionPair {
 public:
  SubstitutionPair(const std::wstring& first, const std::wstring& second)
      : m_First(first), m_Second(second) {}
  SubstitutionPair(const SubstitutionPair&) = default;
  SubstitutionPair& operator=(const SubstitutionPair&) = default;

  const std::wstring& GetFirst() const { return m_First; }
  const std::wstring& GetSecond() const { return m_Second; }

  bool operator==(const SubstitutionPair& other) const {
    return m_First == other.m_First && m_Second == other.m_Second;
  }

 private:
  std::wstring m_First;
  std::wstring m_Second;
};

using SubstitutionPairs = std::vector<SubstitutionPair>;

class RecordFilter {
 public:
  // A new filter holding one reference for the caller: no delimiters, nothing
  // removed, no lower-casing, empty fields dropped, quotes not handled.
  static RecordFilter* Create();
  int32_t AddRefCount() { return ++m_RefCount; }
  // Drops one reference; the last destroys the filter. Returns the count left.
  int32_t Release();

  // Shares nothing: a copy holds the same settings and a count of its own.
  RecordFilter(const RecordFilter& other)
      : m_SubstitutionPairs(other.m_SubstitutionPairs),
        m_DelimiterChars(other.m_DelimiterChars),
        m_RemoveChars(other.m_RemoveChars),
        m_ConvertToLowerCase(other.m_ConvertToLowerCase),
        m_KeepEmptyFields(other.m_KeepEmptyFields),
        m_HandleQuotes(other.m_HandleQuotes) {}
  RecordFilter& operator=(const RecordFilter& other) {
    m_SubstitutionPairs = other.m_SubstitutionPairs;
    m_DelimiterChars = other.m_DelimiterChars;
    m_RemoveChars = other.m_RemoveChars;
    m_ConvertToLowerCase = other.m_ConvertToLowerCase;
    m_KeepEmptyFields = other.m_KeepEmptyFields;
    m_HandleQuotes = other.m_HandleQuotes;
    return *this;
  }

  unsigned GetSubstitutionPairCount() const {
    return static_cast<unsigned>(m_SubstitutionPairs.size());
  }
  // An index past the end throws OutOfBoundsException 8.
  const SubstitutionPair& GetSubstitutionPair(unsigned index) const {
    if (index >= m_SubstitutionPairs.size()) {
      throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                                 static_cast<int32_t>(m_SubstitutionPairs.size()));
    }
    return m_SubstitutionPairs[index];
  }
  void AddSubstitutionPair(const SubstitutionPair& pair) { m_SubstitutionPairs.push_back(pair); }
  void SetSubstitutionPairs(const SubstitutionPairs& pairs) { m_SubstitutionPairs = pairs; }
  const SubstitutionPairs& GetSubstitutionPairs() const { return m_SubstitutionPairs; }

  // Each character of the text separates two fields.
  const std::wstring& GetDelimiterChars() const { return m_DelimiterChars; }
  void SetDelimiterChars(const std::wstring& chars) { m_DelimiterChars = chars; }
  // Each character of the text is dropped from the field texts.
  const std::wstring& GetRemoveChars() const { return m_RemoveChars; }
  void SetRemoveChars(const std::wstring& chars) { m_RemoveChars = chars; }
  bool GetConvertToLowerCase() const { return m_ConvertToLowerCase; }
  void SetConvertToLowerCase(bool value) { m_ConvertToLowerCase = value; }
  bool GetKeepEmptyFields() const { return m_KeepEmptyFields; }
  void SetKeepEmptyFields(bool value) { m_KeepEmptyFields = value; }
  bool GetHandleQuotes() const { return m_HandleQuotes; }
  void SetHandleQuotes(bool value) { m_HandleQuotes = value; }

  // Splits `line` into its field texts by the settings above (VyxRecSrch20_8).
  void SplitLine(const std::wstring& line, std::vector<std::wstring>& fields) const;

 protected:
  RecordFilter() = default;
  virtual ~RecordFilter();

 private:
  SubstitutionPairs m_SubstitutionPairs;
  std::wstring m_DelimiterChars;
  std::wstring m_RemoveChars;
  int32_t m_RefCount = 0;
  bool m_ConvertToLowerCase = false;
  bool m_KeepEmptyFields = false;
  bool m_HandleQuotes = false;
};

}  // namespace Vyx

#endif  // FRAMEWORK_RECORD_FILTER_H_
