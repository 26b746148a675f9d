// Shared by the host tests: registers the host module once per program and
// creates its classes through the runtime, as a component does.
#ifndef TESTS_PLATFORM_HOST_HOST_FIXTURE_H_
#define TESTS_PLATFORM_HOST_HOST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "platform/com/module.h"

class HostModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    ASSERT_EQ(RegisterServerModule(lumora_com::ModulePlatformPath(HOST_MODULE_PATH)), S_OK);
  }

  // A new object of a host class for interface I, created with CLSCTX_ALL.
  template <class I>
  static ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<I>(), object.ReceiveVoid()),
              S_OK);
    return object;
  }
};

#endif  // TESTS_PLATFORM_HOST_HOST_FIXTURE_H_
