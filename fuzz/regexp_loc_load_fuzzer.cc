// Fuzz target of the format locator's definition stream: the input is
// handed to RegExpLocator::Load on a new locator. The stream either loads or
// is refused with LocatorException 305 (version) or FileIOException 2004
// (anything after the version), leaving the locator as it was. A loaded
// definition must save, and what it saves must load again and save the same
// bytes. A stream that reports failures by exception must give the same
// answers. Anything else ends the run. Layout: docs/regexploc-format.md.
#include <cstddef>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "fuzz/fuzz_support.h"
#include "regexploc/regexp_locator.h"

namespace {

using fuzz_support::Describe;
using fuzz_support::Fail;
using fuzz_support::Held;

std::string SaveOf(Vyx::RegExpLocator* locator) {
  std::ostringstream out;
  try {
    locator->Save(&out);
  } catch (Vyx::BaseException& exception) {
    Fail("Save failed: " + Describe(exception));
  }
  return out.str();
}

// What a new locator saves: a refused load must leave exactly this.
const std::string& NewLocatorBytes() {
  static const std::string bytes = [] {
    Held<Vyx::RegExpLocator> locator(Vyx::RegExpLocator::Create());
    return SaveOf(locator.get());
  }();
  return bytes;
}

// Loads `input` into a new locator and sets `saved` to what the locator
// saves afterwards. False when the load was refused the way it may be.
// With `throwing` the stream reports its failures by exception.
bool LoadAndSave(const std::string& input, std::string& saved, bool throwing = false) {
  Held<Vyx::RegExpLocator> locator(Vyx::RegExpLocator::Create());
  std::istringstream in(input);
  if (throwing) in.exceptions(std::ios::failbit | std::ios::badbit);
  bool loaded = false;
  try {
    loaded = locator->Load(&in);
    if (!loaded) Fail("Load returned false instead of throwing");
  } catch (Vyx::LocatorException& exception) {
    if (exception.GetErrorId() != Vyx::ErrorId::kVersionNotAccepted) {
      Fail("Load threw an unexpected LocatorException: " + Describe(exception));
    }
  } catch (Vyx::FileIOException& exception) {
    if (exception.GetErrorId() != Vyx::ErrorId::kStreamReadFailed) {
      Fail("Load threw an unexpected FileIOException: " + Describe(exception));
    }
  } catch (Vyx::BaseException& exception) {
    Fail("Load threw an exception outside its contract: " + Describe(exception));
  }
  saved = SaveOf(locator.get());
  if (!loaded && saved != NewLocatorBytes()) Fail("a refused Load changed the locator");
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string saved;
  const bool loaded = LoadAndSave(input, saved);
  std::string thrown;
  if (LoadAndSave(input, thrown, /*throwing=*/true) != loaded || thrown != saved) {
    Fail("a stream that throws on failure is read differently");
  }
  if (!loaded) return 0;
  std::string again;
  if (!LoadAndSave(saved, again)) Fail("Load refused what Save wrote");
  if (again != saved) Fail("a saved definition does not load back to the same bytes");
  return 0;
}
