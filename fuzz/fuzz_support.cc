// Helpers shared by the fuzz targets (fuzz/fuzz_support.h).
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz_support {

namespace {

namespace fs = std::filesystem;

// Owns the scratch folder; the static instance removes it at exit.
class Scratch {
 public:
  Scratch() {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    m_Path = (base / ("lumora_fuzz_" + std::to_string(::getpid()))).string();
    // A process id can recur, so files left by an earlier run under the same id are cleared first.
    // The next call overwrites `error`, so only a failed creation ends the run.
    fs::remove_all(m_Path, error);
    fs::create_directories(m_Path, error);
    if (error) Fail("cannot make the scratch folder " + m_Path + ": " + error.message());
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code error;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would terminate the process.
    fs::remove_all(m_Path, error);
  }
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "==fuzz contract== %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    narrow += (c >= 0x20 && c < 0x7F) || c == L'\n' || c == L'\t' ? static_cast<char>(c) : '?';
  }
  return narrow;
}

std::string Describe(Vyx::BaseException& exception) {
  return Narrow(exception.GetErrorDescription());
}

const std::string& ScratchFolder() {
  // Built once, on the first call; later calls return the same path.
  static const Scratch scratch;
  return scratch.Path();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so the test below catches late write errors as well as a
  // failed open.
  out.close();
  if (!out) Fail("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  // The `{}` is the end-of-stream iterator; an empty file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fuzz_support
