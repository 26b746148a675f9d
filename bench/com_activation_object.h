// Benchmark fixture for bench/com_activation_benchmark.cc: one small COM
// class, compiled into the benchmark module (created through the runtime)
// and into the benchmark program (created directly), so both sides make the
// same object.
#ifndef BENCH_COM_ACTIVATION_OBJECT_H_
#define BENCH_COM_ACTIVATION_OBJECT_H_

#include "platform/com/com_object.h"

inline constexpr CLSID CLSID_BenchObject = MakeGuid("95CFC439-274C-4720-ABB8-EE92993EC538");
inline constexpr IID IID_IBenchObject = MakeGuid("EE6FDA59-99DF-47B9-8C60-916788CCABBE");

struct IBenchObject : IUnknown {
  virtual LONG Value() = 0;
};
LUMORA_COM_INTERFACE_ID(IBenchObject, IID_IBenchObject);

namespace {

class CBenchObject : public ComObjectRootEx<ComMultiThreadModel>,
                     public ComCoClass<CBenchObject, &CLSID_BenchObject>,
                     public IBenchObject {
 public:
  static std::span<const ComMapEntry> GetComMap() {
    static const ComMapEntry map[] = {ComMapEntry::Of<CBenchObject, IBenchObject>(IID_IBenchObject)};
    return map;
  }
  LONG Value() override { return value_; }

 private:
  LONG value_ = 7;
};

}  // namespace

#endif  // BENCH_COM_ACTIVATION_OBJECT_H_
