// Tests of the extraction-method bridge on a class linked into this program
// (CQelBridgeProbe over ScriptedEngine): each member's conversion, null
// result pointers, the error convention, the hand-over interface, final
// construction, interface identity and the dispatch table.
#include "combase/bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/extraction_method.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/registry.h"
#include "platform/com/variant.h"
#include "tests/support/stub_method.h"

// Drives a bridge component through its COM interfaces while the engine behind it is scripted by
// plain fields. The fixture creates the component, whose construction asks the traits for an
// engine, and then borrows a pointer to that engine through the hand-over interface. A test sets
// the engine's answers or its failure, calls the COM member, and checks the HRESULT, the out
// parameters and what the engine recorded. File-level globals steer creation and factory
// registration, which run in static hooks, and the fixture resets them before each test.
COMBASE_DEFINE_MODULE_BUILD_STAMP()

namespace {

// An engine whose answers and failures the tests set. Each operation throws
// BaseException(throw_id, throw_text) when throw_id is not 0.
class ScriptedEngine : public Vyx::ExtractionMethod {
 public:
  // Returns an engine that already carries one reference, owned by the caller. The component takes
  // over that reference when it gets its engine from the traits; a test that calls this itself has
  // to release it.
  static ScriptedEngine* Create() {
    auto* engine = new ScriptedEngine();
    engine->AddRefCount();
    return engine;
  }
  const std::wstring& GetName() override { return name; }
  const std::wstring& GetDisplayName() override { return display_name; }
  const std::wstring& GetDescription() override { return description; }
  Vyx::eExtractionFieldType GetRequiredFieldType() override { return field_type; }
  void SetupLocatorDef(Vyx::LocatorDef*) override {}
  void Locate(Vyx::XDocument*, Vyx::LocatorDef*) override {}
  bool CanLocate() override { return can_locate; }
  bool CanExtract() override { return can_extract; }
  bool CanEvaluate() override { return can_evaluate; }
  bool Save(std::ostream*) override { return true; }
  bool Load(std::istream*) override { return true; }
  bool NeedsOCR() override { return false; }
  // The throw comes before the index is stored, so a failing call leaves the recorded state as it
  // was. The other recording members keep the same order, which lets a test read an unchanged
  // record as "the engine did no work".
  bool SupportTraining(int32_t index) override {
    MaybeThrow();
    training_index = index;
    return support_training;
  }
  bool SupportCharacterInfo() override {
    MaybeThrow();
    return character_info;
  }
  void StartTraining(bool reset_all) override {
    MaybeThrow();
    started = true;
    last_reset_all = reset_all;
  }
  void TrainDocument(Vyx::XDocument* document, unsigned field_index) override {
    MaybeThrow();
    trained_document = document;
    trained_field = field_index;
    ++train_calls;
  }
  void StopTraining() override {
    MaybeThrow();
    stopped = true;
  }
  // Message and type are written just on the invalid path. A valid definition leaves both as the
  // caller passed them, which the bridge test relies on when it checks that the caller's text
  // survives.
  bool ValidateDefinition(std::wstring& message, Vyx::eWarningType& type) override {
    MaybeThrow();
    if (valid) return true;
    message = invalid_message;
    type = Vyx::eWarningTypeError;
    return false;
  }
  std::wstring GetLocatorSubType() override {
    MaybeThrow();
    return sub_type;
  }
  int32_t GetInputLocatorCount(int32_t index) override { return input_count + index * 0; }
  // By default the call goes to the base class, so the tests see how the bridge reports a method
  // that has no input locators. With the override on, both results carry their arguments: sub
  // field 2 and index 5 give the name "Sub2" and the locator "Locator5", so swapped arguments or
  // swapped results would show.
  std::wstring GetInputLocator(int32_t sub_field, int32_t index, std::wstring& name) override {
    if (!override_input_locator) return ExtractionMethod::GetInputLocator(sub_field, index, name);
    MaybeThrow();
    name = L"Sub" + std::to_wstring(sub_field);
    return L"Locator" + std::to_wstring(index);
  }
  std::wstring GetTableModelName() override { return table_model; }

  // Reads the count by taking a reference and giving it back: with one holder AddRefCount answers
  // 2, the result is 1, and Release restores the count. Call it only while a reference is held,
  // because otherwise the temporary one would be the last.
  int32_t Count() {
    const int32_t count = AddRefCount() - 1;
    Release();
    return count;
  }

