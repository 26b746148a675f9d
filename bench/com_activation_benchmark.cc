// CoCreateInstance of a class whose class object is cached, against direct
// creation of the same object in the program. Target: the runtime path
// costs less than twice the direct one.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/com_activation_object.h"
#include "platform/com/activation.h"
#include "platform/com/module.h"
#include "platform/com/registry.h"

namespace {

// Registers the benchmark module and warms the class-object cache once.
bool PrepareRuntime() {
  static const bool ready = [] {
    if (FAILED(CoInitialize(nullptr))) return false;
    lumora_com::Registry::Instance().Clear();
    if (RegisterServerModule(lumora_com::ModulePlatformPath(COM_BENCH_MODULE_PATH)) != S_OK) {
      return false;
    }
    IBenchObject* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_BenchObject, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IBenchObject, reinterpret_cast<void**>(&object)))) {
      return false;
    }
    object->Release();
    return true;
  }();
  return ready;
}

void BM_CoCreateInstanceCached(benchmark::State& state) {
  if (!PrepareRuntime()) {
    state.SkipWithError("benchmark module could not be registered");
    return;
  }
  for (auto _ : state) {
    IBenchObject* object = nullptr;
    CoCreateInstance(CLSID_BenchObject, nullptr, CLSCTX_INPROC_SERVER, IID_IBenchObject,
                     reinterpret_cast<void**>(&object));
    benchmark::DoNotOptimize(object->Value());
    object->Release();
  }
}
BENCHMARK(BM_CoCreateInstanceCached);

void BM_DirectCreation(benchmark::State& state) {
  for (auto _ : state) {
    IBenchObject* object = nullptr;
    ComCreateInstance<CBenchObject>(nullptr, IID_IBenchObject, reinterpret_cast<void**>(&object));
    benchmark::DoNotOptimize(object->Value());
    object->Release();
  }
}
BENCHMARK(BM_DirectCreation);

}  // namespace

BENCHMARK_MAIN();
