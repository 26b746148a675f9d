// Tests of the store's containers: packed values, the 12-byte records and the
// store file, texts, index lists and their compression, field stores and the
// hash tables.
#include "framework/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/byte_corruption.h"
#include "tests/support/one_gap_alignment.h"

namespace Vyx {
namespace {

// Widens the path one char at a time, which keeps it intact only for ASCII. Narrow undoes this the
// same way, so both must keep treating one char as one wchar_t.
std::wstring TempPath(const char* name) {
  const std::string path = ::testing::TempDir() + "recsrch_" + name;
  return std::wstring(path.begin(), path.end());
}

std::string Narrow(const std::wstring& path) { return std::string(path.begin(), path.end()); }

// Replaces whatever the file held, since trunc empties it first. The stream closes on return, so a
// store opened on the next line sees the full content.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(Narrow(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened yields an empty string and no error, so the caller has to check the
// size before using the bytes.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(Narrow(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs f and turns its outcome into a number a test can compare: the id of the CareException it
// threw, or 0 if it returned normally. Exceptions of other types pass through and fail the test.
template <typename F>
int32_t CareIdOf(F&& f) {
  try {
    f();
  } catch (CareException& e) {
    return e.GetErrorId();
  }
  return 0;
}

TEST(RecordStoreTest, CombinedRecordAndFieldValues) {
  // The record sits above the low 8 bits: 5 * 256 + 255 = 1535. The field offset 511 doesn't fit
  // in 8 bits and ends up as 255, so it can't spill into the record number.
  EXPECT_EQ(GetRecfs(5, 511), 1535u);
  EXPECT_EQ(GetRec(1535), 5u);
  EXPECT_EQ(GetField(1535), 255u);
  // Here the field is added without being cut to 8 bits: 5 * 256 + 511 = 1791. Splitting that
  // value again would give record 6 and field 255, so the result isn't interchangeable with that
  // of GetRecfs for fields above 255.
  EXPECT_EQ(CodePrimaryField(5, 511), 1791u);
  EXPECT_EQ(CodePrimaryField(0x1000005, 3), 5u * 256 + 3);  // record masked to 24 bits
  FullResItem item;
  item.SetRecfs(7, 3);
  EXPECT_EQ(item.GetRecID(), 7u);
  EXPECT_EQ(item.GetFieldOffs(), 3u);
  item.SetRecfs(static_cast<uint16_t>(0x1234));
  EXPECT_EQ(item.GetRecfs(), 0x1234u);
}

TEST(RecordStoreTest, RecordBytesAreLittleEndianIdPermWeight) {
  const RecItem item(0x04030201, 0x08070605, 1.0f);
  std::ostringstream out;
  EXPECT_TRUE(item.Save(&out));
  // The weight 1.0f is 0x3F800000, hence 00 00 80 3F at the end. The explicit length 12 is needed
  // because the bytes contain zeros; without it the string would stop after the first eight.
  const std::string expected("\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00\x80\x3F", 12);
  EXPECT_EQ(out.str(), expected);

  std::istringstream in(expected);
  const RecItem back(&in);
  EXPECT_EQ(back.GetRecID(), 0x04030201u);
  EXPECT_EQ(back.GetPerm(), 0x08070605u);
  EXPECT_EQ(back.GetWeight(), 1.0f);
}

TEST(RecordStoreTest, RecordReadAndWriteFailuresThrow) {
  test_support::ForEachTruncation(
      std::string(12, '\x11'), 1, [](const std::string& prefix, size_t length) {
        SCOPED_TRACE(length);
        std::istringstream in(prefix);
        EXPECT_EQ(CareIdOf([&] { RecItem item(&in); }), ErrorId::kCareBuildFailed);
      });
  // The casts pick the constructor: a bare nullptr would fit both the stream and the FILE pointer
  // overload and not compile.
  EXPECT_EQ(CareIdOf([] { RecItem item(static_cast<std::istream*>(nullptr)); }),
            ErrorId::kCareBuildFailed);
  EXPECT_EQ(CareIdOf([] { RecItem item(static_cast<FILE*>(nullptr)); }), ErrorId::kCareBuildFailed);

  std::ostringstream failed;
  // The stream is broken before the save, so the write itself fails. That is reported with the
  // save id, while failed reads above use the build id.
  failed.setstate(std::ios::badbit);
  EXPECT_EQ(CareIdOf([&] { RecItem(1, 2, 3.0f).Save(&failed); }), ErrorId::kCareSaveFailed);
  EXPECT_EQ(CareIdOf([] { RecItem(1, 2, 3.0f).Save(nullptr); }), ErrorId::kCareSaveFailed);
}

TEST(RecordStoreTest, InMemoryStoreFindsDeletesAndChecksIndexes) {
  {
    // The hash flag without a table: treated as no hash.
    RecStore flagged;
    flagged.SetHash(true);
    EXPECT_EQ(flagged.Insert(10, 1, 0.5f), 1u);
    EXPECT_EQ(flagged.Search(10), 0u);
    EXPECT_EQ(flagged.GetPermFromRecID(10), 0u);
  }
  RecStore store;
  EXPECT_EQ(store.Search(10), 0u);  // no hash table: nothing is found
  store.InitHash(4);
  EXPECT_TRUE(store.GetHash());
  // Insert and Search give positions counted from 1, which leaves 0 free to mean "not inserted" or
  // "not found". The accessors such as GetPerm count from 0, so the record at position 1 is read
  // as GetPerm(0).
  EXPECT_EQ(store.Insert(10, 1, 0.5f), 1u);
  EXPECT_EQ(store.Insert(RecItem(20, 2, 0.25f)), 2u);
  EXPECT_EQ(store.GetSize(), 2u);
  EXPECT_EQ(store.Search(20), 2u);
  EXPECT_EQ(store.Search(30), 0u);
  EXPECT_EQ(store.GetPermFromRecID(20), 2u);
  // An absent id yields 0, the same as a record whose perm is 0, so this result alone can't tell
  // the two apart.
  EXPECT_EQ(store.GetPermFromRecID(30), 0u);
  // Delete takes a record id, not an index. It marks the record in place and counts it; the slot
  // stays, so index 1 still refers to record 20 afterwards.
  store.Delete(10);
  EXPECT_EQ(store.GetPerm(0), kDeletedPerm);
  EXPECT_EQ(store.GetDeleted(), 1u);
  store.SetWeight(1, 2.0f);
  EXPECT_EQ(store.GetWeight(1), 2.0f);

  EXPECT_EQ(CareIdOf([&] { store.GetRecID(2); }), ErrorId::kCareIndexOutOfRange);
  EXPECT_EQ(CareIdOf([&] { store.SetPerm(2, 0); }), ErrorId::kCareIndexOutOfRange);
  EXPECT_EQ(CareIdOf([&] { store.GetRecItem(5); }), ErrorId::kCareIndexOutOfRange);

  // The packed word keeps the flag and the size apart.
  store.SetSize(0x7FFFFFFF);
  EXPECT_TRUE(store.GetHash());
  store.SetHash(false);
  EXPECT_EQ(store.GetSize(), 0x7FFFFFFFu);
  store.SetHash(true);  // back to the table it owns
}

TEST(RecordStoreTest, FileBackedStoreReadsByPosition) {
  const std::wstring path = TempPath("store.rec");
  {
    RecStore store;
    store.InitHash(8);
    // Id, perm and weight all derive from i, so a value read back reveals which record it came
    // from: index 3 must have id 103, and index 1 weight 0.5.
    for (uint32_t i = 0; i < 5; ++i) store.Insert(100 + i, i, static_cast<float>(i) / 2);
    store.SaveFile(path);
  }
  const std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 5 * kRecordBytes);
  // The five records take the last 60 bytes of the file. What precedes them is the hash region, so
  // its length is also the offset at which the records start, and OpenFile has to be told it.
  const uint32_t offs = static_cast<uint32_t>(bytes.size() - 5 * kRecordBytes);
  ASSERT_EQ(offs % 8, 0u);  // the hash table's 8-byte nodes come first