  std::wstring name = L"Scripted";
  std::wstring display_name = L"Scripted method";
  std::wstring description = L"A method whose answers are set by the test";
  Vyx::eExtractionFieldType field_type = Vyx::eExtractionFieldTypeTable;
  bool can_locate = true, can_extract = false, can_evaluate = true;
  bool support_training = true, character_info = true, valid = true;
  bool override_input_locator = false;
  std::wstring invalid_message = L"zone 3 has no profile";
  std::wstring sub_type = L"Sub type";
  std::wstring table_model = L"Table model";
  int32_t input_count = 4;
  int32_t throw_id = 0;
  std::wstring throw_text;

  int32_t training_index = 0;
  bool started = false, last_reset_all = false, stopped = false;
  Vyx::XDocument* trained_document = nullptr;
  unsigned trained_field = 0;
  int train_calls = 0;

 protected:
  // Being protected, the destructor stops a test from deleting a ScriptedEngine directly or
  // placing one on the stack; the reference count decides when it ends.
  ~ScriptedEngine() override = default;

 private:
  void MaybeThrow() {
    if (throw_id != 0) throw Vyx::BaseException(throw_id, throw_text);
  }
};

// An engine of another class.
class ForeignEngine final : public ScriptedEngine {};
// Shares the ExtractionMethod base but not ScriptedEngine, so it can be passed to SetInternal and
// still be the wrong class.
class UnrelatedEngine final : public test_support::StubMethod {
 public:
  // The constructor takes the first reference itself, so a new object starts at 1 and its creator
  // must release it.
  UnrelatedEngine() : StubMethod(L"Unrelated") { AddRefCount(); }
};

// A failure code that differs from the others expected in TrainDocumentRefusals, so the test can
// tell that the document's own HRESULT came through unchanged and was not replaced by a general
// one.
constexpr HRESULT kInternalFailure = MakeHResult(0x80070005u);
constexpr IID IID_IQelBridgeProbe = MakeGuid("0EF1F5C6-B11E-4585-93BD-A1DA70FBAA15");
constexpr CLSID CLSID_QelBridgeProbe = MakeGuid("FE582622-F3E9-469D-8138-41EB090AB24C");

// Adds no members, so it has the same calls as its base but an IID of its own. That lets the tests
// tell the component's own interface from the base interface in QueryInterface and in error
// objects.
struct IQelBridgeProbe : IQelExtractionMethod {};

}  // namespace

// The unnamed namespace is closed before this macro and opened again after it, so the macro
// expands at global scope. It also stands ahead of the bridge class that is built on the
// interface.
LUMORA_COM_INTERFACE_ID(IQelBridgeProbe, IID_IQelBridgeProbe);

namespace {

// How the next final construction goes.
enum class CreateMode { kNormal, kThrowBase, kThrowOther, kNull };
// The engine is made inside the component's construction, before a test has any object to
// configure, so the wanted outcome has to be set here beforehand.
CreateMode g_create_mode = CreateMode::kNormal;
int g_register_calls = 0;
int32_t g_register_throw_id = 0;

// Everything the bridge template needs to know about this one component: its class id, its
// constant texts, its dispatch rows and the two hooks that create the engine and register
// factories. The texts come back unchanged from get_ConfigDll, get_ConfigClass and
// GetComponentName, where the tests compare them.
struct ProbeTraits {
  static constexpr const CLSID* kClsid = &CLSID_QelBridgeProbe;
  static constexpr const wchar_t* kConfigDll = L"Orvane.Locator.Probe";
  static constexpr const wchar_t* kConfigClass = L"dlgLocProbe";
  static constexpr uint32_t kIconValid = 105;
  static constexpr uint32_t kIconNotValid = 106;
  static constexpr const wchar_t* kComponentName = L"Lumora Probe Locator";
  // The span only points at the rows, so the array must be static; a local one would be gone by
  // the time the caller reads it.
  static std::span<const DispatchMember> DispatchMembers() {
    static constexpr auto kMembers = QelExtractionMethodDispatchRows<IQelBridgeProbe>();
    return kMembers;
  }
  // There are three ways to fail, each seen by final construction: a framework exception with id
  // 5, a foreign exception type, and a null result. In normal mode the switch is left by break and
  // the new engine is returned with its single reference.
  static ScriptedEngine* CreateEngine() {
    switch (g_create_mode) {
      case CreateMode::kThrowBase: throw Vyx::BaseException(5, L"no engine");
      case CreateMode::kThrowOther: throw std::logic_error("unexpected");
      case CreateMode::kNull: return nullptr;
      case CreateMode::kNormal: break;
    }
    return ScriptedEngine::Create();
  }
  static constexpr bool kRegistersFactory = true;
  // Counts the call before it may throw, so g_register_calls includes refused attempts as well.
  static void RegisterFactories() {
    ++g_register_calls;
    if (g_register_throw_id != 0) throw Vyx::BaseException(g_register_throw_id, L"refused");
  }
};

class CQelBridgeProbe
    : public QelExtractionMethodBridge<CQelBridgeProbe, IQelBridgeProbe, ScriptedEngine,
                                       ProbeTraits> {};

// A host document stand-in that offers IQelXDocumentInt (or not).
class FakeHostDocument final : public IQelXDocumentInt {
 public:
  explicit FakeHostDocument(bool offers_internal) : offers_internal_(offers_internal) {}
  // With offers_internal_ false, the document still answers IUnknown but refuses the internal
  // interface, which is how a document from another host looks to the bridge. A refused request
  // sets the result pointer to null and leaves the count alone.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || (offers_internal_ && riid == IID_IQelXDocumentInt)) {
      *ppv = static_cast<IQelXDocumentInt*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the tests keep these objects on the stack. The count
  // starts at 1 for the test itself, so a reading of 1 after a call means that each AddRef was
  // matched by a Release.
  ULONG Release() override { return --refs; }
  // The pointer is filled in even when internal_result is a failure. A caller therefore has to go
  // by the HRESULT, and one that looked at the pointer alone would go on to train.
  HRESULT GetInternal(Vyx::XDocument** document) override {
    *document = reinterpret_cast<Vyx::XDocument*>(&storage_);
    return internal_result;
  }
  HRESULT SetInternal(Vyx::XDocument*) override { return E_NOTIMPL; }
  Vyx::XDocument* Document() { return reinterpret_cast<Vyx::XDocument*>(&storage_); }
  IQelXDocument* AsDocument() { return reinterpret_cast<IQelXDocument*>(this); }

