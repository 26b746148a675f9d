// The record-search store (`Tarvel`) and its parts: records (`RecStore` of
// `RecItem`), field texts (`TextStore` of `TextItem`), inverted index lists
// (`FieldStore` of `IndexList`, compressed into `BitPipes`), the hash tables
// (`HashVTable`, `StringHash`, `SmallHash` in `BucketHash`), the overlap
// scorer (`StrOvrlp`), the approximate-string engine (`HorizACE`) and the
// result items (`ResItem`, `FullResItem`, `ResMapItem`, `ResMapItem2`).
// Members, packed words and small algorithms are inline here; the rest lives
// in VyxRecSrch20_8 (platform/vyx/recsrch/). The record file format is in
// docs/record-format.md, the matching and scoring in docs/record-search.md.
// Tested in tests/platform/vyx/recsrch/.
//
// Ownership: every class that owns a buffer or a table refuses copying (a
// copy would free the same buffer twice); index lists move.
#ifndef FRAMEWORK_RECORD_STORE_H_
#define FRAMEWORK_RECORD_STORE_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/text_filter.h"

namespace Vyx {

// ---------------------------------------------------------------------------
// Query settings shared by the store and the search handle.

// A query item's flag bits, one byte passed by value. Bit value 1: the item
// matches record fields of the identical text (exact); 2: it also matches
// fields of a similar text (approximate). No bit of 1 and 2 set means both.
// 4 and 8 are the further flags of SetSQType, 16 and 32 the markers
// SetACEType adds; the engine reads only 1 and 2.
class ItemQueryType {
 public:
  static constexpr uint8_t kExact = 1;
  static constexpr uint8_t kApproximate = 2;

  ItemQueryType() = default;
  ItemQueryType(uint8_t value) : m_Value(value) {}  // NOLINT: made from a byte
  ItemQueryType(const ItemQueryType&) = default;
  ItemQueryType& operator=(const ItemQueryType&) = default;

  uint8_t GetValue() const { return m_Value; }
  operator uint8_t() const { return m_Value; }  // NOLINT: read as a byte

 private:
  uint8_t m_Value = 0;
};

// How the items of a query make up a record's score (docs/record-search.md).
enum eQueryType : int32_t {
  // How well the query is found: the weighted mean of the query items'
  // similarities. One word found exactly scores 1.0.
  QueryTypeWords = 1,
  // How much of the record is found: the sum of the matched fields'
  // similarities over the record's field count, so one perfect field of an
  // n-field record scores 1/n.
  QueryTypeRecord = 2,
};

// Which result lists a search fills.
enum eSearchResultType : int32_t {
  SearchResultItems = 1,        // the ResItem list only
  SearchResultItemsAndMap = 2,  // the ResItem list and the parallel ResMapItem list
};

// The fuzziness of approximate matching: the preset edit allowance of
// HorizACE (0 strict, 1 normal, 2 tolerant).
enum eDBSearchQuality : int32_t {
  DBSearchQualityStrict = 0,
  DBSearchQualityNormal = 1,
  DBSearchQualityTolerant = 2,
};

// ---------------------------------------------------------------------------
// Combined record-and-field values: the record shifted left by 8, the field
// number in the low 8 bits.

inline uint32_t GetRecfs(uint32_t record, uint32_t field) { return (record << 8) | (field & 0xFF); }
inline uint32_t GetRec(uint32_t value) { return value >> 8; }
inline uint32_t GetField(uint32_t value) { return value & 0xFF; }
// (low 24 bits of record) x 256 + field, the field added unmasked.
inline uint32_t CodePrimaryField(uint32_t record, uint32_t field) {
  return (record & 0xFFFFFF) * 256 + field;
}

// ---------------------------------------------------------------------------
// Records.

// Bytes of one record in a record file or stream (docs/record-format.md).
inline constexpr uint32_t kRecordBytes = 12;
// Perm of a deleted record.
inline constexpr uint32_t kDeletedPerm = 0xFFFFFFFF;

class RecItem {
 public:
  RecItem() = default;
  RecItem(uint32_t rec_id, uint32_t perm, float weight)
      : m_RecID(rec_id), m_Perm(perm), m_Weight(weight) {}
  RecItem(const RecItem&) = default;
  RecItem& operator=(const RecItem&) = default;
  // Read one 12-byte record; a null, short or failed read throws
  // CareException 8.
  explicit RecItem(std::istream* stream);
  explicit RecItem(FILE* file);

  void Set(uint32_t rec_id, uint32_t perm, float weight) {
    m_RecID = rec_id;
    m_Perm = perm;
    m_Weight = weight;
  }
  uint32_t GetRecID() const { return m_RecID; }
  void SetRecID(uint32_t rec_id) { m_RecID = rec_id; }
  uint32_t GetPerm() const { return m_Perm; }
  void SetPerm(uint32_t perm) { m_Perm = perm; }
  float GetWeight() const { return m_Weight; }
  void SetWeight(float weight) { m_Weight = weight; }

  // Writes the record in the 12-byte format. Returns true when written; a
  // null stream or a failed write throws CareException 7.
  bool Save(std::ostream* stream) const;

  // The 12 bytes of the record, and the record of 12 bytes.
  void Encode(unsigned char bytes[kRecordBytes]) const;
  static RecItem Decode(const unsigned char bytes[kRecordBytes]);

 private:
  uint32_t m_RecID = 0;
  uint32_t m_Perm = 0;
  float m_Weight = 0.0f;
};

class HashVTable;

// The records of a store, in memory or in a store file read by position.
class RecStore {
 public:
  static constexpr uint32_t GetMaxRecordCount() { return 0x200000; }

  // An empty in-memory store without hash table.
  RecStore();
  ~RecStore();
  RecStore(const RecStore&) = delete;
  RecStore& operator=(const RecStore&) = delete;

  // Gives the in-memory store an owned hash table of record ids (sized for
  // `expected` records) holding every record so far; sets the hash flag.
  void InitHash(uint32_t expected);
  // Writes the store file: with the hash flag, the hash table's nodes first,
  // then the records (docs/record-format.md). A failed write throws
  // CareException 7.
  void SaveFile(const std::wstring& file_name) const;
  // Makes this a file-backed store over `file_name`, whose records start at
  // byte `offs`; when `offs` is not 0 the bytes before it are the hash
  // table's nodes. Records held in memory are dropped. A file that cannot be
  // opened, or whose size does not fit the layout, throws CareException 8.
  void OpenFile(const std::wstring& file_name, uint32_t offs);

  uint32_t GetOffs() const { return m_Offs; }
  bool GetHash() const { return (m_Packed & 0x80000000u) != 0; }
  void SetHash(bool hash) { m_Packed = (m_Packed & 0x7FFFFFFFu) | (hash ? 0x80000000u : 0u); }
  uint32_t GetSize() const { return m_Packed & 0x7FFFFFFFu; }
  void SetSize(uint32_t size) { m_Packed = (m_Packed & 0x80000000u) | (size & 0x7FFFFFFFu); }
  uint32_t GetDeleted() const { return m_Deleted; }
  std::wstring GetFileName() const { return m_FileName; }
  HashVTable* GetHashTable() const { return m_Hash; }