  RecStore store;
  store.OpenFile(path, offs);
  EXPECT_EQ(store.GetSize(), 5u);
  EXPECT_EQ(store.GetRecordCount(), 0u);  // nothing in memory
  EXPECT_EQ(store.GetRecID(3), 103u);
  EXPECT_EQ(store.GetPerm(4), 4u);
  EXPECT_EQ(store.GetWeight(1), 0.5f);
  EXPECT_EQ(store.Search(102), 3u);  // the hash table's file search
  EXPECT_EQ(store.Search(999), 0u);
  // A store opened on a file refuses inserts with 0 and keeps its size. Position 0 can't be
  // confused with a real one, as those start at 1.
  EXPECT_EQ(store.Insert(1, 1, 1.0f), 0u);
  EXPECT_EQ(store.GetSize(), 5u);
  store.SetPerm(0, 77);  // nothing happens with a file
  EXPECT_EQ(store.GetPerm(0), 0u);
  // Record 102 was saved with perm 2, yet the lookup by id gives 0: with a file, perms are
  // obtained by index through GetPerm.
  EXPECT_EQ(store.GetPermFromRecID(102), 0u);
  EXPECT_EQ(CareIdOf([&] { store.GetRecID(5); }), ErrorId::kCareIndexOutOfRange);

