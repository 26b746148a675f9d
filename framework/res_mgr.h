// `ResMgr`: a module's access to its string table (display names,
// descriptions, validation messages with "%s"). Part of VyxBase20_8
// (platform/vyx/base/res_mgr.cc). Tested in
// tests/platform/vyx/base/res_mgr_test.cc.
//
// Each module registers its table once, under its module handle (any address
// that identifies the module, usually the handle its load entry receives),
// with RegisterStringTable or a static ResStringTableRegistration; its
// resource manager is pointed at the table with Init(handle). The registry is
// process-wide and guarded by a lock, so modules may register while others
// read.
#ifndef FRAMEWORK_RES_MGR_H_
#define FRAMEWORK_RES_MGR_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vyx {

// One entry of a string table.
struct ResString {
  unsigned id;
  const wchar_t* text;
};

class ResMgr {
 public:
  static constexpr size_t kLanguageSize = 32;

  // Not yet pointed at a table: every GetString answers the empty text.
  ResMgr();
  ResMgr(const ResMgr&) = default;
  ResMgr& operator=(const ResMgr&) = default;
  ~ResMgr() = default;

  // Makes the table registered under `module` the source of this manager's
  // texts. A module without a table gives empty texts.
  void Init(const void* module);

  // The text of string `id`, or the empty text when the table has none.
  std::wstring GetString(unsigned id) const;
  // The text of string `id` with its placeholders filled: each "%s" in turn
  // takes the next argument (the first, the second, the third, then the
  // empty text) and "%%" becomes "%". Arguments are inserted as they stand:
  // a "%s" inside an argument comes out literally. Other "%" sequences are
  // kept.
  std::wstring GetString(unsigned id, const std::wstring& first,
                         const std::wstring& second = std::wstring(),
                         const std::wstring& third = std::wstring()) const;

  // The language of the texts ("en").
  const wchar_t* GetLanguage() const { return m_Language; }
  const void* GetModule() const { return m_Module; }

  // Registers (or replaces) the string table of `module`: `count` entries,
  // copied. A later id equal to an earlier one replaces it.
  static void RegisterStringTable(const void* module, const ResString* table, size_t count);
  // Removes the table of `module` (a module unloading).
  static void UnregisterStringTable(const void* module);

 private:
  const void* m_Module;
  uint32_t m_LanguageId;
  wchar_t m_Language[kLanguageSize];
};

// Registers a module's string table for as long as the object lives: define
// one at namespace scope in the module, with the module's handle.
class ResStringTableRegistration {
 public:
  template <size_t N>
  ResStringTableRegistration(const void* module, const ResString (&table)[N]) : m_Module(module) {
    ResMgr::RegisterStringTable(module, table, N);
  }
  ResStringTableRegistration(const ResStringTableRegistration&) = delete;
  ResStringTableRegistration& operator=(const ResStringTableRegistration&) = delete;
  ~ResStringTableRegistration() { ResMgr::UnregisterStringTable(m_Module); }

 private:
  const void* m_Module;
};

// Fills the "%s" placeholders of `format` as ResMgr::GetString does.
std::wstring FillPlaceholders(const std::wstring& format, const std::wstring& first,
                              const std::wstring& second, const std::wstring& third);

}  // namespace Vyx

#endif  // FRAMEWORK_RES_MGR_H_
