// The source document's library operations: adding source files (with the
// folder the zone locator passes) and pages, image references, clearing.
#include "framework/cdocument.h"

#include <gtest/gtest.h>

#include "framework/image.h"
#include "framework/xdocument.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

TEST(CDocumentTest, AddSourceFileJoinsBareNamesToTheFolder) {
  struct Row {
    const wchar_t* name;
    const wchar_t* directory;
    const wchar_t* file_name;
    const wchar_t* relative;
  };
  const Row rows[] = {
      {L"a.tif", L"C:\\batch", L"C:\\batch\\a.tif", L"a.tif"},
      {L"a.tif", L"C:\\batch\\", L"C:\\batch\\a.tif", L"a.tif"},
      {L"a.tif", L"/data/batch/", L"/data/batch/a.tif", L"a.tif"},
      {L"a.tif", L"", L"a.tif", L""},
      {L"C:\\other\\a.tif", L"C:\\batch", L"C:\\other\\a.tif", L""},
      {L"\\\\server\\a.tif", L"C:\\batch", L"\\\\server\\a.tif", L""},
      {L"/abs/a.tif", L"C:\\batch", L"/abs/a.tif", L""},
  };
  Ref<CDocument> document(CDocument::Create());
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "name " << row.name << " folder " << row.directory);
    Ref<CDocSourceFile> file(CDocSourceFile::Create());
    file->SetFilename(row.name);
    const int32_t index = document->AddSourceFile(file.get(), row.directory);
    EXPECT_EQ(index, static_cast<int32_t>(document->GetSourceFileCount()) - 1);
    EXPECT_EQ(file->GetIndexInCDoc(), index);
    EXPECT_EQ(file->GetOwnerCDoc(), document.get());
    EXPECT_EQ(file->GetFilename(), row.file_name);
    // The relative path has no getter of its own: a copy written to a file
    // would carry it; here the name shows the join.
    EXPECT_EQ(document->GetSourceFile(index), file.get());
  }
}

TEST(CDocumentTest, ListsHoldTheirOwnReferencesAndReleaseThemOnce) {
  Ref<CDocSourceFile> file(CDocSourceFile::Create());
  Ref<CDocPage> page(CDocPage::Create());
  {
    Ref<CDocument> document(CDocument::Create());
    document->AddSourceFile(file.get(), L"");
    document->InternalAddPage(page.get());
    EXPECT_EQ(file->AddRefCount(), 3);
    file->Release();
    EXPECT_EQ(page->AddRefCount(), 3);
    page->Release();
    document->Clear();
    EXPECT_EQ(document->GetPageCount(), 0u);
    EXPECT_EQ(document->GetSourceFileCount(), 0u);
    EXPECT_EQ(file->GetOwnerCDoc(), nullptr);
    document->AddSourceFile(file.get(), L"");
    document->InternalAddPage(page.get());
  }
  // The document went and let its references go; the file does not point
  // at it any more.
  EXPECT_EQ(file->AddRefCount(), 2);
  file->Release();
  EXPECT_EQ(page->AddRefCount(), 2);
  page->Release();
  EXPECT_EQ(file->GetOwnerCDoc(), nullptr);
}

TEST(CDocumentTest, NullObjectsAreRefused) {
  Ref<CDocument> document(CDocument::Create());
  EXPECT_THROW(document->AddSourceFile(nullptr, L""), XDocException);
  EXPECT_THROW(document->InternalAddPage(nullptr), XDocException);
  EXPECT_EQ(document->GetSourceFileCount(), 0u);
}

TEST(CDocPageTest, ImageIsHeldUntilReplacedOrCleared) {
  Ref<Image> first(Image::Create());
  Ref<Image> second(Image::Create());
  Ref<CDocPage> page(CDocPage::Create());
  page->SetImage(first.get());
  page->SetImage(first.get());  // the same image again takes no second reference
  EXPECT_EQ(first->AddRefCount(), 3);
  first->Release();
  page->SetImage(second.get());
  EXPECT_EQ(first->AddRefCount(), 2);
  first->Release();
  page->SetLongTag(5);
  page->Clear();
  EXPECT_EQ(page->GetImage(), nullptr);
  EXPECT_EQ(page->GetLongTag(), 0);
  EXPECT_EQ(page->GetRotation(), XDocRotationTypeUndetermined);
  EXPECT_EQ(second->AddRefCount(), 2);
  second->Release();
}

TEST(XDocumentTest, CreateCDocumentGivesAnOwnedEmptySourceDocument) {
  Ref<XDocument> document(XDocument::Create());
  document->CreateCDocument();
  CDocument* first = document->GetCDocument();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetOwnerXDoc(), document.get());
  EXPECT_EQ(first->GetPageCount(), 0u);
  Ref<CDocPage> page(CDocPage::Create());
  first->InternalAddPage(page.get());
  document->CreateCDocument();
  EXPECT_EQ(document->GetCDocument()->GetPageCount(), 0u);
  // The replaced source document let its page go.
  EXPECT_EQ(page->AddRefCount(), 2);
  page->Release();
}

}  // namespace
}  // namespace Vyx
