// The error ids the system raises, in one place. Each id is carried by the
// exception class named beside it; the COM boundary reports it as the
// HRESULT 0x80001000 + id. Tested in tests/framework/exceptions_test.cc.
#ifndef FRAMEWORK_ERROR_IDS_H_
#define FRAMEWORK_ERROR_IDS_H_

#include <cstdint>

namespace Vyx::ErrorId {

// BaseException: a needed object is missing (the reference sample document,
// a locator that no class defines).
inline constexpr int32_t kObjectMissing = 1;
// BaseException: a static Create() got no object.
inline constexpr int32_t kCreateFailed = 5;
// CareException: record-search store memory not obtained.
inline constexpr int32_t kCareNoMemory = 6;
// CareException: saving a record item failed.
inline constexpr int32_t kCareSaveFailed = 7;
// CareException: building a record item failed.
inline constexpr int32_t kCareBuildFailed = 8;
// OutOfBoundsException: index of a list entry or input locator out of range.
inline constexpr int32_t kIndexOutOfRange = 8;
// CareException: list element index out of range.
inline constexpr int32_t kCareIndexOutOfRange = 13;
// BaseException: operation not supported or input not acceptable.
inline constexpr int32_t kGeneralFailure = 17;
// LocatorException: a definition stream version the reader does not accept.
inline constexpr int32_t kVersionNotAccepted = 305;
// CollectionException: collection index out of range.
inline constexpr int32_t kCollectionIndex = 1001;
// FileIOException: writing to a definition stream failed.
inline constexpr int32_t kStreamWriteFailed = 2001;
// FileIOException: reading from a definition stream failed.
inline constexpr int32_t kStreamReadFailed = 2004;
// VendorLocatorException: the vendor locator library's own exception.
inline constexpr int32_t kVendorLocator = 7150;

// Failures of the framework libraries' own XML and image code (no caller
// tests for these values; they name the failure in the text).
// XmlException: an XML file cannot be opened or read.
inline constexpr int32_t kXmlFileOpen = 3001;
// XmlException: XML text not well-formed, truncated or nested too deeply
// (the exception carries the line).
inline constexpr int32_t kXmlMalformed = 3002;
// XmlException: an XML file cannot be written.
inline constexpr int32_t kXmlWrite = 3003;
// XmlException: an XML tree, writer or parser used wrongly (a bad element
// or attribute name, a child that is not an XML node, a callback pushed
// outside a start event).
inline constexpr int32_t kXmlUsage = 3004;
// ImageException: an image file cannot be opened or is not a supported format.
inline constexpr int32_t kImageFile = 3101;
// ImageException: an image layout that is not supported (bits, samples,
// byte width or size) or an image without pixels.
inline constexpr int32_t kImageLayout = 3102;
// ImageException: an image file has no page of the index asked for.
inline constexpr int32_t kImagePage = 3103;
// XMLFormatException: a project file whose content is not a valid project
// (the detail names the element and what is wrong with it).
inline constexpr int32_t kProjectFormat = 3201;
// SQLDataTableException: an SQL database file or table cannot be opened or
// read, or the table has no connection.
inline constexpr int32_t kSQLTable = 3211;
// SQLQueryException: a query that cannot be made or run (a column that is
// not the table's, a refused where-text, SQLite's failure).
inline constexpr int32_t kSQLQuery = 3212;
// BaseException: a regular expression that does not compile (the
// description names the position and the reason).
inline constexpr int32_t kRegexPattern = 3221;

// XDocException: a document file (.xdc) that cannot be opened, read or
// written.
inline constexpr int32_t kXDocFile = 3301;
// XDocException: a document file whose content is malformed or inconsistent
// (the description names the element and what is wrong with it).
inline constexpr int32_t kXDocFormat = 3302;
// XDocException: a document-model operation used wrongly (no object given,
// a word added to a second text line).
inline constexpr int32_t kXDocUsage = 3303;

}  // namespace Vyx::ErrorId

#endif  // FRAMEWORK_ERROR_IDS_H_
