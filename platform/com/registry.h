// The registry of the runtime: a tree of keys with a default value and named
// string values per key, compared without regard to letter case (the case a
// name was created with is kept). Registration writes it (registrar.h,
// categories.h, type_library.h); activation reads it (activation.h). Tested
// in tests/platform/com/registry_test.cc.
//
// Paths are key names joined by backslashes and start with a root key:
// HKEY_CLASSES_ROOT (alias HKCR), HKEY_LOCAL_MACHINE (HKLM) or
// HKEY_CURRENT_USER (HKCU), e.g. L"HKCR\\CLSID\\{...}\\InprocServer32". A key
// name is not empty and holds no backslash and no control character; a path
// that breaks this answers E_INVALIDARG. The value name L"" is the default
// value.
//
// Persistence is optional: when the environment variable LUMORA_REGISTRY_FILE
// names a file at the first use of Instance(), the registry is read from it
// (a missing file is an empty registry) and every change is written back at
// once (the whole file, replaced atomically). A file that cannot be read
// leaves the registry empty and switches writing off, so it is never
// overwritten; PersistenceStatus() then tells why. The format is
// docs/registry-format.md. Without the variable the registry lives in memory
// only, one per process.
//
// Thread safety: every member may be called from any thread; a Batch holds
// the registry for a sequence of changes that others must not see half done.
#ifndef PLATFORM_COM_REGISTRY_H_
#define PLATFORM_COM_REGISTRY_H_

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_types.h"

constexpr uint32_t ERROR_REGISTRY_CORRUPT = 1015;
// Answered for a key or value that does not exist.
constexpr HRESULT REGISTRY_E_NOTFOUND = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
// Answered when a change was made in memory but could not be written to the
// registry file.
constexpr HRESULT REGISTRY_E_WRITEFAILED = HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED);
// Answered for a registry file that does not follow its format.
constexpr HRESULT REGISTRY_E_CORRUPT = HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT);

namespace lumora_com {

class Registry {
 public:
  // The process-wide registry (created at first use; never destroyed).
  static Registry& Instance();

  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  bool KeyExists(std::wstring_view path) const;
  // Creates the key and every missing key above it. S_OK also when it exists.
  HRESULT CreateKey(std::wstring_view path);
  // Sets a value, creating the key (and its parents) when missing. A root key
  // holds no values (E_INVALIDARG).
  HRESULT SetValue(std::wstring_view path, std::wstring_view name, std::wstring_view value);
  // S_OK with the value; REGISTRY_E_NOTFOUND when the key or the value is
  // missing (*value unchanged).
  HRESULT GetValue(std::wstring_view path, std::wstring_view name, std::wstring* value) const;
  // REGISTRY_E_NOTFOUND when the key or the value is missing.
  HRESULT DeleteValue(std::wstring_view path, std::wstring_view name);
  // Deletes the key with everything below it; REGISTRY_E_NOTFOUND when it is
  // missing. A root key cannot be deleted (E_INVALIDARG).
  HRESULT DeleteTree(std::wstring_view path);
  // Names of the subkeys and of the named values (the default value is not
  // listed), in the case they were created with, ordered by folded name.
  std::vector<std::wstring> SubKeyNames(std::wstring_view path) const;
  std::vector<std::wstring> ValueNames(std::wstring_view path) const;
  // Removes every key below the roots (written through when persisting).
  HRESULT Clear();

  // The whole registry in the file format (for tests and diagnostics).
  std::string Serialize() const;
  // Replaces the contents with the registry in `text`. A text that breaks
  // the format answers REGISTRY_E_CORRUPT and changes nothing.
  HRESULT Deserialize(std::string_view text);
  // Writing the file, and reading it back (reading replaces the contents;
  // a missing or broken file answers its error and changes nothing).
  HRESULT SaveToFile(const std::string& path) const;
  HRESULT LoadFromFile(const std::string& path);
  // Persists every later change to `path` (empty: stop persisting).
  void SetPersistenceFile(const std::string& path);
  // S_OK, or the failure that switched persistence off or the last failed
  // write.
  HRESULT PersistenceStatus() const;

  // Holds the registry for a sequence of changes and writes the file once,
  // when the outermost batch ends. Commit() ends it early and answers the
  // result of that write.
  class Batch {
   public:
    explicit Batch(Registry& registry);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    HRESULT Commit();

   private:
    Registry* registry_;
    bool open_;
  };

 private:
  struct Node;
  struct Path;

  HRESULT Changed();  // called with the lock held after every change
  Node* Find(const Path& path) const;
  Node* FindOrCreate(const Path& path);

  mutable std::recursive_mutex mutex_;
  std::unique_ptr<Node> root_;
  int batch_depth_ = 0;
  bool batch_dirty_ = false;
  std::string file_;
  bool writing_enabled_ = false;
  HRESULT status_ = S_OK;
};

}  // namespace lumora_com

#endif  // PLATFORM_COM_REGISTRY_H_
