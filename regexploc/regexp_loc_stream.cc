// RegExpLocator::Save and RegExpLocator::Load: the definition stream.
//
// Save writes version 11. Load reads versions 1 to 11 into temporary objects
// and appends them to the locator only when the whole definition has been
// read, so a refused version, a corrupt record or a short stream leaves the
// locator as it was. Every read is checked as it happens: a corrupt count
// ends at the end of the stream's bytes, it never loops over failed reads or
// allocates from the count. Layout: docs/regexploc-format.md.
#include <cmath>
#include <cstring>
#include <ios>
#include <utility>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/stream_helper.h"
#include "framework/string_helpers.h"
#include "regexploc/regexp_loc_format.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

namespace {

namespace Format = RegExpLocFormat;

[[noreturn]] void ReadFailed() { throw FileIOException(ErrorId::kStreamReadFailed); }

void CheckWritten(const std::ostream& stream) {
  if (!stream) throw FileIOException(ErrorId::kStreamWriteFailed);
}

// Writers. Failures are also checked by Save at the two points where the
// stream is tested; StreamHelper throws 2001 as soon as a string fails.
void WriteByte(std::ostream& stream, uint8_t value) { stream.put(static_cast<char>(value)); }

void WriteFlag(std::ostream& stream, bool value) { WriteByte(stream, value ? 1 : 0); }

void WriteDouble(std::ostream& stream, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  stream.write(bytes, sizeof bytes);
}

// Readers: each throws FileIOException 2004 when the stream cannot deliver.
uint8_t ReadByte(std::istream& stream) {
  const std::istream::int_type value = stream.get();
  if (value == std::istream::traits_type::eof() || !stream) ReadFailed();
  return static_cast<uint8_t>(value);
}

bool ReadFlag(std::istream& stream) { return ReadByte(stream) != 0; }

int32_t ReadInt32(std::istream& stream) {
  int32_t value = 0;
  StreamHelper::ReadLong(&stream, value);
  return value;
}

// A count of records: a negative one cannot have been written.
int32_t ReadCount(std::istream& stream) {
  const int32_t count = ReadInt32(stream);
  if (count < 0) ReadFailed();
  return count;
}

double ReadDouble(std::istream& stream) {
  unsigned char bytes[8];
  stream.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  if (!stream || stream.gcount() != static_cast<std::streamsize>(sizeof bytes)) ReadFailed();
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::wstring ReadText(std::istream& stream) {
  std::wstring text;
  StreamHelper::ReadString(&stream, text);
  return text;
}

void Skip(std::istream& stream, int32_t count) {
  for (int32_t i = 0; i < count; ++i) ReadByte(stream);
}

// Definitions read so far; released unless handed over to the locator.
template <typename Definition>
class Pending {
 public:
  Pending() = default;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() {
    for (Definition* definition : m_Items) definition->Release();
  }

  // Takes over the one reference of `definition`.
  Definition* Add(Definition* definition) {
    try {
      m_Items.push_back(definition);
    } catch (...) {
      definition->Release();
      throw;
    }
    return definition;
  }
  // Hands every reference over; the list forgets them.
  std::vector<Definition*> Take() { return std::exchange(m_Items, {}); }
  size_t Size() const { return m_Items.size(); }

 private:
  std::vector<Definition*> m_Items;
};

void ReadRegExpRecord(std::istream& stream, int32_t version, RegularExpression& expression) {
  expression.SetDescription(ReadText(stream));
  if (version >= Format::kFirstWithIgnoreChars) expression.SetIgnoreChars(ReadText(stream));
  expression.SetName(ReadText(stream));
  expression.SetEnabled(ReadFlag(stream));
  expression.SetIgnoreCase(ReadFlag(stream));
  if (version >= Format::kFirstWithIgnoreBlanks) expression.SetIgnoreBlanks(ReadFlag(stream));
  expression.SetWholeWord(ReadFlag(stream));
  if (version >= Format::kFirstWithRegExpSearchExact) expression.SetSearchExact(ReadFlag(stream));
  if (version >= Format::kFirstWithTolerateOCRFault) {
    expression.SetTolerateOCRFault(ReadFlag(stream));
  }
  if (version >= Format::kFirstWithDeleteIgnoreChars) {
    expression.SetDeleteIgnoreChars(ReadFlag(stream));
  }
}

void ReadKeywordRecord(std::istream& stream, int32_t version, Keyword& keyword) {
  keyword.SetDictionary(ReadText(stream));
  keyword.SetDistance(static_cast<eKeywordDistance>(ReadInt32(stream)));
  const int32_t relation = ReadInt32(stream);
  keyword.SetRelation(version >= Format::kFirstWithRelationMask
                          ? relation
                          : Format::MapOldRelationCode(relation));
  const double weight = ReadDouble(stream);
  // No written weight is infinite or NaN; such a value would poison every
  // score it touches.
  if (!std::isfinite(weight)) ReadFailed();
  keyword.SetWeight(weight);
  if (version >= Format::kFirstWithKeywordSearchExact) keyword.SetSearchExact(ReadFlag(stream));
  if (version >= Format::kFirstWithWholePhrase) keyword.SetWholePhrase(ReadFlag(stream));
}

}  // namespace

bool RegExpLocator::Save(std::ostream* stream) {
  if (stream == nullptr) throw FileIOException(ErrorId::kStreamWriteFailed);
  // A stream that reports failures by exception fails the same way as one
  // that only sets its state.
  try {
    WriteDefinition(*stream);
  } catch (const std::ios_base::failure&) {
    throw FileIOException(ErrorId::kStreamWriteFailed);
  }
  return true;
}

void RegExpLocator::WriteDefinition(std::ostream& out) {
  std::ostream* stream = &out;
  StreamHelper::WriteLong(stream, Format::kCurrentVersion);
  StreamHelper::WriteLong(stream, static_cast<int32_t>(m_RegExps.size()));
  StreamHelper::WriteLong(stream, static_cast<int32_t>(m_Keywords.size()));
  WriteFlag(out, m_UseOCRErrors);
  for (int32_t i = 0; i < Format::kFlagPadding; ++i) WriteByte(out, 0);
  CheckWritten(out);

  for (const RegularExpression* expression : m_RegExps) {
    StreamHelper::WriteString(stream, expression->GetRegExp());
    StreamHelper::WriteString(stream, expression->GetDescription());
    StreamHelper::WriteString(stream, expression->GetIgnoreChars());
    StreamHelper::WriteString(stream, expression->GetName());
    WriteFlag(out, expression->GetEnabled());
    WriteFlag(out, expression->GetIgnoreCase());
    WriteFlag(out, expression->GetIgnoreBlanks());
    WriteFlag(out, expression->GetWholeWord());
    WriteFlag(out, expression->GetSearchExact());
    WriteFlag(out, expression->GetTolerateOCRFault());
    WriteFlag(out, expression->GetDeleteIgnoreChars());
  }
  for (const Keyword* keyword : m_Keywords) {
    StreamHelper::WriteString(stream, keyword->GetKeyword());
    StreamHelper::WriteString(stream, keyword->GetDictionary());
    StreamHelper::WriteLong(stream, static_cast<int32_t>(keyword->GetDistance()));
    StreamHelper::WriteLong(stream, keyword->GetRelation());
    WriteDouble(out, keyword->GetWeight());
    WriteFlag(out, keyword->GetSearchExact());
    WriteFlag(out, keyword->GetWholePhrase());
  }
  StreamHelper::WriteString(stream, m_KeywordReplaceChars);
  CheckWritten(out);
}

bool RegExpLocator::Load(std::istream* stream) {
  // The version: a stream that cannot deliver it reads as version 0.
  int32_t version = 0;
  if (stream != nullptr) {
    try {
      StreamHelper::ReadLong(stream, version);
    } catch (const FileIOException&) {
      version = 0;
    } catch (const std::ios_base::failure&) {
      version = 0;
    }
  }
  if (version < Format::kOldestVersion || version > Format::kCurrentVersion) {
    throw LocatorException(ErrorId::kVersionNotAccepted, Format::kVersionErrorText);
  }
  try {
    ReadDefinition(*stream, version);
  } catch (const std::ios_base::failure&) {
    ReadFailed();
  }
  return true;
}

void RegExpLocator::ReadDefinition(std::istream& in, int32_t version) {
  const int32_t regexp_count = ReadCount(in);
  const int32_t keyword_count = ReadCount(in);
  bool use_ocr_errors = m_UseOCRErrors;
  if (version < Format::kFirstWithShortHeader) Skip(in, Format::kOldHeaderPadding);
  if (version >= Format::kFirstWithUseOCRErrors) {
    use_ocr_errors = ReadFlag(in);
    Skip(in, Format::kFlagPadding);
  }

  Pending<RegularExpression> expressions;
  for (int32_t i = 0; i < regexp_count; ++i) {
    const std::wstring pattern = ReadText(in);
    ReadRegExpRecord(in, version, *expressions.Add(RegularExpression::Create(pattern)));
  }
  Pending<Keyword> keywords;
  for (int32_t i = 0; i < keyword_count; ++i) {
    const std::wstring text = ReadText(in);
    ReadKeywordRecord(in, version, *keywords.Add(Keyword::Create(text)));
  }
  std::wstring replace_chars = m_KeywordReplaceChars;
  if (version >= Format::kFirstWithKeywordReplaceChars) replace_chars = ReadText(in);

  // Everything has been read: make room first, so that appending cannot fail
  // half-way, then hand the definitions over.
  m_RegExps.reserve(m_RegExps.size() + expressions.Size());
  m_Keywords.reserve(m_Keywords.size() + keywords.Size());
  for (RegularExpression* expression : expressions.Take()) m_RegExps.push_back(expression);
  for (Keyword* keyword : keywords.Take()) m_Keywords.push_back(keyword);
  m_UseOCRErrors = use_ocr_errors;
  m_KeywordReplaceChars.swap(replace_chars);

  // Keyword texts are compared in lower case: every keyword of the locator,
  // also those it held before this load.
  for (Keyword* keyword : m_Keywords) {
    std::wstring text = keyword->GetKeyword();
    for (wchar_t& character : text) character = VyxChrToLower(character);
    keyword->SetKeyword(text);
  }
}

}  // namespace Vyx