  ULONG refs = 1;
  HRESULT internal_result = S_OK;

 private:
  bool offers_internal_;
  int storage_ = 0;
};

struct ErrorObject {
  bool present = false;
  GUID guid = GUID_NULL;
  std::wstring source;
  std::wstring description;
};

// Collects the thread's pending error into plain values. GetErrorInfo also removes the object from
// the thread, so a second call reports present as false unless a new error was raised in between.
ErrorObject TakeErrorObject() {
  ErrorObject result;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return result;
  result.present = true;
  info->GetGUID(&result.guid);
  ComBstr source, description;
  info->GetSource(source.Receive());
  info->GetDescription(description.Receive());
  result.source = source.ToWString();
  result.description = description.ToWString();
  return result;
}

class BridgeTest : public ::testing::Test {
 protected:
  // Order matters here: the ProgID goes into the registry before any member can fail, since the
  // tests expect it as the source of error objects. A failed ASSERT in this function keeps the
  // test body from running, so tests may use method_, internal_ and engine_ without checking them.
  void SetUp() override {
    g_create_mode = CreateMode::kNormal;
    g_register_calls = 0;
    g_register_throw_id = 0;
    lumora_com::Registry::Instance().SetValue(
        L"HKCR\\CLSID\\" + GuidToString(CLSID_QelBridgeProbe) + L"\\ProgID", L"",
        L"Lumora2.QelBridgeProbe.2");
    ASSERT_EQ(ComCreateInstance<CQelBridgeProbe>(nullptr, IID_IQelBridgeProbe,
                                                 method_.ReceiveVoid()),
              S_OK);
    ASSERT_EQ(method_.As(&internal_), S_OK);
    Vyx::ExtractionMethod* held = nullptr;
    ASSERT_EQ(internal_->GetInternal(&held), S_OK);
    // This is a borrowed pointer: GetInternal adds no reference, as the count of 1 at the start of
    // the SetInternal test shows. It stays valid while the component holds the engine, and a test
    // that replaces the engine must take its own reference first.
    engine_ = dynamic_cast<ScriptedEngine*>(held);
    ASSERT_NE(engine_, nullptr);
    // Drops any error object left on this thread, so a later TakeErrorObject cannot pick up one
    // from an earlier test or from the set-up.
    SetErrorInfo(0, nullptr);
  }

