// The framework's exception family: every failure inside the framework
// classes and the extraction methods is thrown as one of these, by value, and
// caught by reference. Each carries a numeric error id (see error_ids.h) and
// an optional description; GetErrorDescription() composes the readable text
// that the COM boundary passes on unchanged.
//
// The constructors and copy operations are inline here. The destructor and
// GetErrorDescription of each class are defined out of line in the library
// that owns the class (VyxBase20_8, VyxImg20_8, VyxXDoc20_8, VyxProj20_8,
// VyxRecSrch20_8), which also anchors its type information so that a throw in
// one library is caught by type in another. Tested in tests/framework.
#ifndef FRAMEWORK_EXCEPTIONS_H_
#define FRAMEWORK_EXCEPTIONS_H_

#include <cstdint>
#include <string>

namespace Vyx {

class BaseException {
 public:
  explicit BaseException(int32_t id) : m_ErrorId(id) {}
  BaseException(int32_t id, const std::wstring& description)
      : m_ErrorId(id), m_Description(description) {}
  BaseException(const BaseException&) = default;
  BaseException& operator=(const BaseException&) = default;
  virtual ~BaseException();

  // Readable text: the description (or the class's own wording when there is
  // none), the class's details, and the error id.
  virtual std::wstring GetErrorDescription();

  int32_t GetErrorId() const { return m_ErrorId; }
  // The description as given to the constructor (may be empty).
  const std::wstring& GetDescription() const { return m_Description; }

 protected:
  // Shared composition of every class's text: "<description or kind>
  // (<detail>) [error <id>]", the detail part only when it is not empty.
  std::wstring ComposeDescription(const wchar_t* kind, const std::wstring& detail) const;

 private:
  int32_t m_ErrorId;
  std::wstring m_Description;
};

class OutOfBoundsException : public BaseException {
 public:
  OutOfBoundsException(int32_t id, int32_t current_index, int32_t maximum_index)
      : BaseException(id), m_CurrentIndex(current_index), m_MaximumIndex(maximum_index) {}
  OutOfBoundsException(const OutOfBoundsException&) = default;
  OutOfBoundsException& operator=(const OutOfBoundsException&) = default;
  ~OutOfBoundsException() override;
  std::wstring GetErrorDescription() override;

  int32_t GetCurrentIndex() const { return m_CurrentIndex; }
  int32_t GetMaximumIndex() const { return m_MaximumIndex; }

 private:
  int32_t m_CurrentIndex;
  int32_t m_MaximumIndex;
};

class XMLFormatException : public BaseException {
 public:
  XMLFormatException(int32_t id, const std::wstring& detail) : BaseException(id), m_Detail(detail) {}
  XMLFormatException(const XMLFormatException&) = default;
  XMLFormatException& operator=(const XMLFormatException&) = default;
  ~XMLFormatException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetDetail() const { return m_Detail; }

 private:
  std::wstring m_Detail;
};

class FileIOException : public BaseException {
 public:
  explicit FileIOException(int32_t id) : BaseException(id) {}
  FileIOException(int32_t id, const std::wstring& path_name)
      : BaseException(id), m_PathName(path_name) {}
  FileIOException(const FileIOException&) = default;
  FileIOException& operator=(const FileIOException&) = default;
  ~FileIOException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetPathName() const { return m_PathName; }

 private:
  [[maybe_unused]] int32_t m_SystemError = 0;  // set only by the framework library
  std::wstring m_PathName;
};

class UserCanceledException : public BaseException {
 public:
  explicit UserCanceledException(int32_t id) : BaseException(id) {}
  UserCanceledException(const UserCanceledException&) = default;
  UserCanceledException& operator=(const UserCanceledException&) = default;
  ~UserCanceledException() override;
  std::wstring GetErrorDescription() override;
};

// Made by the framework library only: a signal or processor fault turned into
// an exception.
class StructuredException : public BaseException {
 public:
  StructuredException(int32_t id, int32_t code) : BaseException(id), m_Code(code) {}
  StructuredException(const StructuredException&) = default;
  StructuredException& operator=(const StructuredException&) = default;
  ~StructuredException() override;
  std::wstring GetErrorDescription() override;

  int32_t GetCode() const { return m_Code; }

 private:
  int32_t m_Code;
};

// Made by the framework library only: a failed operating-system call with its
// error code.
class WinOperationException : public BaseException {
 public:
  WinOperationException(int32_t id, int32_t code) : BaseException(id), m_Code(code) {}
  WinOperationException(const WinOperationException&) = default;
  WinOperationException& operator=(const WinOperationException&) = default;
  ~WinOperationException() override;
  std::wstring GetErrorDescription() override;

  int32_t GetCode() const { return m_Code; }

 private:
  int32_t m_Code;
};

class XmlException : public BaseException {
 public:
  explicit XmlException(int32_t id) : BaseException(id) {}
  XmlException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  XmlException(const XmlException&) = default;
  XmlException& operator=(const XmlException&) = default;
  ~XmlException() override;
  std::wstring GetErrorDescription() override;

  // The line of the XML text at which a parse failed (0 when not known).
  int32_t GetLine() const { return m_Line; }
  void SetLine(int32_t line) { m_Line = line; }

 private:
  int32_t m_Line = 0;  // set only by the framework library
};

class CollectionException : public BaseException {
 public:
  CollectionException(int32_t id, int32_t index, int32_t count)
      : BaseException(id), m_Index(index), m_Count(count) {}
  CollectionException(int32_t id, int32_t value) : BaseException(id), m_Value(value) {}
  CollectionException(int32_t id, std::wstring text) : BaseException(id), m_Text(std::move(text)) {}
  CollectionException(const CollectionException&) = default;
  CollectionException& operator=(const CollectionException&) = default;
  ~CollectionException() override;
  std::wstring GetErrorDescription() override;

