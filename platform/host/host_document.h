// Internal to platform/host: the host's COM document model. The document
// (QelXDocument) and the image (QelImage) are creatable and carry the
// internal interfaces through which components take the framework object;
// the source document, page list and page objects are views made on each
// call, each holding one reference on the framework object it shows.
// Interfaces in interfaces/host_document.h; tested in
// tests/platform/host/host_document_test.cc.
#ifndef PLATFORM_HOST_HOST_DOCUMENT_H_
#define PLATFORM_HOST_HOST_DOCUMENT_H_

#include <span>

#include "combase/com_module.h"
#include "interfaces/host_document.h"
#include "platform/com/com_object.h"
#include "platform/com/dispatch.h"

namespace Vyx {
class CDocument;
class CDocPage;
}  // namespace Vyx

class CQelXDocument : public ComObjectRootEx<ComMultiThreadModel>,
                      public ComCoClass<CQelXDocument, &CLSID_QelXDocument>,
                      public DispatchImpl<IQelXDocument, &QelXDocumentDispatch>,
                      public IQelXDocumentInt {
 public:
  static const ComBaseClassInfo& ClassInfo();
  static std::span<const ComMapEntry> GetComMap();
  void FinalRelease();

  HRESULT get_CDoc(IQelCDocument** pVal) override;
  HRESULT GetInternal(Vyx::XDocument** document) override;
  HRESULT SetInternal(Vyx::XDocument* document) override;

 private:
  Vyx::XDocument* m_Document = nullptr;
};

class CQelCDocument : public ComObjectRootEx<ComMultiThreadModel>,
                      public DispatchImpl<IQelCDocument, &QelCDocumentDispatch> {
 public:
  static std::span<const ComMapEntry> GetComMap();
  // Takes a reference of its own on `document` (not null).
  void Attach(Vyx::CDocument* document);
  void FinalRelease();

  HRESULT get_Pages(IQelCDocPages** pVal) override;

 private:
  Vyx::CDocument* m_Document = nullptr;
};

class CQelCDocPages : public ComObjectRootEx<ComMultiThreadModel>,
                      public DispatchImpl<IQelCDocPages, &QelCDocPagesDispatch> {
 public:
  static std::span<const ComMapEntry> GetComMap();
  void Attach(Vyx::CDocument* document);
  void FinalRelease();

  HRESULT get_Count(LONG* pVal) override;
  HRESULT ItemByIndex(LONG Index, IQelCDocPage** pVal) override;

 private:
  Vyx::CDocument* m_Document = nullptr;
};

class CQelCDocPage : public ComObjectRootEx<ComMultiThreadModel>,
                     public DispatchImpl<IQelCDocPage, &QelCDocPageDispatch> {
 public:
  static std::span<const ComMapEntry> GetComMap();
  void Attach(Vyx::CDocPage* page);
  void FinalRelease();

  HRESULT GetImage(IQelImage** pVal) override;

 private:
  Vyx::CDocPage* m_Page = nullptr;
};

class CQelImage : public ComObjectRootEx<ComMultiThreadModel>,
                  public ComCoClass<CQelImage, &CLSID_QelImage>,
                  public DispatchImpl<IQelImage, &QelImageDispatch>,
                  public IQelImageInt {
 public:
  static const ComBaseClassInfo& ClassInfo();
  static std::span<const ComMapEntry> GetComMap();
  void FinalRelease();

  HRESULT get_XResolution(double* pVal) override;
  HRESULT get_YResolution(double* pVal) override;
  HRESULT GetInternal(Vyx::Image** image) override;
  HRESULT SetInternal(Vyx::Image* image) override;

 private:
  Vyx::Image* m_Image = nullptr;
};

#endif  // PLATFORM_HOST_HOST_DOCUMENT_H_
