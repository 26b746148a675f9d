// The project file (docs/project-format.md): Project::Load reads an XML tree
// with the XML layer of VyxBase20_8 into a fresh project and exchanges the
// content only when everything was read, so a bad file changes nothing;
// Project::Save builds the tree and writes it through a temporary file.
// Every fault of the content is reported as XMLFormatException
// kProjectFormat whose detail names the element path and the fault.
#include <charconv>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "framework/dictionary.h"
#include "framework/field_formatter.h"
#include "framework/project.h"
#include "framework/sql.h"
#include "framework/xml.h"
#include "platform/vyx/base/xml_text.h"
#include "platform/vyx/proj/project_path.h"

namespace Vyx {

namespace {

// Translates a whole project to an XML tree and back. For loading, a reader descends from the root
// element, hands the element path down for error texts and adds each finished object to a fresh
// project, gathering class ids on the way; the swap comes last. For saving, the write functions go
// down the same structure and use the same element and attribute names, so a change on one side
// needs its counterpart on the other. The reader accepts just the format version that Save writes.
constexpr int32_t kFormatVersion = 1;

// --- base64 of the methods' stored definitions ---

constexpr char kBase64Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four digits of 6 bits each. The two bytes 48 69 (hex) give v = 0x486900, the
// digits 18, 6 and 36, and so "SGk=".
std::wstring EncodeBase64(const std::string& bytes) {
  std::wstring text;
  // Rounds up to whole groups: four bytes need (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t keep bytes from 0x80 up from being sign-extended over their neighbours.
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                       (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kBase64Digits[(v >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  // One byte left over gives two digits and "==", two bytes give three digits and "=".
  if (rest > 0) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    text += kBase64Digits[(v >> 18) & 63];
    text += kBase64Digits[(v >> 12) & 63];
    text += rest == 2 ? kBase64Digits[(v >> 6) & 63] : L'=';
    text += L'=';
  }
  return text;
}

// False for anything but canonical padded base64.
bool DecodeBase64(const std::wstring& text, std::string& bytes) {
  // Text without any characters passes and yields no bytes.
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    int padding = 0;
    for (size_t k = 0; k < 4; ++k) {
      const wchar_t c = text[i + k];
      int digit;
      // The comparisons go by ranges, so anything else is refused, spaces and line breaks
      // included. A "=" is accepted only as the third or fourth character of the last group.
      if (c >= L'A' && c <= L'Z') digit = c - L'A';
      else if (c >= L'a' && c <= L'z') digit = c - L'a' + 26;
      else if (c >= L'0' && c <= L'9') digit = c - L'0' + 52;
      else if (c == L'+') digit = 62;
      else if (c == L'/') digit = 63;
      else if (c == L'=' && i + 4 == text.size() && k >= 2) digit = -1;
      else return false;
      if (digit < 0) {
        ++padding;
        // Padding shifts in as zero bits, so the real digits land where a full group would have
        // them.
        digit = 0;
      } else if (padding > 0) {
        return false;  // a digit after padding
      }
      v = (v << 6) | static_cast<uint32_t>(digit);
    }
    // Each "=" takes one byte away: "SGk=" gives v = 0x486900 with padding 1, so 48 and 69 are
    // kept and the last 00 is dropped.
    bytes += static_cast<char>((v >> 16) & 0xFF);
    if (padding < 2) bytes += static_cast<char>((v >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(v & 0xFF);
  }
  return true;
}

// --- attribute values ---

std::wstring Bool(bool value) { return value ? L"true" : L"false"; }

// Takes int64_t so that enums, signed page numbers and unsigned class ids all pass without loss.
std::wstring Number(int64_t value) { return std::to_wstring(value); }

// Without a precision, to_chars gives the shortest text that from_chars turns back into the same
// double, and it ignores the locale: 0.1 is written as "0.1". That text fits well within the
// buffer.
std::wstring Real(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::wstring(buffer, result.ptr);
}

// Builds the element path that error texts name: project > class "A" > ...
std::wstring Describe(const std::wstring& kind, const std::wstring& name) {
  // For example, kind class with the name Invoice gives class "Invoice", while an empty name
  // leaves just the kind.
  return name.empty() ? kind : kind + L" \"" + name + L"\"";
}

}  // namespace

// Reads the XML tree of a project file into a fresh project. Friend of
// Project and ClassNode: it builds classes with the ids the file gives.
class ProjectFileReader {
 public:
  // Keeps a reference, so the project must outlive the reader.
  explicit ProjectFileReader(Project& project) : m_Project(project) {}

  // Fills the project as it goes and throws at the first fault, leaving a part-read project
  // behind. That is why it must be given a fresh one. Child elements may come in any order;
  // unknown elements are errors, unknown attributes are not looked at.
  void Read(const XmlNode* root) {
    if (root == nullptr || root->GetName() != L"project") {
      Fail(L"project", L"the document element is not <project>");
    }
    const std::wstring place = L"project";
    // The fallback -1 lies outside the range, so a missing version ends in the same error as a
    // wrong one.
    const int64_t version = Integer(*root, place, L"version", 0, INT32_MAX, -1);
    if (version != kFormatVersion) {
      Fail(place, L"version " + Text(*root, L"version") + L" is not supported (this reader knows " +
                      Number(kFormatVersion) + L")");
    }
    m_Project.SetDescription(Text(*root, L"description"));
    m_Project.SetScriptExecutionMode(static_cast<eScriptExecutionMode>(
        Integer(*root, place, L"scriptExecutionMode", 0, 1, 0)));
    bool have_root_class = false;
    for (unsigned i = 0; i < root->ChildCount(); ++i) {
      const XmlNode* child = root->GetChild(i);
      if (child->IsContent()) Fail(place, L"unexpected text");
      const std::wstring& name = child->GetName();
      if (name == L"ocrError") {
        m_Project.AddOCRError(Text(*child, L"first"), Text(*child, L"second"));
      } else if (name == L"database") {
        ReadDatabase(*child, place);
      } else if (name == L"dictionary") {
        ReadDictionary(*child, place);
      } else if (name == L"formatter") {
        ReadFormatter(*child, place);
      } else if (name == L"class") {
        if (have_root_class) Fail(place, L"more than one root <class>");
        // Set before the class is read; the root class already exists in the project, so a second
        // element would overwrite it.
        have_root_class = true;
        ReadRootClass(*child, place);
      } else {
        Fail(place, L"unknown element <" + name + L">");
      }
    }
    if (!have_root_class) Fail(place, L"no root <class>");
    // New classes must not reuse an id from the file: with ids 0, 3 and 7 the next is 8, and with
    // the root alone it is 1.
    m_Project.m_NextClassId = m_MaxClassId + 1;
  }

 private:
  // Being noreturn, it can end functions such as Flag that must return a value.
  [[noreturn]] static void Fail(const std::wstring& place, const std::wstring& what) {
    throw XMLFormatException(ErrorId::kProjectFormat, place + L": " + what);
  }

  // Missing and empty look the same here, which lets the writer leave out empty attributes. Where
  // the difference matters, callers test GetProperty themselves.
  static std::wstring Text(const XmlNode& node, const wchar_t* attribute) {
    const XmlProperty* property = node.GetProperty(attribute);
    return property != nullptr ? property->GetValue() : std::wstring();
  }

  // An attribute that is present but empty counts as missing too.
  static std::wstring Required(const XmlNode& node, const std::wstring& place,
                               const wchar_t* attribute) {
    const XmlProperty* property = node.GetProperty(attribute);
    if (property == nullptr || property->GetValue().empty()) {
      Fail(place, std::wstring(L"attribute \"") + attribute + L"\" is missing");
    }
    return property->GetValue();
  }

  // The fallback is returned without a range check, so callers can pass a value outside the range
  // to recognise a missing attribute.
  static int64_t Integer(const XmlNode& node, const std::wstring& place, const wchar_t* attribute,
                         int64_t minimum, int64_t maximum, int64_t fallback) {
    const XmlProperty* property = node.GetProperty(attribute);
    if (property == nullptr) return fallback;
    const std::string text = WideToUtf8(property->GetValue());
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The pointer test demands that the whole text was used: "12a" stops at the "a" and fails.
    // from_chars also refuses leading spaces and a plus sign, and reports numbers too large for
    // int64_t through ec.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < minimum || value > maximum) {
      Fail(place, std::wstring(L"attribute \"") + attribute + L"\" is not a whole number from " +
                      Number(minimum) + L" to " + Number(maximum) + L": \"" +
                      property->GetValue() + L"\"");
    }
    return value;
  }

  static double Decimal(const XmlNode& node, const std::wstring& place, const wchar_t* attribute,
                        double fallback) {
    const XmlProperty* property = node.GetProperty(attribute);
    if (property == nullptr) return fallback;
    const std::string text = WideToUtf8(property->GetValue());
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Same whole-text rule as in Integer; value != value is true only for NaN, which from_chars
    // would accept.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value != value) {
      Fail(place, std::wstring(L"attribute \"") + attribute + L"\" is not a number: \"" +
                      property->GetValue() + L"\"");
    }
    return value;
  }

  // Just the two exact words that Bool writes are accepted, so "True" or "1" is an error.
  static bool Flag(const XmlNode& node, const std::wstring& place, const wchar_t* attribute,
                   bool fallback) {
    const XmlProperty* property = node.GetProperty(attribute);
    if (property == nullptr) return fallback;
    if (property->GetValue() == L"true") return true;
    if (property->GetValue() == L"false") return false;
    Fail(place, std::wstring(L"attribute \"") + attribute + L"\" is not true or false: \"" +
                    property->GetValue() + L"\"");
  }

  // Called before a child's name is compared, so stray text gets its own message and not that of
  // an unknown element.
  static void CheckElement(const XmlNode& node, const std::wstring& place) {
    if (node.IsContent()) Fail(place, L"unexpected text");
  }

  void ReadDatabase(const XmlNode& node, const std::wstring& parent) {
    const std::wstring name = Required(node, parent + L" > database", L"name");
    const std::wstring place = parent + L" > " + Describe(L"database", name);
    // AddDatabase would refuse the name as well, but without the element path; checking here gives
    // the better error text.
    if (m_Project.DatabaseExists(name)) Fail(place, L"a database of this name exists already");
    Database* database = Database::Create();
    // Drops the creation reference on every way out. After AddDatabase the project holds its own
    // reference; after a failure this is the last one and the database goes.
    struct Holder {
      Database* database;
      ~Holder() { database->Release(); }
    } holder{database};
    database->SetName(name);
    database->SetDescription(Text(node, L"description"));
    database->SetFileName(Text(node, L"file"));
    // Without the attribute the database keeps the delimiters it was created with; an attribute
    // that is present but empty is still set.
    if (node.GetProperty(L"delimiters") != nullptr) {
      database->SetDelimiterChars(Text(node, L"delimiters"));
    }
    database->SetRemoveChars(Text(node, L"removeChars"));
    // These fallbacks apply to files that lack the attribute; Save writes all three flags.
    database->SetIgnoreCase(Flag(node, place, L"ignoreCase", true));
    database->SetHandleQuotes(Flag(node, place, L"handleQuotes", true));
    database->SetHasHeaderLine(Flag(node, place, L"headerLine", false));
    bool have_table = false;
    for (unsigned i = 0; i < node.ChildCount(); ++i) {
      const XmlNode& child = *node.GetChild(i);
      CheckElement(child, place);
      if (child.GetName() == L"field") {
        const std::wstring field = Required(child, place + L" > field", L"name");
        // The range 0 to 1 is what makes the cast to the enum valid; it must grow along with the
        // field types.
        database->AddField(field, static_cast<eDatabaseFieldType>(Integer(
                                      child, place + L" > " + Describe(L"field", field), L"type",
                                      0, 1, 0)));
      } else if (child.GetName() == L"substitution") {
        database->AddSubstitutionPair(
            SubstitutionPair(Required(child, place + L" > substitution", L"first"),
                             Text(child, L"second")));
      } else if (child.GetName() == L"sqlTable") {
        const std::wstring table_place = place + L" > sqlTable";
        if (have_table) Fail(place, L"more than one <sqlTable>");
        have_table = true;
        auto table = std::make_unique<SQLDataTable>();
        // The range is only a coarse limit. The test below then lets through the two known types,
        // so a number such as -5 passes here and is refused there.
        const int64_t type = Integer(child, table_place, L"connectionType", -200, 1,
                                     SQLDataTable::SQLConnectionTypeSQLite);
        if (type != SQLDataTable::SQLConnectionTypeSQLite &&
            type != SQLDataTable::SQLConnectionTypeNone) {
          Fail(table_place, L"connectionType " + Number(type) + L" is not known");
        }
        table->SetConnectionType(static_cast<SQLDataTable::eSQLConnectionType>(type));
        table->SetConnectionString(Text(child, L"connection"));
        table->SetTableName(Required(child, table_place, L"table"));
        // The database takes over the table; it is handed on only after all its attributes were
        // read.
        database->SetSQLDataTable(std::move(table));
      } else {
        Fail(place, L"unknown element <" + child.GetName() + L">");
      }
    }
    // Comes last, so a database with a fault in a child element never enters the project.
    m_Project.AddDatabase(database);
  }

  void ReadDictionary(const XmlNode& node, const std::wstring& parent) {
    const std::wstring name = Required(node, parent + L" > dictionary", L"name");
    const std::wstring place = parent + L" > " + Describe(L"dictionary", name);
    if (m_Project.DictionaryExists(name)) Fail(place, L"a dictionary of this name exists already");
    Dictionary* dictionary = Dictionary::Create();
    // Same pattern as for databases: the project takes its own reference and this one is dropped
    // on every way out.
    struct Holder {
      Dictionary* dictionary;
      ~Holder() { dictionary->Release(); }
    } holder{dictionary};
    dictionary->SetName(name);
    dictionary->SetDescription(Text(node, L"description"));
    dictionary->SetFileName(Text(node, L"file"));
    if (node.GetProperty(L"delimiters") != nullptr) {
      dictionary->SetDelimiterChars(Text(node, L"delimiters"));
    }
    // As with the delimiters, a missing attribute leaves the separator the dictionary was created
    // with.
    if (node.GetProperty(L"replaceSeparator") != nullptr) {
      dictionary->SetReplaceSeparator(Text(node, L"replaceSeparator"));
    }
    dictionary->SetRemoveChars(Text(node, L"removeChars"));
    dictionary->SetIgnoreCase(Flag(node, place, L"ignoreCase", true));
    for (unsigned i = 0; i < node.ChildCount(); ++i) {
      const XmlNode& child = *node.GetChild(i);
      CheckElement(child, place);
      if (child.GetName() != L"entry") Fail(place, L"unknown element <" + child.GetName() + L">");
      // An entry needs its text, while a missing replacement is stored as an empty string.
      dictionary->AddEntry(Required(child, place + L" > entry", L"text"), Text(child, L"replace"));
    }
    m_Project.AddDictionary(dictionary);
  }

  void ReadFormatter(const XmlNode& node, const std::wstring& parent) {
    const std::wstring name = Required(node, parent + L" > formatter", L"name");
    const std::wstring place = parent + L" > " + Describe(L"formatter", name);
    if (m_Project.FormatterExists(name)) Fail(place, L"a formatter of this name exists already");
    const std::wstring kind = Required(node, place, L"kind");
    // TextFormatter is the only kind known; a further kind needs its check and its creation here.
    if (kind != TextFormatter::kKind) Fail(place, L"formatter kind \"" + kind + L"\" is not known");
    TextFormatter* formatter = TextFormatter::Create();
    formatter->SetName(name);  // so that the project can take it over in any case
    try {
      // LoadXML takes a non-const pointer, but FieldFormatter's version only reads the node.
      formatter->LoadXML(const_cast<XmlNode*>(&node), kFormatVersion, 0);
    } catch (FormatterException& error) {
      // This cannot fail over the name: it was set above and found unused, and LoadXML changes it
      // only at its very end. The formatter is then freed along with the project that is given up.
      m_Project.AddFormatter(formatter);  // the project owns and destroys it
      Fail(place, error.GetErrorDescription());
    }
    m_Project.AddFormatter(formatter);
  }

  // The root class was made by the project's constructor, so it is renamed and filled, not added.
  void ReadRootClass(const XmlNode& node, const std::wstring& parent) {
    const std::wstring place = parent + L" > " + Describe(L"class", Text(node, L"name"));
    // A missing id falls back to 0 and passes; any other number is refused.
    if (Integer(node, place, L"id", 0, UINT32_MAX, 0) != 0) Fail(place, L"the root class has id 0");
    ClassNode* root = m_Project.GetRootClass();
    root->m_Name = Required(node, place, L"name");
    m_Ids.insert(0);
    ReadClassContent(node, root, place);
  }

  // Works together with ReadSubClass to walk down the tree: each nested class element leads back
  // here with the new class as target. Locators and sub-classes are added in file order.
  void ReadClassContent(const XmlNode& node, ClassNode* target, const std::wstring& place) {
    target->SetScriptCode(Text(node, L"scriptCode"));
    target->SetDefaultTrainingFolder(Text(node, L"defaultTrainingFolder"));
    for (unsigned i = 0; i < node.ChildCount(); ++i) {
      const XmlNode& child = *node.GetChild(i);
      CheckElement(child, place);
      if (child.GetName() == L"locator") {
        ReadLocator(child, target, place);
      } else if (child.GetName() == L"class") {
        ReadSubClass(child, target, place);
      } else {
        Fail(place, L"unknown element <" + child.GetName() + L">");
      }
    }
  }

  void ReadSubClass(const XmlNode& node, ClassNode* parent_class, const std::wstring& parent) {
    const std::wstring name = Required(node, parent + L" > class", L"name");
    const std::wstring place = parent + L" > " + Describe(L"class", name);
    // The fallback -1 marks a missing id, since valid ids start at 1; 0 is kept for the root.
    const int64_t id = Integer(node, place, L"id", 1, INT32_MAX, -1);
    if (id < 0) Fail(place, L"attribute \"id\" is missing");
    // Ids must be unique in the whole project, not just below one parent, because GetClassByID
    // searches the full tree.
    if (!m_Ids.insert(static_cast<unsigned>(id)).second) {
      Fail(place, L"class id " + Number(id) + L" is used twice");
    }
    // Names need to be unique only among the children of one class; the same name may occur
    // elsewhere in the tree.
    if (parent_class->GetSubClass(name) != nullptr) {
      Fail(place, L"the parent class has a sub-class of this name already");
    }
    // Built directly instead of through Project::AddClass, which would assign the next free id and
    // lose the one in the file.
    auto* node_class = new ClassNode(&m_Project, static_cast<unsigned>(id), name);
    try {
      parent_class->AddChild(node_class);
    } catch (...) {
      node_class->Release();
      throw;
    }
    // The parent has its own reference by now, which keeps node_class valid for the calls below.
    node_class->Release();
    if (static_cast<unsigned>(id) > m_MaxClassId) m_MaxClassId = static_cast<unsigned>(id);
    ReadClassContent(node, node_class, place);
  }

  void ReadLocator(const XmlNode& node, ClassNode* target, const std::wstring& parent) {
    const std::wstring name = Required(node, parent + L" > locator", L"name");
    const std::wstring place = parent + L" > " + Describe(L"locator", name);
    if (name.find(L'.') != std::wstring::npos) Fail(place, L"a locator name holds no full stop");
    // Names are compared within this class alone, so a sub-class may have a locator of the same
    // name.
    for (unsigned i = 0; i < target->GetLocatorCount(); ++i) {
      if (target->GetLocatorByIndex(i)->GetName() == name) {
        Fail(place, L"the class has a locator of this name already");
      }
    }
    // The locator joins the class before it is complete. That does no harm, since a later fault
    // discards the whole fresh project.
    LocatorDef* locator = target->AddLocator(name);
    locator->SetDisplayName(Text(node, L"displayName"));
    // Only the name of the method is recorded; no method object is created while reading.
    locator->SetMethodName(Text(node, L"method"));
    locator->SetFieldType(
        static_cast<eExtractionFieldType>(Integer(node, place, L"fieldType", 0, 3, 0)));
    locator->SetSourceLocator(Text(node, L"sourceLocator"));
    locator->SetDerived(Flag(node, place, L"derived", false));
    locator->SetFireScriptEvent(Flag(node, place, L"fireScriptEvent", false));
    locator->SetStateLogging(Flag(node, place, L"stateLogging", false));
    bool have_regions = false;
    bool have_definition = false;
    for (unsigned i = 0; i < node.ChildCount(); ++i) {
      const XmlNode& child = *node.GetChild(i);
      CheckElement(child, place);
      if (child.GetName() == L"subField") {
        const XmlProperty* sub_name = child.GetProperty(L"name");
        // Writing at the current count appends one name. An unnamed sub-field is kept as an empty
        // entry, so the ones after it hold their positions and ValidateSubFields can point at it.
        locator->SetSubFieldName(locator->GetSubFieldCount(),
                                 sub_name != nullptr ? sub_name->GetValue() : std::wstring());
      } else if (child.GetName() == L"regions") {
        if (have_regions) Fail(place, L"more than one <regions>");
        have_regions = true;
        // Fills the region set the locator already has. Without a regions element that set stays
        // as it was created.
        ReadRegions(child, locator->GetLocatorRegions(), place + L" > regions");
      } else if (child.GetName() == L"definition") {
        if (have_definition) Fail(place, L"more than one <definition>");
        have_definition = true;
        ReadDefinition(child, locator, place + L" > definition");
      } else {
        Fail(place, L"unknown element <" + child.GetName() + L">");
      }
    }
  }

  static void ReadRegions(const XmlNode& node, LocatorRegions* regions, const std::wstring& place) {
    // The full int32_t range is allowed because page selectors may be negative, counting from the
    // last page.
    regions->SetActivePages(
        static_cast<int32_t>(Integer(node, place, L"activePages", INT32_MIN, INT32_MAX, 0)));
    regions->SetBackgroundAccessibility(static_cast<LocatorRegionBackgroundType>(
        Integer(node, place, L"background", 0, 1, 0)));
    for (unsigned i = 0; i < node.ChildCount(); ++i) {
      const XmlNode& child = *node.GetChild(i);
      CheckElement(child, place);
      if (child.GetName() != L"region") Fail(place, L"unknown element <" + child.GetName() + L">");
      // Regions may lack a name, so errors give their position, counted from 1.
      const std::wstring region_place = place + L" > region " + Number(i + 1);
      LocatorRegion* region = LocatorRegion::Create();
      // AddRegion takes a reference of its own; this one is dropped at the end of each pass, or
      // when a number is bad.
      struct Holder {
        LocatorRegion* region;
        ~Holder() { region->Release(); }
      } holder{region};
      region->SetName(Text(child, L"name"));
      region->SetLeft(Decimal(child, region_place, L"left", 0.0));
      region->SetTop(Decimal(child, region_place, L"top", 0.0));
      region->SetWidth(Decimal(child, region_place, L"width", 0.0));
      region->SetHeight(Decimal(child, region_place, L"height", 0.0));
      // The range limits the cast to the three units that RegionInPixels tells apart.
      region->SetUnits(static_cast<int32_t>(Integer(child, region_place, L"units", 0, 2, 0)));
      region->SetPages(
          static_cast<int32_t>(Integer(child, region_place, L"pages", INT32_MIN, INT32_MAX, 0)));
      regions->AddRegion(region);
    }
  }

  static void ReadDefinition(const XmlNode& node, LocatorDef* locator, const std::wstring& place) {
    std::wstring text;
    for (unsigned i = 0; i < node.ChildCount(); ++i) {
      const XmlNode& child = *node.GetChild(i);
      if (!child.IsContent()) Fail(place, L"unknown element <" + child.GetName() + L">");
      // The pieces are joined before decoding, because a group of four digits may be split between
      // two content nodes.
      text += child.GetContent();
    }
    std::string bytes;
    if (!DecodeBase64(text, bytes)) Fail(place, L"the text is not base64");
    // The bytes are stored as they are, without asking whether a method can read them.
    locator->SetMethodDefinition(bytes);
  }

  Project& m_Project;
  // Class ids met so far, the root's 0 included; a failed insert reveals a duplicate.
  std::set<unsigned> m_Ids;
  // Highest id met so far; stays 0 when the root has no sub-classes.
  unsigned m_MaxClassId = 0;
};

namespace {

// Adds a new element `name` to `parent` and returns it (the parent holds it).
XmlNode* AddElement(XmlNode* parent, const std::wstring& name) {
  XmlNode* child = XmlNode::Create(name);
  parent->AddChild(child);
  // AddChild has taken the parent's reference, so the creation reference is given back and no
  // caller has to release.
  child->Release();
  return child;
}

// Besides writing, it refreshes the stored definition of a locator with an attached method, so the
// locator cannot be const. file_name serves the error text alone.
void WriteLocator(XmlNode* parent, LocatorDef* locator, const std::wstring& file_name) {
  XmlNode* node = AddElement(parent, L"locator");
  node->AddProperty(L"name", locator->GetName());
  if (!locator->GetDisplayName().empty()) node->AddProperty(L"displayName", locator->GetDisplayName());
  node->AddProperty(L"method", locator->GetMethodName());
  node->AddProperty(L"fieldType", Number(locator->GetFieldType()));
  if (!locator->GetSourceLocator().empty()) {
    node->AddProperty(L"sourceLocator", locator->GetSourceLocator());
  }
  node->AddProperty(L"derived", Bool(locator->GetDerived()));
  node->AddProperty(L"fireScriptEvent", Bool(locator->GetFireScriptEvent()));
  node->AddProperty(L"stateLogging", Bool(locator->GetStateLogging()));
  // Empty names are written too, so the positions survive a save and a load.
  for (unsigned i = 0; i < locator->GetSubFieldCount(); ++i) {
    AddElement(node, L"subField")->AddProperty(L"name", locator->GetSubFieldName(i));
  }
  const LocatorRegions* regions = locator->GetLocatorRegions();
  // A region set that is still at its defaults is left out, and the reader then keeps the defaults
  // of a new locator. Active pages or background alone are enough to write the element.
  if (regions->GetRegionCount() > 0 || regions->GetActivePages() != kLocatorPagesAll ||
      regions->GetBackgroundAccessibility() != LocatorRegionBackgroundNone) {
    XmlNode* regions_node = AddElement(node, L"regions");
    regions_node->AddProperty(L"activePages", Number(regions->GetActivePages()));
    regions_node->AddProperty(L"background", Number(regions->GetBackgroundAccessibility()));
    for (unsigned i = 0; i < regions->GetRegionCount(); ++i) {
      const LocatorRegion* region = regions->GetRegion(i);
      XmlNode* region_node = AddElement(regions_node, L"region");
      if (!region->GetName().empty()) region_node->AddProperty(L"name", region->GetName());
      region_node->AddProperty(L"left", Real(region->GetLeft()));
      region_node->AddProperty(L"top", Real(region->GetTop()));
      region_node->AddProperty(L"width", Real(region->GetWidth()));
      region_node->AddProperty(L"height", Real(region->GetHeight()));
      region_node->AddProperty(L"units", Number(region->GetUnits()));
      region_node->AddProperty(L"pages", Number(region->GetPages()));
    }
  }
  // An attached method stores what it holds now.
  if (ExtractionMethod* method = locator->GetLocatorMethod(); method != nullptr) {
    std::ostringstream stream(std::ios::out | std::ios::binary);
    // Both are needed: the method may report failure itself, or the stream may have gone bad
    // without the method saying so.
    if (!method->Save(&stream) || !stream) {
      throw FileIOException(ErrorId::kStreamWriteFailed, file_name);
    }
    // Keeps the definition in memory equal to the one in the file.
    locator->SetMethodDefinition(stream.str());
  }
  // A locator without an attached method writes the bytes it was loaded with, so saving does not
  // lose the settings of a method that was never created.
  if (!locator->GetMethodDefinition().empty()) {
    XmlNode* definition = AddElement(node, L"definition");
    XmlNode* content = XmlNode::CreateContent(EncodeBase64(locator->GetMethodDefinition()));
    definition->AddChild(content);
    content->Release();
  }
}

// Recursion nests each sub-class inside its parent's element, which is how the reader learns the
// parent; no parent id is written. The root is written with id 0, as ReadRootClass demands.
void WriteClass(XmlNode* parent, ClassNode* node_class, const std::wstring& file_name) {
  XmlNode* node = AddElement(parent, L"class");
  node->AddProperty(L"name", node_class->GetName());
  node->AddProperty(L"id", Number(node_class->GetClassId()));
  if (!node_class->GetScriptCode().empty()) {
    node->AddProperty(L"scriptCode", node_class->GetScriptCode());
  }
  if (!node_class->GetDefaultTrainingFolder().empty()) {
    node->AddProperty(L"defaultTrainingFolder", node_class->GetDefaultTrainingFolder());
  }
  for (unsigned i = 0; i < node_class->GetLocatorCount(); ++i) {
    WriteLocator(node, node_class->GetLocatorByIndex(i), file_name);
  }
  for (unsigned i = 0; i < node_class->ChildCount(); ++i) {
    WriteClass(node, node_class->GetSubClassByIndex(i), file_name);
  }
}

}  // namespace

void Project::Load(const std::wstring& file_name) {
  XmlTree tree;
  // Reading the tree comes first, so a file that cannot be read fails before any project is
  // created.
  tree.Read(file_name);
  Project* fresh = Project::Create();
  // Gives the temporary project back on every way out: after a fault it holds the part-read
  // content, after the swap the replaced one.
  struct Holder {
    Project* project;
    ~Holder() { project->Release(); }
  } holder{fresh};
  // Set on the temporary project because SwapContent exchanges these two members along with the
  // rest.
  fresh->m_ProjectFile = file_name;
  fresh->m_ProjectPath = FolderOf(file_name);
  // Throws on any fault in the content, which is before the swap, so this project still has its
  // old state.
  ProjectFileReader(*fresh).Read(tree.GetRoot());
  SwapContent(*fresh);  // the old content goes with `fresh`
}

void Project::Save(const std::wstring& file_name) {
  XmlNode* root = XmlNode::Create(L"project");
  XmlTree tree;
  tree.SetRoot(root);
  // The tree holds the root from here on, so an exception later in Save frees the nodes with the
  // tree.
  root->Release();
  root->AddProperty(L"version", Number(kFormatVersion));
  if (!m_Description.empty()) root->AddProperty(L"description", m_Description);
  root->AddProperty(L"scriptExecutionMode", Number(m_ScriptExecutionMode));
  for (const auto& pair : m_OCRErrors) {
    XmlNode* node = AddElement(root, L"ocrError");
    node->AddProperty(L"first", pair.first);
    node->AddProperty(L"second", pair.second);
  }
  for (const Database* database : m_Databases) {
    XmlNode* node = AddElement(root, L"database");
    node->AddProperty(L"name", database->GetName());
    if (!database->GetDescription().empty()) {
      node->AddProperty(L"description", database->GetDescription());
    }
    if (!database->GetFileName().empty()) node->AddProperty(L"file", database->GetFileName());
    // Written even when empty, unlike the description: the reader takes a missing attribute to
    // mean the default delimiters, so leaving it out would change an empty set.
    node->AddProperty(L"delimiters", database->GetDelimiterChars());
    if (!database->GetRemoveChars().empty()) {
      node->AddProperty(L"removeChars", database->GetRemoveChars());
    }
    node->AddProperty(L"ignoreCase", Bool(database->GetIgnoreCase()));
    node->AddProperty(L"handleQuotes", Bool(database->GetHandleQuotes()));
    node->AddProperty(L"headerLine", Bool(database->GetHasHeaderLine()));
    for (unsigned i = 0; i < database->GetFieldCount(); ++i) {
      XmlNode* field = AddElement(node, L"field");
      field->AddProperty(L"name", database->GetFieldName(i));
      field->AddProperty(L"type", Number(database->GetFieldType(i)));
    }
    for (const SubstitutionPair& pair : database->GetSubstitutionPairs()) {
      XmlNode* substitution = AddElement(node, L"substitution");
      substitution->AddProperty(L"first", pair.GetFirst());
      substitution->AddProperty(L"second", pair.GetSecond());
    }
    if (const SQLDataTable* table = database->GetSQLDataTable(); table != nullptr) {
      XmlNode* table_node = AddElement(node, L"sqlTable");
      table_node->AddProperty(L"connectionType", Number(table->GetConnectionType()));
      table_node->AddProperty(L"connection", table->GetConnectionString());
      table_node->AddProperty(L"table", table->GetTableName());
    }
  }
  for (const Dictionary* dictionary : m_Dictionaries) {
    XmlNode* node = AddElement(root, L"dictionary");
    node->AddProperty(L"name", dictionary->GetName());
    if (!dictionary->GetDescription().empty()) {
      node->AddProperty(L"description", dictionary->GetDescription());
    }
    if (!dictionary->GetFileName().empty()) node->AddProperty(L"file", dictionary->GetFileName());
    node->AddProperty(L"delimiters", dictionary->GetDelimiterChars());
    // Also written in any case, for the same reason as the delimiters.
    node->AddProperty(L"replaceSeparator", dictionary->GetReplaceSeparator());
    if (!dictionary->GetRemoveChars().empty()) {
      node->AddProperty(L"removeChars", dictionary->GetRemoveChars());
    }
    node->AddProperty(L"ignoreCase", Bool(dictionary->GetIgnoreCase()));
    const std::vector<std::wstring>& entries = dictionary->GetEntries();
    const std::vector<std::wstring>& replaces = dictionary->GetEntryReplaceValues();
    for (size_t i = 0; i < entries.size(); ++i) {
      XmlNode* entry = AddElement(node, L"entry");
      entry->AddProperty(L"text", entries[i]);
      // The list of replacements may be shorter than the list of entries, so the index is checked
      // before use; an entry without a replacement gets no attribute.
      if (i < replaces.size() && !replaces[i].empty()) entry->AddProperty(L"replace", replaces[i]);
    }
  }
  for (FieldFormatter* formatter : m_Formatters) {
    XmlNode* node = formatter->SaveXML(L"formatter");
    root->AddChild(node);
    // SaveXML handed over a reference and AddChild took another, so the first is dropped here.
    node->Release();
  }
  WriteClass(root, m_RootClass, file_name);
  tree.Write(file_name);
  // The project takes the new file name only after the write succeeded; if writing throws, it
  // still points to its former file.
  m_ProjectFile = file_name;
  m_ProjectPath = FolderOf(file_name);
}

}  // namespace Vyx
