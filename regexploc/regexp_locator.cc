// RegExpLocator: construction, its definition lists and the answers of the
// extraction-method contract; RegExpLocFactory and the registration
// functions. Save and Load are in regexp_loc_stream.cc, the search behind
// Locate in format_search.cc, the definition check, commands, input locators
// and set-up in regexp_loc_validation.cc, the pattern test in
// test_string.cc.
#include "regexploc/regexp_locator.h"

#include <new>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/project.h"
#include "framework/xdoc_fields.h"
#include "regexploc/regexp_loc_module.h"

namespace Vyx {

namespace {

// The character the line texts put between two words that stand far apart.
constexpr wchar_t kTabMarker = L'\u00B1';
// Only the starting set: SetKeywordReplaceChars replaces it as a whole, so a caller who wants to
// add a character must pass these again.
constexpr const wchar_t* kDefaultKeywordReplaceChars = L"!/()-.:,;";

// Throws unless `index` names an entry, with the index and the count as the exception's values:
// index 2 in a list of two gives (2, 2), and an empty list refuses even 0. A negative number
// passed by a caller arrives as a very large unsigned one and is refused too.
template <typename Definition>
void CheckIndex(const std::vector<Definition*>& list, unsigned index) {
  if (index >= list.size()) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, static_cast<int32_t>(index),
                               static_cast<int32_t>(list.size()));
  }
}

// Appends the one reference of `definition`; on failure it is released and
// the list is unchanged.
template <typename Definition>
void Append(std::vector<Definition*>& list, Definition* definition) {
  // Growing the vector can throw, and at that moment the new object has no other owner; without
  // the release it would leak.
  try {
    list.push_back(definition);
  } catch (...) {
    definition->Release();
    throw;
  }
}

}  // namespace

// The first locator constructed fills the two process-wide texts from the string resources; later
// ones find them filled and skip the lookup. The factory's getters return these same strings.
RegExpLocator::RegExpLocator() {
  if (RegExpLocDisplayName().empty()) {
    RegExpLocDisplayName() = RegExpLocString(kIdsRegExpLocDisplayName);
  }
  if (RegExpLocDescription().empty()) {
    RegExpLocDescription() = RegExpLocString(kIdsRegExpLocDescription);
  }
  m_TabMarker.assign(1, kTabMarker);
  m_UseOCRErrors = false;
  m_KeywordReplaceChars = kDefaultKeywordReplaceChars;
}

// Gives back the one reference the lists hold on each entry; an object that somebody else also
// holds lives on.
RegExpLocator::~RegExpLocator() {
  for (RegularExpression*& expression : m_RegExps) {
    expression->Release();
    expression = nullptr;
  }
  m_RegExps.clear();
  for (Keyword*& keyword : m_Keywords) {
    keyword->Release();
    keyword = nullptr;
  }
  m_Keywords.clear();
}

// The nothrow form turns only a failed allocation of the object itself into the BaseException; an
// exception thrown inside the constructor passes through as it is.
RegExpLocator* RegExpLocator::Create() {
  RegExpLocator* locator = new (std::nothrow) RegExpLocator();
  if (locator == nullptr) throw BaseException(ErrorId::kCreateFailed);
  locator->AddRefCount();
  return locator;
}

const std::wstring& RegExpLocator::GetName() { return RegExpLocMethodName(); }

const std::wstring& RegExpLocator::GetDisplayName() { return RegExpLocDisplayName(); }

const std::wstring& RegExpLocator::GetDescription() { return RegExpLocDescription(); }

// The match buffer and the other working state of a run live in this object and are reused by the
// next run, so runs on one locator must follow one another.
void RegExpLocator::Locate(XDocument* document, LocatorDef* locator_def) {
  RunFormatSearch(*this, document, locator_def);
}

void RegExpLocator::InitXDocLocField(XDocField* field) {
  if (field == nullptr) return;
  field->ClearSubFields();
  field->SetFieldType(eExtractionFieldTypeSimpleField);
}

void RegExpLocator::AddRegExp(const std::wstring& pattern) {
  Append(m_RegExps, RegularExpression::Create(pattern));
}

RegularExpression* RegExpLocator::GetRegExp(unsigned index) const {
  CheckIndex(m_RegExps, index);
  return m_RegExps[index];
}

// The index is checked before the release, so a bad one changes nothing. Later entries move down
// by one: after removing 1 of three, the former 2 answers to 1. A pointer lent by GetRegExp for
// the removed entry must not be used afterwards unless the caller holds its own reference.
void RegExpLocator::RemoveRegExp(unsigned index) {
  CheckIndex(m_RegExps, index);
  m_RegExps[index]->Release();
  m_RegExps.erase(m_RegExps.begin() + index);
}

void RegExpLocator::AddKeyword(const std::wstring& text) {
  Append(m_Keywords, Keyword::Create(text));
}

Keyword* RegExpLocator::GetKeyword(unsigned index) const {
  CheckIndex(m_Keywords, index);
  return m_Keywords[index];
}

// Later keywords move down here as well, so a keyword index kept in a SearchHit from before the
// removal may then name another keyword.
void RegExpLocator::RemoveKeyword(unsigned index) {
  CheckIndex(m_Keywords, index);
  m_Keywords[index]->Release();
  m_Keywords.erase(m_Keywords.begin() + index);
}

ExtractionMethodFactory* RegExpLocFactory::Create() {
  RegExpLocFactory* factory = new (std::nothrow) RegExpLocFactory();
  if (factory == nullptr) throw BaseException(ErrorId::kCreateFailed);
  factory->AddRefCount();
  return factory;
}

const std::wstring& RegExpLocFactory::GetFactoryName() { return RegExpLocMethodName(); }

RegExpLocFactory::~RegExpLocFactory() = default;

const std::wstring& RegExpLocFactory::GetName() const { return RegExpLocMethodName(); }

const std::wstring& RegExpLocFactory::GetDisplayName() const { return RegExpLocDisplayName(); }

const std::wstring& RegExpLocFactory::GetDescription() const { return RegExpLocDescription(); }

ExtractionMethod* RegExpLocFactory::CreateExtractionMethod() const {
  return RegExpLocator::Create();
}

void RegisterRegExpLoc() {
  ExtractionMethodFactoryPlatform::GetFactoryPlatform().AddFactory(RegExpLocFactory::Create());
}

// Removal goes by name because no pointer to the registered factory is kept here; the name must
// therefore stay the one the factory's GetName returns.
void UnregisterRegExpLoc() {
  ExtractionMethodFactoryPlatform::GetFactoryPlatform().RemoveFactory(
      RegExpLocFactory::GetFactoryName());
}

}  // namespace Vyx
