// COrvaneVersionInfoImpl7: the version-information object of the main
// extraction classes (IOrvaneVersionInfo). The containing COM class derives
// from it, answers IID_IOrvaneVersionInfo in QueryInterface and lends it its
// own IUnknown. The module file is the one that contains this code (each
// module links its own copy of combase); the build date is the one that
// module fixed with COMBASE_DEFINE_MODULE_BUILD_STAMP. Tested in
// tests/combase/version_info_test.cc and through the test module.
#ifndef COMBASE_VERSION_INFO_H_
#define COMBASE_VERSION_INFO_H_

#include "interfaces/orvane_version_info.h"
#include "platform/com/com_types.h"

// The build identity that every module of the system shares.
#define COMBASE_BUILD_NUMBER 1208
#define COMBASE_STRINGIZE_VALUE(x) #x
#define COMBASE_STRINGIZE(x) COMBASE_STRINGIZE_VALUE(x)
inline constexpr LONG kComBaseBuildNumber = COMBASE_BUILD_NUMBER;
// "Build", a blank and the build number.
inline constexpr const char* kComBaseBuildText = "Build " COMBASE_STRINGIZE(COMBASE_BUILD_NUMBER);
// The product family name, a blank and the product version.
inline constexpr const char* kComBaseProductText = "Lumora 2.0";

// The compile date and time of the module, as "<date> , <time>". Each module
// defines it once, in one of its own sources, with
// COMBASE_DEFINE_MODULE_BUILD_STAMP(); it stays hidden inside the module, so
// every module answers its own.
__attribute__((visibility("hidden"))) const char* ComBaseModuleBuildStamp();
#define COMBASE_DEFINE_MODULE_BUILD_STAMP()                                      \
  __attribute__((visibility("hidden"))) const char* ComBaseModuleBuildStamp() { \
    return __DATE__ " , " __TIME__;                                              \
  }

class COrvaneVersionInfoImpl7 : public IOrvaneVersionInfo {
 public:
  // The narrow texts are converted with the calling thread's ANSI code page;
  // a null text leaves its member null (its getter then answers a null BSTR
  // with S_OK).
  COrvaneVersionInfoImpl7(const wchar_t* component_name, const char* build_text,
                          const char* product_text, LONG build_number);
  ~COrvaneVersionInfoImpl7() override;
  COrvaneVersionInfoImpl7(const COrvaneVersionInfoImpl7&) = delete;
  COrvaneVersionInfoImpl7& operator=(const COrvaneVersionInfoImpl7&) = delete;

  HRESULT GetFileName(BSTR* name) override;
  HRESULT GetFilePath(BSTR* path) override;
  HRESULT GetBuildText(BSTR* text) override;
  HRESULT GetBuildNumber(LONG* number) override;
  HRESULT GetProductText(BSTR* text) override;
  HRESULT GetComponentName(BSTR* name) override;
  HRESULT GetBuildDate(BSTR* date) override;
  HRESULT GetBuildKind(BSTR* kind) override;

 private:
  BSTR m_ComponentName = nullptr;
  BSTR m_BuildText = nullptr;
  LONG m_BuildNumber = 0;
  BSTR m_ProductText = nullptr;
};

#endif  // COMBASE_VERSION_INFO_H_
