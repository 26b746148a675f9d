// Helpers shared by the libFuzzer targets in fuzz/: ending the run when a
// loader breaks its contract (so libFuzzer keeps the input as a crash),
// readable exception texts for that report, and a scratch folder per
// process for loaders that read only from files. Built into each target.
#ifndef FUZZ_FUZZ_SUPPORT_H_
#define FUZZ_FUZZ_SUPPORT_H_

#include <string>

#include "framework/exceptions.h"

namespace fuzz_support {

// Prints "<what>" to stderr and aborts: a contract break, reported by
// libFuzzer as a crash with the input saved.
[[noreturn]] void Fail(const std::string& what);

// The exception's GetErrorDescription(), for a failure report.
std::string Describe(Vyx::BaseException& exception);

// Narrows a text for a failure report (characters above 0x7F become '?').
std::string Narrow(const std::wstring& text);

// A folder of this process under the system's temporary folder, made on
// first use and removed with everything in it when the process exits
// normally. (A crashing run leaves it behind; scripts/fuzz.sh points TMPDIR
// at a folder it removes itself.)
const std::string& ScratchFolder();

// Writes `bytes` to `path`, replacing the file; Fail()s when it cannot.
void WriteFile(const std::string& path, const std::string& bytes);
// The whole file; Fail()s when it cannot be read.
std::string ReadFile(const std::string& path);

// Releases one reference of a framework object when it goes.
template <typename T>
class Held {
 public:
  explicit Held(T* object) : m_Object(object) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (m_Object != nullptr) m_Object->Release();
  }
  T* operator->() const { return m_Object; }
  T* get() const { return m_Object; }

 private:
  T* m_Object;
};

}  // namespace fuzz_support

#endif  // FUZZ_FUZZ_SUPPORT_H_
