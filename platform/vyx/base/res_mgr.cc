// The process-wide string-table registry behind ResMgr, and the "%s"
// substitution of message texts (our own: a text is never used as a format
// string).
#include "framework/res_mgr.h"

#include <cwchar>
#include <map>
#include <mutex>

namespace Vyx {

namespace {

using StringTable = std::map<unsigned, std::wstring>;

// The lock guards every lookup in and change to tables. A module's address serves only as a key
// here and is never dereferenced.
struct Registry {
  std::mutex lock;
  std::map<const void*, StringTable> tables;
};

// Never destroyed, so modules may unregister while the process unloads them.
Registry& GetRegistry() {
  // A function-local static is built on first use, and C++ makes that first call safe when several
  // threads arrive together.
  static Registry* registry = new Registry();
  return *registry;
}

constexpr wchar_t kDefaultLanguage[] = L"en";

}  // namespace

ResMgr::ResMgr() : m_Module(nullptr), m_LanguageId(0), m_Language{} {
  std::wcsncpy(m_Language, kDefaultLanguage, kLanguageSize - 1);
}

void ResMgr::Init(const void* module) { m_Module = module; }

// The text is copied out while the lock is held, so the result stays valid if the table is
// replaced or removed afterwards. An unknown module and an unknown id both give an empty string.
std::wstring ResMgr::GetString(unsigned id) const {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto table = registry.tables.find(m_Module);
  if (table == registry.tables.end()) return std::wstring();
  const auto entry = table->second.find(id);
  return entry == table->second.end() ? std::wstring() : entry->second;
}

std::wstring ResMgr::GetString(unsigned id, const std::wstring& first, const std::wstring& second,
                               const std::wstring& third) const {
  return FillPlaceholders(GetString(id), first, second, third);
}

void ResMgr::RegisterStringTable(const void* module, const ResString* table, size_t count) {
  // The copy is made before the lock is taken, which keeps the locked part short. The new table
  // replaces the module's earlier one as a whole; nothing is merged.
  StringTable copy;
  for (size_t i = 0; i < count; ++i) {
    // A null text is stored as an empty one, and a repeated id keeps its last text.
    copy[table[i].id] = table[i].text != nullptr ? table[i].text : L"";
  }
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.tables[module] = std::move(copy);
}

void ResMgr::UnregisterStringTable(const void* module) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.tables.erase(module);
}

// Each "%s" takes the next argument and "%%" gives one percent sign: "%s: 5%% of %s" with "a" and
// "b" becomes "a: 5% of b". Inserted arguments are not scanned again, a fourth "%s" gives nothing,
// and any other percent sign is copied as it is.
std::wstring FillPlaceholders(const std::wstring& format, const std::wstring& first,
                              const std::wstring& second, const std::wstring& third) {
  const std::wstring* arguments[] = {&first, &second, &third};
  size_t next = 0;
  std::wstring text;
  text.reserve(format.size() + first.size() + second.size() + third.size());
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      if (format[i + 1] == L's') {
        if (next < 3) text += *arguments[next];
        ++next;
        ++i;
        continue;
      }
      if (format[i + 1] == L'%') {
        text += L'%';
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

}  // namespace Vyx
