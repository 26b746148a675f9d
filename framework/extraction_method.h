// The extraction-method contract: the abstract base `ExtractionMethod` that
// every locator and evaluator derives from, its factory base, the process-wide
// factory registry, the locator region classes and the load warning.
//
// Lifetime: methods, factories, region sets and warnings are reference
// counted. `Create()` hands out one reference; every holder that keeps a
// pointer calls AddRefCount and later Release; the last Release destroys the
// object (destructors are protected). Counts are plain integers: none of these
// classes is thread-safe.
//
// The default bodies of the virtual operations are inline here; the
// reference counting, the knowledge-base bookkeeping and the registry live in
// VyxProj20_8 (platform/vyx/proj). Tested in tests/framework and
// tests/platform/vyx.
#ifndef FRAMEWORK_EXTRACTION_METHOD_H_
#define FRAMEWORK_EXTRACTION_METHOD_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "framework/error_ids.h"

namespace Vyx {

class Project;
class LocatorDef;
class XDocument;
class CDocument;
class KnowledgeBaseAlgorithm;
class LocatorRegions;
class PreprocessingMethod;

// Field type a method writes: the numbers are those of the COM twin.
enum eExtractionFieldType : int32_t {
  eExtractionFieldTypeEmpty = 0,
  eExtractionFieldTypeSimpleField = 1,
  eExtractionFieldTypeFieldGroup = 2,
  eExtractionFieldTypeTable = 3,
};

// Severity of a definition check's message.
enum eWarningType : int32_t {
  eWarningTypeNone = 0,
  eWarningTypeWarning = 1,
  eWarningTypeError = 2,
};

// Project events passed to `ExtractionMethod::Command`. The numbers are fixed:
// stored projects and hosts send them as numbers. A method must accept any
// value, also one outside this list.
enum class eCommandName : int32_t {
  DatabaseInUse = 2,
  FormatterInUse = 4,
  FormatterRenamed = 5,
  DatabaseRenamed = 6,
  LocatorRenamed = 9,
  LocatorDeleted = 10,
  DatabaseChanged = 14,
  DictionaryRenamed = 20,
};

enum eKnowledgeBaseAlgo : int32_t {
  eKnowledgeBaseAlgoGeneral = 0,
  eKnowledgeBaseAlgoSpecific = 1,
};

// Whether text outside the regions may still be read as background.
enum LocatorRegionBackgroundType : int32_t {
  LocatorRegionBackgroundNone = 0,
  LocatorRegionBackgroundAccessible = 1,
};

// The units of a region's coordinates.
enum LocatorRegionUnits : int32_t {
  // Share of the page width and height, 0.0 to 1.0.
  LocatorRegionUnitsRelative = 0,
  // Millimetres from the page's top-left corner.
  LocatorRegionUnitsMillimetres = 1,
  // Pixels of the page image.
  LocatorRegionUnitsPixels = 2,
};

// Which pages a region or a region set applies to (`Pages`, `ActivePages`).
// Values 1 and above select the page of that number (1-based); negative
// values count from the last page (-1 is the last).
inline constexpr int32_t kLocatorPagesAll = 0;

class LoadWarning;

class ExtractionMethod {
 public:
  ExtractionMethod(const ExtractionMethod&) = default;
  ExtractionMethod& operator=(const ExtractionMethod&) = default;