  ComPtr<IQelBridgeProbe> method_;
  ComPtr<IQelExtractionMethodInt> internal_;
  // Borrowed from the component, so it is not released when the fixture ends.
  ScriptedEngine* engine_ = nullptr;
};

TEST_F(BridgeTest, StringMembersCopyTheEngineTexts) {
  struct Row {
    const char* name;
    HRESULT (IQelBridgeProbe::*member)(BSTR*);
    std::wstring expected;
  };
  const Row rows[] = {
      {"Name", &IQelBridgeProbe::get_Name, engine_->name},
      {"DisplayName", &IQelBridgeProbe::get_DisplayName, engine_->display_name},
      {"Description", &IQelBridgeProbe::get_Description, engine_->description},
      {"GetSubTypeName", &IQelBridgeProbe::GetSubTypeName, engine_->sub_type},
      {"TableModelName", &IQelBridgeProbe::get_TableModelName, engine_->table_model},
      {"ConfigDll", &IQelBridgeProbe::get_ConfigDll, L"Orvane.Locator.Probe"},
      {"ConfigClass", &IQelBridgeProbe::get_ConfigClass, L"dlgLocProbe"},
  };
  // Each row is called through its member pointer, once with a real slot and once with null. The
  // null check on the text matters because a null BSTR also converts to an empty string, which the
  // text comparison alone could not tell apart.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ComBstr text;
    EXPECT_EQ((method_.Get()->*row.member)(text.Receive()), S_OK);
    EXPECT_EQ(text.ToWString(), row.expected);
    EXPECT_NE(text.Get(), nullptr);
    EXPECT_EQ((method_.Get()->*row.member)(nullptr), E_POINTER);
  }
  // An empty engine text is a new empty BSTR, not null.
  engine_->table_model.clear();
  ComBstr empty;
  EXPECT_EQ(method_->get_TableModelName(empty.Receive()), S_OK);
  EXPECT_NE(empty.Get(), nullptr);
  EXPECT_EQ(empty.Length(), 0u);
}