  // Number of records in memory.
  uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_Records.size()); }
  // Members of record i: from memory, or read from the store file at
  // Offs + 12 x i. An index not below the size throws CareException 13; a
  // failed read CareException 8.
  uint32_t GetRecID(uint32_t i) const;
  uint32_t GetPerm(uint32_t i) const;
  float GetWeight(uint32_t i) const;
  // A copy of record i (memory only; CareException 13 otherwise).
  RecItem GetRecItem(uint32_t i) const;
  // In memory only; with a file nothing happens. Index as above.
  void SetRecID(uint32_t i, uint32_t rec_id);
  void SetPerm(uint32_t i, uint32_t perm);
  void SetWeight(uint32_t i, float weight);

  // Appends a record (memory only) and returns the record count; with a file
  // nothing happens and the result is 0.
  uint32_t Insert(const RecItem& item);
  uint32_t Insert(uint32_t rec_id, uint32_t perm, float weight) {
    return Insert(RecItem(rec_id, perm, weight));
  }
  // Marks record i deleted (memory only).
  void DeleteEntry(uint32_t i);
  // The record index plus one of the record with that id, or 0 when it is
  // not found (also without hash table).
  uint32_t Search(uint32_t rec_id) const;
  void Delete(uint32_t rec_id);
  uint32_t GetPermFromRecID(uint32_t rec_id) const;

  // The in-memory records, for the store's own scans.
  const std::vector<RecItem>& GetRecords() const { return m_Records; }

 private:
  RecItem ReadRecord(uint32_t i) const;
  void CheckIndex(uint32_t i) const;

  std::vector<RecItem> m_Records;
  uint32_t m_Offs = 0;
  HashVTable* m_Hash = nullptr;
  uint32_t m_Packed = 0;
  uint32_t m_Deleted = 0;
  std::wstring m_FileName;
  FILE* m_File = nullptr;
};

// ---------------------------------------------------------------------------
// Field texts.

class TextItem {
 public:
  TextItem() = default;
  // Copies `text` (a null text is the empty text). A text of more than 65,535
  // characters throws CareException 8; no memory CareException 6.
  explicit TextItem(const wchar_t* text);
  TextItem(const wchar_t* text, size_t length);
  // Reads one text item from the file (docs/record-format.md); a short or
  // bad read throws CareException 8.
  explicit TextItem(FILE* file);
  ~TextItem() { FreeText(); }
  TextItem(const TextItem&) = delete;
  TextItem& operator=(const TextItem&) = delete;
  TextItem(TextItem&& other) noexcept : m_Text(other.m_Text) { other.m_Text = nullptr; }
  TextItem& operator=(TextItem&& other) noexcept {
    if (this != &other) {
      FreeText();
      m_Text = other.m_Text;
      other.m_Text = nullptr;
    }
    return *this;
  }

  unsigned short GetStrLen() const {
    return m_Text == nullptr ? 0 : static_cast<unsigned short>(m_Text[-1]);
  }
  // The buffer itself (not null: an empty item gives "") and its length.
  const wchar_t* GetStrPtr(unsigned short* length) const {
    if (length != nullptr) *length = GetStrLen();
    return m_Text != nullptr ? m_Text : L"";
  }
  // A new copy (C allocator; the caller frees it) and its length; no memory
  // throws CareException 6.
  wchar_t* GetStrCopy(unsigned short* length) const;
  // Reads a text item from the file and returns a copy of its text (the
  // caller frees it); the length is that of the text read.
  wchar_t* GetStr(FILE* file, unsigned short* length) const;

 private:
  // The buffer holds the length in the character before the text, so that
  // the length is known without counting.
  void FreeText() {
    if (m_Text != nullptr) std::free(m_Text - 1);
    m_Text = nullptr;
  }
  static wchar_t* NewText(const wchar_t* text, size_t length);

  wchar_t* m_Text = nullptr;
};

class TextStore {
 public:
  TextStore() = default;
  ~TextStore();
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // Number of text items, or, when there are none, of borrowed texts.
  uint32_t GetSize() const {
    return m_Items.empty() ? static_cast<uint32_t>(m_Borrowed.size())
                           : static_cast<uint32_t>(m_Items.size());
  }
  // Takes ownership of `item` and returns the new count.
  uint32_t Insert(TextItem* item) {
    m_Items.push_back(item);
    return static_cast<uint32_t>(m_Items.size());
  }
  uint32_t Insert(const wchar_t* text);
  // Item i; an index not below the count throws CareException 13.
  unsigned short GetTextItemLen(uint32_t i) const { return Item(i).GetStrLen(); }
  const wchar_t* GetTextItemPtr(uint32_t i, unsigned short* length) const {
    return Item(i).GetStrPtr(length);
  }
  wchar_t* GetTextItemCopy(uint32_t i, unsigned short* length) const {
    return Item(i).GetStrCopy(length);
  }
  const TextItem& Item(uint32_t i) const;

  // Writes "tetxItem: <text> slen = <length>" and a newline to standard error.
  static void PrintTextItem(const TextItem& item);

 private:
  std::vector<TextItem*> m_Items;
  // Texts held elsewhere; the store does not fill or free them.
  std::vector<const wchar_t*> m_Borrowed;
};

// ---------------------------------------------------------------------------
// Index lists.

class BitPipes;

// A list of 32-bit elements: one element inline, an array, or compressed.
class IndexList {
 public:
  static constexpr uint32_t kSorted = 0x80000000u;
  static constexpr uint32_t kCompressed = 0x40000000u;
  static constexpr uint32_t kFixed = 0x20000000u;
  static constexpr uint32_t kExtMem = 0x10000000u;
  static constexpr uint32_t kSizeMask = 0x0FFFFFFFu;

  IndexList() = default;
  // A list of `count` elements: count 1 holds `value` inline; more allocate
  // a zeroed array (no memory: CareException 6). Counts above 2^28 - 1 throw
  // CareException 13.
  IndexList(uint32_t count, uint32_t value);
  // Takes over the other list and leaves it empty.
  IndexList(IndexList& other) : m_Word(other.m_Word), m_Value(other.m_Value) {
    other.m_Word = 0;
    other.m_Value = 0;
  }
  IndexList(IndexList&& other) noexcept : m_Word(other.m_Word), m_Value(other.m_Value) {
    other.m_Word = 0;
    other.m_Value = 0;
  }
  IndexList& operator=(IndexList&& other) noexcept;
  IndexList& operator=(const IndexList&) = delete;
  ~IndexList();