  // 2-9: identity and capabilities.
  virtual const std::wstring& GetName() = 0;
  virtual const std::wstring& GetDisplayName() = 0;
  virtual const std::wstring& GetDescription() = 0;
  virtual eExtractionFieldType GetRequiredFieldType() = 0;
  virtual void SetupLocatorDef(LocatorDef* locator_def) = 0;
  virtual void Locate(XDocument* document, LocatorDef* locator_def) = 0;
  virtual bool CanLocate() = 0;
  virtual bool CanExtract() = 0;
  virtual bool CanEvaluate() { return false; }
  // 11-16: the stored definition on unformatted byte streams.
  virtual bool Save(std::ostream* stream) = 0;
  virtual bool Load(std::istream* stream) = 0;
  virtual bool NeedsOCR() = 0;
  virtual bool SupportsColor() { return true; }
  virtual bool Export(std::ostream* stream) { return Save(stream); }
  virtual bool Import(std::istream* stream) { return Load(stream); }
  // 17-21: training.
  virtual bool SupportTraining(int32_t sub_field_index) = 0;
  virtual bool SupportCharacterInfo() = 0;
  virtual void StartTraining(bool reset_all) = 0;
  virtual void TrainDocument(XDocument* document, unsigned field_index) = 0;
  virtual void StopTraining() = 0;
  // 22-31: definition check, regions, commands and input locators.
  virtual bool ValidateDefinition(std::wstring& error_message, eWarningType& type) = 0;
  virtual void MarkPages(CDocument* document, LocatorRegions* regions);
  virtual bool ValidateTrainingDocument(XDocument* document, unsigned field_index,
                                        std::wstring& error_text) {
    return true;
  }
  virtual std::wstring GetLocatorSubType() { return std::wstring(); }
  virtual bool Command(eCommandName command, const std::wstring& first, const std::wstring& second,
                       std::wstring& result) {
    return false;
  }
  virtual int32_t GetInputLocatorCount(int32_t sub_field_index) { return 0; }
  virtual std::wstring GetInputLocator(int32_t sub_field_index, int32_t input_locator_index,
                                       std::wstring& input_sub_field_name) {
    throw BaseException(ErrorId::kGeneralFailure,
                        L"GetInputLocator not supported for this locator method.");
  }
  virtual std::wstring GetTableModelName() { return std::wstring(); }
  virtual std::wstring GetDatabaseName() { return std::wstring(); }
  virtual void DetectKeywords(XDocument* document, unsigned field_index,
                              int32_t assigned_sub_field_index) {}
  // 32-41: knowledge bases.
  virtual bool SupportKnowledgeBase(eKnowledgeBaseAlgo algorithm) { return false; }
  virtual void UseKnowledgeBase(const std::wstring& name);
  virtual void RemoveKnowledgeBase(const std::wstring& name);
  virtual int32_t GetUsedKnBaseCount() { return 0; }
  virtual const std::wstring& GetUsedKnBaseName(int32_t index);
  virtual const std::wstring& GetUsedKnBasePath(int32_t index);
  virtual std::wstring GetDefaultKBFileExtension() { return L"kb"; }
  virtual std::wstring GetKBTypeDisplayName() { return L"<Knowledge Bases not supported>"; }
  virtual KnowledgeBaseAlgorithm* CreateKnowledgeBaseAlgorithm(eKnowledgeBaseAlgo algorithm) {
    return nullptr;
  }
  virtual bool IsLocatorNeededInValidationScript() { return false; }

  // Raises the count by one and returns the new count.
  int32_t AddRefCount();
  // Lowers the count and returns it; the last holder's Release destroys the
  // method, and the caller must drop its pointer.
  int32_t Release();

  Project* GetProject() const { return m_Project; }
  void SetProject(Project* project) { m_Project = project; }
  unsigned GetClassId() const { return m_ClassId; }
  void SetClassId(unsigned class_id) { m_ClassId = class_id; }
  LocatorDef* GetLocatorDef() const { return m_LocatorDef; }
  void SetLocatorDef(LocatorDef* locator_def) { m_LocatorDef = locator_def; }

 protected:
  ExtractionMethod();
  virtual ~ExtractionMethod();

 private:
  Project* m_Project;
  uint32_t m_ClassId;
  LocatorDef* m_LocatorDef;
  int32_t m_RefCount;
};

class ExtractionMethodFactory {
 public:
  ExtractionMethodFactory(const ExtractionMethodFactory&) = default;
  ExtractionMethodFactory& operator=(const ExtractionMethodFactory&) = default;

  virtual int32_t AddRefCount();
  virtual int32_t Release();
  virtual const std::wstring& GetName() const = 0;
  virtual const std::wstring& GetDisplayName() const = 0;
  virtual const std::wstring& GetDescription() const = 0;
  // A new method holding one reference for the caller.
  virtual ExtractionMethod* CreateExtractionMethod() const = 0;

 protected:
  ExtractionMethodFactory();
  virtual ~ExtractionMethodFactory();

