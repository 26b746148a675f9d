// The command-line host's jobs over the framework: project and documents
// from their files, methods from the factory registry, results as text or
// JSON, and the format locator's pattern test.
#include "platform/host/cli/host_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "framework/exceptions.h"
#include "framework/extraction_method.h"
#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "framework/xdocument.h"
#include "platform/host/cli/plugin_loader.h"
#include "platform/vyx/base/xml_text.h"
#include "regexploc/regexp_locator.h"

namespace Lumora::Host {

namespace {

using Vyx::WideToUtf8;

// Releases a counted framework object at the end of a scope.
template <typename T>
struct Releaser {
  void operator()(T* object) const {
    if (object != nullptr) object->Release();
  }
};
// Owns one reference and gives it back through Release() instead of delete. Construction from a
// raw pointer adds no reference, so wrap only a pointer whose reference this scope has to give
// back, such as the result of a Create() call.
template <typename T>
using Counted = std::unique_ptr<T, Releaser<T>>;

std::string Describe(Vyx::BaseException& e) { return WideToUtf8(e.GetErrorDescription()); }

std::wstring Widen(const std::string& text) { return Vyx::Utf8ToWide(text); }

// Errors from Load pass through to the caller, and the half-loaded project is released on the way.
// The commands catch Vyx::BaseException here and turn it into kExitUsage, since nothing can run
// without a project.
Counted<Vyx::Project> LoadProject(const std::string& path) {
  Counted<Vyx::Project> project(Vyx::Project::Create());
  project->Load(Widen(path));
  return project;
}

// Depth-first search that tests a node before its sub-classes, so when a name occurs twice the one
// met first on the way down wins. A null node gives null, which lets the caller pass a missing
// root.
Vyx::ClassNode* FindClass(Vyx::ClassNode* node, const std::wstring& name) {
  if (node == nullptr) return nullptr;
  if (node->GetName() == name) return node;
  for (unsigned i = 0; i < node->ChildCount(); ++i) {
    if (Vyx::ClassNode* found = FindClass(node->GetSubClassByIndex(i), name)) return found;
  }
  return nullptr;
}

// The locators that run on a document of `node`: the root class's first,
// then each sub-class's down to `node`; a sub-class's locator takes the place
// of its parent's locator of the same name.
std::vector<Vyx::LocatorDef*> ClassLocators(Vyx::ClassNode* node) {
  std::vector<Vyx::ClassNode*> chain;
  // Walks up from the node but inserts at the front, so the chain ends up root first. For C under
  // B under A it grows as C, then B C, then A B C. The merge below depends on this order: parents
  // have to be listed before the sub-classes that replace their locators.
  for (Vyx::ClassNode* c = node; c != nullptr; c = c->GetParentClass()) chain.insert(chain.begin(), c);
  std::vector<Vyx::LocatorDef*> locators;
  for (Vyx::ClassNode* c : chain) {
    for (unsigned i = 0; i < c->GetLocatorCount(); ++i) {
      Vyx::LocatorDef* def = c->GetLocatorByIndex(i);
      bool replaced = false;
      // The loop variable is a reference to the stored pointer, so the assignment swaps the
      // definition in place and keeps the parent's position in the running order. With Date and
      // Total in the root and Total and Name in the sub-class, the result is Date, the sub-class's
      // Total, then Name.
      for (Vyx::LocatorDef*& existing : locators) {
        if (existing->GetName() == def->GetName()) {
          existing = def;
          replaced = true;
        }
      }
      if (!replaced) locators.push_back(def);
    }
  }
  return locators;
}

// Visits a class before its sub-classes and does nothing for a null root. The visitor has no way
// to stop the walk, so one that wants only the first match has to remember that it found it, as
// FindLocatorDef does.
void VisitClasses(Vyx::ClassNode* node, const std::function<void(Vyx::ClassNode*)>& visit) {
  if (node == nullptr) return;
  visit(node);
  for (unsigned i = 0; i < node->ChildCount(); ++i) VisitClasses(node->GetSubClassByIndex(i), visit);
}

// Searches the registry afresh on each call, because PluginLoader adds factories while the program
// runs. Null means that no registered factory carries the name.
const Vyx::ExtractionMethodFactory* FindFactory(const std::wstring& name) {
  const auto& platform = Vyx::ExtractionMethodFactoryPlatform::GetFactoryPlatform();
  for (unsigned i = 0; i < platform.GetFactoryCount(); ++i) {
    if (platform.GetFactory(i)->GetName() == name) return platform.GetFactory(i);
  }
  return nullptr;
}

// Gives `def` its method, created through the registry and loaded from the
// definition's stored bytes, unless it has one already. Throws
// std::runtime_error naming the locator.
void AttachMethod(Vyx::Project* project, Vyx::LocatorDef* def, PluginLoader& plugins) {
  // The method stays on the definition, which belongs to the project, so the first document that
  // needs a locator pays for loading it and later documents reuse it.
  if (def->GetLocatorMethod() != nullptr) return;
  const std::string locator = WideToUtf8(def->GetName());
  // Has to come before FindFactory: the factory of a plug-in method appears in the registry only
  // after its library's registration function has run.
  plugins.EnsureMethod(def->GetMethodName());
  const Vyx::ExtractionMethodFactory* factory = FindFactory(def->GetMethodName());
  if (factory == nullptr) {
    throw std::runtime_error("locator " + locator + ": no method \"" +
                             WideToUtf8(def->GetMethodName()) + "\"");
  }
  // The scope's own reference is released on each way out, including the throws below, so a method
  // that fails to load is not left behind by this function.
  Counted<Vyx::ExtractionMethod> method(factory->CreateExtractionMethod());
  // Project, class id and definition are set before Load runs, so the method already has its
  // surroundings while it reads its stored bytes.
  method->SetProject(project);
  method->SetClassId(def->GetClassId());
  method->SetLocatorDef(def);
  std::istringstream stream(def->GetMethodDefinition());
  bool loaded = false;
  // Loading can fail in two ways, by an exception or by returning false. Both become a
  // std::runtime_error that names the locator, which the framework's own description may not do.
  try {
    loaded = method->Load(&stream);
  } catch (Vyx::BaseException& e) {
    throw std::runtime_error("locator " + locator + ": definition does not load: " + Describe(e));
  }
  if (!loaded) throw std::runtime_error("locator " + locator + ": definition does not load");
  // Reached only after a successful load. A definition that fails keeps a null method, so the next
  // document that uses it tries again and reports the failure under its own name.
  def->SetLocatorMethod(method.get());
}

// The document's result field of that locator, made when it is missing.
void EnsureLocatorField(Vyx::XDocument* document, const Vyx::LocatorDef* def) {
  // A field that the document already has is left as it is, with the alternatives it holds. Only a
  // missing one is created, empty and under the locator's name, which is also the key the printing
  // functions look it up by.
  if (document->GetLocatorByName(def->GetName()) != nullptr) return;
  Counted<Vyx::XDocField> field(Vyx::XDocField::Create());
  field->SetName(def->GetName());
  document->AddLocator(field.get());
}

// Escapes the UTF-8 bytes, not the wide characters. Quotes, backslashes and control characters are
// escaped, and the bytes of a multi-byte character are copied unchanged.
std::string JsonString(const std::wstring& text) {
  std::string out = "\"";
  // The byte has to be unsigned: the first byte of é is 0xC3, which as a signed char would be -61,
  // pass the test for values below 0x20 and be escaped as a control character.
  for (unsigned char c : WideToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Fixed notation with three decimals, used by both output forms so that they show the same
// confidence: 0.98765 becomes 0.988.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  return buffer;
}

// Adds quotation marks for the readable output without escaping anything inside. JSON output goes
// through JsonString instead.
std::string Quoted(const std::wstring& text) { return "\"" + WideToUtf8(text) + "\""; }

// Indexes of a field's alternatives, best first; equal confidences keep
// their order in the field.
std::vector<unsigned> BestFirst(const Vyx::XDocField& field) {
  // Sorts positions instead of the alternatives, so the field itself stays unchanged. Confidences
  // 0.5, 0.9, 0.5 give the order 1, 0, 2.
  std::vector<unsigned> order(field.GetAlternativeCount());
  for (unsigned i = 0; i < order.size(); ++i) order[i] = i;
  // The comparison has to be strict: with >= two equal confidences would each sort before the
  // other, which breaks the ordering that std::stable_sort requires.
  std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
    return field.GetAlternative(a)->GetConfidence() > field.GetAlternative(b)->GetConfidence();
  });
  return order;
}

void PrintText(const std::string& file, const std::wstring& class_name,
               const std::vector<Vyx::LocatorDef*>& locators, Vyx::XDocument* document,
               std::ostream& out) {
  out << file << " (class " << Quoted(class_name) << ")\n";
  for (const Vyx::LocatorDef* def : locators) {
    const Vyx::XDocField* field = document->GetLocatorByName(def->GetName());
    // A locator without a field is still listed, with a count of 0, so the output has a line for
    // each locator that was run.
    const unsigned count = field == nullptr ? 0 : field->GetAlternativeCount();
    out << "  " << WideToUtf8(def->GetName()) << ": " << count
        << (count == 1 ? " alternative\n" : " alternatives\n");
    if (field == nullptr) continue;
    // The rank counts from 1 in best-first order and is not the alternative's index in the field.
    unsigned rank = 0;
    for (unsigned index : BestFirst(*field)) {
      const Vyx::XDocFieldAlternative* a = field->GetAlternative(index);
      out << "    " << ++rank << ". " << Quoted(std::wstring(a->GetText())) << "  confidence "
          << Number(a->GetConfidence()) << "  page " << a->GetPageNr() << "  rect (" << a->GetLeft()
          << ", " << a->GetTop() << ", " << a->GetWidth() << ", " << a->GetHeight() << ")\n";
      for (unsigned s = 0; s < a->GetSubFieldCount(); ++s) {
        const Vyx::XDocSubField* sub = a->GetSubField(s);
        out << "       " << WideToUtf8(sub->GetName()) << ": " << Quoted(sub->GetText())
            << "  confidence " << Number(sub->GetConfidence()) << "\n";
      }
    }
  }
}

// Gives the same data as PrintText in the same order, but as a string. The caller can then collect
// complete objects, and a document that fails halfway adds no broken fragment to the output.
std::string JsonDocument(const std::string& file, const std::wstring& class_name,
                         const std::vector<Vyx::LocatorDef*>& locators, Vyx::XDocument* document) {
  std::ostringstream out;
  out << "{\"file\": " << JsonString(Widen(file)) << ", \"class\": " << JsonString(class_name)
      << ", \"locators\": [";
  for (size_t l = 0; l < locators.size(); ++l) {
    const Vyx::XDocField* field = document->GetLocatorByName(locators[l]->GetName());
    out << (l ? ", " : "") << "{\"name\": " << JsonString(locators[l]->GetName())
        << ", \"alternatives\": [";
    if (field != nullptr) {
      // A flag decides on the comma, because the index cannot: in best-first order the alternative
      // with index 0 may come second or later.
      bool first = true;
      for (unsigned index : BestFirst(*field)) {
        const Vyx::XDocFieldAlternative* a = field->GetAlternative(index);
        out << (first ? "" : ", ") << "{\"text\": " << JsonString(std::wstring(a->GetText()))
            << ", \"confidence\": " << Number(a->GetConfidence()) << ", \"page\": " << a->GetPageNr()
            << ", \"left\": " << a->GetLeft() << ", \"top\": " << a->GetTop()
            << ", \"width\": " << a->GetWidth() << ", \"height\": " << a->GetHeight()
            << ", \"subFields\": [";
        for (unsigned s = 0; s < a->GetSubFieldCount(); ++s) {
          const Vyx::XDocSubField* sub = a->GetSubField(s);
          out << (s ? ", " : "") << "{\"name\": " << JsonString(sub->GetName())
              << ", \"text\": " << JsonString(sub->GetText())
              << ", \"confidence\": " << Number(sub->GetConfidence()) << "}";
        }
        out << "]}";
        first = false;
      }
    }
    out << "]}";
  }
  out << "]}";
  return out.str();
}

}  // namespace

