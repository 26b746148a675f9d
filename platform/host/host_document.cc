// The host's COM document model; see host_document.h.
#include "platform/host/host_document.h"

#include "framework/cdocument.h"
#include "framework/image.h"
#include "framework/xdocument.h"
#include "platform/host/host_object.h"

// ------------------------------------------------------------- document

const ComBaseClassInfo& CQelXDocument::ClassInfo() {
  static const ComBaseClassInfo info{L"QelXDocument", &CLSID_QelXDocument, 102};
  return info;
}

// The table is static because the returned span only points at it. IDispatch is reached by way of
// IQelXDocument, which names one definite base for the conversion.
std::span<const ComMapEntry> CQelXDocument::GetComMap() {
  static const ComMapEntry map[] = {
      ComMapEntry::Of<CQelXDocument, IQelXDocument>(IID_IQelXDocument),
      ComMapEntry::Of<CQelXDocument, IQelXDocument, IDispatch>(IID_IDispatch),
      ComMapEntry::Of<CQelXDocument, IQelXDocumentInt>(IID_IQelXDocumentInt)};
  return map;
}

// Drops the reference to the framework document through the same path that replaces it.
void CQelXDocument::FinalRelease() { SetInternal(nullptr); }

// Clears the result before the other checks, so a failing call leaves null and not an old pointer.
// No document held gives E_UNEXPECTED, and a document without a source gives E_FAIL.
HRESULT CQelXDocument::get_CDoc(IQelCDocument** pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = nullptr;
  if (m_Document == nullptr) return E_UNEXPECTED;
  Vyx::CDocument* source = m_Document->GetCDocument();
  if (source == nullptr) return E_FAIL;
  // The view takes its own reference in Attach, so it can outlive this object.
  return CreateHostObject<CQelCDocument>(pVal, [&](CQelCDocument& view) { view.Attach(source); });
}

// Lends the pointer without adding a reference, unlike the getters that create objects. S_OK with
// null means that no document is set.
HRESULT CQelXDocument::GetInternal(Vyx::XDocument** document) {
  if (document == nullptr) return E_POINTER;
  *document = m_Document;
  return S_OK;
}

HRESULT CQelXDocument::SetInternal(Vyx::XDocument* document) {
  // The new reference first, so handing in the held document keeps it.
  if (document != nullptr) document->AddRefCount();
  Vyx::XDocument* old = m_Document;
  // The member is switched before the old document is released, so it never points at an object
  // that this release may have destroyed.
  m_Document = document;
  if (old != nullptr) old->Release();
  return S_OK;
}

// ------------------------------------------------------ source document

std::span<const ComMapEntry> CQelCDocument::GetComMap() {
  static const ComMapEntry map[] = {
      ComMapEntry::Of<CQelCDocument, IQelCDocument>(IID_IQelCDocument),
      ComMapEntry::Of<CQelCDocument, IQelCDocument, IDispatch>(IID_IDispatch)};
  return map;
}

// Expects a non-null document and a freshly created object: it does not release an earlier one,
// which SetInternal does.
void CQelCDocument::Attach(Vyx::CDocument* document) {
  document->AddRefCount();
  m_Document = document;
}

void CQelCDocument::FinalRelease() {
  if (m_Document != nullptr) m_Document->Release();
  m_Document = nullptr;
}

// The page list gets the framework document itself and holds its own reference, so it does not
// depend on this view staying alive.
HRESULT CQelCDocument::get_Pages(IQelCDocPages** pVal) {
  if (m_Document == nullptr) return E_UNEXPECTED;
  return CreateHostObject<CQelCDocPages>(pVal,
                                         [&](CQelCDocPages& pages) { pages.Attach(m_Document); });
}

// ------------------------------------------------------------ page list

std::span<const ComMapEntry> CQelCDocPages::GetComMap() {
  static const ComMapEntry map[] = {
      ComMapEntry::Of<CQelCDocPages, IQelCDocPages>(IID_IQelCDocPages),
      ComMapEntry::Of<CQelCDocPages, IQelCDocPages, IDispatch>(IID_IDispatch)};
  return map;
}

void CQelCDocPages::Attach(Vyx::CDocument* document) {
  document->AddRefCount();
  m_Document = document;
}