  int32_t GetIndex() const { return m_Index; }
  int32_t GetCount() const { return m_Count; }

 private:
  int32_t m_Index = 0;
  int32_t m_Count = 0;
  [[maybe_unused]] int32_t m_Value = 0;
  std::wstring m_Text;
};

class ImageException : public BaseException {
 public:
  explicit ImageException(int32_t id) : BaseException(id) {}
  ImageException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  ImageException(const ImageException&) = default;
  ImageException& operator=(const ImageException&) = default;
  ~ImageException() override;
  std::wstring GetErrorDescription() override;

 private:
  [[maybe_unused]] int32_t m_Value = 0;  // set only by the framework library
};

class ImgThumbrepUnsupportedFeatureException : public BaseException {
 public:
  ImgThumbrepUnsupportedFeatureException(int32_t id, const std::wstring& description)
      : BaseException(id, description) {}
  ImgThumbrepUnsupportedFeatureException(const ImgThumbrepUnsupportedFeatureException&) = default;
  ImgThumbrepUnsupportedFeatureException& operator=(const ImgThumbrepUnsupportedFeatureException&) =
      default;
  ~ImgThumbrepUnsupportedFeatureException() override;
  std::wstring GetErrorDescription() override;
};

class XDocException : public BaseException {
 public:
  explicit XDocException(int32_t id) : BaseException(id) {}
  XDocException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  XDocException(const XDocException&) = default;
  XDocException& operator=(const XDocException&) = default;
  ~XDocException() override;
  std::wstring GetErrorDescription() override;
};

class LocatorException : public BaseException {
 public:
  explicit LocatorException(int32_t id) : BaseException(id) {}
  LocatorException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  LocatorException(const LocatorException&) = default;
  LocatorException& operator=(const LocatorException&) = default;
  ~LocatorException() override;
  std::wstring GetErrorDescription() override;
};

class CareException : public BaseException {
 public:
  explicit CareException(int32_t id) : BaseException(id) {}
  CareException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  CareException(const CareException&) = default;
  CareException& operator=(const CareException&) = default;
  ~CareException() override;
  std::wstring GetErrorDescription() override;

 private:
  [[maybe_unused]] int32_t m_Value = 0;  // set only by the framework library
};

class SQLQueryException : public BaseException {
 public:
  explicit SQLQueryException(int32_t id) : BaseException(id) {}
  SQLQueryException(int32_t id, const std::wstring& description, std::wstring detail)
      : BaseException(id, description), m_Detail(std::move(detail)) {}
  SQLQueryException(const SQLQueryException&) = default;
  SQLQueryException& operator=(const SQLQueryException&) = default;
  ~SQLQueryException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetDetail() const { return m_Detail; }

 private:
  std::wstring m_Detail;
};

class SQLDataTableException : public BaseException {
 public:
  explicit SQLDataTableException(int32_t id) : BaseException(id) {}
  SQLDataTableException(int32_t id, const std::wstring& description)
      : BaseException(id, description) {}
  SQLDataTableException(int32_t id, const std::wstring& description, std::wstring detail)
      : BaseException(id, description), m_Detail(std::move(detail)) {}
  SQLDataTableException(const SQLDataTableException&) = default;
  SQLDataTableException& operator=(const SQLDataTableException&) = default;
  ~SQLDataTableException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetDetail() const { return m_Detail; }

 private:
  std::wstring m_Detail;
};

class DatabaseException : public BaseException {
 public:
  explicit DatabaseException(int32_t id) : BaseException(id) {}
  DatabaseException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  DatabaseException(int32_t id, const std::wstring& description, std::wstring detail)
      : BaseException(id, description), m_Detail(std::move(detail)) {}
  DatabaseException(const DatabaseException&) = default;
  DatabaseException& operator=(const DatabaseException&) = default;
  ~DatabaseException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetDetail() const { return m_Detail; }

 private:
  std::wstring m_Detail;
};

class DocStructureRuleException : public BaseException {
 public:
  explicit DocStructureRuleException(int32_t id) : BaseException(id) {}
  DocStructureRuleException(int32_t id, const std::wstring& description)
      : BaseException(id, description) {}
  DocStructureRuleException(const DocStructureRuleException&) = default;
  DocStructureRuleException& operator=(const DocStructureRuleException&) = default;
  ~DocStructureRuleException() override;
  std::wstring GetErrorDescription() override;
};

class ClassNodeException : public BaseException {
 public:
  ClassNodeException(int32_t id, const std::wstring& first, const std::wstring& second)
      : BaseException(id), m_First(first), m_Second(second) {}
  ClassNodeException(int32_t id, const std::wstring& first, const std::wstring& second,
                     const std::wstring& description)
      : BaseException(id, description), m_First(first), m_Second(second) {}
  ClassNodeException(int32_t id, const std::wstring& description) : BaseException(id, description) {}
  ClassNodeException(int32_t id, int32_t number) : BaseException(id), m_Number(number) {}
  ClassNodeException(const ClassNodeException&) = default;
  ClassNodeException& operator=(const ClassNodeException&) = default;
  ~ClassNodeException() override;
  std::wstring GetErrorDescription() override;

  const std::wstring& GetFirstDetail() const { return m_First; }
  const std::wstring& GetSecondDetail() const { return m_Second; }
  int32_t GetNumber() const { return m_Number; }

 private:
  std::wstring m_First;
  std::wstring m_Second;
  int32_t m_Number = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_EXCEPTIONS_H_