// Takes the documents one after another through load, class lookup, locators, output and optional
// saving. Problems with the project or the output folder end the run at once with kExitUsage,
// while a failing document is only counted.
int RunDocuments(const RunOptions& options, std::ostream& out, std::ostream& err) {
  Counted<Vyx::Project> project;
  try {
    project = LoadProject(options.project);
  } catch (Vyx::BaseException& e) {
    err << "lumora-host: " << options.project << ": " << Describe(e) << "\n";
    return kExitUsage;
  }
  if (!options.out_dir.empty()) {
    std::error_code error;
    // The error_code form reports a failure without throwing, and a folder that exists already is
    // no error. Doing this before the loop means an unusable folder is noticed before any locator
    // has run.
    std::filesystem::create_directories(options.out_dir, error);
    if (error) {
      err << "lumora-host: " << options.out_dir << ": " << error.message() << "\n";
      return kExitUsage;
    }
  }

  // One loader serves the whole run, so a library needed by several documents is loaded for the
  // first of them only.
  PluginLoader plugins;
  int failures = 0;
  std::vector<std::string> json_documents;
  // The clock starts after the project has loaded, so the rate leaves that time out. It does
  // include loading plug-ins and definitions, which happens at their first use inside the loop.
  const auto start = std::chrono::steady_clock::now();
  const size_t total = options.documents.size();
  for (size_t d = 0; d < total; ++d) {
    const std::string& file = options.documents[d];
    // Progress goes to the error stream, which leaves the result stream with results alone and
    // keeps the JSON parseable.
    err << "[" << d + 1 << "/" << total << "] " << file << "\n";
    try {
      // Declared inside the try block, so each document is released before the next one is loaded,
      // whether it succeeded or threw.
      Counted<Vyx::XDocument> document(Vyx::XDocument::Create());
      document->Load(Widen(file));
      const std::wstring class_name = document->GetExtractionClass();
      // A document without a class is treated as one of the root class. A class name that the
      // project lacks is an error of this document only.
      Vyx::ClassNode* node = class_name.empty() ? project->GetRootClass()
                                                : FindClass(project->GetRootClass(), class_name);
      if (node == nullptr) {
        throw std::runtime_error("class \"" + WideToUtf8(class_name) + "\" is not in the project");
      }
      const std::vector<Vyx::LocatorDef*> locators = ClassLocators(node);
      for (Vyx::LocatorDef* def : locators) {
        // The order matters: Locate needs the method attached, and the field has to exist before
        // the method runs. If any step throws, the remaining locators are skipped and the document
        // is neither printed nor saved.
        AttachMethod(project.get(), def, plugins);
        EnsureLocatorField(document.get(), def);
        def->GetLocatorMethod()->Locate(document.get(), def);
      }
      // Uses the name of the class found, because the document's own class name is empty when the
      // root class was taken as the default.
      const std::wstring shown_class = node->GetName();
      if (options.json) {
        json_documents.push_back(JsonDocument(file, shown_class, locators, document.get()));
      } else {
        PrintText(file, shown_class, locators, document.get(), out);
      }
      if (!options.out_dir.empty()) {
        // Only the last part of the input path is kept, with its extension: in/a/x.xdc with the
        // folder out is saved as out/x.xdc.
        const std::filesystem::path target =
            std::filesystem::path(options.out_dir) / std::filesystem::path(file).filename();
        document->Save(Widen(target.string()));
      }
    } catch (Vyx::BaseException& e) {
      err << "lumora-host: " << file << ": " << Describe(e) << "\n";
      ++failures;
    } catch (std::exception& e) {
      err << "lumora-host: " << file << ": " << e.what() << "\n";
      ++failures;
    }
  }
  // Written after the loop so that all documents form one JSON object. Failed documents are absent
  // from the list, and if none succeeded the list is empty but the object is still complete.
  if (options.json) {
    out << "{\"documents\": [";
    for (size_t i = 0; i < json_documents.size(); ++i) out << (i ? ",\n  " : "\n  ") << json_documents[i];
    out << "\n]}\n";
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char rate[96];
  // Failed documents count in the total. Ten documents in four seconds give "10 documents in 4.000
  // s (2.5 documents/s)", and the test on seconds avoids a division by zero when the clock has not
  // advanced.
  std::snprintf(rate, sizeof rate, "%zu documents in %.3f s (%.1f documents/s)", total, seconds,
                seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
  err << rate << (failures ? ", " + std::to_string(failures) + " failed" : std::string()) << "\n";
  return failures == 0 ? kExitOk : kExitSomeFailed;
}

int CheckProject(const std::string& path, std::ostream& out, std::ostream& err) {
  Counted<Vyx::Project> project;
  try {
    project = LoadProject(path);
  } catch (Vyx::BaseException& e) {
    err << "lumora-host: " << path << ": " << Describe(e) << "\n";
    return kExitUsage;
  }
  PluginLoader plugins;
  int failures = 0;
  // Goes through each class's own locators without the merging of ClassLocators, so a parent's
  // definition is checked even where a sub-class replaces it.
  VisitClasses(project->GetRootClass(), [&](Vyx::ClassNode* node) {
    for (unsigned i = 0; i < node->GetLocatorCount(); ++i) {
      Vyx::LocatorDef* def = node->GetLocatorByIndex(i);
      const std::string where = WideToUtf8(node->GetName()) + "/" + WideToUtf8(def->GetName());
      // The try block surrounds a single definition, so one that fails is counted and the walk
      // goes on to the rest.
      try {
        AttachMethod(project.get(), def, plugins);
        std::wstring message;
        Vyx::eWarningType type = Vyx::eWarningTypeNone;
        // The returned bool alone decides between valid and invalid. A message is printed in
        // either case when there is one, and the warning type is not shown.
        const bool valid = def->GetLocatorMethod()->ValidateDefinition(message, type);
        if (!valid) ++failures;
        out << where << ": " << (valid ? "valid" : "invalid");
        if (!message.empty()) out << ": " << WideToUtf8(message);
        out << "\n";
      } catch (Vyx::BaseException& e) {
        err << "lumora-host: " << path << ": " << where << ": " << Describe(e) << "\n";
        ++failures;
      } catch (std::exception& e) {
        err << "lumora-host: " << path << ": " << where << ": " << e.what() << "\n";
        ++failures;
      }
    }
  });
  return failures == 0 ? kExitOk : kExitSomeFailed;
}

namespace {

// The first definition of that name in project order (root class first,
// sub-classes in name order), among each class's own locators; `owner`
// receives its class. Null when no class defines it.
Vyx::LocatorDef* FindLocatorDef(Vyx::ClassNode* root, const std::wstring& name,
                                Vyx::ClassNode** owner) {
  Vyx::LocatorDef* found = nullptr;
  VisitClasses(root, [&](Vyx::ClassNode* node) {
    // The test on found stops this loop and makes it do nothing in later classes, since the walk
    // itself carries on. Without it a later class could overwrite the first match.
    for (unsigned i = 0; found == nullptr && i < node->GetLocatorCount(); ++i) {
      if (node->GetLocatorByIndex(i)->GetName() == name) {
        found = node->GetLocatorByIndex(i);
        *owner = node;
      }
    }
  });
  return found;
}

// The index stays as the digits found in the result, because it is only printed and never used to
// look anything up.
struct PatternEntry {
  std::wstring text;
  std::wstring pattern_index;
};

// The entries of a pattern-test result: each is its text, U+00A5 and the
// pattern's index in digits, followed by U+00F0 or the end. A text that
// holds those characters itself stays whole unless it holds U+00A5, digits
// and U+00F0 in a row.
std::vector<PatternEntry> SplitPatternEntries(const std::wstring& result) {
  std::vector<PatternEntry> entries;
  size_t begin = 0;
  // With ¥ for U+00A5 and ð for U+00F0, "12¥0ð7¥1" splits at position 2 into "12" with pattern 0,
  // continues at position 5, and gives "7" with pattern 1 at the end of the string.
  for (size_t i = 0; i < result.size(); ++i) {
    if (result[i] != L'\u00A5') continue;
    size_t end = i + 1;
    while (end < result.size() && result[end] >= L'0' && result[end] <= L'9') ++end;
    // A mark without digits after it, or with digits followed by something other than U+00F0,
    // belongs to the text. In "5¥x¥0" the first mark is skipped, and the entry is "5¥x" with
    // pattern 0.
    if (end == i + 1 || (end < result.size() && result[end] != L'\u00F0')) continue;
    entries.push_back({result.substr(begin, i - begin), result.substr(i + 1, end - i - 1)});
    begin = end + 1;
    // Leaves i on the separator, which the loop's own increment then steps over, so scanning
    // resumes at the new begin.
    i = end;
  }
  return entries;
}

}  // namespace

int TestPattern(const std::string& path, const std::string& locator, const std::string& text,
                std::ostream& out, std::ostream& err) {
  Counted<Vyx::Project> project;
  try {
    project = LoadProject(path);
  } catch (Vyx::BaseException& e) {
    err << "lumora-host: " << path << ": " << Describe(e) << "\n";
    return kExitUsage;
  }
  Vyx::ClassNode* owner = nullptr;
  Vyx::LocatorDef* def = FindLocatorDef(project->GetRootClass(), Widen(locator), &owner);
  if (def == nullptr) {
    err << "lumora-host: " << path << ": no class defines a locator \"" << locator << "\"\n";
    return kExitUsage;
  }
  const std::string where = WideToUtf8(owner->GetName()) + "/" + WideToUtf8(def->GetName());
  // Compared by name before anything is attached, so a locator of another method is rejected
  // without loading its plug-in.
  if (def->GetMethodName() != Vyx::RegExpLocFactory::GetFactoryName()) {
    err << "lumora-host: " << path << ": " << where << " is not a format locator (method \""
        << WideToUtf8(def->GetMethodName()) << "\")\n";
    return kExitUsage;
  }
  PluginLoader plugins;
  try {
    AttachMethod(project.get(), def, plugins);
    // The name match says which factory was asked for; the cast checks the type of the object it
    // made, since TestString belongs to RegExpLocator.
    auto* format_locator = dynamic_cast<Vyx::RegExpLocator*>(def->GetLocatorMethod());
    if (format_locator == nullptr) throw std::runtime_error("the method is not a format locator");
    std::wstring searched = Widen(text);
    const std::vector<PatternEntry> entries =
        SplitPatternEntries(format_locator->TestString(searched));
    out << where << ": " << entries.size() << (entries.size() == 1 ? " entry\n" : " entries\n");
    unsigned rank = 0;
    for (const PatternEntry& entry : entries) {
      out << "  " << ++rank << ". " << Quoted(entry.text) << "  pattern "
          << WideToUtf8(entry.pattern_index) << "\n";
    }
  } catch (Vyx::BaseException& e) {
    err << "lumora-host: " << path << ": " << where << ": " << Describe(e) << "\n";
    // The project and the locator were usable at this point, so a failure counts as a failed
    // definition and not as bad usage.
    return kExitSomeFailed;
  } catch (std::exception& e) {
    err << "lumora-host: " << path << ": " << where << ": " << e.what() << "\n";
    return kExitSomeFailed;
  }
  // A text that no pattern matches also ends here: it prints 0 entries and counts as success.
  return kExitOk;
}

// Repeats the commands that main() parses and the values of the kExit constants, so a change to
// either has to be made here as well.
void PrintUsage(std::ostream& out) {
  out << "Usage:\n"
         "  lumora-host run PROJECT DOCUMENT... [--json] [--out DIR]\n"
         "      Runs every locator of each document's class (project order) and prints\n"
         "      each locator's alternatives, best first: text, confidence, page,\n"
         "      rectangle (left, top, width, height) and sub-fields.\n"
         "      --json     print the same as one JSON object\n"
         "      --out DIR  write each result document to DIR as .xdc\n"
         "  lumora-host check PROJECT\n"
         "      Validates every locator definition and prints each message.\n"
         "  lumora-host test-pattern PROJECT LOCATOR TEXT\n"
         "      Tries the patterns of the format locator LOCATOR (of the first class that\n"
         "      defines it) on TEXT and prints each entry with the pattern that found it.\n"
         "  lumora-host --help\n"
         "\n"
         "PROJECT is a project file, DOCUMENT an extraction document (.xdc). Progress\n"
         "and errors go to standard error; the exit status is 0 on success, 1 when a\n"
         "document or definition failed, 2 for bad usage or an unusable project.\n"
         "Plug-in libraries are loaded from $LUMORA_PLUGIN_DIR, else from the lib/\n"
         "folder beside the program's bin/ folder.\n";
}

}  // namespace Lumora::Host
