// Fuzz target of the project-file reader: the input is written to a file of
// this process and read with Project::Load into a new project (the reader
// reads only files). The file either loads or is refused with an exception
// of the framework's family, leaving the project as it was. A loaded project
// must save, and the saved file must load again and save the same bytes.
// Anything else ends the run. Layout: docs/project-format.md.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/exceptions.h"
#include "framework/project.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Describe;
using fuzz_support::Fail;
using fuzz_support::Held;

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

std::string PathOf(const char* name) { return fuzz_support::ScratchFolder() + "/" + name; }

// Saves `project` to the scratch file `name` and returns its bytes.
std::string SaveOf(Vyx::Project* project, const char* name) {
  const std::string path = PathOf(name);
  try {
    project->Save(Wide(path));
  } catch (Vyx::BaseException& exception) {
    Fail("Save failed: " + Describe(exception));
  }
  return fuzz_support::ReadFile(path);
}

// What a new project saves: a refused load must leave exactly this.
const std::string& NewProjectBytes() {
  static const std::string bytes = [] {
    Held<Vyx::Project> project(Vyx::Project::Create());
    return SaveOf(project.get(), "new.xml");
  }();
  return bytes;
}

// Loads the bytes into a new project and sets `saved` to what the project
// saves afterwards (as the scratch file `saved_name`). False when the load
// was refused.
bool LoadAndSave(const std::string& bytes, const char* saved_name, std::string& saved) {
  const std::string input = PathOf("input.xml");
  fuzz_support::WriteFile(input, bytes);
  Held<Vyx::Project> project(Vyx::Project::Create());
  bool loaded = false;
  try {
    project->Load(Wide(input));
    loaded = true;
  } catch (Vyx::BaseException&) {
    // An expected rejection.
  }
  saved = SaveOf(project.get(), saved_name);
  if (!loaded && saved != NewProjectBytes()) Fail("a refused Load changed the project");
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string saved;
  if (!LoadAndSave(bytes, "saved.xml", saved)) return 0;
  std::string again;
  if (!LoadAndSave(saved, "again.xml", again)) Fail("Load refused what Save wrote");
  if (again != saved) Fail("a saved project does not load back to the same bytes");
  return 0;
}
