// Inline parts of the extraction document, its representations, pages and
// image entries: empty counts, copied texts, defaults and copies.
#include "framework/xdocument.h"

#include <gtest/gtest.h>

#include "framework/image.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Nothing is set on any of the three objects before they are read, so the figures and flags below
// are the state that creation alone leaves.
TEST(XDocumentTest, EmptyObjectsCountNothing) {
  Ref<XDocument> document(XDocument::Create());
  EXPECT_EQ(document->GetRepresentationCount(), 0u);
  EXPECT_EQ(document->GetFieldCount(), 0u);
  EXPECT_EQ(document->GetLocatorCount(), 0u);
  EXPECT_EQ(document->GetValidationRuleCount(), 0u);
  EXPECT_EQ(document->GetPageCount(), 0u);
  EXPECT_EQ(document->GetWordCount(), 0u);
  EXPECT_EQ(document->GetTextLineCount(), 0u);
  EXPECT_EQ(document->GetCDocument(), nullptr);
  EXPECT_EQ(document->GetDefaultRepresentation(), 0);
  EXPECT_FALSE(document->GetValid());
  EXPECT_FALSE(document->GetSaveCompressed());

  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  EXPECT_EQ(representation->GetWordCount(), 0u);
  EXPECT_EQ(representation->GetImageCount(), 0u);
  EXPECT_EQ(representation->GetZoneCount(), 0u);
  EXPECT_EQ(representation->GetLineCount(), 0u);
  EXPECT_EQ(representation->GetBoxCount(), 0u);
  EXPECT_EQ(representation->GetPageCount(), 0u);
  EXPECT_EQ(representation->GetTextLineCount(), 0u);
  EXPECT_EQ(representation->GetBarcodeCount(), 0u);

  // The test uses the returned pointer without releasing it, while the representation that added
  // the page is still held by its Ref.
  const XDocPage* page = representation->AddPage();
  EXPECT_EQ(page->GetWordCount(), 0u);
  EXPECT_EQ(page->GetLineCount(), 0u);
  EXPECT_EQ(page->GetBoxCount(), 0u);
  EXPECT_EQ(page->GetBarcodeCount(), 0u);
  EXPECT_EQ(page->GetAnchorZoneCount(), 0u);
}

// The returned text is changed in the caller's variable and then read again from the
// representation, which must still give the text that was set.
TEST(XDocRepresentationTest, TextUnavailableIsACopy) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  representation->SetTextUnavailable(L"no text on page 2");
  std::wstring text = representation->GetTextUnavailable();
  EXPECT_EQ(text, L"no text on page 2");
  text += L"!";
  EXPECT_EQ(representation->GetTextUnavailable(), L"no text on page 2");
}

// The page's flag follows a change made through its representation: AddWord(0) turns it on for the
// first page, with no call on the page itself.
TEST(XDocPageTest, WordsModifiedResets) {
  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  XDocPage* page = representation->AddPage();
  EXPECT_FALSE(page->GetWordsModified());
  representation->AddWord(0);
  EXPECT_TRUE(page->GetWordsModified());
  page->ResetWordsModified();
  EXPECT_FALSE(page->GetWordsModified());
  // A second reset finds the flag already off and must leave it off.
  page->ResetWordsModified();
  EXPECT_FALSE(page->GetWordsModified());
  EXPECT_EQ(page->GetRotation(), XDocRotationTypeUndetermined);
  page->SetSourceFileIndex(3);
  EXPECT_EQ(page->GetSourceFileIndex(), 3u);
}

TEST(XDocImageTest, CopySharesTheImageWithAReferenceOfItsOwn) {
  Ref<Image> image(Image::Create());
  Ref<XDocImage> entry(XDocImage::Create());
  EXPECT_EQ(entry->GetImage(), nullptr);
  EXPECT_EQ(entry->GetPageNr(), -1);
  entry->SetImage(image.get());
  entry->SetName(L"Zone1");
  entry->SetRLeft(5);
  entry->SetP4Y(77);
  {
    // The copy made with new gets its reference by hand on the next line, whereas the objects from
    // Create go into their Ref as they come.
    Ref<XDocImage> copy(new XDocImage(*entry));
    copy->AddRefCount();
    EXPECT_EQ(copy->GetImage(), image.get());
    EXPECT_EQ(copy->GetName(), L"Zone1");
    EXPECT_EQ(copy->GetRLeft(), 5);
    EXPECT_EQ(copy->GetP4Y(), 77);
    // AddRefCount answers the new count and so serves as a probe: the Ref holds 1, the entry makes
    // 2, the copy 3 and the probe itself 4. The Release after it takes the probe's reference back.
    EXPECT_EQ(image->AddRefCount(), 4);
    image->Release();
  }
  // The copy went with its block and gave up one reference, which leaves the Ref, the entry and
  // the probe.
  EXPECT_EQ(image->AddRefCount(), 3);
  image->Release();
  // Setting null drops the entry's reference, so just the Ref and the probe are counted next.
  entry->SetImage(nullptr);
  EXPECT_EQ(image->AddRefCount(), 2);
  image->Release();
}

}  // namespace
}  // namespace Vyx
