// RegExpLocator's answers to the project about its definition: whether every
// dictionary it names exists, how it follows a renamed dictionary, which
// locator feeds it, and how a fresh locator definition is set up for it.
// Tested in tests/regexploc/regexp_loc_validation_test.cc.
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/project.h"
#include "framework/string_helpers.h"
#include "regexploc/regexp_loc_module.h"
#include "regexploc/regexp_locator.h"

namespace Vyx {

namespace {

// Without a project no dictionary can be found, so none exists.
bool DictionaryMissing(const Project* project, const std::wstring& name) {
  return project == nullptr || !project->DictionaryExists(name);
}

// Message 103 with the name put in as text: a "%s" or "%d" inside the name
// comes out as it stands.
std::wstring DictionaryMissingMessage(const std::wstring& name) {
  return RegExpLocString(kIdsRegExpLocDictionaryMissing, name, std::wstring(), std::wstring());
}

// The fall-back of a definition whose source gives no sub-fields.
void MakeSimpleField(LocatorDef* locator_def) {
  locator_def->SetFieldType(eExtractionFieldTypeSimpleField);
  locator_def->SetSubFieldCount(0);
}

}  // namespace

bool RegExpLocator::ValidateDefinition(std::wstring& error_message, eWarningType& type) {
  const Project* project = GetProject();
  // Keywords are examined before patterns; the first missing name ends it.
  for (const Keyword* keyword : m_Keywords) {
    const std::wstring name = keyword->GetDictionary();
    if (!name.empty() && DictionaryMissing(project, name)) {
      error_message = DictionaryMissingMessage(name);
      return false;
    }
  }
  for (const RegularExpression* expression : m_RegExps) {
    const std::wstring name = expression->GetDictionary();
    if (!name.empty() && DictionaryMissing(project, name)) {
      error_message = DictionaryMissingMessage(name);
      return false;
    }
  }
  const LocatorDef* own = GetLocatorDef();
  return own == nullptr || own->ValidateSubFields(error_message);
}

bool RegExpLocator::Command(eCommandName command, const std::wstring& first,
                            const std::wstring& second, std::wstring& result) {
  // An empty old name would otherwise match every keyword without a
  // dictionary and hand each of them the new one.
  if (command == eCommandName::DictionaryRenamed && !first.empty()) {
    for (RegularExpression* expression : m_RegExps) {
      if (expression->GetDictionary() == first) expression->RenameDictionary(first, second);
    }
    for (Keyword* keyword : m_Keywords) {
      if (keyword->GetDictionary() != first) continue;
      keyword->SetDictionary(second);
      keyword->SetKeyword(Replace(keyword->GetKeyword(), first, second));
    }
  }
  return ExtractionMethod::Command(command, first, second, result);
}

std::wstring RegExpLocator::GetInputLocatorName(int32_t sub_field_index) const {
  if (sub_field_index != 0) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, sub_field_index, 1);
  }
  const LocatorDef* own = GetLocatorDef();
  return own != nullptr ? own->GetSourceLocator() : std::wstring();
}

int32_t RegExpLocator::GetInputLocatorCount(int32_t sub_field_index) {
  return GetInputLocatorName(sub_field_index).empty() ? 0 : 1;
}

std::wstring RegExpLocator::GetInputLocator(int32_t sub_field_index, int32_t input_locator_index,
                                            std::wstring& input_sub_field_name) {
  const std::wstring name = GetInputLocatorName(sub_field_index);
  if (name.empty() || input_locator_index != 0) {
    throw OutOfBoundsException(ErrorId::kIndexOutOfRange, input_locator_index, 0);
  }
  std::wstring locator;
  std::wstring sub_field;
  SplitLocatorName(name, locator, sub_field);
  input_sub_field_name = sub_field;
  return locator;
}

void RegExpLocator::SetupLocatorDef(LocatorDef* locator_def) {
  if (locator_def == nullptr) return;
  const std::wstring source_name = locator_def->GetSourceLocator();
  if (source_name.empty()) {
    locator_def->SetFieldType(eExtractionFieldTypeSimpleField);
    return;
  }
  try {
    Project* project = GetProject();
    ClassNode* node = nullptr;
    if (project != nullptr) {
      node = GetClassId() != 0 ? project->GetClassByID(GetClassId()) : project->GetRootClass();
    }
    // No project or no such class: the source cannot be found.
    const LocatorDef* source = node != nullptr ? node->GetLocator(source_name) : nullptr;
    const unsigned count = source != nullptr ? source->GetSubFieldCount() : 0;
    if (count == 0) {
      MakeSimpleField(locator_def);
      return;
    }
    // The count is set first, so a definition that had more sub-fields than
    // the source keeps none of its own beyond the source's.
    locator_def->SetSubFieldCount(count);
    for (unsigned i = 0; i < count; ++i) {
      const std::wstring name = source->GetSubFieldName(i);
      locator_def->SetSubFieldName(i, name);
    }
  } catch (...) {
    // Every failure of the lookups gives the simple field without sub-fields.
    MakeSimpleField(locator_def);
  }
}

}  // namespace Vyx