 private:
  int32_t m_RefCount;
};

// The process-wide registry of extraction-method factories by name. It is
// never destroyed, so a library may unregister its factory while the process
// unloads it. The registry holds one reference on every factory it lists.
class ExtractionMethodFactoryPlatform {
 public:
  ExtractionMethodFactoryPlatform(const ExtractionMethodFactoryPlatform&) = default;
  ExtractionMethodFactoryPlatform& operator=(const ExtractionMethodFactoryPlatform&) = default;

  static ExtractionMethodFactoryPlatform& GetFactoryPlatform();

  // Takes over the caller's reference on `factory`. A factory of the same
  // name that is already registered is removed and released first, so there
  // is always one factory per name. Returns the new factory's position.
  unsigned AddFactory(ExtractionMethodFactory* factory);
  // Removes the factory of that name and releases the registry's reference;
  // an unknown name changes nothing.
  void RemoveFactory(const std::wstring& factory_name);
  unsigned GetFactoryCount() const;
  // The factory at that position, or null when index >= GetFactoryCount().
  const ExtractionMethodFactory* GetFactory(unsigned index) const {
    return index < m_Factories.size() ? m_Factories[index] : nullptr;
  }

 private:
  ExtractionMethodFactoryPlatform() = default;

  std::vector<ExtractionMethodFactory*> m_Factories;
};

// Factory of the page preprocessing methods, same shape as the
// extraction-method factory.
class PreprocessingMethodFactory {
 public:
  PreprocessingMethodFactory(const PreprocessingMethodFactory&) = default;
  PreprocessingMethodFactory& operator=(const PreprocessingMethodFactory&) = default;

  virtual int32_t AddRefCount();
  virtual int32_t Release();
  virtual const std::wstring& GetName() const = 0;
  virtual const std::wstring& GetDisplayName() const = 0;
  virtual const std::wstring& GetDescription() const = 0;
  virtual PreprocessingMethod* CreatePreprocessingMethod() const = 0;

 protected:
  PreprocessingMethodFactory();
  virtual ~PreprocessingMethodFactory();

 private:
  int32_t m_RefCount;
};

// The process-wide registry of preprocessing factories; it behaves exactly
// like ExtractionMethodFactoryPlatform.
class PreprocessingMethodFactoryPlatform {
 public:
  PreprocessingMethodFactoryPlatform(const PreprocessingMethodFactoryPlatform&) = default;
  PreprocessingMethodFactoryPlatform& operator=(const PreprocessingMethodFactoryPlatform&) = default;

  static PreprocessingMethodFactoryPlatform& GetFactoryPlatform();

  unsigned AddFactory(PreprocessingMethodFactory* factory);
  void RemoveFactory(const std::wstring& factory_name);
  unsigned GetFactoryCount() const;
  const PreprocessingMethodFactory* GetFactory(unsigned index) const {
    return index < m_Factories.size() ? m_Factories[index] : nullptr;
  }

 private:
  PreprocessingMethodFactoryPlatform() = default;

  std::vector<PreprocessingMethodFactory*> m_Factories;
};

// One rectangle of a locator's search regions. Coordinates are in `Units`;
// `Pages` selects the pages it applies to (kLocatorPagesAll, a 1-based page
// number, or a negative number counted from the last page).
class LocatorRegion {
 public:
  static LocatorRegion* Create();
  int32_t AddRefCount();
  int32_t Release();

  LocatorRegion(const LocatorRegion&) = default;
  LocatorRegion& operator=(const LocatorRegion&) = default;

  double GetLeft() const { return m_Left; }
  void SetLeft(double value) { m_Left = value; }
  double GetTop() const { return m_Top; }
  void SetTop(double value) { m_Top = value; }
  double GetWidth() const { return m_Width; }
  void SetWidth(double value) { m_Width = value; }
  double GetHeight() const { return m_Height; }
  void SetHeight(double value) { m_Height = value; }
  std::wstring GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }
  int32_t GetUnits() const { return m_Units; }
  void SetUnits(int32_t units) { m_Units = units; }
  int32_t GetPages() const { return m_Pages; }
  void SetPages(int32_t pages) { m_Pages = pages; }

 protected:
  LocatorRegion() = default;
  virtual ~LocatorRegion();