  uint32_t GetSize() const { return m_Word & kSizeMask; }
  uint32_t size() const { return m_Word & kSizeMask; }
  uint32_t GetMSize() const { return m_Word; }
  bool GetSorted() const { return (m_Word & kSorted) != 0; }
  bool GetCompressed() const { return (m_Word & kCompressed) != 0; }
  bool GetFixed() const { return (m_Word & kFixed) != 0; }
  bool GetExtMem() const { return (m_Word & kExtMem) != 0; }
  void SetSorted(bool b) { SetBit(kSorted, b); }
  void SetCompressed(bool b) { SetBit(kCompressed, b); }
  void SetFixed(bool b) { SetBit(kFixed, b); }
  void SetExtMem(bool b) { SetBit(kExtMem, b); }
  void SetSize(uint32_t size) { m_Word = (m_Word & ~kSizeMask) | (size & kSizeMask); }
  void SetMSize(uint32_t size, bool sorted, bool compressed, bool fixed, bool ext_mem) {
    m_Word = (size & kSizeMask) | (sorted ? kSorted : 0u) | (compressed ? kCompressed : 0u) |
             (fixed ? kFixed : 0u) | (ext_mem ? kExtMem : 0u);
  }

  void SetFirstElement(uint32_t value) { m_Value = value; }
  uint32_t GetFirstElement() const { return static_cast<uint32_t>(m_Value); }
  void SetListPtr(uint32_t* array) { m_Value = reinterpret_cast<uintptr_t>(array); }
  uint32_t* GetPtr() const { return reinterpret_cast<uint32_t*>(m_Value); }
  void SetPtr(uint32_t* array) { SetListPtr(array); }
  BitPipes* GetBitPipes() const {
    return GetCompressed() ? reinterpret_cast<BitPipes*>(m_Value) : nullptr;
  }
  // Stores a compressed form (owned) in place of the list's elements.
  void SetBitPipes(BitPipes* pipes);

  // Element i = v; an index not below the size throws CareException 13. A
  // compressed list is decompressed first.
  void SetListElement(uint32_t i, uint32_t v);
  // Element i (CareException 13 as above); compressed lists are decoded.
  uint32_t GetListElement(uint32_t i) const;

  // 1 when no element is smaller than its predecessor.
  static int CheckIfSorted(const uint32_t* array, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
      if (array[i] < array[i - 1]) return 0;
    }
    return 1;
  }
  // Frees `array` when the list has more than one element and it is not null.
  void ReleaseList(uint32_t* array) const {
    if (GetSize() > 1 && array != nullptr) std::free(array);
  }
  // 2 when not compressed; 0 otherwise (after decompressing lists of two or
  // more). A failed decompression throws CareException 13.
  int Decompress();

 private:
  void SetBit(uint32_t bit, bool b) { m_Word = b ? (m_Word | bit) : (m_Word & ~bit); }
  void Destroy();

  uint32_t m_Word = 0;
  uintptr_t m_Value = 0;
};

// A sorted index list compressed into a bit string: the first element as it
// stands, then each difference to its predecessor in Rice code with
// parameter CodeID (a unary quotient, a one bit, CodeID remainder bits).
class BitPipes {
 public:
  static constexpr uint32_t kSorted = 0x80000000u;
  static constexpr uint32_t kOwnMem = 0x40000000u;
  static constexpr uint32_t kSizeMask = 0x3FFFFFFFu;

  BitPipes() = default;
  ~BitPipes() { Release(); }
  BitPipes(const BitPipes&) = delete;
  BitPipes& operator=(const BitPipes&) = delete;

  uint32_t GetCodeID() const { return m_CodeID; }
  void SetCodeID(uint32_t code_id) { m_CodeID = code_id; }
  bool GetSorted() const { return (m_Packed & kSorted) != 0; }
  void SetSorted(bool b) { m_Packed = b ? (m_Packed | kSorted) : (m_Packed & ~kSorted); }
  bool GetOwnMem() const { return (m_Packed & kOwnMem) != 0; }
  void SetOwnMem(bool b) { m_Packed = b ? (m_Packed | kOwnMem) : (m_Packed & ~kOwnMem); }
  uint32_t GetSize() const { return m_Packed & kSizeMask; }
  void SetSize(uint32_t size) { m_Packed = (m_Packed & ~kSizeMask) | (size & kSizeMask); }
  uint32_t GetBitCount() const { return m_BitCount; }

  void setBit(uint32_t n) { m_Bits[n / 8] = static_cast<uint8_t>(m_Bits[n / 8] | (1u << (n % 8))); }
  bool testBit(uint32_t n) const { return ((m_Bits[n / 8] >> (n % 8)) & 1u) != 0; }

  // Frees the owned buffers and zeroes every counter and the packed word.
  void Release() {
    if (GetOwnMem()) {
      std::free(m_Bits);
      std::free(m_Aux);
    }
    std::free(m_Buffer1);
    std::free(m_Buffer2);
    m_Bits = nullptr;
    m_Aux = nullptr;
    m_Buffer1 = nullptr;
    m_Buffer2 = nullptr;
    m_BitCount = 0;
    m_FirstValue = 0;
    m_CodeID = 0;
    m_Packed = 0;
    m_ByteCapacity = 0;
    m_LastValue = 0;
    m_Reserved = 0;
  }

  // Compresses `count` sorted values into owned memory. Returns false (and
  // holds nothing) when they are not sorted or no memory is obtained.
  bool Compress(const uint32_t* values, uint32_t count);
  // A new array (C allocator) of the values and their number; on a
  // malformed bit string the error flag is set and the result is null.
  uint32_t* GetList(uint32_t* size, bool* error) const;

  // Sequential decoding, element by element.
  class Reader {
   public:
    Reader() = default;
    explicit Reader(const BitPipes& pipes);
    bool Done() const { return m_Left == 0; }
    // The next value (the last one again when there is none; a malformed
    // bit string ends the list).
    uint32_t Next() {
      if (m_Left == 0) return m_Value;
      --m_Left;
      if (m_First) {
        m_First = false;
        return m_Value;
      }
      // The unary quotient: zeros up to the next one bit.
      uint64_t quotient = 0;
      for (;;) {
        if (m_BitPos >= m_BitEnd) {
          m_Left = 0;
          return m_Value;
        }
        const uint64_t window = ReadBits(m_BitPos, 56);
        if (window != 0) {
          const uint32_t zeros = static_cast<uint32_t>(__builtin_ctzll(window));
          quotient += zeros;
          m_BitPos += zeros + 1;
          break;
        }
        quotient += 56;
        m_BitPos += 56;
      }
      const uint64_t remainder = ReadBits(m_BitPos, m_CodeID);
      m_BitPos += m_CodeID;
      m_Value += static_cast<uint32_t>((quotient << m_CodeID) | remainder);
      return m_Value;
    }

   private:
    // `count` (at most 57) bits at bit `pos`, least significant first; the
    // bit data is padded so that 8 bytes can always be read.
    uint64_t ReadBits(uint64_t pos, uint32_t count) const {
      uint64_t word = 0;
      std::memcpy(&word, m_Bits + (pos >> 3), sizeof(word));
      word >>= (pos & 7);
      return count == 0 ? 0 : (word & ((1ull << count) - 1));
    }

    const uint8_t* m_Bits = nullptr;
    uint64_t m_BitPos = 0;
    uint64_t m_BitEnd = 0;
    uint32_t m_Left = 0;
    uint32_t m_Value = 0;
    uint32_t m_CodeID = 0;
    bool m_First = true;
  };

