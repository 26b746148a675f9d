// The host application's document model as the components see it: the COM
// document (IQelXDocument) with its source document, page list and pages,
// the COM image (IQelImage), and the internal interfaces through which a
// component takes the framework object behind a COM object
// (IQelXDocumentInt, IQelImageInt). The host module implements them
// (platform/host); the IIDs and CLSIDs are shared by the host and every
// module. Tested in tests/platform/host/host_document_test.cc.
//
// References: the getters hand out one new reference (COM objects) that the
// caller releases. GetInternal lends the framework object for the call
// without adding a reference; SetInternal makes the COM object hold one
// reference of its own on the framework object (null: hold none).
#ifndef INTERFACES_HOST_DOCUMENT_H_
#define INTERFACES_HOST_DOCUMENT_H_

#include <array>
#include <span>

#include "interfaces/interface_tables.h"
#include "platform/com/com_interfaces.h"

namespace Vyx {
class XDocument;
class Image;
}  // namespace Vyx

struct IQelXDocument;
struct IQelCDocument;
struct IQelCDocPages;
struct IQelCDocPage;
struct IQelImage;

inline constexpr IID IID_IQelXDocument = MakeGuid("8211296F-36C4-4250-9717-4315C29DDB22");
inline constexpr IID IID_IQelXDocumentInt = MakeGuid("F2A54D28-797E-485E-AB45-B6E5B20C3732");
inline constexpr IID IID_IQelCDocument = MakeGuid("B1139BD4-7476-43E9-BB76-F9DDBEDADEDA");
inline constexpr IID IID_IQelCDocPages = MakeGuid("11354868-BC4B-4176-9DAE-939DAD930B22");
inline constexpr IID IID_IQelCDocPage = MakeGuid("6B26A3A5-BD60-407C-8DA2-B8A7E9A71834");
inline constexpr IID IID_IQelImage = MakeGuid("D55DBDEA-FC05-45D4-A905-D7B6BF28BAAB");
inline constexpr IID IID_IQelImageInt = MakeGuid("F2C3EF76-A38C-45C6-AC4D-472BA4E6FCA1");

// Creatable host classes of this family.
inline constexpr CLSID CLSID_QelXDocument = MakeGuid("3F57EB76-8626-43AB-A1D4-1CC54EEF925D");
inline constexpr CLSID CLSID_QelImage = MakeGuid("1660E65C-7130-41EB-9B95-14C2846941E1");

// The document. `CDoc` answers its source document; E_UNEXPECTED while no
// framework document is attached, E_FAIL when the document has none.
#define QEL_XDOCUMENT_MEMBERS(X) X(1, PROPGET, DISP, CDoc, (IQelCDocument** pVal), -, -)
// The source document: `Pages` answers its page list.
#define QEL_CDOCUMENT_MEMBERS(X) X(1, PROPGET, DISP, Pages, (IQelCDocPages** pVal), -, -)
// The page list: `Count` pages; `ItemByIndex` answers the page of a 0-based
// index (DISP_E_BADINDEX outside 0 .. Count - 1).
#define QEL_CDOCPAGES_MEMBERS(X)                                       \
  X(1, PROPGET, DISP, Count, (LONG* pVal), -, -)                       \
  X(2, METHOD_RETVAL, DISP, ItemByIndex, (LONG Index, IQelCDocPage** pVal), -, -)
// A page: `GetImage` answers its image (E_FAIL for a page without one).
#define QEL_CDOCPAGE_MEMBERS(X) X(1, METHOD_RETVAL, DISP, GetImage, (IQelImage** pVal), -, -)
// An image: its resolutions in dots per inch (E_UNEXPECTED while no
// framework image is attached).
#define QEL_IMAGE_MEMBERS(X)                             \
  X(1, PROPGET, DISP, XResolution, (double* pVal), -, -) \
  X(2, PROPGET, DISP, YResolution, (double* pVal), -, -)

struct IQelXDocument : IDispatch {
  QEL_XDOCUMENT_MEMBERS(QEL_DECLARE_MEMBER)
};
struct IQelCDocument : IDispatch {
  QEL_CDOCUMENT_MEMBERS(QEL_DECLARE_MEMBER)
};
struct IQelCDocPages : IDispatch {
  QEL_CDOCPAGES_MEMBERS(QEL_DECLARE_MEMBER)
};
struct IQelCDocPage : IDispatch {
  QEL_CDOCPAGE_MEMBERS(QEL_DECLARE_MEMBER)
};
struct IQelImage : IDispatch {
  QEL_IMAGE_MEMBERS(QEL_DECLARE_MEMBER)
};

// Internal interface of the host document: not in any type library.
struct IQelXDocumentInt : IUnknown {
  // Lends the attached framework document (null when none); S_OK, E_POINTER
  // for a null out-pointer.
  virtual HRESULT GetInternal(Vyx::XDocument** document) = 0;
  // Attaches `document` (one reference taken), releasing the one held
  // before; null detaches. S_OK.
  virtual HRESULT SetInternal(Vyx::XDocument* document) = 0;
};

// Internal interface of the host image, with the same rules.
struct IQelImageInt : IUnknown {
  virtual HRESULT GetInternal(Vyx::Image** image) = 0;
  virtual HRESULT SetInternal(Vyx::Image* image) = 0;
};

LUMORA_COM_INTERFACE_ID(IQelXDocument, IID_IQelXDocument);
LUMORA_COM_INTERFACE_ID(IQelXDocumentInt, IID_IQelXDocumentInt);
LUMORA_COM_INTERFACE_ID(IQelCDocument, IID_IQelCDocument);
LUMORA_COM_INTERFACE_ID(IQelCDocPages, IID_IQelCDocPages);
LUMORA_COM_INTERFACE_ID(IQelCDocPage, IID_IQelCDocPage);
LUMORA_COM_INTERFACE_ID(IQelImage, IID_IQelImage);
LUMORA_COM_INTERFACE_ID(IQelImageInt, IID_IQelImageInt);

// Dispatch tables of the dual interfaces above.
QEL_DEFINE_DISPATCH_TABLE(QelXDocumentDispatch, IQelXDocument, QEL_XDOCUMENT_MEMBERS)
QEL_DEFINE_DISPATCH_TABLE(QelCDocumentDispatch, IQelCDocument, QEL_CDOCUMENT_MEMBERS)
QEL_DEFINE_DISPATCH_TABLE(QelCDocPagesDispatch, IQelCDocPages, QEL_CDOCPAGES_MEMBERS)
QEL_DEFINE_DISPATCH_TABLE(QelCDocPageDispatch, IQelCDocPage, QEL_CDOCPAGE_MEMBERS)
QEL_DEFINE_DISPATCH_TABLE(QelImageDispatch, IQelImage, QEL_IMAGE_MEMBERS)

#endif  // INTERFACES_HOST_DOCUMENT_H_
