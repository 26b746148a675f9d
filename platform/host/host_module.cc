// The host module QelHost: the host application's COM classes served as one
// in-process module, registered through its own DllRegisterServer like any
// component (see README.md).
#include "combase/com_module.h"
#include "platform/host/host_document.h"
#include "platform/host/host_holders.h"
#include "platform/host/zone_text_recognizer.h"

namespace {

// Joins the host's creatable classes, interface descriptions and strings into one module object,
// g_module, from which the closing macro defines the DLL's entry points.
constexpr GUID APPID_QelHost = MakeGuid("0AD77502-2890-45FC-8619-D86118C02FD9");
constexpr GUID LIBID_QelHostLib = MakeGuid("959408C5-2BE6-4B14-9236-A7389FBF4251");

// Holds the interfaces that the host implements through DispatchImpl; those of the recognizer and
// its script are absent, as their maps offer no IDispatch.
const TypeLibInterface kInterfaces[] = {
    {&IID_IQelXDocument, L"IQelXDocument"},
    {&IID_IQelCDocument, L"IQelCDocument"},
    {&IID_IQelCDocPages, L"IQelCDocPages"},
    {&IID_IQelCDocPage, L"IQelCDocPage"},
    {&IID_IQelImage, L"IQelImage"},
    {&IID_IQelXDocSubField, L"IQelXDocSubField"},
    {&IID_INuvOCRFRZoneSettings, L"INuvOCRFRZoneSettings"},
    {&IID_INuvOCRFRRegion, L"INuvOCRFRRegion"},
};
const StringResource kStrings[] = {{100, L"QelHost"}};

const ComBaseModuleInfo kModuleInfo{L"QelHost",    &APPID_QelHost, &LIBID_QelHostLib,
                                    L"QelHostLib", L"Lumora Host 4.0 Type Library",
                                    kInterfaces,   kStrings,       {}};

// The document, page list and page views are left out because they have no CLSID. Keep this below
// kModuleInfo, which it is constructed from.
ComBaseModule<CQelXDocument, CQelImage, CQelXDocSubField, CQelZoneRecogSettings,
              CQelZoneRecogRegion, CQelZoneTextRecognizer, CQelZoneTextRecognizerScript>
    g_module(kModuleInfo);

}  // namespace

COMBASE_DEFINE_ENTRY_POINTS(g_module)