 private:
  uint32_t m_BitCount = 0;
  uint32_t m_FirstValue = 0;
  uint32_t m_CodeID = 0;
  uint32_t m_Packed = 0;
  uint32_t m_ByteCapacity = 0;
  uint32_t m_LastValue = 0;
  uint8_t* m_Bits = nullptr;
  uint8_t* m_Aux = nullptr;
  uint32_t m_Reserved = 0;
  uint8_t* m_Buffer1 = nullptr;
  uint8_t* m_Buffer2 = nullptr;
};

// The index lists of one kind (postings per text, texts per index key),
// built by appending (list, value) pairs to the chunk buffer and packed into
// one arena by Fixate.
class FieldStore {
 public:
  FieldStore() = default;
  // Chunk capacity 1024, a zeroed chunk buffer of 1024 8-byte entries (no
  // memory: CareException 6); the argument is not used.
  explicit FieldStore(unsigned unused);
  ~FieldStore();
  FieldStore(const FieldStore&) = delete;
  FieldStore& operator=(const FieldStore&) = delete;

  uint32_t GetSize() const { return static_cast<uint32_t>(m_Lists.size()); }
  int32_t GetChunkOffs() const { return m_ChunkOffs; }
  uint32_t GetChunkCapacity() const { return m_ChunkCapacity; }
  uint8_t GetFixed() const { return m_Fixed; }
  void SetFixed(uint8_t fixed) { m_Fixed = fixed; }

  // A one-element list holding `value`, appended unless Fixed is set; the
  // number of lists afterwards.
  uint32_t CreateNewList(uint32_t value) {
    if (m_Fixed == 0) m_Lists.emplace_back(1u, value);
    return static_cast<uint32_t>(m_Lists.size());
  }
  // List i; an index not below the count throws CareException 13.
  const IndexList& GetList(uint32_t i) const;
  // The same without the range check, for a list number the store's own
  // index gave.
  const IndexList& ListAt(uint32_t i) const { return m_Lists[i]; }
  uint32_t GetListSize(uint32_t i) const { return GetList(i).GetSize(); }
  void ReleaseList(uint32_t* array, uint32_t i) const { GetList(i).ReleaseList(array); }

  // Records one more element of list i, placed after its present elements
  // by Fixate. A list index not below the count throws CareException 13;
  // no memory CareException 6.
  void AddElement(uint32_t i, uint32_t value);
  // Appends `value` to list i at once, making its array one longer (for
  // lists that grow rarely and are read while the store is built).
  void Append(uint32_t i, uint32_t value);
  // Packs every list with the elements added to it into one arena, in the
  // order they were added; lists of at least `compress_from` sorted elements
  // are compressed (0: none). Sets Fixed.
  void Fixate(uint32_t compress_from);

 private:
  std::vector<IndexList> m_Lists;
  uint64_t* m_Chunk = nullptr;
  uint32_t* m_Arena = nullptr;  // the value 1 means none, as does null
  int32_t m_ChunkOffs = 0;
  uint32_t m_ChunkCapacity = 0;
  uint8_t m_Fixed = 0;
};

// Visits the elements of an index list in order, whatever its form.
class IndexListCursor {
 public:
  IndexListCursor() = default;
  explicit IndexListCursor(const IndexList& list);
  bool Done() const { return m_Left == 0; }
  // The current element (valid while not Done), and moving on.
  uint32_t Peek() const { return m_Current; }
  void Advance() {
    if (m_Left == 0) return;
    if (--m_Left == 0) return;
    if (!m_Compressed) {
      m_Current = *++m_Array;
    } else if (m_Reader.Done()) {
      m_Left = 0;
    } else {
      m_Current = m_Reader.Next();
    }
  }
  uint32_t Remaining() const { return m_Left; }

 private:
  const uint32_t* m_Array = nullptr;
  BitPipes::Reader m_Reader;
  bool m_Compressed = false;
  uint32_t m_Left = 0;
  uint32_t m_Current = 0;
};

// ---------------------------------------------------------------------------
// Hash tables.

class HashVNode {
 public:
  HashVNode() = default;
  HashVNode(uint32_t key, uint32_t offset) : m_Key(key + 2), m_Offset(offset) {}
  uint32_t GetKey() const { return m_Key; }
  uint32_t GetOffset() const { return m_Offset; }
  void SetOffset(uint32_t offset) { m_Offset = offset; }
  void Print() const;

 private:
  uint32_t m_Key = 0;  // the key plus 2; 0 marks an empty slot
  uint32_t m_Offset = 0;
};

// Open-addressing table from 32-bit keys to 32-bit values (linear probing,
// a power-of-two slot count). Keys 0xFFFFFFFE and 0xFFFFFFFF cannot be held
// (their stored form would be the empty mark): Insert refuses them.
class HashVTable {
 public:
  HashVTable() = default;
  ~HashVTable() { Clear(); }
  HashVTable(const HashVTable&) = delete;
  HashVTable& operator=(const HashVTable&) = delete;

  uint32_t GetMaxSize() const { return m_MaxSize; }
  // Empties the table and gives it `size` slots (rounded up to a power of
  // two), allocated on the first insert.
  void SetMaxSize(uint32_t size);
  uint32_t GetActSize() const { return m_ActSize; }
  // The number of entries the table takes before it doubles its slots.
  void SetActSize(uint32_t size) { m_ActSize = size; }
  uint32_t GetFilled() const { return m_Filled; }

  // Stores key -> value. A key already held keeps its first value and the
  // result is false, as for the two keys that cannot be held. No memory:
  // CareException 6.
  bool Insert(uint32_t key, uint32_t value);
  // Gives a key already held a new value; false when it is not held.
  bool SetValue(uint32_t key, uint32_t value);
  // The value of key, or 0 when it is not held.
  uint32_t Search(uint32_t key) const {
    if (m_Nodes == nullptr || key >= 0xFFFFFFFEu) return 0;
    uint32_t slot = Slot(key, m_MaxSize);
    for (uint32_t probes = 0; probes < m_MaxSize; ++probes) {
      const HashVNode& node = m_Nodes[slot];
      if (node.GetKey() == 0) return 0;
      if (node.GetKey() == key + 2) return node.GetOffset();
      slot = (slot + 1) & (m_MaxSize - 1);
    }
    return 0;
  }
  // Fetches the home slot of key ahead of its Search (a search that looks
  // several keys up fetches their slots together).
  void Prefetch(uint32_t key) const {
    if (m_Nodes != nullptr) __builtin_prefetch(m_Nodes + Slot(key, m_MaxSize));
  }
  // The same search over the table's nodes as written to the start of
  // `file` by Save (MaxSize slots). A failed read throws CareException 8.
  uint32_t Search(FILE* file, uint32_t key) const;
  void Clear();
  // Writes MaxSize nodes, 8 bytes each (docs/record-format.md).
  bool Save(FILE* file) const;

  // The home slot of a key in a table of `max_size` (a power of two) slots.
  static uint32_t Slot(uint32_t key, uint32_t max_size) {
    uint32_t h = key * 0x9E3779B1u;
    h ^= h >> 16;
    return h & (max_size - 1);
  }

 private:
  void Grow();

  uint32_t m_MaxSize = 0;
  uint32_t m_ActSize = 0;
  uint32_t m_Filled = 0;
  HashVNode* m_Nodes = nullptr;
};

