// Test fixture for tests/platform/com: the types that the test module and the
// tests share, defined in the small shared library com_test_shared so that
// their type information exists once (an exception thrown in the module is
// caught by type in the test, and a dynamic_cast crosses the module
// boundary), plus the interfaces and ids of the test module's classes and
// counters of its DllMain calls.
#ifndef TESTS_PLATFORM_COM_TEST_MODULE_SHARED_H_
#define TESTS_PLATFORM_COM_TEST_MODULE_SHARED_H_

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/com/com_interfaces.h"

namespace com_test {

class TestModuleError {
 public:
  explicit TestModuleError(int32_t id) : id_(id) {}
  virtual ~TestModuleError();
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

class TestEngine {
 public:
  virtual ~TestEngine();
  virtual int32_t Kind() const { return 0; }
};

class TestEngineDerived : public TestEngine {
 public:
  ~TestEngineDerived() override;
  int32_t Kind() const override { return 1; }
};

// DllMain calls of the test module, by reason.
extern std::atomic<int> g_module_attach_count;
extern std::atomic<int> g_module_detach_count;

}  // namespace com_test

inline constexpr CLSID CLSID_TestWidget = MakeGuid("B468A616-D84E-4856-BB1D-D59002C4BDC5");
inline constexpr CLSID CLSID_TestFailing = MakeGuid("7DD69833-5062-4D25-9D31-5FC8E920AAF6");
inline constexpr GUID APPID_TestModule = MakeGuid("67AA309C-A895-44FD-8D7E-9DBA9BD0E93F");
inline constexpr GUID LIBID_TestModuleLib = MakeGuid("49606BC5-EA83-4D63-9882-D790724969A8");
inline constexpr CATID CATID_TestExtraction = MakeGuid("E33A3E3C-0E47-435D-83AB-B000DC88B825");
inline constexpr IID IID_ITestWidget = MakeGuid("F9D48C91-8EC3-4812-BCD9-8A53F2669EA8");
inline constexpr IID IID_ITestInternal = MakeGuid("258E744F-7D72-4C5C-B947-F91CB10F36E5");

// The failure of the failing class's FinalConstruct.
constexpr HRESULT kTestFinalConstructFailure = MakeHResult(0x80001005u);
// String and icon resources of the test module.
constexpr uint32_t kTestModuleNameString = 100;
constexpr uint32_t kTestModuleIcon = 105;

// A dual interface with the parameter kinds Invoke converts.
struct ITestWidget : IDispatch {
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;                 // sum is the retval
  virtual HRESULT Scale(double factor, double* value) = 0;            // value is [in, out]
  virtual HRESULT Describe(VARIANT_BOOL loud, BSTR* text) = 0;        // text is [out]
  virtual HRESULT Fail(LONG id) = 0;  // fails with 0x80001000 + id and an error object
};
LUMORA_COM_INTERFACE_ID(ITestWidget, IID_ITestWidget);

// An internal interface with plain C++ members.
struct ITestInternal : IUnknown {
  virtual com_test::TestEngine* GetEngine() = 0;  // borrowed, owned by the object
  virtual void ThrowError(int32_t id) = 0;       // throws TestModuleError(id)
  virtual std::wstring ModulePath() = 0;         // GetModuleFileNameW of its module
  virtual LONG ModuleLockCount() = 0;
};
LUMORA_COM_INTERFACE_ID(ITestInternal, IID_ITestInternal);

#endif  // TESTS_PLATFORM_COM_TEST_MODULE_SHARED_H_