  // Records only, no hash region: found by position, not by id.
  const std::wstring plain = TempPath("plain.rec");
  // Dropping the first offs bytes leaves the bare records, which is why the store is then opened
  // at offset 0.
  WriteBytes(plain, bytes.substr(offs));
  RecStore records;
  records.OpenFile(plain, 0);
  EXPECT_EQ(records.GetRecID(0), 100u);
  EXPECT_FALSE(records.GetHash());
  EXPECT_EQ(records.Search(100), 0u);
}

TEST(RecordStoreTest, CorruptStoreFilesThrow) {
  const std::wstring path = TempPath("corrupt.rec");
  struct Row {
    const char* name;
    size_t size;
    uint32_t offs;
  };
  // Each row breaks one rule and keeps the rest, so a lost check can't hide behind another. 25
  // bytes are two records and one byte over; offset 32 would be four whole nodes but exceeds the
  // 24 bytes; 24 bytes of hash are three nodes; 4 bytes are half a node before one whole record.
  const Row rows[] = {
      {"size not a whole number of records", 25, 0},
      {"records start past the end", 24, 32},
      {"hash region not a power of two of nodes", 24 + 24, 24},
      {"hash region not a whole number of nodes", 12 + 4, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes(path, std::string(row.size, '\0'));
    RecStore store;
    EXPECT_EQ(CareIdOf([&] { store.OpenFile(path, row.offs); }), ErrorId::kCareBuildFailed);
  }
  RecStore store;
  EXPECT_EQ(CareIdOf([&] { store.OpenFile(TempPath("missing.rec"), 0); }),
            ErrorId::kCareBuildFailed);

  // A file that shrinks after opening: the read fails cleanly.
  WriteBytes(path, std::string(24, '\0'));
  RecStore shrinking;
  // Two records are counted at opening and that count is kept. After the file is cut to one
  // record, index 1 still passes the range check, and the error comes from the read at byte 12.
  // That is why the build id is expected here and not the index one.
  shrinking.OpenFile(path, 0);
  WriteBytes(path, std::string(12, '\0'));
  EXPECT_EQ(CareIdOf([&] { shrinking.GetRecID(1); }), ErrorId::kCareBuildFailed);
}

TEST(RecordStoreTest, TextItemsAndStore) {
  TextStore store;
  EXPECT_EQ(store.Insert(L"berlin"), 1u);
  EXPECT_EQ(store.Insert(new TextItem(L"")), 2u);
  unsigned short length = 0;
  EXPECT_EQ(std::wstring(store.GetTextItemPtr(0, &length)), L"berlin");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(store.GetTextItemLen(1), 0);
  // The copy belongs to the caller and is released with free, not delete. The pointer from
  // GetTextItemPtr above is not the caller's to free.
  wchar_t* copy = store.GetTextItemCopy(0, &length);
  EXPECT_EQ(std::wstring(copy), L"berlin");
  std::free(copy);
  EXPECT_EQ(CareIdOf([&] { store.GetTextItemLen(2); }), ErrorId::kCareIndexOutOfRange);
  // 70000 characters don't fit the 16-bit length, whose maximum is 65535. The constructor must
  // throw, since a wrapped count would be 4464 and would cut the text silently.
  EXPECT_EQ(CareIdOf([] { TextItem item(std::wstring(70000, L'x').c_str()); }),
            ErrorId::kCareBuildFailed);

  // A text item in a file: 16-bit count of UTF-16 units, then the units.
  const std::wstring path = TempPath("text.item");
  // The literal is split after the count because "\x00a" would be read as a single escape, 0x0A.
  // The last four bytes are the surrogates D83D and DE00, which combine to U+1F600. The length 8
  // is given because of the embedded zeros.
  const std::string item_bytes(
      "\x03\x00"
      "a\x00"
      "\x3D\xD8\x00\xDE",
      8);  // "a" and U+1F600
  WriteBytes(path, item_bytes);
  FILE* file = std::fopen(Narrow(path).c_str(), "rb");
  ASSERT_NE(file, nullptr);
  TextItem read(file);
  EXPECT_EQ(std::wstring(read.GetStrPtr(nullptr)), std::wstring(L"a\U0001F600"));
  // The first read consumed the item, so the file goes back to its start before the second one.
  std::rewind(file);
  wchar_t* again = TextItem().GetStr(file, &length);
  // The file counts three UTF-16 units, but the surrogate pair becomes one wchar_t, so the length
  // reported is 2. This expects a 32-bit wchar_t.
  EXPECT_EQ(length, 2);  // the length of the text read
  std::free(again);
  std::fclose(file);

  test_support::ForEachTruncation(item_bytes, 1, [&](const std::string& prefix, size_t cut) {
    SCOPED_TRACE(cut);
    WriteBytes(path, prefix);
    FILE* f = std::fopen(Narrow(path).c_str(), "rb");
    EXPECT_EQ(CareIdOf([&] { TextItem item(f); }), ErrorId::kCareBuildFailed);
    std::fclose(f);
  });
}

TEST(RecordStoreTest, IndexListForms) {
  IndexList single(1, 77);
  EXPECT_EQ(single.GetSize(), 1u);
  EXPECT_EQ(single.GetFirstElement(), 77u);
  // With one element the pointer field carries the value itself, so 77 comes back as an address.
  // Callers must look at the size before dereferencing GetPtr.
  EXPECT_EQ(single.GetPtr(), reinterpret_cast<uint32_t*>(77));  // held inline, nothing allocated

  IndexList three(3, 0);
  ASSERT_NE(three.GetPtr(), nullptr);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(three.GetPtr()[i], 0u);
  three.SetListElement(2, 9);
  EXPECT_EQ(three.GetListElement(2), 9u);
  EXPECT_EQ(CareIdOf([&] { three.SetListElement(3, 1); }), ErrorId::kCareIndexOutOfRange);

  // The constructor takes a non-const source and empties it, leaving a single owner for the array.
  // Code that still needs the source must not copy a list this way.
  IndexList taken(three);  // takes over
  EXPECT_EQ(three.GetSize(), 0u);
  EXPECT_EQ(three.GetPtr(), nullptr);
  EXPECT_EQ(taken.GetListElement(2), 9u);

  IndexList flags;
  flags.SetMSize(5, true, false, true, false);
  EXPECT_EQ(flags.GetMSize(), 5u | IndexList::kSorted | IndexList::kFixed);
  // Bit 28 of 0x1FFFFFFF lies outside the size and is dropped, giving 0x0FFFFFFF. The flag bits
  // above stay as they were, which GetSorted confirms.
  flags.SetSize(0x1FFFFFFF);  // only 28 bits are the size
  EXPECT_EQ(flags.GetSize(), 0x0FFFFFFFu);
  EXPECT_TRUE(flags.GetSorted());
  // The list claimed a huge size with no array behind it, so it is made empty again before its
  // destructor runs.
  flags.SetMSize(0, false, false, false, false);

  const uint32_t rising[] = {1, 1, 2, 5};
  const uint32_t falling[] = {1, 3, 2};
  // Equal neighbours count as sorted, so the leading 1, 1 passes. The second list fails at the
  // step from 3 to 2.
  EXPECT_EQ(IndexList::CheckIfSorted(rising, 4), 1);
  EXPECT_EQ(IndexList::CheckIfSorted(falling, 3), 0);
  EXPECT_EQ(single.Decompress(), 2);  // not compressed
}

TEST(RecordStoreTest, BitPipesRoundTrip) {
  // The lists cover the edges of coding sorted values: a single element, gaps of zero, a dense
  // run, very uneven gaps, and values at the top of the 32-bit range, where an overflowing sum
  // would show.
  const std::vector<std::vector<uint32_t>> lists = {
      {5},
      {0, 0, 0, 0},
      {1, 2, 3, 4, 5, 6, 7},
      {10, 1000, 1000000, 0xFFFFFFFFu},
      {0xFFFFFFF0u, 0xFFFFFFF1u, 0xFFFFFFFFu},
  };
  for (const std::vector<uint32_t>& values : lists) {
    SCOPED_TRACE(values.size());
    BitPipes pipes;
    ASSERT_TRUE(pipes.Compress(values.data(), static_cast<uint32_t>(values.size())));
    EXPECT_TRUE(pipes.GetSorted());
    EXPECT_TRUE(pipes.GetOwnMem());
    uint32_t size = 0;
    // Starts as true so that the check below proves GetList wrote the flag, rather than left it
    // alone.
    bool error = true;
    uint32_t* array = pipes.GetList(&size, &error);
    ASSERT_NE(array, nullptr);
    EXPECT_FALSE(error);
    EXPECT_EQ(std::vector<uint32_t>(array, array + size), values);
    std::free(array);
  }
  // Long evenly spread lists compress well below four bytes per element.
  std::vector<uint32_t> postings;
  // Neighbours differ by 301, or by 294 where i % 7 drops from 6 to 0, so the list keeps rising.
  // Its last value is 2999703, while the bound below allows fewer than 20000 bytes in place of the
  // 40000 of a plain array.
  for (uint32_t i = 0; i < 10000; ++i) postings.push_back(i * 300 + (i % 7));
  BitPipes pipes;
  ASSERT_TRUE(pipes.Compress(postings.data(), static_cast<uint32_t>(postings.size())));
  EXPECT_LT(pipes.GetBitCount() / 8, postings.size() * 2);
  // The reader decodes from front to back in one pass, without building the array that GetList
  // allocates. Done turns true once the last element has been taken.
  BitPipes::Reader reader(pipes);
  for (uint32_t expected : postings) ASSERT_EQ(reader.Next(), expected);
  EXPECT_TRUE(reader.Done());

  const uint32_t unsorted[] = {3, 1};
  // A refused list also discards what the object held: the size falls from 10000 to 0, so the
  // earlier content can't be used after a failed call.
  EXPECT_FALSE(pipes.Compress(unsorted, 2));
  EXPECT_EQ(pipes.GetSize(), 0u);

  BitPipes bits;
  ASSERT_TRUE(bits.Compress(postings.data(), 100));
  bits.setBit(3);
  EXPECT_TRUE(bits.testBit(3));
  bits.Release();
  EXPECT_EQ(bits.GetSize(), 0u);
  EXPECT_EQ(bits.GetCodeID(), 0u);
}

TEST(RecordStoreTest, CompressedIndexListDecompresses) {
  const uint32_t values[] = {2, 4, 8, 16, 32};
  IndexList list(5, 0);
  for (uint32_t i = 0; i < 5; ++i) list.SetListElement(i, values[i]);
  BitPipes* pipes = new BitPipes();
  ASSERT_TRUE(pipes->Compress(values, 5));
  // The pipes are filled before they are attached, because the list reads its elements through
  // them from here on. GetListElement works while the list is compressed; the plain array is
  // checked after Decompress, whose 0 means success and whose 2 above meant there was nothing to
  // do.
  list.SetBitPipes(pipes);
  EXPECT_TRUE(list.GetCompressed());
  EXPECT_EQ(list.GetListElement(3), 16u);
  EXPECT_EQ(list.Decompress(), 0);
  EXPECT_FALSE(list.GetCompressed());
  EXPECT_EQ(list.GetPtr()[4], 32u);
}

TEST(RecordStoreTest, FieldStoreListsInInsertionOrder) {
  FieldStore store;
  // The return value is the new number of lists, while AddElement, Append and GetList take an
  // index from 0. The list just made as 1 is therefore list 0.
  EXPECT_EQ(store.CreateNewList(7), 1u);
  EXPECT_EQ(store.CreateNewList(1), 2u);
  store.AddElement(0, 9);
  store.AddElement(1, 5);
  store.AddElement(0, 3);
  EXPECT_EQ(CareIdOf([&] { store.AddElement(2, 0); }), ErrorId::kCareIndexOutOfRange);
  store.Append(1, 2);  // at once, before the elements added to the chunk
  // List 1 now holds 1 and 2. The 5 added earlier still waits in the chunk and isn't counted until
  // Fixate moves it over, which is why it ends up behind the 2.
  EXPECT_EQ(store.GetListSize(1), 2u);
  store.Fixate(2);
  EXPECT_EQ(store.GetFixed(), 1);
  auto elements = [&](uint32_t i) {
    std::vector<uint32_t> values;
    // The cursor walks plain and compressed lists alike, so one helper can check both lists
    // whichever form Fixate chose for them.
    for (IndexListCursor cursor(store.GetList(i)); !cursor.Done(); cursor.Advance()) {
      values.push_back(cursor.Peek());
    }
    return values;
  };
  EXPECT_EQ(elements(0), (std::vector<uint32_t>{7, 9, 3}));
  EXPECT_FALSE(store.GetList(0).GetCompressed());  // not sorted: stays an array
  EXPECT_EQ(elements(1), (std::vector<uint32_t>{1, 2, 5}));
  EXPECT_TRUE(store.GetList(1).GetCompressed());

  FieldStore fixed;
  fixed.SetFixed(1);
  EXPECT_EQ(fixed.CreateNewList(1), 0u);  // not appended
  // A capacity of 0 selects the default of 1024 and doesn't create a chunk without room.
  FieldStore chunked(0);
  EXPECT_EQ(chunked.GetChunkCapacity(), 1024u);
  EXPECT_EQ(chunked.GetChunkOffs(), 0);
}

TEST(RecordStoreTest, HashTables) {
  EXPECT_EQ(HashVNode(10, 4).GetKey(), 12u);
  EXPECT_EQ(HashVNode().GetKey(), 0u);

  HashVTable table;
  // The keys are multiples of 64, so their low six bits are equal and a table that used those bits
  // directly would pile them up. Values start at 1 because Search returns 0 for an absent key. No
  // size is given beforehand, yet the table has to hold all 1000.
  for (uint32_t key = 0; key < 1000; ++key) ASSERT_TRUE(table.Insert(key * 64, key + 1));
  EXPECT_EQ(table.GetFilled(), 1000u);
  EXPECT_GE(table.GetMaxSize(), 1000u);
  for (uint32_t key = 0; key < 1000; ++key) ASSERT_EQ(table.Search(key * 64), key + 1);
  EXPECT_EQ(table.Search(1), 0u);
  EXPECT_FALSE(table.Insert(64, 99));  // keeps the first value
  EXPECT_EQ(table.Search(64), 2u);
  // The two highest keys are refused, so they can't be used as ids in this table.
  EXPECT_FALSE(table.Insert(0xFFFFFFFEu, 1));
  EXPECT_FALSE(table.Insert(0xFFFFFFFFu, 1));
  EXPECT_EQ(table.Search(0xFFFFFFFFu), 0u);
  table.Clear();
  // Key 0 was stored with value 1, so a 0 here shows that Clear removed it.
  EXPECT_EQ(table.Search(0), 0u);

  StringHash strings;
  const uint32_t hash = StringHash::GetStringHashW(L"berlin");
  EXPECT_EQ(hash, StringHash::GetStringHashW(std::wstring(L"berlin")));
  EXPECT_NE(hash, StringHash::GetStringHashW(L"berlln"));
  EXPECT_FALSE(strings.MayContain(hash));
  strings.Add(hash);
  EXPECT_TRUE(strings.MayContain(hash));
}

TEST(RecordStoreTest, SmallHashProbing) {
  SmallHash hash;
  // Characters 511 apart share a home slot although the table has 512 slots. Slot 511 is thus no
  // home of its own in these cases and is reached by probing on from an earlier slot.
  EXPECT_EQ(SmallHash::HomeSlot(L'\0'), SmallHash::HomeSlot(static_cast<wchar_t>(511)));
  // Insert returns how often the character is now held, and 0 if it wasn't taken. The second
  // argument is the position recorded for it.
  EXPECT_EQ(hash.Insert(L'a', 0), 1);
  EXPECT_EQ(hash.Insert(L'a', 4), 2);                     // the same character again
  const wchar_t twin = static_cast<wchar_t>(L'a' + 511);  // same home slot
  // The twin is character 608 and starts at the slot of 97, which is taken, so it moves one slot
  // on. Its count starts at 1, showing that the two characters are kept apart.
  EXPECT_EQ(hash.Insert(twin, 1), 1);
  EXPECT_TRUE(hash.GetNode(SmallHash::HomeSlot(L'a') + 1).GetSymbol(static_cast<uint16_t>(twin)));
  EXPECT_EQ(hash.GetSymbolFreq(L'a'), 2u);
  EXPECT_EQ(*hash.GetSymbolPositions(twin), std::vector<uint8_t>{1});
  EXPECT_TRUE(hash.empty(L'b'));
  EXPECT_EQ(hash.GetSymbolPositions(L'b'), nullptr);

  // Wrapping from slot 511 to slot 0.
  EXPECT_EQ(hash.Insert(static_cast<wchar_t>(510), 0), 1);
  EXPECT_EQ(hash.Insert(static_cast<wchar_t>(510 + 511), 0), 1);      // lands in slot 511
  EXPECT_EQ(hash.Insert(static_cast<wchar_t>(510 + 2 * 511), 0), 1);  // wraps to slot 0
  EXPECT_TRUE(hash.GetNode(0).GetSymbol(static_cast<uint16_t>(510 + 2 * 511)));

  // A full table: inserts of new characters and lookups of absent ones end.
  SmallHash full;
  // The last character, 512, has the same home as 1. By then 1 to 510 occupy the slots from there
  // on, so it probes up to slot 511 and fills the table.
  for (uint32_t c = 1; c <= SmallHash::kSlots; ++c)
    ASSERT_EQ(full.Insert(static_cast<wchar_t>(c), 0), 1);
  EXPECT_EQ(full.Insert(static_cast<wchar_t>(9999), 0), 0);
  EXPECT_TRUE(full.empty(static_cast<wchar_t>(9999)));
  EXPECT_EQ(full.GetSymbolFreq(static_cast<wchar_t>(9999)), 0u);

  // Characters above U+FFFF are not held and do not alias their low bits.
  EXPECT_EQ(hash.Insert(static_cast<wchar_t>(0x10061), 0), 0);
  EXPECT_TRUE(hash.empty(static_cast<wchar_t>(0x10061)));
  // Clearing empties every slot, also those a probe chain or a wrap reached;
  // a cleared table takes a full set of new characters again.
  for (SmallHash* table : {&hash, &full}) {
    table->Clear();
    for (uint32_t slot = 0; slot < SmallHash::kSlots; ++slot)
      ASSERT_TRUE(table->GetNode(slot).empty()) << slot;
  }
  EXPECT_TRUE(hash.empty(L'a'));
  for (uint32_t c = 1; c <= SmallHash::kSlots; ++c)
    ASSERT_EQ(full.Insert(static_cast<wchar_t>(c + 1000), 1), 1);
  EXPECT_TRUE(full.empty(static_cast<wchar_t>(1)));
}

TEST(RecordStoreTest, ScorerAndEngineDefaults) {
  StrOvrlp scorer;
  scorer.SetScoreFactor(5);
  EXPECT_EQ(scorer.JointScore(3), -7);
  EXPECT_EQ(scorer.JointScore(-3), 7);
  EXPECT_EQ(scorer.GetWildSymbols(), 0);

  HorizACE ace;
  EXPECT_EQ(ace.GetMaxStrLen(), 96);
  EXPECT_EQ(ace.GetMinExactSubstr(), 4);
  EXPECT_EQ(ace.GetMaxStrDiff(), 4);
  EXPECT_EQ(ace.GetLenRange(), 0);
  EXPECT_TRUE(ace.GetUseNumbers());
  ASSERT_NE(ace.GetFilter(), nullptr);
  EXPECT_EQ(ace.GetFilter()->GetMinWordLen(), 4);

  // Copied, not kept as a pointer, because SetACEFuzzyness may change the table behind it. Level 3
  // must reproduce the table a new object starts with; the other levels are compared with it at
  // one word length each.
  std::vector<uint8_t> before(ace.GetActiveTable(), ace.GetActiveTable() + 256);
  ace.SetACEFuzzyness(3);
  EXPECT_EQ(std::vector<uint8_t>(ace.GetActiveTable(), ace.GetActiveTable() + 256), before);
  ace.SetACEFuzzyness(0);
  EXPECT_LE(ace.GetAllowedEdits(20), before[20]);
  ace.SetACEFuzzyness(2);
  EXPECT_GE(ace.GetAllowedEdits(8), before[8]);

  BucketHash bucket;
  const uint8_t symbols[] = {'a', 'b', 'a'};
  bucket.Set(symbols, nullptr, 3);
  EXPECT_EQ(bucket.GetExpStrLen(), 3u);
  EXPECT_EQ(bucket.GetHash().GetSymbolFreq(L'a'), 2u);
  wchar_t* copy = bucket.GetExpStrCopy();
  EXPECT_EQ(std::wstring(copy), L"aba");
  std::free(copy);
  // A shorter word after a longer one: nothing of the first stays.
  const uint8_t shorter[] = {'c'};
  bucket.Set(shorter, nullptr, 1);
  EXPECT_EQ(bucket.GetHash().GetSymbolFreq(L'a'), 0u);
  EXPECT_EQ(bucket.GetHash().GetSymbolFreq(L'c'), 1u);
  EXPECT_EQ(bucket.GetExpStrPointer()[1], L'\0');
  // The second word needs just the zero at index 1. Index 2 still held the second 'a' of "aba", so
  // this checks that the old tail is wiped too.
  EXPECT_EQ(bucket.GetExpStrPointer()[2], L'\0');
  bucket.Reset();
  EXPECT_EQ(bucket.GetExpStrLen(), 0u);
  EXPECT_EQ(bucket.GetExpStrPointer()[0], L'\0');
}

// The symbol costs of the reference alignments below: an insertion or
// deletion costs 2, 1 for punctuation; a substitution 2, 1 where both are
// punctuation or of one OCR class.
bool RefAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
uint32_t RefIndel(char c) { return RefAlnum(c) ? 2u : 1u; }
// Names a class by the first character of its group, so 'l' and 'i' both give '1'. No character is
// in two groups, hence the order of the search doesn't matter. 0 stands for no class.
int RefClass(char c) {
  for (const char* group : {"0o", "1li", "5s", "8b", "2z"}) {
    if (std::string(group).find(c) != std::string::npos) return group[0];
  }
  return 0;
}
uint32_t RefSubstitute(char a, char b) {
  // Equality has to come first: two equal symbols such as '0' and '0' are also of one class and
  // would otherwise cost 1.
  if (a == b) return 0;
  // Without the test against 0, two letters outside the groups, such as 'a' and 'c', would both
  // have class 0 and pass as similar.
  const bool same_class = RefClass(a) != 0 && RefClass(a) == RefClass(b);
  return (same_class || (!RefAlnum(a) && !RefAlnum(b))) ? 1 : 2;
}

// The weighted cost on the whole table, cell by cell: insertion, deletion
// and substitution 2, 1 where punctuation is involved (indel) or both are
// punctuation or of one OCR class (substitution), and rn/m, vv/w 1.
uint32_t ReferenceCost(const std::string& query, const std::string& text) {
  const size_t m = query.size();
  const size_t n = text.size();
  // at[i][j] is the cheapest way to turn the first i symbols of the query into the first j of the
  // text. The extra row and column stand for the empty prefix, so "" against "abc" costs 6.
  std::vector<std::vector<uint32_t>> at(m + 1, std::vector<uint32_t>(n + 1, 0));
  for (size_t j = 1; j <= n; ++j) at[0][j] = at[0][j - 1] + RefIndel(text[j - 1]);
  for (size_t i = 1; i <= m; ++i) {
    const char a = query[i - 1];
    at[i][0] = at[i - 1][0] + RefIndel(a);
    for (size_t j = 1; j <= n; ++j) {
      const char b = text[j - 1];
      uint32_t best = std::min({at[i - 1][j] + RefIndel(a), at[i][j - 1] + RefIndel(b),
                                at[i - 1][j - 1] + RefSubstitute(a, b)});
      // A pair in the query against one symbol of the text goes back two rows and one column. For
      // "rn" and "m" that is at[0][0] + 1 = 1, where a substitution and a deletion would cost 4.
      // The guard keeps i - 2 inside the table.
      if (i >= 2 && ((query[i - 2] == 'r' && a == 'n' && b == 'm') ||
                     (query[i - 2] == 'v' && a == 'v' && b == 'w'))) {
        best = std::min(best, at[i - 2][j - 1] + 1);
      }
      // The mirror case, with the pair in the text. Both are needed because the cost must not
      // depend on which word is the query.
      if (j >= 2 && ((text[j - 2] == 'r' && b == 'n' && a == 'm') ||
                     (text[j - 2] == 'v' && b == 'v' && a == 'w'))) {
        best = std::min(best, at[i - 1][j - 2] + 1);
      }
      at[i][j] = best;
    }
  }
  return at[m][n];
}

// The cheapest alignment that substitutes symbol by symbol around one run
// of deletions from the longer word, every place of the run tried.
uint32_t ReferenceAlignedCost(const std::string& query, const std::string& text) {
  // Passes just the costs of single symbols, so rn/m and vv/w get no discount here: "rn" against
  // "m" costs 4 this way and 1 in ReferenceCost.
  return OneGapAlignmentCost(query, text, RefSubstitute, RefIndel);
}

TEST(RecordStoreTest, OverlapCostMatchesTheWholeTable) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"total", "total"},   {"t0tal", "total"},     {"nurnber", "number"}, {"number", "nurnber"},
      {"vvorld", "world"},  {"world", "vvorld"},    {"numbcr", "number"},  {"", "abc"},
      {"abc", ""},          {"de1234567", "de123456789"}, {"a.b", "a-b"}, {"rn", "m"},
      {"m", "rn"},          {"rnrn", "mm"},         {"110x670", "180x360"}};
  // The seed is fixed and the generator's sequence is set by the standard, so a failing case comes
  // back on the next run. Taking the remainder keeps that true across libraries, which a
  // distribution object would not.
  std::mt19937 random(3);
  // Favours symbols with special costs: the parts of rn/m and vv/w, members of the OCR classes and
  // punctuation. Words have 0 to 11 symbols, so empty ones occur as well.
  const std::string letters = "rnmvwol015sbz8ie .-x";
  std::vector<std::pair<std::string, std::string>> cases = rows;
  for (int k = 0; k < 500; ++k) {
    std::string a;
    std::string b;
    for (size_t i = random() % 12; i > 0; --i) a += letters[random() % letters.size()];
    for (size_t i = random() % 12; i > 0; --i) b += letters[random() % letters.size()];
    cases.emplace_back(a, b);
    // Words of one length take a path of their own in the one-gap alignment.
    std::string same = a;
    for (char& c : same) {
      if (random() % 3 == 0) c = letters[random() % letters.size()];
    }
    cases.emplace_back(a, same);
  }
  // One scorer serves all cases, long and short in turn, so state left from an earlier query would
  // show up as a wrong cost. SetQuery must precede both cost calls, which compare the text with
  // the query set last.
  StrOvrlp scorer;
  for (const auto& [query, text] : cases) {
    SCOPED_TRACE(query + " / " + text);
    scorer.SetQuery(reinterpret_cast<const uint8_t*>(query.data()), nullptr,
                    static_cast<uint32_t>(query.size()));
    EXPECT_EQ(scorer.Cost(reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint32_t>(text.size())),
              ReferenceCost(query, text));
    EXPECT_EQ(scorer.AlignedCost(reinterpret_cast<const uint8_t*>(text.data()),
                                 static_cast<uint32_t>(text.size())),
              ReferenceAlignedCost(query, text));
  }
}