TEST_F(BridgeTest, BooleanMembersAnswerMinusOneOrZero) {
  struct Row {
    const char* name;
    bool* answer;
    HRESULT (*call)(IQelBridgeProbe*, VARIANT_BOOL*);
  };
  // Each row pairs the engine field that holds the answer with the COM call that should report it,
  // so the loop can flip the field and watch the result follow.
  const Row rows[] = {
      {"CanLocate", &engine_->can_locate,
       [](IQelBridgeProbe* m, VARIANT_BOOL* v) { return m->get_CanLocate(v); }},
      {"CanExtract", &engine_->can_extract,
       [](IQelBridgeProbe* m, VARIANT_BOOL* v) { return m->get_CanExtract(v); }},
      {"CanEvaluate", &engine_->can_evaluate,
       [](IQelBridgeProbe* m, VARIANT_BOOL* v) { return m->get_CanEvaluate(v); }},
      {"SupportCharacterInfo", &engine_->character_info,
       [](IQelBridgeProbe* m, VARIANT_BOOL* v) { return m->SupportCharacterInfo(v); }},
      {"SupportTraining", &engine_->support_training,
       [](IQelBridgeProbe* m, VARIANT_BOOL* v) { return m->SupportTraining(-1, v); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (bool answer : {true, false}) {
      *row.answer = answer;
      // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a member that forgot to write its
      // result, or wrote a plain 1 for true, would fail the comparison.
      VARIANT_BOOL value = 7;
      EXPECT_EQ(row.call(method_.Get(), &value), S_OK);
      EXPECT_EQ(value, answer ? VARIANT_TRUE : VARIANT_FALSE);
    }
    EXPECT_EQ(row.call(method_.Get(), nullptr), E_POINTER);
  }
  EXPECT_EQ(engine_->training_index, -1);  // the index passes unchanged
}

TEST_F(BridgeTest, ValuesPassThrough) {
  // Starts from a value other than the expected one, so the check proves that the member wrote the
  // result.
  QelExtractionFieldType type = QelFieldTypeEmpty;
  EXPECT_EQ(method_->get_RequiredFieldType(&type), S_OK);
  EXPECT_EQ(type, QelFieldTypeTable);
  LONG count = 0;
  EXPECT_EQ(method_->GetInputLocatorCount(2, &count), S_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(method_->get_RequiredFieldType(nullptr), E_POINTER);
  EXPECT_EQ(method_->GetInputLocatorCount(0, nullptr), E_POINTER);
}

TEST_F(BridgeTest, TrainingSequence) {
  struct Row {
    VARIANT_BOOL reset_all;
    bool expected;
  };
  // Only the exact value VARIANT_TRUE, which is -1, counts as true; 1 reaches the engine as false.
  // The true row comes first so that the second row has to change last_reset_all from true to
  // false.
  for (const Row& row : {Row{VARIANT_TRUE, true}, Row{1, false}, Row{VARIANT_FALSE, false}}) {
    SCOPED_TRACE(row.reset_all);
    EXPECT_EQ(method_->StartTraining(row.reset_all), S_OK);
    EXPECT_EQ(engine_->last_reset_all, row.expected);
  }
  FakeHostDocument document(true);
  EXPECT_EQ(method_->TrainDocument(document.AsDocument(), 3), S_OK);
  EXPECT_EQ(engine_->trained_document, document.Document());
  EXPECT_EQ(engine_->trained_field, 3u);
  EXPECT_EQ(document.refs, 1u);  // the internal interface was released again
  EXPECT_EQ(method_->StopTraining(), S_OK);
  EXPECT_TRUE(engine_->stopped);
}

TEST_F(BridgeTest, TrainDocumentRefusals) {
  // The three refusals come from different stages: a null document, a document without the
  // internal interface, and one whose GetInternal fails. The count of train calls is checked after
  // all three, so none of them may reach the engine.
  EXPECT_EQ(method_->TrainDocument(nullptr, 0), E_POINTER);
  FakeHostDocument foreign(false);
  EXPECT_EQ(method_->TrainDocument(foreign.AsDocument(), 0), E_NOINTERFACE);
  FakeHostDocument failing(true);
  failing.internal_result = kInternalFailure;
  EXPECT_EQ(method_->TrainDocument(failing.AsDocument(), 0), kInternalFailure);
  // The internal interface was obtained before GetInternal failed, so it must be released on the
  // failing path too.
  EXPECT_EQ(failing.refs, 1u);
  EXPECT_EQ(engine_->train_calls, 0);
  // A negative field index reaches the engine as its unsigned value.
  FakeHostDocument document(true);
  EXPECT_EQ(method_->TrainDocument(document.AsDocument(), -1), S_OK);
  EXPECT_EQ(engine_->trained_field, 0xFFFFFFFFu);
}

TEST_F(BridgeTest, ValidateDefinition) {
  VARIANT_BOOL valid = 0;
  BSTR kept = SysAllocString(u"caller's text");
  // The slot is a copy of the pointer, so comparing it with kept shows whether the bridge replaced
  // the string. The caller still owns the text afterwards and frees it.
  BSTR slot = kept;
  EXPECT_EQ(method_->ValidateDefinition(&slot, &valid), S_OK);
  EXPECT_EQ(valid, VARIANT_TRUE);
  EXPECT_EQ(slot, kept);  // a valid definition leaves the message alone
  SysFreeString(kept);

  engine_->valid = false;
  // Starts as null because the slot is now overwritten with a new string, which the caller then
  // owns and frees.
  BSTR written = nullptr;
  EXPECT_EQ(method_->ValidateDefinition(&written, &valid), S_OK);
  EXPECT_EQ(valid, VARIANT_FALSE);
  EXPECT_EQ(BstrToWString(written), L"zone 3 has no profile");
  SysFreeString(written);

  EXPECT_EQ(method_->ValidateDefinition(nullptr, &valid), E_POINTER);
  EXPECT_EQ(method_->ValidateDefinition(&written, nullptr), E_POINTER);
}

TEST_F(BridgeTest, GetInputLocator) {
  ComBstr name(L"untouched"), locator(L"untouched");
  // Raw copies of the two pointers are passed, so the wrappers keep their strings and a failing
  // call can be shown to have left both slots untouched.
  BSTR name_slot = name.Get(), locator_slot = locator.Get();
  const HRESULT hr = method_->GetInputLocator(0, 0, &name_slot, &locator_slot);
  EXPECT_EQ(static_cast<uint32_t>(hr), 0x80001011u);
  EXPECT_EQ(name_slot, name.Get());
  EXPECT_EQ(locator_slot, locator.Get());
  const ErrorObject error = TakeErrorObject();
  EXPECT_NE(error.description.find(L"GetInputLocator not supported for this locator method."),
            std::wstring::npos);

  engine_->override_input_locator = true;
  ComBstr sub_field, result;
  EXPECT_EQ(method_->GetInputLocator(2, 5, sub_field.Receive(), result.Receive()), S_OK);
  EXPECT_EQ(sub_field.ToWString(), L"Sub2");
  EXPECT_EQ(result.ToWString(), L"Locator5");
  EXPECT_EQ(method_->GetInputLocator(2, 5, nullptr, result.Receive()), E_POINTER);
}

TEST_F(BridgeTest, MembersWithoutEngineCall) {
  FakeHostDocument document(true);
  ComBstr description(L"untouched");
  BSTR slot = description.Get();
  VARIANT_BOOL answer = 0;
  // The document is null and the answer is still true, so no document is needed here. The message
  // slot is left as it was.
  EXPECT_EQ(method_->ValidateTrainingDocument(nullptr, 0, &slot, &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
  EXPECT_EQ(slot, description.Get());
  EXPECT_EQ(method_->ValidateTrainingDocument(nullptr, 0, &slot, nullptr), E_POINTER);
  EXPECT_EQ(method_->DetectKeywords(document.AsDocument(), 0, 0), S_OK);
  EXPECT_EQ(engine_->train_calls, 0);
  for (QelKnowledgeBaseAlgo algo : {QelKBAlgoGeneral, QelKBAlgoSpecific}) {
    // Set to true before each call, so the false that follows must have been written by the
    // member.
    answer = VARIANT_TRUE;
    EXPECT_EQ(method_->SupportKnowledgeBases(algo, &answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE);
  }
  EXPECT_EQ(method_->SupportKnowledgeBases(QelKBAlgoGeneral, nullptr), E_POINTER);
  ComBstr text;
  LONG count = 0;
  EXPECT_EQ(method_->SetKnowledgeBasePath(nullptr), E_NOTIMPL);
  EXPECT_EQ(method_->GetKnowledgeBasePath(text.Receive()), E_NOTIMPL);
  EXPECT_EQ(method_->UseKnowledgeBase(nullptr), E_NOTIMPL);
  EXPECT_EQ(method_->RemoveKnowledgeBase(nullptr), E_NOTIMPL);
  EXPECT_EQ(method_->get_UsedKnowledgeBaseCount(&count), E_NOTIMPL);
  EXPECT_EQ(method_->get_UsedKnowledgeBaseName(0, text.Receive()), E_NOTIMPL);
  EXPECT_EQ(method_->get_UsedKnowledgeBasePath(0, text.Receive()), E_NOTIMPL);
  EXPECT_EQ(method_->get_DefaultKBFileExtension(text.Receive()), E_NOTIMPL);
  EXPECT_EQ(method_->get_KBTypeDisplayName(text.Receive()), E_NOTIMPL);
  // This program carries no icons: the handle is null, the answer S_OK.
  HICON icon = reinterpret_cast<HICON>(&count);
  // The handle is set to a non-null value beforehand, so finding null afterwards shows that the
  // member cleared it.
  EXPECT_EQ(method_->get_DisplayIcon(VARIANT_TRUE, &icon), S_OK);
  EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(method_->get_DisplayIcon(VARIANT_TRUE, nullptr), E_POINTER);
}

TEST_F(BridgeTest, FrameworkExceptionBecomesTheConventionsError) {
  engine_->throw_id = 17;
  engine_->throw_text = L"T";
  // Built from the same id and text that the engine will throw, so the test follows the
  // framework's wording and does not repeat it.
  const std::wstring expected_description = Vyx::BaseException(17, L"T").GetErrorDescription();
  struct Row {
    const char* name;
    HRESULT (*call)(IQelBridgeProbe*);
  };
  const Row rows[] = {
      {"SupportTraining",
       [](IQelBridgeProbe* m) {
         VARIANT_BOOL v = 7;
         const HRESULT hr = m->SupportTraining(0, &v);
         EXPECT_EQ(v, 7);  // not written
         return hr;
       }},
      {"StartTraining", [](IQelBridgeProbe* m) { return m->StartTraining(VARIANT_TRUE); }},
      {"StopTraining", [](IQelBridgeProbe* m) { return m->StopTraining(); }},
      {"SupportCharacterInfo",
       [](IQelBridgeProbe* m) {
         VARIANT_BOOL v = 7;
         return m->SupportCharacterInfo(&v);
       }},
      {"GetSubTypeName",
       [](IQelBridgeProbe* m) {
         BSTR v = nullptr;
         const HRESULT hr = m->GetSubTypeName(&v);
         EXPECT_EQ(v, nullptr);
         return hr;
       }},
      {"ValidateDefinition",
       [](IQelBridgeProbe* m) {
         BSTR message = nullptr;
         VARIANT_BOOL v = 7;
         return m->ValidateDefinition(&message, &v);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The error id is carried in the HRESULT: 17 is 0x11, and 0x80001000 plus 0x11 gives
    // 0x80001011. The id 5 used in the construction test gives 0x80001005 in the same way.
    EXPECT_EQ(static_cast<uint32_t>(row.call(method_.Get())), 0x80001011u);
    // Taking the error object in each pass also clears it, so a row that raised none could not
    // succeed on the one left by the row before.
    const ErrorObject error = TakeErrorObject();
    ASSERT_TRUE(error.present);
    EXPECT_EQ(error.guid, IID_IQelBridgeProbe);
    EXPECT_EQ(error.source, L"Lumora2.QelBridgeProbe.2");
    EXPECT_EQ(error.description, expected_description);
  }
}

TEST_F(BridgeTest, SetInternal) {
  // One reference after set-up means that the component holds the engine from CreateEngine without
  // adding a second one.
  const int32_t first_count = engine_->Count();
  ASSERT_EQ(first_count, 1);
  engine_->AddRefCount();  // keep the first engine alive to watch its count

  // The same engine: nothing changes.
  EXPECT_EQ(internal_->SetInternal(engine_), S_OK);
  // The two references are the test's and the component's. Setting the same engine again must
  // neither add one nor drop the one that keeps it alive.
  EXPECT_EQ(engine_->Count(), 2);

  // A new engine of the class: held with one more reference; the old one
  // lost the component's reference.
  ScriptedEngine* second = ScriptedEngine::Create();
  EXPECT_EQ(internal_->SetInternal(second), S_OK);
  Vyx::ExtractionMethod* held = nullptr;
  EXPECT_EQ(internal_->GetInternal(&held), S_OK);
  EXPECT_EQ(held, second);
  // One reference is from Create and still belongs to the test; the other was added by
  // SetInternal. The first engine is back to the test's reference alone, which the Release below
  // gives up.
  EXPECT_EQ(second->Count(), 2);
  EXPECT_EQ(engine_->Count(), 1);
  engine_->Release();

  // A derived class is accepted.
  ForeignEngine* derived = new ForeignEngine();
  derived->AddRefCount();
  EXPECT_EQ(internal_->SetInternal(derived), S_OK);
  EXPECT_EQ(second->Count(), 1);
  // Gives up the test's reference, so from here the component alone keeps the derived engine alive
  // and the pointer must not be used after the next SetInternal.
  derived->Release();

  // Another class: E_FAIL, nothing held, the forwarding members answer
  // E_UNEXPECTED.
  UnrelatedEngine* unrelated = new UnrelatedEngine();
  EXPECT_EQ(internal_->SetInternal(unrelated), E_FAIL);
  EXPECT_EQ(internal_->GetInternal(&held), S_OK);
  EXPECT_EQ(held, nullptr);
  // The constructor left the count at 1, so 2 here means that the refused call kept no reference.
  // Two releases follow, one for this probe and one for the constructor's reference.
  EXPECT_EQ(unrelated->AddRefCount(), 2);  // not taken
  unrelated->Release();
  unrelated->Release();
  ComBstr name;
  VARIANT_BOOL flag = 0;
  EXPECT_EQ(method_->get_Name(name.Receive()), E_UNEXPECTED);
  EXPECT_EQ(method_->get_CanLocate(&flag), E_UNEXPECTED);
  EXPECT_EQ(method_->StartTraining(VARIANT_TRUE), E_UNEXPECTED);
  // The document is a usable one, so E_UNEXPECTED can only come from the absent engine.
  FakeHostDocument document(true);
  EXPECT_EQ(method_->TrainDocument(document.AsDocument(), 0), E_UNEXPECTED);
  // Constants need no engine.
  EXPECT_EQ(method_->get_ConfigDll(name.Receive()), S_OK);

  // Null: S_OK, nothing held.
  EXPECT_EQ(internal_->SetInternal(second), S_OK);
  EXPECT_EQ(internal_->SetInternal(nullptr), S_OK);
  EXPECT_EQ(internal_->GetInternal(&held), S_OK);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(second->Count(), 1);
  second->Release();
  EXPECT_EQ(internal_->GetInternal(nullptr), E_POINTER);
}

TEST_F(BridgeTest, RegisterFactoryLocksForGood) {
  // Tests compare against this starting value and not against zero, so locks held elsewhere in the
  // program do not matter. Each successful registration adds one lock that the component does not
  // give back.
  const LONG before = lumora_com::g_unowned_locks.load();
  EXPECT_EQ(internal_->RegisterFactory(), S_OK);
  EXPECT_EQ(internal_->RegisterFactory(), S_OK);
  EXPECT_EQ(g_register_calls, 2);
  EXPECT_EQ(lumora_com::g_unowned_locks.load(), before + 2);

  // A registration that throws must leave no lock behind, so the count stays at two above the
  // start while the error is reported as for other members.
  g_register_throw_id = 17;
  EXPECT_EQ(static_cast<uint32_t>(internal_->RegisterFactory()), 0x80001011u);
  EXPECT_EQ(lumora_com::g_unowned_locks.load(), before + 2);
  EXPECT_TRUE(TakeErrorObject().present);
  // Give the locks back so the other tests see a clean count.
  lumora_com::g_unowned_locks -= 2;
}

TEST_F(BridgeTest, FailedFinalConstructionFailsTheCreation) {
  // The fixture's own object goes first, so the lock count below is read without it and can serve
  // as the baseline for the failed creations.
  method_.Reset();
  internal_.Reset();
  const LONG locks = lumora_com::g_unowned_locks.load();
  struct Row {
    const char* name;
    CreateMode mode;
    uint32_t expected;
  };
  const Row rows[] = {
      {"framework exception", CreateMode::kThrowBase, 0x80001005u},
      {"no engine", CreateMode::kNull, 0x80001005u},
      {"other exception", CreateMode::kThrowOther, 0x80004005u},
  };
  // A missing engine gives the same code as the framework exception with id 5, while an exception
  // of another type becomes the general failure 0x80004005. In each case no object comes out and
  // the lock count returns to the baseline.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_create_mode = row.mode;
    ComPtr<IUnknown> object;
    EXPECT_EQ(static_cast<uint32_t>(
                  ComCreateInstance<CQelBridgeProbe>(nullptr, IID_IUnknown, object.ReceiveVoid())),
              row.expected);
    EXPECT_FALSE(object);
    EXPECT_EQ(lumora_com::g_unowned_locks.load(), locks);
    // Clears whatever error the failed creation left on the thread, so it does not reach the next
    // row or a later test.
    TakeErrorObject();
  }
}

TEST_F(BridgeTest, InterfacesAndErrorSupport) {
  ComPtr<IUnknown> identity;
  ASSERT_EQ(method_->QueryInterface(IID_IUnknown, identity.ReceiveVoid()), S_OK);
  struct Row {
    const char* name;
    const IID* iid;
  };
  const Row rows[] = {{"own", &IID_IQelBridgeProbe},
                      {"IDispatch", &IID_IDispatch},
                      {"IQelExtractionMethod", &IID_IQelExtractionMethod},
                      {"ISupportErrorInfo", &IID_ISupportErrorInfo},
                      {"IQelExtractionMethodInt", &IID_IQelExtractionMethodInt},
                      {"IOrvaneVersionInfo", &IID_IOrvaneVersionInfo}};
  // COM requires that asking any interface of an object for IUnknown gives the same pointer. Each
  // row goes out to one interface and back to IUnknown, which would fail if a part answered with
  // an identity of its own.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const IID* iid = row.iid;
    ComPtr<IUnknown> part;
    ASSERT_EQ(method_->QueryInterface(*iid, part.ReceiveVoid()), S_OK);
    ComPtr<IUnknown> back;
    ASSERT_EQ(part->QueryInterface(IID_IUnknown, back.ReceiveVoid()), S_OK);
    EXPECT_EQ(back.Get(), identity.Get());
  }
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(method_.As(&support), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQelBridgeProbe), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQelExtractionMethod), S_OK);
  // Error support is claimed for the component's own interface and its base. For interfaces such
  // as IDispatch the answer is S_FALSE, which is a success code, so the exact value has to be
  // compared.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQelExtractionMethodInt), S_FALSE);

  ComPtr<IOrvaneVersionInfo> version;
  ASSERT_EQ(method_.As(&version), S_OK);
  ComBstr component;
  EXPECT_EQ(version->GetComponentName(component.Receive()), S_OK);
  EXPECT_EQ(component.ToWString(), L"Lumora Probe Locator");
}

// Invoke through the generated table: by name, by dispid, the VARIANT_BOOL
// rule, and the members kept out of it.
TEST_F(BridgeTest, DispatchTable) {
  // The entries of the base interface's members reach the object as the
  // base: the two must share one address.
  EXPECT_EQ(static_cast<void*>(static_cast<IQelExtractionMethod*>(method_.Get())),
            static_cast<void*>(method_.Get()));
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(method_.As(&dispatch), S_OK);
  struct Row {
    const char16_t* name;
    DISPID dispid;
  };
  const Row rows[] = {{u"Name", 1},           {u"StartTraining", 6}, {u"validatedefinition", 11},
                      {u"GetInputLocator", 19}, {u"TableModelName", 38}};
  // The row in lower case shows that names are matched without regard to case, as Automation
  // clients expect. The const_cast is needed because GetIDsOfNames takes its names as non-const
  // pointers.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dispid);
    LPOLESTR name = const_cast<LPOLESTR>(row.name);
    DISPID dispid = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid), S_OK);
    EXPECT_EQ(dispid, row.dispid);
  }
  LPOLESTR icon = const_cast<LPOLESTR>(u"DisplayIcon");
  DISPID dispid = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &icon, 1, 0, &dispid), DISP_E_UNKNOWNNAME);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(dispatch->Invoke(15, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                             nullptr),
            DISP_E_MEMBERNOTFOUND);

  EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                             nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(BstrToWString(result.bstrVal), L"Scripted");
  // The result owns the returned string, so it must be cleared here to free it.
  VariantClear(&result);

  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BOOL;
  arg.boolVal = 1;
  DISPPARAMS one{&arg, nullptr, 1, 0};
  // Set to true first, so the false at the end proves that the call reached the engine. The
  // argument is a VT_BOOL holding 1, which is not VARIANT_TRUE, so Invoke must treat it just as
  // the direct StartTraining call does.
  engine_->last_reset_all = true;
  EXPECT_EQ(dispatch->Invoke(6, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_FALSE(engine_->last_reset_all);
}

}  // namespace
