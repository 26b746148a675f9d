// The extraction-method contract: the base bodies a method inherits, the
// reference counting of methods and factories, the factory registry and the
// region sets.
#include "framework/extraction_method.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/stub_method.h"

namespace Vyx {
namespace {

// The smallest method: the stub's fixed answers, and Save and Load that
// write and read one marker so Export/Import can be told apart.
class MinimalMethod final : public test_support::StubMethod {
 public:
  // The constructor leaves the count at 0, so Create adds the reference it hands to the caller.
  // The flag is optional and stays owned by the caller, who must keep it alive as long as the
  // method.
  static MinimalMethod* Create(bool* destroyed = nullptr) {
    auto* method = new MinimalMethod(destroyed);
    method->AddRefCount();
    return method;
  }
  bool Save(std::ostream* stream) override {
    ++saves;
    stream->write("MINI", 4);
    return true;
  }
  bool Load(std::istream* stream) override {
    ++loads;
    char buffer[4];
    stream->read(buffer, 4);
    // The length is tested first: after a short read part of the buffer is uninitialised, and &&
    // keeps it from being compared.
    return stream->gcount() == 4 && std::string(buffer, 4) == "MINI";
  }

  int saves = 0;
  int loads = 0;

 private:
  explicit MinimalMethod(bool* destroyed) : StubMethod(L"Minimal"), m_Destroyed(destroyed) {}
  // Private like the constructor, so a method is made through Create and ends through Release.
  ~MinimalMethod() override {
    if (m_Destroyed != nullptr) *m_Destroyed = true;
  }
  bool* m_Destroyed;
};

class ExtractionMethodTest : public ::testing::Test {
 protected:
  void TearDown() override { method->Release(); }
  // The test framework builds a new fixture for each test, so every test of this class starts with
  // a fresh method holding one reference, which TearDown gives back.
  MinimalMethod* method = MinimalMethod::Create();
};

TEST_F(ExtractionMethodTest, BaseBodiesAnswerTheirConstants) {
  EXPECT_FALSE(method->CanEvaluate());
  EXPECT_TRUE(method->SupportsColor());
  EXPECT_EQ(method->GetLocatorSubType(), L"");
  EXPECT_EQ(method->GetInputLocatorCount(0), 0);
  EXPECT_EQ(method->GetTableModelName(), L"");
  EXPECT_EQ(method->GetDatabaseName(), L"");
  EXPECT_FALSE(method->SupportKnowledgeBase(eKnowledgeBaseAlgoGeneral));
  EXPECT_FALSE(method->SupportKnowledgeBase(eKnowledgeBaseAlgoSpecific));
  EXPECT_EQ(method->GetUsedKnBaseCount(), 0);
  // The extension has a default even though knowledge bases are not supported, so a non-empty
  // extension does not mean that the method has one.
  EXPECT_EQ(method->GetDefaultKBFileExtension(), L"kb");
  EXPECT_EQ(method->GetKBTypeDisplayName(), L"<Knowledge Bases not supported>");
  EXPECT_EQ(method->CreateKnowledgeBaseAlgorithm(eKnowledgeBaseAlgoGeneral), nullptr);
  EXPECT_FALSE(method->IsLocatorNeededInValidationScript());
  // Filled beforehand to show that a successful validation leaves the text alone. Callers have to
  // go by the return value and not by whether the text is empty.
  std::wstring error = L"untouched";
  EXPECT_TRUE(method->ValidateTrainingDocument(nullptr, 0, error));
  EXPECT_EQ(error, L"untouched");
  method->DetectKeywords(nullptr, 0, 0);  // does nothing
}

TEST_F(ExtractionMethodTest, CommandIsFalseForEveryValueAndLeavesTheResult) {
  // The base body does not tell the values apart: from -1 to 12345 it answers false and does not
  // touch the result, so a method has to override it to handle a command.
  for (int32_t value : {0, 2, 9, 10, 14, 20, 21, -1, 12345}) {
    SCOPED_TRACE(value);
    std::wstring result = L"kept";
    EXPECT_FALSE(method->Command(static_cast<eCommandName>(value), L"a", L"b", result));
    EXPECT_EQ(result, L"kept");
  }
}

TEST_F(ExtractionMethodTest, GetInputLocatorThrowsId17) {
  // Holds a text so that the check at the end can show that the out-parameter is not written
  // before the exception is thrown.
  std::wstring sub_field = L"kept";
  try {
    method->GetInputLocator(0, 0, sub_field);
    FAIL() << "no exception";
  } catch (BaseException& e) {
    EXPECT_EQ(e.GetErrorId(), 17);
    EXPECT_EQ(e.GetDescription(), L"GetInputLocator not supported for this locator method.");
  }
  EXPECT_EQ(sub_field, L"kept");
}

TEST_F(ExtractionMethodTest, ExportAndImportAreSaveAndLoad) {
  std::ostringstream out;
  ASSERT_TRUE(method->Export(&out));
  EXPECT_EQ(out.str(), "MINI");
  // Export is inherited and Save is overridden. One call counted here means that Export went
  // through the virtual Save once and wrote nothing of its own, as the four bytes in the stream
  // confirm.
  EXPECT_EQ(method->saves, 1);
  std::istringstream in(out.str());
  EXPECT_TRUE(method->Import(&in));
  EXPECT_EQ(method->loads, 1);
}

TEST_F(ExtractionMethodTest, KnowledgeBaseIndexesAreOutOfRange) {
  // The base class reports a count of 0 for used knowledge bases, so even index 0 is past the end.
  // The answer is an exception, not an empty string.
  EXPECT_THROW(method->GetUsedKnBaseName(0), OutOfBoundsException);
  EXPECT_THROW(method->GetUsedKnBasePath(0), OutOfBoundsException);
}

TEST(ExtractionMethodCopyTest, CopiesShareProjectAndDefinition) {
  MinimalMethod* method = MinimalMethod::Create();
  // Made-up addresses that must never be dereferenced. The test relies on the setters, the getters
  // and the assignment treating them as plain pointer values without reference counting.
  auto* project = reinterpret_cast<Project*>(0x1000);
  auto* definition = reinterpret_cast<LocatorDef*>(0x2000);
  method->SetProject(project);
  method->SetClassId(42);
  method->SetLocatorDef(definition);
  MinimalMethod* other = MinimalMethod::Create();
  // The casts pick the assignment of the base class, so the call counters and the destruction flag
  // of the derived class are left out.
  static_cast<ExtractionMethod&>(*other) = static_cast<const ExtractionMethod&>(*method);
  EXPECT_EQ(other->GetProject(), project);
  EXPECT_EQ(other->GetClassId(), 42u);
  EXPECT_EQ(other->GetLocatorDef(), definition);
  // The count is copied too: the copy now has the source's count.
  EXPECT_EQ(other->Release(), 0);
  EXPECT_EQ(method->Release(), 0);
}

TEST(ExtractionMethodCountTest, LastReleaseDestroys) {
  bool destroyed = false;
  MinimalMethod* method = MinimalMethod::Create(&destroyed);
  // Both calls return the new count: 2 after this one, then 1, then 0, and reaching 0 destroys the
  // object.
  EXPECT_EQ(method->AddRefCount(), 2);
  EXPECT_EQ(method->Release(), 1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(method->Release(), 0);
  EXPECT_TRUE(destroyed);
}

class NamedFactory final : public ExtractionMethodFactory {
 public:
  // Returns the factory with one reference. AddFactory takes that reference over, so the tests do
  // not release a factory after registering it.
  static NamedFactory* Create(const std::wstring& name, int* destroyed) {
    auto* factory = new NamedFactory(name, destroyed);
    factory->AddRefCount();
    return factory;
  }
  const std::wstring& GetName() const override { return m_Name; }
  const std::wstring& GetDisplayName() const override { return m_Name; }
  const std::wstring& GetDescription() const override { return m_Name; }
  // Each call makes a new method with one reference, which the caller has to release.
  ExtractionMethod* CreateExtractionMethod() const override { return MinimalMethod::Create(); }

 private:
  NamedFactory(const std::wstring& name, int* destroyed) : m_Name(name), m_Destroyed(destroyed) {}
  ~NamedFactory() override { ++*m_Destroyed; }
  std::wstring m_Name;
  int* m_Destroyed;
};

class FactoryPlatformTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The registry is shared by the whole process and outlives the fixture. A factory left in it
    // would later increment a counter that no longer exists, and would shift the counts other
    // tests see. Removing a name that is not registered does nothing.
    for (const wchar_t* name : {L"Alpha", L"Beta"}) platform.RemoveFactory(name);
  }
  ExtractionMethodFactoryPlatform& platform = ExtractionMethodFactoryPlatform::GetFactoryPlatform();
  int destroyed = 0;
};

TEST_F(FactoryPlatformTest, IsOneRegistryWithNullPastTheEnd) {
  EXPECT_EQ(&platform, &ExtractionMethodFactoryPlatform::GetFactoryPlatform());
  // The counts are compared with this starting value and not with 0, because the registry may
  // already hold other factories.
  const unsigned before = platform.GetFactoryCount();
  // An index equal to the count is the first one past the end and answers null instead of
  // throwing, so callers can loop until they get null.
  EXPECT_EQ(platform.GetFactory(before), nullptr);
  platform.AddFactory(NamedFactory::Create(L"Alpha", &destroyed));
  ASSERT_EQ(platform.GetFactoryCount(), before + 1);
  EXPECT_EQ(platform.GetFactory(before)->GetName(), L"Alpha");
  EXPECT_EQ(platform.GetFactory(before + 1), nullptr);
  ExtractionMethod* made = platform.GetFactory(before)->CreateExtractionMethod();
  EXPECT_EQ(made->GetName(), L"Minimal");
  made->Release();
}

TEST_F(FactoryPlatformTest, SameNameReplacesAndReleasesTheOldFactory) {
  const unsigned before = platform.GetFactoryCount();
  NamedFactory* first = NamedFactory::Create(L"Alpha", &destroyed);
  NamedFactory* second = NamedFactory::Create(L"Alpha", &destroyed);
  platform.AddFactory(first);
  platform.AddFactory(second);
  EXPECT_EQ(platform.GetFactoryCount(), before + 1);
  EXPECT_EQ(destroyed, 1);  // the first one
  // The new factory is found at the index of the old one, and the count is unchanged, so a
  // replacement does not move to a further entry.
  EXPECT_EQ(platform.GetFactory(before), second);
  second->AddRefCount();        // the caller's reference for a second registration
  // The factory's count goes from 1 to 2 with the extra reference and back to 1 here. Releasing
  // the old entry without that extra reference could destroy the very object being registered.
  platform.AddFactory(second);  // the same object again: one entry, extra reference dropped
  EXPECT_EQ(platform.GetFactoryCount(), before + 1);
  EXPECT_EQ(destroyed, 1);
  platform.RemoveFactory(L"Alpha");
  EXPECT_EQ(platform.GetFactoryCount(), before);
  // The registry held the last reference to the second factory, so removing it by name destroys
  // it.
  EXPECT_EQ(destroyed, 2);
}

TEST_F(FactoryPlatformTest, RemoveUnknownNameChangesNothing) {
  platform.AddFactory(NamedFactory::Create(L"Beta", &destroyed));
  const unsigned count = platform.GetFactoryCount();
  // The registered name is "Beta"; a comparison that ignored case would remove it here.
  platform.RemoveFactory(L"beta");  // names compare exactly
  platform.RemoveFactory(L"Gamma");
  EXPECT_EQ(platform.GetFactoryCount(), count);
  EXPECT_EQ(destroyed, 0);
}

TEST(PreprocessingFactoryPlatformTest, EmptyRegistryAnswersNull) {
  auto& platform = PreprocessingMethodFactoryPlatform::GetFactoryPlatform();
  // Asking at the index that equals the count lies past the end however many entries there are, so
  // the check does not need an empty registry.
  EXPECT_EQ(platform.GetFactory(platform.GetFactoryCount()), nullptr);
}

TEST(LoadWarningTest, AccessorsAndCopy) {
  LoadWarning* warning = LoadWarning::Create();
  warning->SetHeader(L"Header");
  warning->SetHints(L"Hints");
  warning->SetWarningMessage(L"Message");
  warning->SetType(eWarningTypeError);
  EXPECT_EQ(warning->GetHeader(), L"Header");
  EXPECT_EQ(warning->GetHints(), L"Hints");
  EXPECT_EQ(warning->GetWarningMessage(), L"Message");
  EXPECT_EQ(warning->GetType(), eWarningTypeError);
  // Create hands out a single reference, so one Release brings the count to 0.
  EXPECT_EQ(warning->Release(), 0);
}

// Regions in pixels so the expectations read directly.
LocatorRegion* PixelRegion(double left, double top, double width, double height,
                           int32_t pages = kLocatorPagesAll) {
  // The region is returned with one reference; Add below passes it to the set and then drops that
  // reference.
  LocatorRegion* region = LocatorRegion::Create();
  region->SetUnits(LocatorRegionUnitsPixels);
  region->SetLeft(left);
  region->SetTop(top);
  region->SetWidth(width);
  region->SetHeight(height);
  region->SetPages(pages);
  return region;
}

class LocatorRegionsTest : public ::testing::Test {
 protected:
  void TearDown() override { regions->Release(); }
  void Add(LocatorRegion* region) {
    regions->AddRegion(region);
    // The set takes a reference of its own in AddRegion, so after this the region lives as long as
    // a set holds it.
    region->Release();
  }
  bool Check(int32_t page, int32_t left, int32_t top, int32_t width, int32_t height,
             int32_t page_count = 3, double share = 0.9) {
    // Fixes a page of 2480 by 3508 pixels at 300 dpi. The page index counts from 0, and share is
    // the part of the area that must lie inside a region.
    return regions->CheckArea(2480, 3508, 300, 300, page, left, top, width, height, page_count,
                              share);
  }
  LocatorRegions* regions = LocatorRegions::Create();
};

TEST_F(LocatorRegionsTest, EmptySetSelectsEveryPageAndArea) {
  regions->SetActivePages(2);  // without regions the set selects everything
  EXPECT_TRUE(Check(0, 0, 0, 100, 100));
  // Without regions there is no geometry check at all: even an area that lies wholly off the page
  // is accepted.
  EXPECT_TRUE(Check(2, -50, -50, 10, 10));
  for (int32_t page = 0; page < 3; ++page) EXPECT_TRUE(regions->IsPageSelected(page, 3));
}

TEST_F(LocatorRegionsTest, AreaInsideByShare) {
  Add(PixelRegion(100, 100, 200, 100));  // x 100..300, y 100..200
  struct Row {
    const char* name;
    int32_t left, top, width, height;
    double share;
    bool inside;
  };
  // The share is overlap divided by the area's own size. In the second row y runs from 105 to 205
  // and the region ends at 200, so 95 of 100 rows lie inside: 0.95 passes 0.9. In the fourth, x
  // runs from 250 to 350 and 50 of 100 columns are inside: exactly 0.5 passes a limit of 0.5, so
  // the limit is inclusive.
  const Row rows[] = {
      {"wholly inside", 120, 120, 50, 20, 0.9, true},
      {"95 percent inside", 110, 105, 100, 100, 0.9, true},
      {"half its height outside", 110, 150, 100, 100, 0.9, false},
      {"half outside, share 0.5", 250, 150, 100, 50, 0.5, true},
      {"half outside, share 0.9", 250, 150, 100, 50, 0.9, false},
      {"touching the right edge", 300, 120, 10, 10, 0.1, false},
      {"far away", 1000, 1000, 10, 10, 0.1, false},
      {"empty area inside", 150, 150, 0, 0, 0.9, true},
      {"empty area outside", 50, 50, 0, 0, 0.9, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An area without width and height has no size to divide by, so its position decides: 150, 150
    // lies in the region, 50, 50 does not. An area that starts at x 300 touches the edge with an
    // overlap of 0 and fails even a share of 0.1.
    EXPECT_EQ(Check(0, row.left, row.top, row.width, row.height, 3, row.share), row.inside);
  }
}

TEST_F(LocatorRegionsTest, UnitsConvertWithPageSizeAndResolution) {
  LocatorRegion* relative = LocatorRegion::Create();  // relative units by default
  relative->SetLeft(0.5);
  relative->SetTop(0.0);
  relative->SetWidth(0.5);
  relative->SetHeight(0.5);
  Add(relative);
  // The left edge is 0.5 * 2480 = 1240 and the bottom 0.5 * 3508 = 1754, so x 1300 to 1400 and y
  // 100 to 200 lie inside. In the next check x ends at 200, well left of 1240.
  EXPECT_TRUE(Check(0, 1300, 100, 100, 100));  // right half of a 2480 px page
  EXPECT_FALSE(Check(0, 100, 100, 100, 100));

  // Empties the set first, so that the checks below are answered by the millimetre region alone.
  regions->RemoveAllRegions();
  LocatorRegion* millimetres = LocatorRegion::Create();
  millimetres->SetUnits(LocatorRegionUnitsMillimetres);
  millimetres->SetWidth(25.4);  // one inch: 300 px at 300 dpi
  millimetres->SetHeight(25.4);
  Add(millimetres);
  // Left and top are not set, and the numbers rely on them being 0, so the region covers 0 to 300
  // both ways. The area from 250 to 290 fits. The one from 290 to 330 overlaps by 10 by 10 pixels
  // of 40 by 40, about 0.06, and fails.
  EXPECT_TRUE(Check(0, 250, 250, 40, 40));
  EXPECT_FALSE(Check(0, 290, 290, 40, 40));
}

TEST_F(LocatorRegionsTest, PagesOfRegionsAndOfTheSet) {
  // Page numbers of regions count from 1, with -1 for the last page, while the page passed to the
  // checks counts from 0: region page 1 is index 0, and -1 is index 2 of three pages.
  Add(PixelRegion(0, 0, 1000, 1000, 1));    // first page only
  Add(PixelRegion(0, 0, 1000, 1000, -1));   // last page only
  EXPECT_TRUE(Check(0, 10, 10, 10, 10));
  // The area would fit both regions, but neither applies to the middle page, so the geometry does
  // not matter there.
  EXPECT_FALSE(Check(1, 10, 10, 10, 10));
  EXPECT_TRUE(Check(2, 10, 10, 10, 10));
  EXPECT_TRUE(regions->IsPageSelected(0, 3));
  EXPECT_FALSE(regions->IsPageSelected(1, 3));
  EXPECT_TRUE(regions->IsPageSelected(2, 3));
  // The set's own page choice narrows that of its regions, and a page needs both. The first page
  // still has a region but is no longer active, while the last page passes both tests.
  regions->SetActivePages(-1);
  EXPECT_FALSE(Check(0, 10, 10, 10, 10));
  EXPECT_FALSE(regions->IsPageSelected(0, 3));
  EXPECT_TRUE(regions->IsPageSelected(2, 3));
}

TEST_F(LocatorRegionsTest, CopySharesRegionsAndEachReleasesItsOwn) {
  Add(PixelRegion(0, 0, 10, 10));
  // This value and the next are set so that the copy, which starts as a fresh set, has something
  // to take over besides the region.
  regions->SetActivePages(2);
  regions->SetBackgroundAccessibility(LocatorRegionBackgroundAccessible);
  LocatorRegions* copy = LocatorRegions::Create();
  *copy = *regions;
  EXPECT_EQ(copy->GetRegionCount(), 1u);
  EXPECT_EQ(copy->GetRegion(0), regions->GetRegion(0));
  EXPECT_EQ(copy->GetActivePages(), 2);
  EXPECT_EQ(copy->GetBackgroundAccessibility(), LocatorRegionBackgroundAccessible);
  // The region is held once by each set, so this lowers its count from 2 to 1, and the original
  // set can still use it.
  copy->Release();
  EXPECT_EQ(regions->GetRegion(0)->GetWidth(), 10.0);  // still alive (ASan would tell)
  // An index past the end throws here, unlike in the factory registries, which answer null.
  EXPECT_THROW(regions->GetRegion(1), OutOfBoundsException);
}

}  // namespace
}  // namespace Vyx
