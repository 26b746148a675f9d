// Inline parts of the source document: the defaults callers rely on and the
// copies of pages and source files.
#include "framework/cdocument.h"

#include <gtest/gtest.h>

#include "framework/image.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

TEST(CDocPageTest, NewPageDefaults) {
  Ref<CDocPage> page(CDocPage::Create());
  EXPECT_EQ(page->GetRotation(), XDocRotationTypeUndetermined);
  // Pins the number behind the enumerator as well, so reordering or extending the enum in front of
  // it fails here.
  EXPECT_EQ(static_cast<int32_t>(page->GetRotation()), 4);
  EXPECT_EQ(page->GetXRes(), 0);
  EXPECT_EQ(page->GetYRes(), 0);
  EXPECT_EQ(page->GetWidth(), 0);
  EXPECT_EQ(page->GetHeight(), 0);
  EXPECT_EQ(page->GetSourceFileIndex(), 0);
  EXPECT_EQ(page->GetLongTag(), 0);
  EXPECT_EQ(page->GetPageClassificationConfidence(), 0.0);
  EXPECT_TRUE(page->GetPageClassificationResult().empty());
  EXPECT_TRUE(page->GetDBReferencePath().empty());
  EXPECT_FALSE(page->GetSplitDocument());
  EXPECT_FALSE(page->GetSuppressOCR());
  EXPECT_FALSE(page->GetExecuteOCR());
  EXPECT_EQ(page->GetImage(), nullptr);
}

TEST(CDocSourceFileTest, NewSourceFileDefaults) {
  Ref<CDocSourceFile> file(CDocSourceFile::Create());
  // The default type is a real text, unlike the file name and the text, which start empty; a
  // caller cannot test for "no type" with empty().
  EXPECT_EQ(file->GetFileType(), L"NONE");
  EXPECT_TRUE(file->GetText().empty());
  EXPECT_TRUE(file->GetFilename().empty());
  EXPECT_EQ(file->GetPageCount(), 0);
  EXPECT_EQ(file->GetFileIndex(), 0);
  EXPECT_EQ(file->GetIndexInCDoc(), 0);
  EXPECT_EQ(file->GetOwnerCDoc(), nullptr);
  // The getters hand out copies.
  std::wstring type = file->GetFileType();
  type += L"X";
  EXPECT_EQ(file->GetFileType(), L"NONE");
}

TEST(CDocPageTest, CopySharesTheImageWithAReferenceOfItsOwn) {
  Ref<Image> image(Image::Create());
  Ref<CDocPage> page(CDocPage::Create());
  // The values set here all differ from the defaults of a new page, so a member the copy
  // constructor skipped would show up below.
  page->SetWidth(2480);
  page->SetRotation(XDocRotationType90);
  page->SetPageClassificationResult(L"Invoice");
  page->SetImage(image.get());
  {
    Ref<CDocPage> copy(new CDocPage(*page));
    // A copy made with new starts without a counted reference, unlike one from Create. This adds
    // the one that Ref gives back at the end of the block.
    copy->AddRefCount();
    EXPECT_EQ(copy->GetWidth(), 2480);
    EXPECT_EQ(copy->GetRotation(), XDocRotationType90);
    EXPECT_EQ(copy->GetPageClassificationResult(), L"Invoice");
    EXPECT_EQ(copy->GetImage(), image.get());
    // Ours, the page's and the copy's.
    EXPECT_EQ(image->AddRefCount(), 4);
    image->Release();
  }
  // The copy released only its own reference.
  EXPECT_EQ(image->AddRefCount(), 3);
  image->Release();
}

TEST(CDocSourceFileTest, CopyTakesEveryValue) {
  Ref<CDocSourceFile> file(CDocSourceFile::Create());
  file->SetFilename(L"C:\\scans\\a.tif");
  file->SetFileType(L"TIFF");
  file->SetText(L"first batch");
  file->SetPageCount(3);
  Ref<CDocSourceFile> copy(new CDocSourceFile(*file));
  // The copy does not take over the source's count: it starts at 0, so this call answers 1. It is
  // also the reference that Ref releases later, so it must stay even if the check goes.
  EXPECT_EQ(copy->AddRefCount(), 1);
  EXPECT_EQ(copy->GetFilename(), L"C:\\scans\\a.tif");
  EXPECT_EQ(copy->GetFileType(), L"TIFF");
  EXPECT_EQ(copy->GetText(), L"first batch");
  EXPECT_EQ(copy->GetPageCount(), 3);
}

}  // namespace
}  // namespace Vyx
