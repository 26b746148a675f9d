// Key functions of the shared test types; see test_module_shared.h.
#include "tests/platform/com/test_module_shared.h"

namespace com_test {

TestModuleError::~TestModuleError() = default;
TestEngine::~TestEngine() = default;
TestEngineDerived::~TestEngineDerived() = default;

std::atomic<int> g_module_attach_count{0};
std::atomic<int> g_module_detach_count{0};

}  // namespace com_test