// Gives back the reference taken in Attach. An object that was never attached has nothing to
// release.
void CQelCDocPages::FinalRelease() {
  if (m_Document != nullptr) m_Document->Release();
  m_Document = nullptr;
}

HRESULT CQelCDocPages::get_Count(LONG* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (m_Document == nullptr) return E_UNEXPECTED;
  *pVal = static_cast<LONG>(m_Document->GetPageCount());
  return S_OK;
}

HRESULT CQelCDocPages::ItemByIndex(LONG Index, IQelCDocPage** pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = nullptr;
  if (m_Document == nullptr) return E_UNEXPECTED;
  // Indexes start at 0: with three pages 0 to 2 are accepted, while -1 and 3 give DISP_E_BADINDEX.
  // The sign is tested first, so only non-negative values reach the unsigned comparison.
  if (Index < 0 || static_cast<uint32_t>(Index) >= m_Document->GetPageCount()) {
    return DISP_E_BADINDEX;
  }
  Vyx::CDocPage* page = m_Document->GetPage(Index);
  return CreateHostObject<CQelCDocPage>(pVal, [&](CQelCDocPage& view) { view.Attach(page); });
}

// ----------------------------------------------------------------- page

std::span<const ComMapEntry> CQelCDocPage::GetComMap() {
  static const ComMapEntry map[] = {
      ComMapEntry::Of<CQelCDocPage, IQelCDocPage>(IID_IQelCDocPage),
      ComMapEntry::Of<CQelCDocPage, IQelCDocPage, IDispatch>(IID_IDispatch)};
  return map;
}

void CQelCDocPage::Attach(Vyx::CDocPage* page) {
  page->AddRefCount();
  m_Page = page;
}

void CQelCDocPage::FinalRelease() {
  if (m_Page != nullptr) m_Page->Release();
  m_Page = nullptr;
}

// Each call wraps the page's image in a new COM object, so two calls give different objects over
// whatever image the page returns.
HRESULT CQelCDocPage::GetImage(IQelImage** pVal) {
  if (pVal == nullptr) return E_POINTER;
  *pVal = nullptr;
  if (m_Page == nullptr) return E_UNEXPECTED;
  Vyx::Image* image = m_Page->GetImage();
  if (image == nullptr) return E_FAIL;
  return CreateHostObject<CQelImage>(pVal, [&](CQelImage& object) { object.SetInternal(image); });
}

// ---------------------------------------------------------------- image

const ComBaseClassInfo& CQelImage::ClassInfo() {
  static const ComBaseClassInfo info{L"QelImage", &CLSID_QelImage, 103};
  return info;
}

std::span<const ComMapEntry> CQelImage::GetComMap() {
  static const ComMapEntry map[] = {
      ComMapEntry::Of<CQelImage, IQelImage>(IID_IQelImage),
      ComMapEntry::Of<CQelImage, IQelImage, IDispatch>(IID_IDispatch),
      ComMapEntry::Of<CQelImage, IQelImageInt>(IID_IQelImageInt)};
  return map;
}

void CQelImage::FinalRelease() { SetInternal(nullptr); }

// Fails with E_UNEXPECTED until SetInternal has supplied an image, and leaves the caller's value
// untouched in that case.
HRESULT CQelImage::get_XResolution(double* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (m_Image == nullptr) return E_UNEXPECTED;
  *pVal = m_Image->GetXResolution();
  return S_OK;
}

HRESULT CQelImage::get_YResolution(double* pVal) {
  if (pVal == nullptr) return E_POINTER;
  if (m_Image == nullptr) return E_UNEXPECTED;
  *pVal = m_Image->GetYResolution();
  return S_OK;
}

// Lends the image without adding a reference, so a caller that keeps it has to add one itself.
HRESULT CQelImage::GetInternal(Vyx::Image** image) {
  if (image == nullptr) return E_POINTER;
  *image = m_Image;
  return S_OK;
}

HRESULT CQelImage::SetInternal(Vyx::Image* image) {
  // Adding before releasing matters when the same image is set again: a count of 1 goes to 2 and
  // back to 1, whereas the other order would reach 0 and destroy the image still in use.
  if (image != nullptr) image->AddRefCount();
  Vyx::Image* old = m_Image;
  m_Image = image;
  if (old != nullptr) old->Release();
  return S_OK;
}
