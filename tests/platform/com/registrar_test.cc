// The registrar script interpreter; tests registrar.cc.
#include "platform/com/registrar.h"

#include <gtest/gtest.h>

#include "platform/com/registry.h"

namespace {

using lumora_com::Registry;

// Variables appear in key names as well as in values. A doubled quote stands for one quote and a
// doubled percent sign for one percent sign, so the last entry is the key Quoted 'Name' with the
// value 100%.
constexpr wchar_t kClassScript[] = LR"(
HKCR
{
  Lumora2.QelFoo.2 = s 'QelFoo Class'
  {
    CLSID = s '%CLSID%'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'QelFoo Class'
    {
      ProgID = s 'Lumora2.QelFoo.2'
      ForceRemove Programmable
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      val AppID = s '%APPID%'
      'Quoted ''Name''' = s '100%%'
    }
  }
})";

// The names are given without the percent signs that surround them in the script.
const RegistrarReplacement kReplacements[] = {
    {L"MODULE", L"\\lib\\QelFoo.so"},
    {L"APPID", L"{AAAAAAAA-0000-0000-0000-000000000001}"},
    {L"CLSID", L"{BBBBBBBB-0000-0000-0000-000000000002}"},
};
const std::wstring kClassKey = L"HKCR\\CLSID\\{BBBBBBBB-0000-0000-0000-000000000002}";

TEST(RegistrarTest, RegisterAndUnregisterRoundTrip) {
  Registry r;
  // A neighbour under CLSID that the script never mentions; it has to survive both registration
  // and removal.
  r.SetValue(L"HKCR\\CLSID\\{OTHER}", L"", L"another class");
  r.SetValue(kClassKey + L"\\Stale", L"", L"from an old registration");
  ASSERT_EQ(RunRegistrarScript(kClassScript, kReplacements, true, &r), S_OK);
  std::wstring value;
  ASSERT_EQ(r.GetValue(kClassKey + L"\\InprocServer32", L"", &value), S_OK);
  EXPECT_EQ(value, L"\\lib\\QelFoo.so");
  ASSERT_EQ(r.GetValue(kClassKey + L"\\InprocServer32", L"ThreadingModel", &value), S_OK);
  EXPECT_EQ(value, L"Apartment");
  ASSERT_EQ(r.GetValue(kClassKey, L"AppID", &value), S_OK);
  EXPECT_EQ(value, L"{AAAAAAAA-0000-0000-0000-000000000001}");
  ASSERT_EQ(r.GetValue(kClassKey + L"\\Quoted 'Name'", L"", &value), S_OK);
  EXPECT_EQ(value, L"100%");
  EXPECT_TRUE(r.KeyExists(kClassKey + L"\\Programmable"));
  EXPECT_FALSE(r.KeyExists(kClassKey + L"\\Stale"));  // ForceRemove replaced the key whole
  ASSERT_EQ(r.GetValue(L"HKCR\\Lumora2.QelFoo.2\\CLSID", L"", &value), S_OK);

  // Registering twice gives the same registry.
  const std::string once = r.Serialize();
  // ForceRemove deletes the class key before writing it, but the script writes everything back, so
  // the serialized text must be identical.
  ASSERT_EQ(RunRegistrarScript(kClassScript, kReplacements, true, &r), S_OK);
  EXPECT_EQ(r.Serialize(), once);

  // The same script serves for removal, with only the flag changed. Keys without a modifier, such
  // as Lumora2.QelFoo.2, are removed along with those marked ForceRemove.
  ASSERT_EQ(RunRegistrarScript(kClassScript, kReplacements, false, &r), S_OK);
  EXPECT_FALSE(r.KeyExists(kClassKey));
  EXPECT_FALSE(r.KeyExists(L"HKCR\\Lumora2.QelFoo.2"));
  EXPECT_TRUE(r.KeyExists(L"HKCR\\CLSID"));          // NoRemove
  EXPECT_TRUE(r.KeyExists(L"HKCR\\CLSID\\{OTHER}"));  // not in the script
  // Unregistering what is not there is no error.
  EXPECT_EQ(RunRegistrarScript(kClassScript, kReplacements, false, &r), S_OK);
}

TEST(RegistrarTest, NamedValuesUnderANoRemoveKeyGoOnUnregistration) {
  Registry r;
  // The script names neither this default value nor Other, so removal may take only Mine out of
  // the shared key.
  r.SetValue(L"HKCR\\Shared", L"", L"keep");
  r.SetValue(L"HKCR\\Shared", L"Other", L"keep too");
  // Line breaks carry no meaning in a script; spaces separate the tokens just as well.
  const wchar_t script[] = L"HKCR { NoRemove Shared { val Mine = s 'x' } }";
  ASSERT_EQ(RunRegistrarScript(script, {}, true, &r), S_OK);
  ASSERT_EQ(RunRegistrarScript(script, {}, false, &r), S_OK);
  std::wstring value;
  EXPECT_EQ(r.GetValue(L"HKCR\\Shared", L"Mine", &value), REGISTRY_E_NOTFOUND);
  EXPECT_EQ(r.GetValue(L"HKCR\\Shared", L"Other", &value), S_OK);
  EXPECT_EQ(r.GetValue(L"HKCR\\Shared", L"", &value), S_OK);
}

TEST(RegistrarTest, FailuresWriteNothing) {
  struct Row {
    const char* name;
    const wchar_t* script;
    HRESULT expected;
  };
  // In the first row the entry for A is valid and comes before the error in B. An interpreter that
  // wrote while it parsed would already have changed A, so the whole script has to be checked
  // first.
  const Row rows[] = {
      {"unknown variable", L"HKCR { A = s 'x' B = s '%NOSUCH%' }", REGISTRAR_E_UNKNOWNVARIABLE},
      {"unknown variable in a key name", L"HKCR { A { %NOSUCH% } }", REGISTRAR_E_UNKNOWNVARIABLE},
      {"unterminated variable", L"HKCR { A = s '%MODULE' }", REGISTRAR_E_SYNTAX},
      {"unknown root", L"HKXX { A }", REGISTRAR_E_SYNTAX},
      {"missing brace", L"HKCR { A { B }", REGISTRAR_E_SYNTAX},
      {"value type other than s", L"HKCR { A = d '1' }", REGISTRAR_E_SYNTAX},
      {"unquoted value", L"HKCR { A = s x }", REGISTRAR_E_SYNTAX},
      {"unterminated text", L"HKCR { A = s 'x }", REGISTRAR_E_SYNTAX},
      {"val at the root", L"HKCR { val X = s 'y' }", REGISTRAR_E_SYNTAX},
      {"backslash in a name", L"HKCR { 'A\\B' }", REGISTRAR_E_SYNTAX},
      {"modifier without a key", L"HKCR { ForceRemove }", REGISTRAR_E_SYNTAX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A faulty script must fail with the same code when unregistering, and must not delete
    // anything either.
    for (bool do_register : {true, false}) {
      Registry r;
      // The rows use the key A, so giving it a value beforehand exposes an overwrite as well as a
      // deletion, which an empty registry could not show.
      r.SetValue(L"HKCR\\A", L"", L"before");
      const std::string before = r.Serialize();
      EXPECT_EQ(RunRegistrarScript(row.script, kReplacements, do_register, &r), row.expected);
      // Comparing the whole serialized registry also catches stray keys that no single look-up
      // would find.
      EXPECT_EQ(r.Serialize(), before);
    }
  }
}

}  // namespace