// Hash of texts: GetStringHashW gives a 32-bit hash of a text (equal texts,
// equal hashes); the table of 8,192 bytes is a bit set of 65,536 hash
// classes that tells quickly that a text was never added.
class StringHash {
 public:
  StringHash() = default;
  StringHash(const StringHash&) = default;
  StringHash& operator=(const StringHash&) = default;

  static uint32_t GetStringHashW(const wchar_t* text);
  static uint32_t GetStringHashW(const wchar_t* text, size_t length);
  static uint32_t GetStringHashW(const std::wstring& text) {
    return GetStringHashW(text.data(), text.size());
  }
  void Add(uint32_t hash) {
    const uint32_t bit = Fold(hash);
    m_Table[bit >> 3] = static_cast<uint8_t>(m_Table[bit >> 3] | (1u << (bit & 7)));
  }
  bool MayContain(uint32_t hash) const {
    const uint32_t bit = Fold(hash);
    return ((m_Table[bit >> 3] >> (bit & 7)) & 1u) != 0;
  }

 private:
  static uint32_t Fold(uint32_t hash) { return (hash ^ (hash >> 16)) & 0xFFFF; }
  uint8_t m_Table[8192] = {};
};

class SmallHashNode {
 public:
  bool empty() const { return m_Offsets.empty(); }
  void Clear() { m_Offsets.clear(); }
  uint16_t GetSymbol() const { return m_Symbol; }
  bool GetSymbol(uint16_t c) const { return c == m_Symbol; }
  const std::vector<uint8_t>& GetOffsets() const { return m_Offsets; }
  const std::vector<uint8_t>* GetOffsetsPtr() const { return &m_Offsets; }
  // Empty: takes c with the offset and returns 1; another symbol: 0;
  // otherwise appends the offset and returns the number of offsets.
  int SetSymbol(uint16_t c, uint8_t offset) {
    if (m_Offsets.empty()) {
      m_Symbol = c;
      m_Offsets.push_back(offset);
      return 1;
    }
    if (c != m_Symbol) return 0;
    m_Offsets.push_back(offset);
    return static_cast<int>(m_Offsets.size());
  }

 private:
  uint16_t m_Symbol = 0;
  std::vector<uint8_t> m_Offsets;
};

// Positions of the characters of a short string: 512 slots, linear probing
// from c mod 511 (after slot 511 comes slot 0). A probe visits each slot at
// most once, so a full table ends an insert (result 0) or a lookup (absent).
// Characters above U+FFFF are not held.
class SmallHash {
 public:
  static constexpr uint32_t kSlots = 512;

  int Insert(wchar_t c, uint8_t offset) {
    const int slot = FindSlot(c, true);
    if (slot < 0) return 0;
    SmallHashNode& node = m_Nodes[slot];
    if (node.empty()) m_Filled[m_FilledCount++] = static_cast<uint16_t>(slot);
    return node.SetSymbol(static_cast<uint16_t>(c), offset);
  }
  bool empty(wchar_t c) const { return FindSlot(c, false) < 0; }
  const std::vector<uint8_t>* GetSymbolPositions(wchar_t c) const {
    const int slot = FindSlot(c, false);
    return slot < 0 ? nullptr : m_Nodes[slot].GetOffsetsPtr();
  }
  uint32_t GetSymbolFreq(wchar_t c) const {
    const int slot = FindSlot(c, false);
    return slot < 0 ? 0 : static_cast<uint32_t>(m_Nodes[slot].GetOffsets().size());
  }
  // Empties the slots that inserts filled (a query word fills a few of
  // the 512, and every query starts with a clear).
  void Clear() {
    for (uint32_t i = 0; i < m_FilledCount; ++i) m_Nodes[m_Filled[i]].Clear();
    m_FilledCount = 0;
  }
  static uint32_t HomeSlot(wchar_t c) { return static_cast<uint32_t>(c) % 511; }
  const SmallHashNode& GetNode(uint32_t slot) const { return m_Nodes[slot % kSlots]; }
  void Print() const;

 private:
  // For an insert: the first slot that is empty or holds c. For a lookup:
  // the slot holding c, met before an empty one. -1 when there is none.
  int FindSlot(wchar_t c, bool for_insert) const {
    if (static_cast<uint32_t>(c) > 0xFFFF) return -1;
    const uint16_t symbol = static_cast<uint16_t>(c);
    uint32_t slot = HomeSlot(c);
    for (uint32_t probes = 0; probes < kSlots; ++probes) {
      const SmallHashNode& node = m_Nodes[slot];
      if (node.empty()) return for_insert ? static_cast<int>(slot) : -1;
      if (node.GetSymbol(symbol)) return static_cast<int>(slot);
      slot = (slot + 1) % kSlots;
    }
    return -1;
  }

  SmallHashNode m_Nodes[kSlots];
  // The slots filled since the last clear, in the order they were filled.
  uint16_t m_Filled[kSlots] = {};
  uint32_t m_FilledCount = 0;
};

// The prepared form of a query word: its symbols (the expanded string, at
// most 256), the source position of each symbol and the positions of every
// symbol value.
class BucketHash {
 public:
  BucketHash() {
    for (wchar_t& c : m_ExpStr) c = 0;
  }
  // Characters past the length stay 0, so only the previous word's are
  // cleared.
  void Reset() {
    for (uint32_t i = 0; i < m_ExpStrLen; ++i) m_ExpStr[i] = 0;
    m_ExpStrLen = 0;
    m_Hash.Clear();
  }
  uint32_t GetExpStrLen() const { return m_ExpStrLen; }
  const wchar_t* GetExpStrPointer() const { return m_ExpStr; }
  wchar_t* GetExpStrPointer() { return m_ExpStr; }
  uint8_t* GetXPositions() { return m_XPositions; }
  const uint8_t* GetXPositions() const { return m_XPositions; }
  const SmallHash& GetHash() const { return m_Hash; }
  // A new buffer (C allocator; the caller frees it) with the first
  // ExpStrLen characters; null when no memory is obtained.
  wchar_t* GetExpStrCopy() const {
    wchar_t* copy = static_cast<wchar_t*>(std::malloc((m_ExpStrLen + 1) * sizeof(wchar_t)));
    if (copy == nullptr) return nullptr;
    for (uint32_t i = 0; i < m_ExpStrLen; ++i) copy[i] = m_ExpStr[i];
    copy[m_ExpStrLen] = 0;
    return copy;
  }
  // Takes up to 256 symbols with their source positions.
  void Set(const uint8_t* symbols, const int32_t* positions, uint32_t count);

 private:
  uint32_t m_ExpStrLen = 0;
  SmallHash m_Hash;
  wchar_t m_ExpStr[256];
  uint8_t m_XPositions[256] = {};
};

// The overlap scorer: the weighted edit cost between the prepared query and
// a candidate word, in half edits (docs/record-search.md).
class StrOvrlp {
 public:
  StrOvrlp();
  ~StrOvrlp();
  StrOvrlp(const StrOvrlp&) = delete;
  StrOvrlp& operator=(const StrOvrlp&) = delete;

