// The store's containers: records and the record file, field texts, index
// lists and their compression, the field stores and the record-id hash
// table. The layouts of the files are in docs/record-format.md.
#include "framework/record_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

#include "platform/vyx/base/file_path.h"
#include "platform/vyx/base/xml_text.h"

namespace Vyx {

namespace {

// Shifts fix the byte order as little-endian whatever the host's order is, so the files read the
// same on every machine. GetU32 is the inverse, and the two must change together.
void PutU32(unsigned char* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t GetU32(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

[[noreturn]] void ThrowCare(int32_t id, const wchar_t* what) { throw CareException(id, what); }

}  // namespace

// ---------------------------------------------------------------------------
// RecItem

void RecItem::Encode(unsigned char bytes[kRecordBytes]) const {
  uint32_t weight_bits = 0;
  std::memcpy(&weight_bits, &m_Weight, sizeof(weight_bits));
  PutU32(bytes, m_RecID);
  PutU32(bytes + 4, m_Perm);
  PutU32(bytes + 8, weight_bits);
}

RecItem RecItem::Decode(const unsigned char bytes[kRecordBytes]) {
  const uint32_t weight_bits = GetU32(bytes + 8);
  float weight = 0.0f;
  std::memcpy(&weight, &weight_bits, sizeof(weight));
  return RecItem(GetU32(bytes), GetU32(bytes + 4), weight);
}

RecItem::RecItem(std::istream* stream) {
  unsigned char bytes[kRecordBytes];
  if (stream == nullptr ||
      !stream->read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(kRecordBytes))) {
    ThrowCare(ErrorId::kCareBuildFailed, L"A record could not be read from the stream");
  }
  *this = Decode(bytes);
}

RecItem::RecItem(FILE* file) {
  unsigned char bytes[kRecordBytes];
  if (file == nullptr || std::fread(bytes, 1, kRecordBytes, file) != kRecordBytes) {
    ThrowCare(ErrorId::kCareBuildFailed, L"A record could not be read from the file");
  }
  *this = Decode(bytes);
}

bool RecItem::Save(std::ostream* stream) const {
  unsigned char bytes[kRecordBytes];
  Encode(bytes);
  if (stream == nullptr || !stream->write(reinterpret_cast<const char*>(bytes),
                                          static_cast<std::streamsize>(kRecordBytes))) {
    ThrowCare(ErrorId::kCareSaveFailed, L"A record could not be written to the stream");
  }
  return true;
}

// ---------------------------------------------------------------------------
// RecStore

RecStore::RecStore() = default;

RecStore::~RecStore() {
  m_Records.clear();
  if (GetHash()) delete m_Hash;
  m_Hash = nullptr;
  if (m_File != nullptr) std::fclose(m_File);
}

void RecStore::InitHash(uint32_t expected) {
  if (m_File != nullptr) return;
  if (GetHash()) delete m_Hash;
  m_Hash = new HashVTable();
  uint32_t slots = 16;
  const uint64_t wanted = static_cast<uint64_t>(std::max<uint32_t>(expected, 8)) * 2;
  while (slots < wanted && slots < 0x80000000u) slots <<= 1;
  m_Hash->SetMaxSize(slots);
  SetHash(true);
  for (uint32_t i = 0; i < m_Records.size(); ++i) m_Hash->Insert(m_Records[i].GetRecID(), i + 1);
}

void RecStore::SaveFile(const std::wstring& file_name) const {
  FILE* file = std::fopen(NativePath(file_name).c_str(), "wb");
  if (file == nullptr) ThrowCare(ErrorId::kCareSaveFailed, L"The store file could not be created");
  bool ok = true;
  if (GetHash() && m_Hash != nullptr) ok = m_Hash->Save(file);
  for (const RecItem& item : m_Records) {
    if (!ok) break;
    unsigned char bytes[kRecordBytes];
    item.Encode(bytes);
    ok = std::fwrite(bytes, 1, kRecordBytes, file) == kRecordBytes;
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok) ThrowCare(ErrorId::kCareSaveFailed, L"The store file could not be written");
}

void RecStore::OpenFile(const std::wstring& file_name, uint32_t offs) {
  FILE* file = std::fopen(NativePath(file_name).c_str(), "rb");
  if (file == nullptr) ThrowCare(ErrorId::kCareBuildFailed, L"The store file could not be opened");
  // Unbuffered: every read goes to the file, so a file changed under the
  // store is read as it is now (records are read one at a time anyway).
  std::setvbuf(file, nullptr, _IONBF, 0);
  struct stat status {};
  const long size = ::fstat(::fileno(file), &status) == 0 ? static_cast<long>(status.st_size) : -1;
  const bool fits = size >= 0 && static_cast<uint64_t>(size) >= offs &&
                    (static_cast<uint64_t>(size) - offs) % kRecordBytes == 0 &&
                    (static_cast<uint64_t>(size) - offs) / kRecordBytes <= 0x7FFFFFFFu;
  // The hash table's nodes fill the bytes before the records: a power of
  // two of 8-byte nodes.
  const uint32_t slots = offs / 8;
  const bool hash_fits = offs == 0 || (offs % 8 == 0 && (slots & (slots - 1)) == 0);
  if (!fits || !hash_fits) {
    std::fclose(file);
    ThrowCare(ErrorId::kCareBuildFailed, L"The store file does not have the record layout");
  }
  m_Records.clear();
  if (GetHash()) delete m_Hash;
  m_Hash = nullptr;
  SetHash(false);
  if (m_File != nullptr) std::fclose(m_File);
  m_File = file;
  m_FileName = file_name;
  m_Offs = offs;
  SetSize(static_cast<uint32_t>((static_cast<uint64_t>(size) - offs) / kRecordBytes));
  if (offs != 0) {
    m_Hash = new HashVTable();
    m_Hash->SetMaxSize(slots);
    SetHash(true);
  }
}

void RecStore::CheckIndex(uint32_t i) const {
  const uint32_t count = m_File != nullptr ? GetSize() : GetRecordCount();
  if (i >= count) ThrowCare(ErrorId::kCareIndexOutOfRange, L"Record index out of range");
}

RecItem RecStore::ReadRecord(uint32_t i) const {
  CheckIndex(i);
  if (m_File == nullptr) return m_Records[i];
  const uint64_t position = static_cast<uint64_t>(m_Offs) + static_cast<uint64_t>(kRecordBytes) * i;
  if (position > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
      std::fseek(m_File, static_cast<long>(position), SEEK_SET) != 0) {
    ThrowCare(ErrorId::kCareBuildFailed, L"The store file could not be read");
  }
  return RecItem(m_File);
}

uint32_t RecStore::GetRecID(uint32_t i) const { return ReadRecord(i).GetRecID(); }
uint32_t RecStore::GetPerm(uint32_t i) const { return ReadRecord(i).GetPerm(); }
float RecStore::GetWeight(uint32_t i) const { return ReadRecord(i).GetWeight(); }

RecItem RecStore::GetRecItem(uint32_t i) const {
  if (m_File != nullptr || i >= m_Records.size()) {
    ThrowCare(ErrorId::kCareIndexOutOfRange, L"Record index out of range");
  }
  return m_Records[i];
}

void RecStore::SetRecID(uint32_t i, uint32_t rec_id) {
  if (m_File != nullptr) return;
  CheckIndex(i);
  m_Records[i].SetRecID(rec_id);
}

void RecStore::SetPerm(uint32_t i, uint32_t perm) {
  if (m_File != nullptr) return;
  CheckIndex(i);
  m_Records[i].SetPerm(perm);
}

void RecStore::SetWeight(uint32_t i, float weight) {
  if (m_File != nullptr) return;
  CheckIndex(i);
  m_Records[i].SetWeight(weight);
}

uint32_t RecStore::Insert(const RecItem& item) {
  if (m_File != nullptr) return 0;
  m_Records.push_back(item);
  const uint32_t count = GetRecordCount();
  if (GetHash() && m_Hash != nullptr) m_Hash->Insert(item.GetRecID(), count);
  SetSize(count);
  return count;
}

void RecStore::DeleteEntry(uint32_t i) {
  if (m_File != nullptr) return;
  CheckIndex(i);
  if (m_Records[i].GetPerm() != kDeletedPerm) ++m_Deleted;
  m_Records[i].SetPerm(kDeletedPerm);
}

uint32_t RecStore::Search(uint32_t rec_id) const {
  if (!GetHash() || m_Hash == nullptr) return 0;
  if (m_File != nullptr) return m_Offs != 0 ? m_Hash->Search(m_File, rec_id) : 0;
  return m_Hash->Search(rec_id);
}

void RecStore::Delete(uint32_t rec_id) {
  if (m_File != nullptr) return;
  const uint32_t found = Search(rec_id);
  if (found != 0) DeleteEntry(found - 1);
}

uint32_t RecStore::GetPermFromRecID(uint32_t rec_id) const {
  if (m_File != nullptr) return 0;
  const uint32_t found = Search(rec_id);
  return found == 0 ? 0 : m_Records[found - 1].GetPerm();
}

// ---------------------------------------------------------------------------
// TextItem, TextStore

namespace {

wchar_t* CopyText(const wchar_t* text, size_t length) {
  if (length > 0xFFFF)
    ThrowCare(ErrorId::kCareBuildFailed, L"A field text is longer than 65535 characters");
  wchar_t* copy = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
  if (copy == nullptr) ThrowCare(ErrorId::kCareNoMemory, L"No memory for a text");
  if (length > 0) std::memcpy(copy, text, length * sizeof(wchar_t));
  copy[length] = 0;
  return copy;
}

// One text item of a file: a 16-bit little-endian count of UTF-16 units,
// then the units, little-endian.
std::wstring ReadTextItem(FILE* file) {
  unsigned char count_bytes[2];
  if (file == nullptr || std::fread(count_bytes, 1, 2, file) != 2) {
    ThrowCare(ErrorId::kCareBuildFailed, L"A text item could not be read");
  }
  const uint32_t count = count_bytes[0] | static_cast<uint32_t>(count_bytes[1]) << 8;
  std::vector<unsigned char> bytes(count * 2u);
  if (count > 0 && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    ThrowCare(ErrorId::kCareBuildFailed, L"A text item is cut short");
  }
  std::wstring text;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t unit = bytes[2 * i] | static_cast<uint32_t>(bytes[2 * i + 1]) << 8;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
      const uint32_t low = bytes[2 * i + 2] | static_cast<uint32_t>(bytes[2 * i + 3]) << 8;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

}  // namespace

wchar_t* TextItem::NewText(const wchar_t* text, size_t length) {
  if (length > 0xFFFF)
    ThrowCare(ErrorId::kCareBuildFailed, L"A field text is longer than 65535 characters");
  wchar_t* buffer = static_cast<wchar_t*>(std::malloc((length + 2) * sizeof(wchar_t)));
  if (buffer == nullptr) ThrowCare(ErrorId::kCareNoMemory, L"No memory for a text");
  buffer[0] = static_cast<wchar_t>(length);
  if (length > 0) std::memcpy(buffer + 1, text, length * sizeof(wchar_t));
  buffer[length + 1] = 0;
  return buffer + 1;
}

TextItem::TextItem(const wchar_t* text)
    : m_Text(NewText(text, text == nullptr ? 0 : std::wcslen(text))) {}

TextItem::TextItem(const wchar_t* text, size_t length) : m_Text(NewText(text, length)) {}

TextItem::TextItem(FILE* file) {
  const std::wstring text = ReadTextItem(file);
  m_Text = NewText(text.data(), text.size());
}

wchar_t* TextItem::GetStrCopy(unsigned short* length) const {
  const unsigned short size = GetStrLen();
  if (length != nullptr) *length = size;
  return CopyText(m_Text, size);
}

wchar_t* TextItem::GetStr(FILE* file, unsigned short* length) const {
  TextItem read(file);
  return read.GetStrCopy(length);
}

TextStore::~TextStore() {
  for (TextItem* item : m_Items) delete item;
  m_Items.clear();
  m_Borrowed.clear();
}

uint32_t TextStore::Insert(const wchar_t* text) { return Insert(new TextItem(text)); }

const TextItem& TextStore::Item(uint32_t i) const {
  if (i >= m_Items.size()) ThrowCare(ErrorId::kCareIndexOutOfRange, L"Text index out of range");
  return *m_Items[i];
}

void TextStore::PrintTextItem(const TextItem& item) {
  unsigned short length = 0;
  const wchar_t* text = item.GetStrPtr(&length);
  std::fprintf(stderr, "tetxItem: %s slen = %u\n", WideToUtf8(std::wstring(text, length)).c_str(),
               static_cast<unsigned>(length));
}

// ---------------------------------------------------------------------------
// IndexList

IndexList::IndexList(uint32_t count, uint32_t value) {
  if (count > kSizeMask) ThrowCare(ErrorId::kCareIndexOutOfRange, L"Index list too long");
  m_Word = count;
  if (count == 1) {
    m_Value = value;
  } else if (count > 1) {
    uint32_t* array = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (array == nullptr) {
      m_Word = 0;
      ThrowCare(ErrorId::kCareNoMemory, L"No memory for an index list");
    }
    SetListPtr(array);
  }
}

IndexList& IndexList::operator=(IndexList&& other) noexcept {
  if (this != &other) {
    Destroy();
    m_Word = other.m_Word;
    m_Value = other.m_Value;
    other.m_Word = 0;
    other.m_Value = 0;
  }
  return *this;
}

IndexList::~IndexList() { Destroy(); }

void IndexList::Destroy() {
  if (GetCompressed()) {
    delete reinterpret_cast<BitPipes*>(m_Value);
  } else if (GetSize() > 1 && !GetExtMem()) {
    std::free(GetPtr());
  }
  m_Word = 0;
  m_Value = 0;
}

void IndexList::SetBitPipes(BitPipes* pipes) {
  const uint32_t size = GetSize();
  const bool sorted = GetSorted();
  const bool fixed = GetFixed();
  Destroy();
  m_Value = reinterpret_cast<uintptr_t>(pipes);
  SetMSize(size, sorted, true, fixed, false);
}

void IndexList::SetListElement(uint32_t i, uint32_t v) {
  if (i >= GetSize()) ThrowCare(ErrorId::kCareIndexOutOfRange, L"Index list element out of range");
  if (GetCompressed()) Decompress();
  if (GetSize() == 1) {
    m_Value = v;
  } else {
    GetPtr()[i] = v;
  }
}

uint32_t IndexList::GetListElement(uint32_t i) const {
  if (i >= GetSize()) ThrowCare(ErrorId::kCareIndexOutOfRange, L"Index list element out of range");
  if (GetSize() == 1) return GetFirstElement();
  if (!GetCompressed()) return GetPtr()[i];
  BitPipes::Reader reader(*GetBitPipes());
  uint32_t value = 0;
  for (uint32_t k = 0; k <= i; ++k) value = reader.Next();
  return value;
}

int IndexList::Decompress() {
  if (!GetCompressed()) return 2;
  if (GetSize() < 2) return 0;
  BitPipes* pipes = GetBitPipes();
  uint32_t size = 0;
  bool error = false;
  uint32_t* array = pipes->GetList(&size, &error);
  if (array == nullptr || error || size != GetSize()) {
    std::free(array);
    ThrowCare(ErrorId::kCareIndexOutOfRange, L"An index list could not be decompressed");
  }
  SetExtMem(false);
  delete pipes;
  SetListPtr(array);
  SetCompressed(false);
  return 0;
}

// ---------------------------------------------------------------------------
// BitPipes: Rice code of the differences of a sorted list.

namespace {

constexpr uint32_t kPadBytes = 8;

}  // namespace

bool BitPipes::Compress(const uint32_t* values, uint32_t count) {
  Release();
  if (count == 0 || count > kSizeMask || IndexList::CheckIfSorted(values, count) == 0) return false;
  // The Rice parameter: about log2 of the mean difference.
  const uint64_t span = static_cast<uint64_t>(values[count - 1]) - values[0];
  const uint64_t mean = count > 1 ? span / (count - 1) : 0;
  uint32_t k = 0;
  while (k < 31 && (2ull << k) <= mean) ++k;
  uint64_t bit_count = 0;
  for (uint32_t i = 1; i < count; ++i) {
    const uint32_t delta = values[i] - values[i - 1];
    bit_count += (delta >> k) + 1 + k;
  }
  if (bit_count > 0xFFFFFFFFull) return false;
  const uint64_t bytes = (bit_count + 7) / 8 + kPadBytes;
  m_Bits = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (m_Bits == nullptr) return false;
  m_ByteCapacity = static_cast<uint32_t>(bytes);
  SetOwnMem(true);
  SetSorted(true);
  SetSize(count);
  m_CodeID = k;
  m_FirstValue = values[0];
  m_LastValue = values[count - 1];
  uint32_t pos = 0;
  for (uint32_t i = 1; i < count; ++i) {
    const uint32_t delta = values[i] - values[i - 1];
    pos += delta >> k;  // the quotient in unary: zeros, then a one
    setBit(pos++);
    for (uint32_t b = 0; b < k; ++b, ++pos) {
      if ((delta >> b) & 1u) setBit(pos);
    }
  }
  m_BitCount = pos;
  return true;
}

uint32_t* BitPipes::GetList(uint32_t* size, bool* error) const {
  if (error != nullptr) *error = false;
  const uint32_t count = GetSize();
  if (size != nullptr) *size = count;
  if (count == 0) return nullptr;
  uint32_t* array = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
  if (array == nullptr) {
    if (error != nullptr) *error = true;
    return nullptr;
  }
  Reader reader(*this);
  for (uint32_t i = 0; i < count; ++i) {
    if (reader.Done()) {
      std::free(array);
      if (error != nullptr) *error = true;
      return nullptr;
    }
    array[i] = reader.Next();
  }
  if (m_Bits == nullptr && count > 1) {
    std::free(array);
    if (error != nullptr) *error = true;
    return nullptr;
  }
  return array;
}

BitPipes::Reader::Reader(const BitPipes& pipes)
    : m_Bits(pipes.m_Bits),
      m_BitPos(0),
      m_BitEnd(pipes.m_BitCount),
      m_Left(pipes.GetSize()),
      m_Value(pipes.m_FirstValue),
      m_CodeID(pipes.m_CodeID),
      m_First(true) {
  if (m_Bits == nullptr && m_Left > 1) m_Left = 0;  // nothing to decode
}

// ---------------------------------------------------------------------------
// FieldStore

FieldStore::FieldStore(unsigned /*unused*/) {
  m_Chunk = static_cast<uint64_t*>(std::calloc(1024, sizeof(uint64_t)));
  if (m_Chunk == nullptr) ThrowCare(ErrorId::kCareNoMemory, L"No memory for a field store");
  m_ChunkCapacity = 1024;
}

FieldStore::~FieldStore() {
  m_Lists.clear();
  std::free(m_Chunk);
  if (m_Arena != nullptr && m_Arena != reinterpret_cast<uint32_t*>(1)) std::free(m_Arena);
}

const IndexList& FieldStore::GetList(uint32_t i) const {
  if (i >= m_Lists.size())
    ThrowCare(ErrorId::kCareIndexOutOfRange, L"Index list number out of range");
  return m_Lists[i];
}

void FieldStore::AddElement(uint32_t i, uint32_t value) {
  if (i >= m_Lists.size())
    ThrowCare(ErrorId::kCareIndexOutOfRange, L"Index list number out of range");
  if (static_cast<uint32_t>(m_ChunkOffs) == m_ChunkCapacity) {
    if (m_ChunkCapacity >= 0x40000000u) ThrowCare(ErrorId::kCareNoMemory, L"Field store full");
    const uint32_t capacity = m_ChunkCapacity == 0 ? 1024 : m_ChunkCapacity * 2;
    uint64_t* grown = static_cast<uint64_t*>(std::realloc(m_Chunk, capacity * sizeof(uint64_t)));
    if (grown == nullptr) ThrowCare(ErrorId::kCareNoMemory, L"No memory for a field store");
    m_Chunk = grown;
    m_ChunkCapacity = capacity;
  }
  m_Chunk[m_ChunkOffs++] = static_cast<uint64_t>(i) << 32 | value;
}

void FieldStore::Append(uint32_t i, uint32_t value) {
  if (i >= m_Lists.size())
    ThrowCare(ErrorId::kCareIndexOutOfRange, L"Index list number out of range");
  IndexList& list = m_Lists[i];
  const uint32_t size = list.GetSize();
  IndexList grown(size + 1, 0);
  uint32_t k = 0;
  for (IndexListCursor cursor(list); !cursor.Done(); cursor.Advance()) {
    grown.SetListElement(k++, cursor.Peek());
  }
  grown.SetListElement(size, value);
  list = std::move(grown);
}

void FieldStore::Fixate(uint32_t compress_from) {
  const uint32_t lists = GetSize();
  const uint32_t pairs = static_cast<uint32_t>(m_ChunkOffs);
  // Sizes of the lists after the merge, then their places in the arena
  // (lists of one element stay inline and take no room).
  std::vector<uint32_t> size_of(lists);
  for (uint32_t i = 0; i < lists; ++i) size_of[i] = m_Lists[i].GetSize();
  for (uint32_t p = 0; p < pairs; ++p) ++size_of[m_Chunk[p] >> 32];
  std::vector<uint32_t> offset(lists, 0);
  uint64_t total = 0;
  for (uint32_t i = 0; i < lists; ++i) {
    offset[i] = static_cast<uint32_t>(total);
    if (size_of[i] > 1) total += size_of[i];
  }
  if (total > 0xFFFFFFFFull) ThrowCare(ErrorId::kCareNoMemory, L"Field store too large");
  uint32_t* arena = nullptr;
  if (total > 0) {
    arena = static_cast<uint32_t*>(std::malloc(total * sizeof(uint32_t)));
    if (arena == nullptr) ThrowCare(ErrorId::kCareNoMemory, L"No memory for a field store");
  }
  // Present elements first, then the added ones in the order they came.
  std::vector<uint32_t> fill(lists, 0);
  for (uint32_t i = 0; i < lists; ++i) {
    if (size_of[i] <= 1) continue;
    const IndexList& list = m_Lists[i];
    IndexListCursor cursor(list);
    while (!cursor.Done()) {
      arena[offset[i] + fill[i]++] = cursor.Peek();
      cursor.Advance();
    }
  }
  for (uint32_t p = 0; p < pairs; ++p) {
    const uint32_t i = static_cast<uint32_t>(m_Chunk[p] >> 32);
    const uint32_t value = static_cast<uint32_t>(m_Chunk[p]);
    if (size_of[i] == 1) {
      m_Lists[i] = IndexList(1, value);
    } else {
      arena[offset[i] + fill[i]++] = value;
    }
  }
  std::free(m_Chunk);
  m_Chunk = nullptr;
  m_ChunkOffs = 0;
  m_ChunkCapacity = 0;
  if (m_Arena != nullptr && m_Arena != reinterpret_cast<uint32_t*>(1)) std::free(m_Arena);
  m_Arena = arena;
  for (uint32_t i = 0; i < lists; ++i) {
    IndexList& list = m_Lists[i];
    if (size_of[i] <= 1) {
      list.SetFixed(true);
      list.SetSorted(true);
      continue;
    }
    uint32_t* elements = arena + offset[i];
    const bool sorted = IndexList::CheckIfSorted(elements, size_of[i]) != 0;
    IndexList packed;
    packed.SetMSize(size_of[i], sorted, false, true, true);
    packed.SetListPtr(elements);
    list = std::move(packed);
    if (compress_from != 0 && sorted && size_of[i] >= compress_from) {
      BitPipes* pipes = new BitPipes();
      if (pipes->Compress(elements, size_of[i])) {
        list.SetBitPipes(pipes);
        list.SetSorted(true);
        list.SetFixed(true);
      } else {
        delete pipes;
      }
    }
  }
  m_Fixed = 1;
}

IndexListCursor::IndexListCursor(const IndexList& list) : m_Left(list.GetSize()) {
  if (m_Left == 0) return;
  if (m_Left == 1) {
    m_Current = list.GetFirstElement();
  } else if (list.GetCompressed()) {
    m_Compressed = true;
    m_Reader = BitPipes::Reader(*list.GetBitPipes());
    m_Current = m_Reader.Next();
  } else {
    m_Array = list.GetPtr();
    m_Current = m_Array[0];
  }
}

// ---------------------------------------------------------------------------
// HashVNode, HashVTable

void HashVNode::Print() const {
  std::printf("   Node: key=%12lu offset = %12lu\n", static_cast<unsigned long>(m_Key),
              static_cast<unsigned long>(m_Offset));
  std::fflush(stdout);
}

void HashVTable::SetMaxSize(uint32_t size) {
  Clear();
  uint32_t slots = 1;
  while (slots < size && slots < 0x80000000u) slots <<= 1;
  m_MaxSize = size == 0 ? 0 : slots;
  m_ActSize = m_MaxSize - m_MaxSize / 4 - m_MaxSize / 16;
}

void HashVTable::Clear() {
  delete[] m_Nodes;
  m_Nodes = nullptr;
  m_Filled = 0;
}

void HashVTable::Grow() {
  const uint32_t old_size = m_Nodes == nullptr ? 0 : m_MaxSize;
  HashVNode* old_nodes = m_Nodes;
  uint32_t new_size = m_MaxSize == 0 ? 16 : m_MaxSize;
  if (old_nodes != nullptr) {
    if (new_size >= 0x80000000u) ThrowCare(ErrorId::kCareNoMemory, L"Hash table full");
    new_size *= 2;
  }
  HashVNode* nodes = new (std::nothrow) HashVNode[new_size];
  if (nodes == nullptr) ThrowCare(ErrorId::kCareNoMemory, L"No memory for a hash table");
  for (uint32_t s = 0; s < old_size; ++s) {
    const HashVNode& node = old_nodes[s];
    if (node.GetKey() == 0) continue;
    uint32_t slot = Slot(node.GetKey() - 2, new_size);
    while (nodes[slot].GetKey() != 0) slot = (slot + 1) & (new_size - 1);
    nodes[slot] = node;
  }
  delete[] old_nodes;
  m_Nodes = nodes;
  m_MaxSize = new_size;
  m_ActSize = new_size - new_size / 4 - new_size / 16;
}

bool HashVTable::Insert(uint32_t key, uint32_t value) {
  if (key >= 0xFFFFFFFEu) return false;
  if (m_Nodes == nullptr || m_Filled + 1 > m_ActSize) Grow();
  uint32_t slot = Slot(key, m_MaxSize);
  for (uint32_t probes = 0; probes < m_MaxSize; ++probes) {
    HashVNode& node = m_Nodes[slot];
    if (node.GetKey() == 0) {
      node = HashVNode(key, value);
      ++m_Filled;
      return true;
    }
    if (node.GetKey() == key + 2) return false;
    slot = (slot + 1) & (m_MaxSize - 1);
  }
  return false;
}

bool HashVTable::SetValue(uint32_t key, uint32_t value) {
  if (m_Nodes == nullptr || key >= 0xFFFFFFFEu) return false;
  uint32_t slot = Slot(key, m_MaxSize);
  for (uint32_t probes = 0; probes < m_MaxSize; ++probes) {
    HashVNode& node = m_Nodes[slot];
    if (node.GetKey() == 0) return false;
    if (node.GetKey() == key + 2) {
      node.SetOffset(value);
      return true;
    }
    slot = (slot + 1) & (m_MaxSize - 1);
  }
  return false;
}

uint32_t HashVTable::Search(FILE* file, uint32_t key) const {
  if (file == nullptr || m_MaxSize == 0 || key >= 0xFFFFFFFEu) return 0;
  uint32_t slot = Slot(key, m_MaxSize);
  for (uint32_t probes = 0; probes < m_MaxSize; ++probes) {
    unsigned char bytes[8];
    const uint64_t position = static_cast<uint64_t>(slot) * 8;
    if (position > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
        std::fseek(file, static_cast<long>(position), SEEK_SET) != 0 ||
        std::fread(bytes, 1, 8, file) != 8) {
      ThrowCare(ErrorId::kCareBuildFailed, L"The store file's hash table could not be read");
    }
    const uint32_t stored = GetU32(bytes);
    if (stored == 0) return 0;
    if (stored == key + 2) return GetU32(bytes + 4);
    slot = (slot + 1) & (m_MaxSize - 1);
  }
  return 0;
}

bool HashVTable::Save(FILE* file) const {
  if (file == nullptr) return false;
  for (uint32_t s = 0; s < m_MaxSize; ++s) {
    unsigned char bytes[8] = {};
    if (m_Nodes != nullptr) {
      PutU32(bytes, m_Nodes[s].GetKey());
      PutU32(bytes + 4, m_Nodes[s].GetOffset());
    }
    if (std::fwrite(bytes, 1, 8, file) != 8) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// StringHash, SmallHash, BucketHash

uint32_t StringHash::GetStringHashW(const wchar_t* text) {
  return text == nullptr ? GetStringHashW(L"", 0) : GetStringHashW(text, std::wcslen(text));
}

// FNV-1a over whole characters, then a final mix so that every bit of the
// result depends on every character.
uint32_t StringHash::GetStringHashW(const wchar_t* text, size_t length) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<uint32_t>(text[i])) * 16777619u;
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  hash *= 0xC2B2AE35u;
  hash ^= hash >> 16;
  return hash;
}

void SmallHash::Print() const {
  for (const SmallHashNode& node : m_Nodes) {
    if (node.empty()) continue;
    std::fprintf(stderr, " symbol <%s> : ",
                 WideToUtf8(std::wstring(1, static_cast<wchar_t>(node.GetSymbol()))).c_str());
    for (uint8_t offset : node.GetOffsets()) std::fprintf(stderr, " %3d", offset);
    std::fprintf(stderr, "\n");
  }
}

void BucketHash::Set(const uint8_t* symbols, const int32_t* positions, uint32_t count) {
  Reset();
  const uint32_t taken = count > 256 ? 256 : count;
  for (uint32_t i = 0; i < taken; ++i) {
    m_ExpStr[i] = static_cast<wchar_t>(symbols[i]);
    m_XPositions[i] =
        static_cast<uint8_t>(positions != nullptr ? positions[i] : static_cast<int32_t>(i));
    m_Hash.Insert(static_cast<wchar_t>(symbols[i]), static_cast<uint8_t>(i));
  }
  m_ExpStrLen = taken;
}

}  // namespace Vyx