TEST(RecordStoreTest, ResultItemsMoveTheirFieldLists) {
  ResMapItem item;
  // The item takes over the vector allocated here; the test doesn't delete it.
  item.Set(5, 0.5f, new std::vector<_FandQ>{{2, 1}, {3, 1}});
  EXPECT_EQ(item.GetMapSize(), 2u);
  ResMapItem copy(item);
  EXPECT_EQ(copy.GetMapSize(), 2u);
  EXPECT_EQ(item.GetMapSize(), 0u);  // the source gave its list away
  EXPECT_EQ(copy.GetFQVector()[0].first, 2);

  ResMapItem empty;
  empty.Set(1, 1.0f, new std::vector<_FandQ>());
  EXPECT_EQ(empty.GetMapSize(), 0u);
  EXPECT_TRUE(empty.GetFQVector().empty());

  const ResMapItem2 offset(copy, 10);
  ASSERT_EQ(offset.GetMapSize(), 2u);
  EXPECT_EQ(offset.GetFQVector()[1].first, 3u);
  // The offset 10 is added to the second number of each pair, 1 + 10 = 11, and the first stays 3.
  EXPECT_EQ(offset.GetFQVector()[1].second, 11u);
  EXPECT_EQ(copy.GetMapSize(), 2u);  // ResMapItem2 copies

  std::vector<ResMapItem> items(3);  // moving in a vector keeps the lists
  items[0].Set(1, 1.0f, new std::vector<_FandQ>{{1, 1}});
  // Growing from 3 to 100 makes the vector relocate its items, so the list of the first one passes
  // through the constructor that empties its source.
  items.resize(100);
  EXPECT_EQ(items[0].GetMapSize(), 1u);
}

}  // namespace
}  // namespace Vyx