  // Chooses the cost tables; scenario 1 is the OCR scenario used by the
  // store (the only one).
  void SetScenario(int scenario);
  void InitArrays();

  // -((score factor x a) / 2), the division truncating toward zero.
  int32_t JointScore(int32_t a) const { return -((m_ScoreFactor * a) / 2); }
  int16_t GetScoreFactor() const { return m_ScoreFactor; }
  void SetScoreFactor(int16_t factor) { m_ScoreFactor = factor; }
  uint8_t GetWildSymbols() const { return m_WildSymbols; }
  void SetWildSymbols(uint8_t wild) { m_WildSymbols = wild; }
  uint16_t GetBeginChar() const { return m_BeginChar; }
  uint16_t GetEndChar() const { return m_EndChar; }
  uint16_t GetDontCare() const { return m_DontCare; }

  // Prepares the query's symbols.
  void SetQuery(const uint8_t* symbols, const int32_t* positions, uint32_t count) {
    m_Query.Set(symbols, positions, count);
    ++m_QueryCount;
  }
  const BucketHash& GetQuery() const { return m_Query; }
  // The least weighted cost of turning the query into `symbols`: insertion,
  // deletion and substitution cost 2 (1 for punctuation), a substitution
  // within one OCR confusion class 1, and the OCR pairs rn/m and vv/w 1.
  uint32_t Cost(const uint8_t* symbols, uint32_t count);
  // The cost of the cheapest alignment of the query with `symbols` that
  // substitutes symbol by symbol around one run of insertions or deletions
  // (of the length difference): never less than Cost, and equal to it for
  // most words a few edits apart, at a fraction of its work.
  uint32_t AlignedCost(const uint8_t* symbols, uint32_t count) const;
  // Searches scored since construction, and costs computed.
  uint32_t GetQueryCount() const { return m_QueryCount; }
  uint32_t GetCostCount() const { return m_CostCount; }

 private:
  [[maybe_unused]] double m_LastSimilarity = 0.0;
  int16_t m_ScoreFactor = 2;
  uint8_t m_WildSymbols = 0;
  uint16_t m_BeginChar = 0;
  uint16_t m_EndChar = 0;
  uint16_t m_DontCare = 0;
  // Per symbol: its OCR confusion class (0: none), and its insertion or
  // deletion cost.
  uint16_t m_ClassTable[256] = {};
  uint16_t m_IndelTable[256] = {};
  BucketHash m_Query;
  uint32_t m_QueryCount = 0;
  uint32_t m_CostCount = 0;
  bool m_Flag1 = false;
  bool m_Flag2 = false;
};

// The approximate-string engine: normalises words for OCR confusions,
// decides whether two words are within the edit allowance of their length,
// and holds the allowance tables.
class HorizACE {
 public:
  HorizACE();
  ~HorizACE();
  HorizACE(const HorizACE&) = delete;
  HorizACE& operator=(const HorizACE&) = delete;

  uint8_t GetMaxStrLen() const { return m_MaxStrLen; }
  void SetMaxStrLen(uint8_t v) { m_MaxStrLen = v; }
  uint8_t GetMinExactSubstr() const { return m_MinExactSubstr; }
  void SetMinExactSubstr(uint8_t v) {
    m_MinExactSubstr = v;
    InitErrors();
  }
  uint8_t GetMaxStrDiff() const { return m_MaxStrDiff; }
  void SetMaxStrDiff(uint8_t v) {
    m_MaxStrDiff = v;
    InitErrors();
  }
  uint8_t GetLenRange() const { return m_LenRange; }
  void SetLenRange(uint8_t v) { m_LenRange = v; }
  bool GetUseNumbers() const { return m_UseNumbers; }
  void SetUseNumbers(bool v) {
    m_UseNumbers = v;
    if (m_Filter != nullptr) m_Filter->SetUseDigits(v);
  }
  AsciiTextFilter* GetFilter() const { return m_Filter; }

  // Level 0, 1 or 2 makes that preset the active allowance; any other level
  // changes nothing.
  void SetACEFuzzyness(int level) {
    const uint8_t* preset = level == 0   ? m_Preset0
                            : level == 1 ? m_Preset1
                            : level == 2 ? m_Preset2
                                         : nullptr;
    if (preset == nullptr) return;
    for (int i = 0; i < 256; ++i) m_Active[i] = preset[i];
    m_Level = static_cast<uint32_t>(level);
  }
  uint32_t GetFuzzynessLevel() const { return m_Level; }
  // The edits allowed between two normalised words whose shorter one has
  // `length` symbols.
  uint8_t GetAllowedEdits(uint32_t length) const { return m_Active[length > 255 ? 255 : length]; }
  const uint8_t* GetActiveTable() const { return m_Active; }
  // The candidate texts of the last search that looked for similar texts
  // (best first when every candidate was scored), and their number.
  uint32_t GetSize() const { return static_cast<uint32_t>(m_Candidates.size()); }
  std::vector<uint32_t>& GetCandidates() { return m_Candidates; }

  // The OCR-normalised form of filter symbols: confusable symbols share one
  // symbol (0/o, 1/l/i, 5/s, 8/b, 2/z), m becomes rn and w becomes vv.
  // Returns the length written (at most `output_size`).
  uint32_t Normalize(const uint8_t* symbols, uint32_t count, uint8_t* output,
                     uint32_t output_size) const;
  // The symbol that stands for `symbol`'s OCR confusion class (the symbol
  // itself outside the classes; m and w are not written out).
  uint8_t GetClassSymbol(uint8_t symbol) const { return m_ClassTable[symbol]; }
  // Prepares a normalised query for Within().
  void SetPattern(const uint8_t* normalized, uint32_t count);
  // Whether the prepared pattern and `normalized` differ by at most
  // `max_edits` insertions, deletions and substitutions.
  bool Within(const uint8_t* normalized, uint32_t count, uint32_t max_edits);
  // The prepared pattern's length and, for patterns of at most 64 symbols,
  // its match masks (one per symbol value; for the store's inner loop).
  uint32_t GetPatternLength() const { return static_cast<uint32_t>(m_Pattern.size()); }
  const uint64_t* GetPatternMasks() const { return m_PatternMasks.data(); }

 private:
  void InitSumTable();
  void InitErrors();

  [[maybe_unused]] uint8_t m_Reserved = 0;
  uint8_t m_MaxStrLen = 96;
  uint8_t m_MinExactSubstr = 4;
  uint8_t m_MaxStrDiff = 4;
  uint8_t m_LenRange = 0;
  bool m_UseNumbers = true;
  AsciiTextFilter* m_Filter = nullptr;
  uint8_t m_ClassTable[256] = {};
  uint8_t m_Preset0[256] = {};
  uint8_t m_Preset2[256] = {};
  uint8_t m_Preset1[256] = {};
  uint8_t m_Active[256] = {};
  uint32_t m_Level = 0;
  // The pattern's match masks, the pattern, the DP row (room for MaxStrLen
  // + 1 entries) and the candidates of the last search.
  std::vector<uint64_t> m_PatternMasks;
  std::vector<uint8_t> m_Pattern;
  std::vector<uint32_t> m_Row;
  std::vector<uint32_t> m_Candidates;
};

