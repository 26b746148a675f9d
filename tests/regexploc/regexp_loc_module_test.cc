// Load and unload of VyxRegExp20_8, observed from a program that opens the
// library by path: the exported registration functions, the process-wide
// names filled by the first locator, and the factory removed on unload.
#include <dlfcn.h>

#include <string>

#include "framework/extraction_method.h"
#include "gtest/gtest.h"

namespace Vyx {
namespace {

const ExtractionMethodFactory* FindFactory(const std::wstring& name) {
  const ExtractionMethodFactoryPlatform& platform =
      ExtractionMethodFactoryPlatform::GetFactoryPlatform();
  for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
    if (platform.GetFactory(i)->GetName() == name) return platform.GetFactory(i);
  }
  return nullptr;
}

using RegisterFunction = void (*)();

TEST(RegExpLocModuleTest, NamesFillOnFirstLocatorAndUnloadRemovesFactory) {
  void* library = dlopen(REGEXPLOC_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The exported C++ functions, by their mangled names.
  auto register_function =
      reinterpret_cast<RegisterFunction>(dlsym(library, "_ZN3Vyx17RegisterRegExpLocEv"));
  auto unregister_function =
      reinterpret_cast<RegisterFunction>(dlsym(library, "_ZN3Vyx19UnregisterRegExpLocEv"));
  ASSERT_NE(register_function, nullptr);
  ASSERT_NE(unregister_function, nullptr);

  // Loading registers nothing.
  EXPECT_EQ(FindFactory(L"RegularExpressions"), nullptr);
  register_function();
  const ExtractionMethodFactory* factory = FindFactory(L"RegularExpressions");
  ASSERT_NE(factory, nullptr);

  // No locator has been made in this process yet.
  EXPECT_EQ(factory->GetDisplayName(), L"");
  EXPECT_EQ(factory->GetDescription(), L"");
  ExtractionMethod* method = factory->CreateExtractionMethod();
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->GetName(), L"RegularExpressions");
  EXPECT_EQ(factory->GetDisplayName(), L"Format Locator");
  EXPECT_EQ(factory->GetDescription(), L"Locates user defined regular expressions on a document.");
  EXPECT_EQ(method->Release(), 0);

  // Unregister and register again: one factory per name.
  unregister_function();
  EXPECT_EQ(FindFactory(L"RegularExpressions"), nullptr);
  register_function();
  register_function();
  unsigned count = 0;
  const ExtractionMethodFactoryPlatform& platform =
      ExtractionMethodFactoryPlatform::GetFactoryPlatform();
  for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
    if (platform.GetFactory(i)->GetName() == L"RegularExpressions") ++count;
  }
  EXPECT_EQ(count, 1u);

  // Unloading without unregistering still removes the factory, and the
  // library really goes away.
  const unsigned before = platform.GetFactoryCount();
  ASSERT_EQ(dlclose(library), 0);
  EXPECT_EQ(dlopen(REGEXPLOC_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "the library stayed loaded";
  ASSERT_EQ(platform.GetFactoryCount(), before - 1);
  EXPECT_EQ(FindFactory(L"RegularExpressions"), nullptr);
}

}  // namespace
}  // namespace Vyx
