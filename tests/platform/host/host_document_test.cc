// Tests of the host's document model: the framework document and image
// behind the COM objects, the page list and its pages, and who holds which
// reference.
#include <gtest/gtest.h>

#include "framework/cdocument.h"
#include "framework/image.h"
#include "framework/xdocument.h"
#include "interfaces/host_document.h"
#include "platform/com/variant.h"
#include "tests/platform/host/host_fixture.h"

namespace {

// Reads the reference count by taking one more reference and giving it back. With a single holder
// AddRefCount answers 2, and 2 - 1 is 1. The object must be alive, with at least one holder, or
// the Release here would be the last.
template <class T>
int32_t CountOf(T* object) {
  const int32_t count = object->AddRefCount() - 1;
  object->Release();
  return count;
}

// A document of two source pages: page 0 with a 200 x 300 dpi image, page 1
// without one.
class HostDocumentTest : public HostModuleTest {
 protected:
  void SetUp() override {
    document_ = Vyx::XDocument::Create();
    document_->CreateCDocument();
    image_ = Vyx::Image::Create();
    // The two resolutions differ so that a getter answering the wrong axis is noticed.
    image_->CreateBinaryImage(100, 50, 200.0f, 300.0f);
    for (int i = 0; i < 2; ++i) {
      Vyx::CDocPage* page = Vyx::CDocPage::Create();
      if (i == 0) page->SetImage(image_);
      document_->GetCDocument()->InternalAddPage(page);
      // The document keeps its own reference to the added page, so the one from Create is given
      // back here. After the loop the image has two holders: this fixture and page 0.
      page->Release();
    }
  }
  void TearDown() override {
    // The smart pointers local to a test body are gone by the time this runs, so a count above 1
    // means that a COM object kept a reference it should have returned.
    EXPECT_EQ(CountOf(document_), 1) << "the COM objects gave their references back";
    document_->Release();
    image_->Release();
  }

  // Answers a host object that holds a second reference to the document. The checks are EXPECT
  // because a fatal assertion cannot be used in a function that returns a value.
  ComPtr<IQelXDocument> Attached() {
    ComPtr<IQelXDocument> host = Create<IQelXDocument>(CLSID_QelXDocument);
    ComPtr<IQelXDocumentInt> internal;
    EXPECT_EQ(host.As(&internal), S_OK);
    EXPECT_EQ(internal->SetInternal(document_), S_OK);
    return host;
  }