// ---------------------------------------------------------------------------
// Result items.

class ResItem {
 public:
  ResItem() = default;
  ResItem(uint32_t rec_id, float score) : m_RecID(rec_id), m_Score(score) {}
  void Set(uint32_t rec_id, float score) {
    m_RecID = rec_id;
    m_Score = score;
  }
  uint32_t GetRecID() const { return m_RecID; }
  float GetScore() const { return m_Score; }

 private:
  uint32_t m_RecID = 0;
  float m_Score = 0.0f;
};

class FullResItem {
 public:
  FullResItem() = default;
  uint32_t GetRecID() const { return m_Recfs >> 8; }
  uint32_t GetFieldOffs() const { return m_Recfs & 0xFF; }
  uint32_t GetRecfs() const { return m_Recfs; }
  void SetRecfs(uint32_t record, uint32_t field) { m_Recfs = Vyx::GetRecfs(record, field); }
  void SetRecfs(uint16_t value) { m_Recfs = value; }
  float GetScore() const { return m_Score; }
  void SetScore(float score) { m_Score = score; }
  uint8_t GetQryCnt() const { return m_QryCnt; }
  void SetQryCnt(uint8_t count) { m_QryCnt = count; }

 private:
  uint32_t m_Recfs = 0;
  float m_Score = 0.0f;
  uint8_t m_QryCnt = 0;
};

// One matched record field: its field number (1-based position among the
// record's fields) and the 1-based number of the query item that matched it.
struct _FandQ {
  uint8_t first = 0;
  uint8_t second = 0;
};

struct _FandQ2 {
  uint32_t first = 0;
  uint32_t second = 0;
};

// A result with the fields it matched. Copying and assignment move the
// list: the target takes it and the source's becomes empty. The list is held
// in the item, so that a result costs one allocation at most.
class ResMapItem {
 public:
  ResMapItem() = default;
  ~ResMapItem() = default;
  ResMapItem(const ResMapItem& other) : m_RecID(other.m_RecID), m_Score(other.m_Score) {
    m_List.swap(other.m_List);
  }
  ResMapItem& operator=(const ResMapItem& other) {
    if (this != &other) {
      m_RecID = other.m_RecID;
      m_Score = other.m_Score;
      m_List.swap(other.m_List);
      other.m_List.clear();
    }
    return *this;
  }
  ResMapItem(ResMapItem&& other) noexcept : m_RecID(other.m_RecID), m_Score(other.m_Score) {
    m_List.swap(other.m_List);
  }
  ResMapItem& operator=(ResMapItem&& other) noexcept {
    if (this != &other) {
      m_RecID = other.m_RecID;
      m_Score = other.m_Score;
      m_List.swap(other.m_List);
      other.m_List.clear();
    }
    return *this;
  }

  // Takes ownership of `list` (its entries become the item's; null leaves
  // none).
  void Set(uint32_t rec_id, float score, std::vector<_FandQ>* list) {
    m_RecID = rec_id;
    m_Score = score;
    m_List.clear();
    if (list != nullptr) {
      m_List.swap(*list);
      delete list;
    }
  }
  // The same with a copy of `count` fields from `fields`.
  void Set(uint32_t rec_id, float score, const _FandQ* fields, size_t count) {
    m_RecID = rec_id;
    m_Score = score;
    m_List.assign(fields, fields + count);
  }
  uint32_t GetRecID() const { return m_RecID; }
  void SetRecID(uint16_t value) { m_RecID = value; }
  float GetScore() const { return m_Score; }
  uint32_t GetMapSize() const { return static_cast<uint32_t>(m_List.size()); }
  // The matched fields, best first (an empty list when there are none).
  const std::vector<_FandQ>& GetFQVector() const { return m_List; }

 private:
  uint32_t m_RecID = 0;
  float m_Score = 0.0f;
  mutable std::vector<_FandQ> m_List;
};

class ResMapItem2 {
 public:
  ResMapItem2() = default;
  // Copies RecID and Score and, when the source has pairs, makes entries of
  // the field numbers and the counts plus `offset`.
  ResMapItem2(const ResMapItem& source, uint32_t offset)
      : m_RecID(source.GetRecID()), m_Score(source.GetScore()) {
    if (source.GetMapSize() > 0) {
      m_List = new std::vector<_FandQ2>();
      for (const _FandQ& pair : source.GetFQVector()) {
        m_List->push_back(_FandQ2{pair.first, pair.second + offset});
      }
    }
  }
  ~ResMapItem2() { delete m_List; }
  ResMapItem2(const ResMapItem2& other)
      : m_RecID(other.m_RecID), m_Score(other.m_Score), m_List(other.m_List) {
    other.m_List = nullptr;
  }
  ResMapItem2& operator=(const ResMapItem2& other) {
    if (this != &other) {
      delete m_List;
      m_RecID = other.m_RecID;
      m_Score = other.m_Score;
      m_List = other.m_List;
      other.m_List = nullptr;
    }
    return *this;
  }
  ResMapItem2(ResMapItem2&& other) noexcept
      : m_RecID(other.m_RecID), m_Score(other.m_Score), m_List(other.m_List) {
    other.m_List = nullptr;
  }
  ResMapItem2& operator=(ResMapItem2&& other) noexcept {
    if (this != &other) {
      delete m_List;
      m_RecID = other.m_RecID;
      m_Score = other.m_Score;
      m_List = other.m_List;
      other.m_List = nullptr;
    }
    return *this;
  }

  uint32_t GetRecID() const { return m_RecID; }
  float GetScore() const { return m_Score; }
  uint32_t GetMapSize() const {
    return m_List == nullptr ? 0 : static_cast<uint32_t>(m_List->size());
  }
  const std::vector<_FandQ2>& GetFQVector() const {
    static const std::vector<_FandQ2> kEmpty;
    return m_List == nullptr ? kEmpty : *m_List;
  }

 private:
  uint32_t m_RecID = 0;
  float m_Score = 0.0f;
  mutable std::vector<_FandQ2>* m_List = nullptr;
};

// ---------------------------------------------------------------------------
// The store.

namespace recsrch_internal {
struct TarvelIndex;
struct Query;
struct ModuleResult;
}  // namespace recsrch_internal

// One store module: up to MaxCapacity records of fields, their texts and
// indexes, searched exactly and approximately (docs/record-search.md).
// Records are inserted, then Fixate builds the indexes; a fixed store takes
// no more records. One search at a time.
class Tarvel final {
 public:
  // A store for at most `max_capacity` records (at most
  // RecStore::GetMaxRecordCount()).
  Tarvel(uint32_t module_id, uint32_t max_capacity, const std::wstring& file_name);
  ~Tarvel();
  Tarvel(const Tarvel&) = delete;
  Tarvel& operator=(const Tarvel&) = delete;

  // True when flags <= value < 0xFFFFFFFE: a record of Perm `value` is seen
  // by a query of value `flags`; deleted records (Perm 0xFFFFFFFF) never.
  virtual bool Access(uint32_t flags, uint32_t value);

