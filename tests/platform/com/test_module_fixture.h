// Test fixture for tests/platform/com: a test case that starts with an empty
// registry, an initialised thread and the test module registered from its
// build path, and ends by unloading what is idle.
#ifndef TESTS_PLATFORM_COM_TEST_MODULE_FIXTURE_H_
#define TESTS_PLATFORM_COM_TEST_MODULE_FIXTURE_H_

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <string>

#include "platform/com/activation.h"
#include "platform/com/module.h"
#include "platform/com/registry.h"

namespace com_test {

inline const std::string kModuleOsPath = COM_TEST_MODULE_PATH;

// The module path as the runtime writes it into InprocServer32.
inline std::wstring ModulePlatformPath() {
  char buffer[PATH_MAX];
  if (::realpath(kModuleOsPath.c_str(), buffer) == nullptr) return std::wstring();
  return lumora_com::ModulePlatformPath(buffer);
}

class TestModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(lumora_com::Registry::Instance().Clear(), S_OK);
    ASSERT_EQ(RegisterServerModule(ModulePlatformPath()), S_OK);
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    CoUninitialize();
  }
};

}  // namespace com_test

#endif  // TESTS_PLATFORM_COM_TEST_MODULE_FIXTURE_H_
