// Fuzz target of the .xdc reader: the input is read with
// XDocument::LoadFromString into a new document. The text either loads or is
// refused with an exception of the framework's family, leaving the document
// as it was. A loaded document must save, and what it saves must load again
// and save the same text. Anything else ends the run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/exceptions.h"
#include "framework/xdocument.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::Describe;
using fuzz_support::Fail;
using fuzz_support::Held;

std::string SaveOf(Vyx::XDocument* document) {
  try {
    return document->SaveToString();
  } catch (Vyx::BaseException& exception) {
    Fail("SaveToString failed: " + Describe(exception));
  }
}

// What a new document saves: a refused load must leave exactly this.
const std::string& NewDocumentText() {
  static const std::string text = [] {
    Held<Vyx::XDocument> document(Vyx::XDocument::Create());
    return SaveOf(document.get());
  }();
  return text;
}

// Loads `input` into a new document and sets `saved` to what the document
// saves afterwards. False when the load was refused.
bool LoadAndSave(const std::string& input, std::string& saved) {
  Held<Vyx::XDocument> document(Vyx::XDocument::Create());
  bool loaded = false;
  try {
    document->LoadFromString(input);
    loaded = true;
  } catch (Vyx::BaseException&) {
    // An expected rejection.
  }
  saved = SaveOf(document.get());
  if (!loaded && saved != NewDocumentText()) Fail("a refused load changed the document");
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string saved;
  if (!LoadAndSave(input, saved)) return 0;
  std::string again;
  if (!LoadAndSave(saved, again)) Fail("LoadFromString refused what SaveToString wrote");
  if (again != saved) Fail("a saved document does not load back to the same text");
  return 0;
}
