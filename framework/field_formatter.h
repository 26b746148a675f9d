// `FieldFormatter`: a named object of the project that brings a field value
// into a normal form, looked up by name (`Project::GetFormatter`), and its
// exception `FormatterException`. The one formatter kind built here,
// `TextFormatter`, drops a set of characters and may upper-case the rest
// (ids without separators: "DE 123.456-7" -> "DE1234567"). Bodies in
// VyxProj20_8 (platform/vyx/proj/field_formatter.cc). Tested in
// tests/platform/vyx/proj/project_test.cc.
//
// Lifetime: formatters are made and owned by the project (AddFormatter);
// the project deletes them when it goes.
#ifndef FRAMEWORK_FIELD_FORMATTER_H_
#define FRAMEWORK_FIELD_FORMATTER_H_

#include <cstdint>
#include <string>

#include "framework/exceptions.h"

namespace Vyx {

class Project;
class XDocField;
class XDocTableCell;
class XFolderField;
class XDocValidationItem;
class XmlNode;

class FormatterException : public BaseException {
 public:
  explicit FormatterException(int32_t id) : BaseException(id) {}
  FormatterException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  FormatterException(int32_t id, const std::wstring& description, const std::wstring& detail)
      : BaseException(id, description), m_Detail(detail) {}
  FormatterException(const FormatterException&) = default;
  FormatterException& operator=(const FormatterException&) = default;
  ~FormatterException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetDetail() const { return m_Detail; }

 private:
  std::wstring m_Detail;
};

class FieldFormatter {
 public:
  FieldFormatter(const FieldFormatter&) = default;
  FieldFormatter& operator=(const FieldFormatter&) = default;

  void SetProject(Project* project) { m_Project = project; }
  Project* GetProject() const { return m_Project; }
  const std::wstring& GetName() const { return m_Name; }
  void SetName(const std::wstring& name) { m_Name = name; }

  // The kind of formatter, as the project file names it.
  virtual const std::wstring& GetKind() const = 0;
  // Writes the normal form of `input` to `output`; `input` and `output` may
  // be the same string. Returns whether the text was valid for the kind.
  virtual bool FormatText(std::wstring& input, std::wstring& output) = 0;
  // Document objects are not formatted by the kinds built here (the methods
  // format texts with FormatText): these answer false and change nothing.
  virtual bool FormatField(XDocField* field);
  virtual bool FormatTableCell(XDocTableCell* cell);
  virtual bool FormatFolderField(XFolderField* field);
  virtual bool FormatValItem(XDocValidationItem* item);
  // A new element `element_name` holding the name, the kind and the kind's
  // settings (the caller receives its reference), and the reverse. LoadXML
  // reads the name and settings of an element SaveXML made; a setting that is
  // not valid throws FormatterException.
  virtual XmlNode* SaveXML(const std::wstring& element_name);
  virtual void LoadXML(XmlNode* node, int major_version, int minor_version);
  // The kind's own settings as element attributes, and back.
  virtual void SaveSettings(XmlNode* node) const = 0;
  virtual void LoadSettings(const XmlNode* node) = 0;

 protected:
  FieldFormatter() = default;
  virtual ~FieldFormatter();
  friend class Project;

 private:
  Project* m_Project = nullptr;
  std::wstring m_Name;
  int32_t m_Flags = 0;  // kept with the formatter and copied; no operation reads it
};

// Drops every character of RemoveChars and, when UpperCase is set, writes the
// rest in upper case (ASCII letters only, so lengths and positions keep). Any
// text is valid.
class TextFormatter final : public FieldFormatter {
 public:
  static constexpr const wchar_t* kKind = L"Text";

  // A new formatter of this kind; the caller hands it to a project.
  static TextFormatter* Create();

  const std::wstring& GetRemoveChars() const { return m_RemoveChars; }
  void SetRemoveChars(const std::wstring& chars) { m_RemoveChars = chars; }
  bool GetUpperCase() const { return m_UpperCase; }
  void SetUpperCase(bool value) { m_UpperCase = value; }

  const std::wstring& GetKind() const override;
  bool FormatText(std::wstring& input, std::wstring& output) override;
  void SaveSettings(XmlNode* node) const override;
  void LoadSettings(const XmlNode* node) override;

 private:
  TextFormatter() = default;
  ~TextFormatter() override;

  std::wstring m_RemoveChars;
  bool m_UpperCase = false;
};

}  // namespace Vyx

#endif  // FRAMEWORK_FIELD_FORMATTER_H_
