// Internal to platform/host: the host's plain holders: the subfield that
// receives one zone result (QelXDocSubField), the recognition settings of a
// zone (QelZoneRecogSettings) and a region left out of recognition
// (QelZoneRecogRegion). Each stores what is put and answers it on get; the
// members are generated from the property tables of interfaces/. Tested in
// tests/platform/host/host_holders_test.cc.
#ifndef PLATFORM_HOST_HOST_HOLDERS_H_
#define PLATFORM_HOST_HOST_HOLDERS_H_

#include <span>
#include <vector>

#include "combase/com_module.h"
#include "interfaces/host_subfield.h"
#include "interfaces/host_zone_recognition.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/host/host_object.h"

// Three COM classes whose bodies come almost wholly from property tables: HOST_PROPERTY_MEMBERS
// expands a table row into a getter, a putter and the HostProperty member behind them. ClassInfo
// supplies the name and CLSID a class is known by, and GetComMap the interfaces it answers.
// Callers fill the settings and regions before a recognition, and the recognizer writes its
// reading into the subfield. The settings class alone keeps state beyond its table, a list of
// blank regions.
class CQelXDocSubField : public ComObjectRootEx<ComMultiThreadModel>,
                         public ComCoClass<CQelXDocSubField, &CLSID_QelXDocSubField>,
                         public DispatchImpl<IQelXDocSubField, &QelXDocSubFieldDispatch> {
 public:
  static const ComBaseClassInfo& ClassInfo() {
    static const ComBaseClassInfo info{L"QelXDocSubField", &CLSID_QelXDocSubField, 104};
    return info;
  }
  static std::span<const ComMapEntry> GetComMap() {
    // IDispatch is reached by way of IQelXDocSubField, so late-bound and direct callers work on
    // the same stored values.
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CQelXDocSubField, IQelXDocSubField>(IID_IQelXDocSubField),
        ComMapEntry::Of<CQelXDocSubField, IQelXDocSubField, IDispatch>(IID_IDispatch)};
    return map;
  }

  // A table row named Text, for example, yields get_Text, put_Text and m_Text; the macro ignores
  // the row's dispid. Until the first put, numbers read as 0 and texts as null.
  QEL_XDOCSUBFIELD_PROPERTIES(HOST_PROPERTY_MEMBERS)
};

class CQelZoneRecogRegion : public ComObjectRootEx<ComMultiThreadModel>,
                            public ComCoClass<CQelZoneRecogRegion, &CLSID_QelZoneRecogRegion>,
                            public DispatchImpl<INuvOCRFRRegion, &QelZoneRecogRegionDispatch> {
 public:
  static const ComBaseClassInfo& ClassInfo() {
    static const ComBaseClassInfo info{L"QelZoneRecogRegion", &CLSID_QelZoneRecogRegion, 106};
    return info;
  }
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CQelZoneRecogRegion, INuvOCRFRRegion>(IID_INuvOCRFRRegion),
        ComMapEntry::Of<CQelZoneRecogRegion, INuvOCRFRRegion, IDispatch>(IID_IDispatch)};
    return map;
  }

  QEL_ZONE_RECOG_REGION_PROPERTIES(HOST_PROPERTY_MEMBERS)
};

class CQelZoneRecogSettings
    : public ComObjectRootEx<ComMultiThreadModel>,
      public ComCoClass<CQelZoneRecogSettings, &CLSID_QelZoneRecogSettings>,
      public DispatchImpl<INuvOCRFRZoneSettings, &QelZoneRecogSettingsDispatch> {
 public:
  static const ComBaseClassInfo& ClassInfo() {
    static const ComBaseClassInfo info{L"QelZoneRecogSettings", &CLSID_QelZoneRecogSettings, 105};
    return info;
  }
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {
        ComMapEntry::Of<CQelZoneRecogSettings, INuvOCRFRZoneSettings>(IID_INuvOCRFRZoneSettings),
        ComMapEntry::Of<CQelZoneRecogSettings, INuvOCRFRZoneSettings, IDispatch>(IID_IDispatch)};
    return map;
  }

  // The zone recognizer reads PageIndex and the four Zone properties through these getters.
  QEL_ZONE_RECOG_SETTINGS_PROPERTIES(HOST_PROPERTY_MEMBERS)

  HRESULT AddBlankRegion(INuvOCRFRRegion* pRegion) override {
    if (pRegion == nullptr) return E_POINTER;
    // The list refers to the region object itself, not to a snapshot of its values, so a later put
    // on that region shows through the list. A region added twice is counted twice.
    m_BlankRegions.emplace_back(pRegion);
    return S_OK;
  }
  HRESULT get_BlankRegionCount(LONG* pVal) override {
    if (pVal == nullptr) return E_POINTER;
    *pVal = static_cast<LONG>(m_BlankRegions.size());
    return S_OK;
  }
  HRESULT BlankRegion(LONG Index, INuvOCRFRRegion** pVal) override {
    if (pVal == nullptr) return E_POINTER;
    *pVal = nullptr;
    // Indexes start at 0: with two regions, 0 and 1 are valid, while -1 and 2 give DISP_E_BADINDEX
    // and leave the caller's pointer null.
    if (Index < 0 || static_cast<size_t>(Index) >= m_BlankRegions.size()) return DISP_E_BADINDEX;
    return m_BlankRegions[static_cast<size_t>(Index)].CopyTo(pVal);
  }

 private:
  std::vector<ComPtr<INuvOCRFRRegion>> m_BlankRegions;
};

#endif  // PLATFORM_HOST_HOST_HOLDERS_H_