  uint32_t GetModuleID() const { return m_ModuleID; }
  uint8_t IsFixed() const { return m_IsFixed; }
  std::wstring GetFileName() const { return m_FileName; }
  FILE* GetFilePtr() const { return m_File; }
  uint32_t GetMaxCapacity() const { return m_MaxCapacity; }
  void SetMaxCapacity(uint32_t capacity);
  uint32_t GetCount() const { return m_Count; }
  uint32_t GetRecCount() const { return m_RecCount; }
  uint32_t GetCodeCount() const { return m_CodeCount; }
  uint32_t GetPrimaryCount() const { return m_PrimaryCount; }
  uint32_t GetSecondaryCount() const { return m_SecondaryCount; }
  uint32_t GetACECount() const { return m_ACECount; }
  uint32_t GetSecondaryCapacity() const { return m_SecondaryCapacity; }
  double GetThreshold() const { return m_Threshold; }
  void SetThreshold(double threshold) { m_Threshold = threshold; }
  bool GetUseNumbers() const { return m_UseNumbers != 0; }
  void SetUseNumbers(uint8_t v) { m_UseNumbers = v; }
  void SetMAX_STR_LEN(uint8_t v) { m_MaxStrLen = v; }
  void SetMIN_EXACT_SUBSTR(uint8_t v) { m_MinExactSubstr = v; }
  void SetMAX_STR_DIFF(uint8_t v) { m_MaxStrDiff = v; }
  void SetMAX_SEC_LEN(uint8_t v) { m_MaxSecLen = v; }
  eDBSearchQuality GetSearchQuality() const { return m_SearchQuality; }
  void SetSearchQuality(eDBSearchQuality quality) { m_SearchQuality = quality; }

  void SetRecInsertPrms(const uint8_t* bytes, const float* weights) {
    for (int i = 0; i < 256; ++i) {
      m_InsertPrms[i] = bytes[i];
      m_InsertWeights[i] = weights[i];
    }
  }
  void SetQuerySearchPrms(const uint8_t* bytes, const float* weights) {
    for (int i = 0; i < 256; ++i) {
      m_QueryItemTypes[i] = ItemQueryType(bytes[i]);
      m_QueryWeights[i] = weights[i];
    }
    float sum = 0.0f;
    for (int i = 0; i < 254; ++i) sum += m_InsertWeights[i];
    m_QueryWeights[255] = sum;
  }
  const uint8_t* GetRecInsertPrms() const { return m_InsertPrms; }
  const float* GetQueryWeights() const { return m_QueryWeights; }
  ItemQueryType GetQueryItemType(uint8_t i) const { return m_QueryItemTypes[i]; }

  static ItemQueryType SetSQType(bool a, bool b, bool c, bool d) {
    return ItemQueryType(
        static_cast<uint8_t>((a ? 1 : 0) | (b ? 2 : 0) | (c ? 4 : 0) | (d ? 8 : 0)));
  }
  uint32_t GetDeletedRecords() const {
    return m_RecStore == nullptr ? 0 : m_RecStore->GetDeleted();
  }

  TextStore* GetTextStorePtr() const { return m_TextStore; }
  StringHash* GetCodeHashPtr() const { return m_CodeHash; }
  FieldStore* GetCodeFieldPtr() const { return m_CodeField; }
  RecStore* GetRecStorePtr() const { return m_RecStore; }
  HashVTable* GetPrimaryHashPtr() const { return m_PrimaryHash; }
  FieldStore* GetPrimaryFieldPtr() const { return m_PrimaryField; }
  HashVTable* GetSecondaryHashPtr() const { return m_SecondaryHash; }
  FieldStore* GetSecondaryFieldPtr() const { return m_SecondaryField; }
  StrOvrlp* GetOverlapPtr() const { return m_Overlap; }
  HorizACE* GetACEPtr() const { return m_ACE; }

  // Adds a record of `fields` (at most MAX_SEC_LEN, each of at most 65,535
  // characters) with one field type per field (or none: all 0), under
  // `rec_id` with Perm `flag`. Returns the record's index in the store.
  // A fixed or full store, or too many fields, throws CareException 13.
  uint32_t InsertRecord(const std::vector<std::wstring>& fields, const std::vector<uint8_t>& types,
                        uint32_t rec_id, uint32_t flag);
  // Builds the indexes; the store is then searchable and takes no records.
  void Fixate();

  // Searches this module (platform/vyx/recsrch/tarvel_search.cc): the best
  // records for `query`, best first, at most its count.
  void SearchModule(const recsrch_internal::Query& query, recsrch_internal::ModuleResult& result);
  // Number of distinct field texts, the text with that id, and the id of a
  // text plus one (0 when the store does not hold it).
  uint32_t GetTextCount() const { return m_TextStore->GetSize(); }
  const wchar_t* GetText(uint32_t text_id, unsigned short* length) const {
    return m_TextStore->GetTextItemPtr(text_id, length);
  }
  uint32_t FindText(const wchar_t* text, size_t length) const;
  uint32_t FindHashedText(const wchar_t* text, size_t length, uint32_t hash) const;
  recsrch_internal::TarvelIndex* GetIndex() const { return m_Aux; }

 private:
  uint32_t m_Reserved0 = 0;
  uint32_t m_ModuleID = 0;
  uint8_t m_IsFixed = 0;
  std::wstring m_FileName;
  FILE* m_File = nullptr;
  uint32_t m_MaxCapacity = 0;
  uint32_t m_Count = 0;
  uint32_t m_RecCount = 0;
  uint32_t m_Reserved1 = 0;
  uint32_t m_CodeCount = 0;
  uint32_t m_PrimaryCount = 0;
  uint32_t m_SecondaryCount = 0;
  uint32_t m_ACECount = 0;
  uint32_t m_Reserved2 = 0;
  uint32_t m_Reserved3 = 0;
  uint32_t m_SecondaryCapacity = 0;
  uint32_t m_Reserved4 = 0;
  double m_Threshold = 0.0;
  uint8_t m_UseNumbers = 1;
  uint8_t m_MaxStrLen = 96;
  uint8_t m_MinExactSubstr = 4;
  uint8_t m_MaxStrDiff = 4;
  uint8_t m_MaxSecLen = 255;
  eDBSearchQuality m_SearchQuality = DBSearchQualityNormal;
  uint8_t m_InsertPrms[256] = {};
  ItemQueryType m_QueryItemTypes[256];
  float m_InsertWeights[256] = {};
  float m_QueryWeights[256] = {};
  recsrch_internal::TarvelIndex* m_Aux = nullptr;
  TextStore* m_TextStore = nullptr;
  StringHash* m_CodeHash = nullptr;
  FieldStore* m_CodeField = nullptr;
  RecStore* m_RecStore = nullptr;
  HashVTable* m_PrimaryHash = nullptr;
  FieldStore* m_PrimaryField = nullptr;
  HashVTable* m_SecondaryHash = nullptr;
  FieldStore* m_SecondaryField = nullptr;
  StrOvrlp* m_Overlap = nullptr;
  HorizACE* m_ACE = nullptr;
};

}  // namespace Vyx

#endif  // FRAMEWORK_RECORD_STORE_H_
