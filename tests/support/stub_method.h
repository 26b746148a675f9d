// Test support: `StubMethod`, an extraction method whose every pure
// operation answers a fixed value (no field type, nothing located, saves and
// loads nothing, a valid definition), so a test's method overrides only what
// the test is about. Header only; the test links VyxProj20_8 for the base.
#ifndef TESTS_SUPPORT_STUB_METHOD_H_
#define TESTS_SUPPORT_STUB_METHOD_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "framework/extraction_method.h"

namespace test_support {

class StubMethod : public Vyx::ExtractionMethod {
 public:
  const std::wstring& GetName() override { return m_StubName; }
  const std::wstring& GetDisplayName() override { return m_StubName; }
  const std::wstring& GetDescription() override { return m_StubName; }
  Vyx::eExtractionFieldType GetRequiredFieldType() override {
    return Vyx::eExtractionFieldTypeEmpty;
  }
  void SetupLocatorDef(Vyx::LocatorDef*) override {}
  void Locate(Vyx::XDocument*, Vyx::LocatorDef*) override {}
  bool CanLocate() override { return false; }
  bool CanExtract() override { return false; }
  bool Save(std::ostream*) override { return true; }
  bool Load(std::istream*) override { return true; }
  bool NeedsOCR() override { return false; }
  bool SupportTraining(int32_t) override { return false; }
  bool SupportCharacterInfo() override { return false; }
  void StartTraining(bool) override {}
  void TrainDocument(Vyx::XDocument*, unsigned) override {}
  void StopTraining() override {}
  bool ValidateDefinition(std::wstring&, Vyx::eWarningType&) override { return true; }

 protected:
  // The name answers GetName, GetDisplayName and GetDescription. The count
  // starts at 0, as for every method: the maker adds the first reference.
  explicit StubMethod(std::wstring name) : m_StubName(std::move(name)) {}
  ~StubMethod() override = default;

 private:
  std::wstring m_StubName;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_STUB_METHOD_H_