  // The fixture owns one reference to each of these and releases it in TearDown.
  Vyx::XDocument* document_ = nullptr;
  Vyx::Image* image_ = nullptr;
};

TEST_F(HostDocumentTest, InternalInterfaceLendsTheAttachedDocument) {
  ComPtr<IQelXDocument> host = Create<IQelXDocument>(CLSID_QelXDocument);
  ComPtr<IQelXDocumentInt> internal;
  ASSERT_EQ(host.As(&internal), S_OK);
  // Starts out non-null so that the check below proves GetInternal writes null when nothing is
  // attached; that case is a success, not an error.
  Vyx::XDocument* lent = document_;
  EXPECT_EQ(internal->GetInternal(&lent), S_OK);
  EXPECT_EQ(lent, nullptr);

  EXPECT_EQ(internal->SetInternal(document_), S_OK);
  EXPECT_EQ(CountOf(document_), 2);
  EXPECT_EQ(internal->SetInternal(document_), S_OK);  // the same again: still one reference
  EXPECT_EQ(CountOf(document_), 2);
  EXPECT_EQ(internal->GetInternal(&lent), S_OK);
  EXPECT_EQ(lent, document_);
  EXPECT_EQ(CountOf(document_), 2);  // lent, not counted

  // Attaching another document returns the reference to the previous one, so the first drops from
  // 2 to 1 while the new one rises to 2.
  Vyx::XDocument* other = Vyx::XDocument::Create();
  EXPECT_EQ(internal->SetInternal(other), S_OK);
  EXPECT_EQ(CountOf(document_), 1);
  EXPECT_EQ(CountOf(other), 2);
  // Both pointers are interfaces of the same object, so both have to go before it is destroyed and
  // lets go of its document.
  internal.Reset();
  host.Reset();  // the last release gives the reference back
  EXPECT_EQ(CountOf(other), 1);
  other->Release();
}

TEST_F(HostDocumentTest, PagesAndTheirImages) {
  ComPtr<IQelXDocument> host = Attached();
  ComPtr<IQelCDocument> source;
  ASSERT_EQ(host->get_CDoc(source.Receive()), S_OK);
  ComPtr<IQelCDocPages> pages;
  ASSERT_EQ(source->get_Pages(pages.Receive()), S_OK);
  LONG count = 0;
  EXPECT_EQ(pages->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);

  ComPtr<IQelCDocPage> first;
  ASSERT_EQ(pages->ItemByIndex(0, first.Receive()), S_OK);
  ComPtr<IQelImage> image;
  ASSERT_EQ(first->GetImage(image.Receive()), S_OK);
  double x = 0, y = 0;
  EXPECT_EQ(image->get_XResolution(&x), S_OK);
  EXPECT_EQ(image->get_YResolution(&y), S_OK);
  EXPECT_EQ(x, 200.0);
  EXPECT_EQ(y, 300.0);
  ComPtr<IQelImageInt> image_internal;
  ASSERT_EQ(image.As(&image_internal), S_OK);
  Vyx::Image* framework_image = nullptr;
  EXPECT_EQ(image_internal->GetInternal(&framework_image), S_OK);
  // The very same framework image is answered, not a copy with equal values.
  EXPECT_EQ(framework_image, image_);

  ComPtr<IQelCDocPage> second;
  ASSERT_EQ(pages->ItemByIndex(1, second.Receive()), S_OK);
  ComPtr<IQelImage> none;
  // A page without an image is a failure, not a success with a null result, and the out pointer
  // stays empty.
  EXPECT_EQ(second->GetImage(none.Receive()), E_FAIL);
  EXPECT_FALSE(none);

  // With two pages the valid indexes are 0 and 1, so -1 and 2 test the nearest values on either
  // side.
  for (LONG index : {-1, 2, 1000}) {
    SCOPED_TRACE(index);
    ComPtr<IQelCDocPage> page;
    EXPECT_EQ(pages->ItemByIndex(index, page.Receive()), DISP_E_BADINDEX);
    EXPECT_FALSE(page);
  }
  EXPECT_EQ(pages->get_Count(nullptr), E_POINTER);
  EXPECT_EQ(pages->ItemByIndex(0, nullptr), E_POINTER);
}

TEST_F(HostDocumentTest, ViewsKeepWhatTheyShowAlive) {
  // Declared outside the block so that they outlive the document objects they were obtained from.
  ComPtr<IQelCDocPages> pages;
  ComPtr<IQelCDocPage> page;
  {
    ComPtr<IQelXDocument> host = Attached();
    ComPtr<IQelCDocument> source;
    ASSERT_EQ(host->get_CDoc(source.Receive()), S_OK);
    ASSERT_EQ(source->get_Pages(pages.Receive()), S_OK);
    ASSERT_EQ(pages->ItemByIndex(0, page.Receive()), S_OK);
  }
  // The source document goes with a new one; the views still show the old.
  document_->CreateCDocument();
  // The replacement source document has had no pages added, so a count of 2 can come only from the
  // old one, which the page list keeps alive.
  LONG count = 0;
  EXPECT_EQ(pages->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  ComPtr<IQelImage> image;
  EXPECT_EQ(page->GetImage(image.Receive()), S_OK);
  EXPECT_EQ(CountOf(image_), 3);  // this test, the page, the image object
}

TEST_F(HostDocumentTest, RefusalsWithoutDocument) {
  ComPtr<IQelXDocument> empty = Create<IQelXDocument>(CLSID_QelXDocument);
  ComPtr<IQelCDocument> source;
  // Two different refusals are told apart in this test: E_UNEXPECTED when no document is attached,
  // and E_FAIL further down when the attached document has no source document.
  EXPECT_EQ(empty->get_CDoc(source.Receive()), E_UNEXPECTED);
  // The object is still empty here, so E_POINTER shows that the out pointer is checked before the
  // attachment.
  EXPECT_EQ(empty->get_CDoc(nullptr), E_POINTER);

  Vyx::XDocument* bare = Vyx::XDocument::Create();  // no source document
  ComPtr<IQelXDocumentInt> internal;
  ASSERT_EQ(empty.As(&internal), S_OK);
  ASSERT_EQ(internal->SetInternal(bare), S_OK);
  EXPECT_EQ(empty->get_CDoc(source.Receive()), E_FAIL);
  // Setting null detaches the document and returns its reference, which the count of 1 on the next
  // line confirms.
  EXPECT_EQ(internal->SetInternal(nullptr), S_OK);
  EXPECT_EQ(CountOf(bare), 1);
  bare->Release();
  EXPECT_EQ(internal->GetInternal(nullptr), E_POINTER);

  ComPtr<IQelImage> image = Create<IQelImage>(CLSID_QelImage);
  double x = 0;
  EXPECT_EQ(image->get_XResolution(&x), E_UNEXPECTED);
}

TEST_F(HostDocumentTest, CreatableImageTakesItsOwnReference) {
  ComPtr<IQelImage> image = Create<IQelImage>(CLSID_QelImage);
  ComPtr<IQelImageInt> internal;
  ASSERT_EQ(image.As(&internal), S_OK);
  EXPECT_EQ(internal->SetInternal(image_), S_OK);
  EXPECT_EQ(CountOf(image_), 3);  // this test, page 0, the image object
  double y = 0;
  EXPECT_EQ(image->get_YResolution(&y), S_OK);
  EXPECT_EQ(y, 300.0);
  internal.Reset();
  image.Reset();
  // Releasing the image object takes the count from 3 back to 2, the fixture and page 0.
  EXPECT_EQ(CountOf(image_), 2);
}

// A script reaches the page list through IDispatch: CDoc, Pages, Count and
// ItemByIndex by name.
TEST_F(HostDocumentTest, ThroughIDispatch) {
  ComPtr<IQelXDocument> host = Attached();
  // Does what a script engine does for a late-bound call: looks up the dispid by name, then
  // invokes it. A failed lookup is returned at once, so the caller sees that code and not one from
  // Invoke.
  auto get = [](IDispatch* object, const char16_t* name, VARIANT* args, UINT count,
                WORD flags, VARIANT* result) {
    // GetIDsOfNames takes names through a non-const pointer type, hence the cast from the literal.
    LPOLESTR text = const_cast<LPOLESTR>(name);
    DISPID dispid = 0;
    HRESULT hr = object->GetIDsOfNames(IID_NULL, &text, 1, 0, &dispid);
    if (FAILED(hr)) return hr;
    DISPPARAMS params{args, nullptr, count, 0};
    return object->Invoke(dispid, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
  };
  ComVariant source, pages, count, page;
  ASSERT_EQ(get(host.Get(), u"CDoc", nullptr, 0, DISPATCH_PROPERTYGET, source.Receive()), S_OK);
  // The type is asserted before pdispVal is used, because that union member means something only
  // for VT_DISPATCH.
  ASSERT_EQ(source.Get().vt, VT_DISPATCH);
  ASSERT_EQ(get(source.Get().pdispVal, u"Pages", nullptr, 0, DISPATCH_PROPERTYGET,
                pages.Receive()),
            S_OK);
  ASSERT_EQ(get(pages.Get().pdispVal, u"Count", nullptr, 0, DISPATCH_PROPERTYGET,
                count.Receive()),
            S_OK);
  EXPECT_EQ(count.Get().lVal, 2);
  ComVariant index = ComVariant::Long(0);
  // ItemByIndex is invoked as a method with one positional argument, whereas the three names
  // before it are property gets without arguments.
  ASSERT_EQ(get(pages.Get().pdispVal, u"ItemByIndex", &index, 1, DISPATCH_METHOD,
                page.Receive()),
            S_OK);
  EXPECT_EQ(page.Get().vt, VT_DISPATCH);
}

}  // namespace