 private:
  double m_Left = 0.0;
  double m_Top = 0.0;
  double m_Width = 0.0;
  double m_Height = 0.0;
  std::wstring m_Name;
  int32_t m_Units = LocatorRegionUnitsRelative;
  int32_t m_Pages = kLocatorPagesAll;
  int32_t m_RefCount = 0;  // the further value: the region's reference count
};

// The search regions of one locator definition. An empty set selects every
// page and every area. Otherwise a page is selected when `ActivePages`
// selects it and at least one region applies to it; an area is inside when
// the given share of it lies within one region of its page.
//
// A copy lists the same regions and takes a reference of its own on each, so
// the original and the copy each release only what they hold.
class LocatorRegions {
 public:
  static LocatorRegions* Create();
  int32_t AddRefCount();
  int32_t Release();

  LocatorRegions(const LocatorRegions&);
  LocatorRegions& operator=(const LocatorRegions&);

  LocatorRegionBackgroundType GetBackgroundAccessibility() const { return m_BackgroundAccessibility; }
  void SetBackgroundAccessibility(LocatorRegionBackgroundType value) {
    m_BackgroundAccessibility = value;
  }
  int32_t GetActivePages() const { return m_ActivePages; }
  void SetActivePages(int32_t pages) { m_ActivePages = pages; }

  // The set takes a reference of its own on the region.
  void AddRegion(LocatorRegion* region);
  unsigned GetRegionCount() const { return static_cast<unsigned>(m_Regions.size()); }
  // Borrowed pointer; an index past the end throws OutOfBoundsException 8.
  LocatorRegion* GetRegion(unsigned index) const;
  void RemoveAllRegions();

  // Whether the set selects the page (0-based index) of a document with
  // `page_count` pages.
  bool IsPageSelected(int32_t page_index, int32_t page_count) const;

  // Sets the mark of every page: 1 for the pages the set selects, 0 for the
  // others (CDocPage mark, XDocPage long tag).
  void MarkPages(CDocument* document);
  void MarkPages(XDocument* document);

  // Whether the area (left, top, width, height in pixels) of page
  // `page_index` (0-based) lies in the regions: true when the set has no
  // region, or when at least `min_share` of the area's surface lies inside
  // one region that applies to the page. Page width and height are in
  // pixels, resolutions in dots per inch (they convert region units to
  // pixels); `page_count` resolves pages counted from the end. An area of
  // no surface is inside when its top-left point is.
  bool CheckArea(int32_t page_width, int32_t page_height, int32_t x_resolution,
                 int32_t y_resolution, int32_t page_index, int32_t left, int32_t top, int32_t width,
                 int32_t height, int32_t page_count, double min_share) const;

 protected:
  LocatorRegions() = default;
  virtual ~LocatorRegions();

 private:
  int32_t m_RefCount = 0;  // the value without accessor: the reference count
  LocatorRegionBackgroundType m_BackgroundAccessibility = LocatorRegionBackgroundNone;
  std::vector<LocatorRegion*> m_Regions;
  int32_t m_ActivePages = kLocatorPagesAll;
};

// A message that a definition produced while it was loaded.
class LoadWarning {
 public:
  static LoadWarning* Create();
  int32_t AddRefCount();
  int32_t Release();

  LoadWarning(const LoadWarning&) = default;
  LoadWarning& operator=(const LoadWarning&) = default;

  std::wstring GetHeader() const { return m_Header; }
  void SetHeader(std::wstring header) { m_Header = std::move(header); }
  std::wstring GetHints() const { return m_Hints; }
  void SetHints(std::wstring hints) { m_Hints = std::move(hints); }
  std::wstring GetWarningMessage() const { return m_WarningMessage; }
  void SetWarningMessage(std::wstring message) { m_WarningMessage = std::move(message); }
  eWarningType GetType() const { return m_Type; }
  void SetType(eWarningType type) { m_Type = type; }

 protected:
  LoadWarning() = default;
  virtual ~LoadWarning();

 private:
  std::wstring m_Header;
  std::wstring m_Hints;
  std::wstring m_WarningMessage;
  eWarningType m_Type = eWarningTypeNone;
  int32_t m_RefCount = 0;
};

inline void ExtractionMethod::MarkPages(CDocument* document, LocatorRegions* regions) {
  regions->MarkPages(document);
}

}  // namespace Vyx

#endif  // FRAMEWORK_EXTRACTION_METHOD_H_
