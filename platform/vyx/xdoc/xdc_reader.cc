// Loading a document file: the load context, strict attribute parsing, the
// consistency check of representations, XDocument::Load and the SAX
// callbacks of the document and its source document. The other classes'
// callbacks are in xdc_reader_text.cc and xdc_reader_fields.cc.
#include "platform/vyx/xdoc/xdc_reader.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "platform/vyx/base/xml_text.h"
#include "platform/vyx/xdoc/xdc_format.h"
#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx::xdc {

namespace {

// The innermost load running on this thread, or null when there is none. SAX callbacks receive no
// context argument, so they find it here through LoadContext::Require; being thread-local, it
// keeps loads on different threads apart.
thread_local LoadContext* t_Current = nullptr;

std::wstring Quoted(const unsigned char* text) { return L"\"" + Utf8ToWide(text) + L"\""; }

}  // namespace

void FormatError(XmlSaxParser* parser, const unsigned char* element, const std::wstring& what) {
  std::wstring text;
  if (parser != nullptr) text = L"line " + std::to_wstring(parser->GetLineNumber()) + L": ";
  if (element != nullptr) text += L"<" + Utf8ToWide(element) + L">: ";
  throw XDocException(ErrorId::kXDocFormat, text + what);
}

void UnexpectedElement(XmlSaxParser* parser, const unsigned char* element, const char* parent) {
  FormatError(parser, element,
              L"not expected inside <" + Utf8ToWide(reinterpret_cast<const unsigned char*>(parent)) +
                  L">");
}

bool IsElement(const unsigned char* name, const char* literal) {
  return std::strcmp(reinterpret_cast<const char*>(name), literal) == 0;
}

// ---- Attributes -----------------------------------------------------------

const unsigned char* Attributes::Raw(const char* name) const {
  return FindXmlAttribute(m_Attributes, name);
}

bool Attributes::Has(const char* name) const { return Raw(name) != nullptr; }

// Does not return, because FormatError throws. The parsing methods below use it as their last step
// for bad input and have no fallback value after it.
void Attributes::Fail(const char* name, const std::wstring& what) const {
  FormatError(m_Parser, m_Element,
              L"attribute " + Utf8ToWide(reinterpret_cast<const unsigned char*>(name)) + L": " + what);
}

std::wstring Attributes::String(const char* name, const std::wstring& fallback) const {
  const unsigned char* raw = Raw(name);
  return raw != nullptr ? Utf8ToWide(raw) : fallback;
}

// The fallback is for a missing attribute only; one that is present must be a number from its
// first to its last character. "12" gives 12, while "", " 12", "+12", "12x" and a value beyond 64
// bits are all refused.
int64_t Attributes::Int64(const char* name, int64_t fallback) const {
  const unsigned char* raw = Raw(name);
  if (raw == nullptr) return fallback;
  const char* begin = reinterpret_cast<const char*>(raw);
  const char* end = begin + std::strlen(begin);
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end) {
    Fail(name, Quoted(raw) + L" is not a whole number");
  }
  return value;
}

int32_t Attributes::Int(const char* name, int32_t fallback) const {
  return Int(name, fallback, std::numeric_limits<int32_t>::min(),
             std::numeric_limits<int32_t>::max());
}

int32_t Attributes::Int(const char* name, int32_t fallback, int32_t low, int32_t high) const {
  // Parsing in 64 bits first lets a value such as 2147483648 be reported as out of range instead
  // of being cut to 32 bits. The fallback passes through the same range test, so a caller has to
  // give one between low and high.
  const int64_t value = Int64(name, fallback);
  if (value < low || value > high) {
    Fail(name, std::to_wstring(value) + L" is outside " + std::to_wstring(low) + L" to " +
                   std::to_wstring(high));
  }
  return static_cast<int32_t>(value);
}

uint32_t Attributes::Unsigned(const char* name, uint32_t fallback) const {
  const int64_t value = Int64(name, fallback);
  // Testing the signed value before the cast refuses -1, which would otherwise turn into
  // 4294967295.
  if (value < 0 || value > std::numeric_limits<uint32_t>::max()) {
    Fail(name, std::to_wstring(value) + L" is outside 0 to " +
                   std::to_wstring(std::numeric_limits<uint32_t>::max()));
  }
  return static_cast<uint32_t>(value);
}

double Attributes::Double(const char* name, double fallback) const {
  const unsigned char* raw = Raw(name);
  if (raw == nullptr) return fallback;
  const char* begin = reinterpret_cast<const char*>(raw);
  const char* end = begin + std::strlen(begin);
  double value = 0.0;
  // std::from_chars ignores the locale, so the decimal separator is a point whatever the program's
  // language settings are. As in Int64, the whole text has to be used up.
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end) {
    Fail(name, Quoted(raw) + L" is not a number");
  }
  return value;
}

bool Attributes::Bool(const char* name, bool fallback) const {
  const unsigned char* raw = Raw(name);
  if (raw == nullptr) return fallback;
  // Just these two spellings count; "true" or an empty value is an error. Nothing is returned
  // after Fail because it throws.
  if (IsElement(raw, "0")) return false;
  if (IsElement(raw, "1")) return true;
  Fail(name, Quoted(raw) + L" is neither 0 nor 1");
}

std::vector<int32_t> Attributes::IndexList(const char* name) const {
  std::vector<int32_t> list;
  const unsigned char* raw = Raw(name);
  // A missing attribute and an empty one both mean an empty list.
  if (raw == nullptr || *raw == 0) return list;
  const char* p = reinterpret_cast<const char*>(raw);
  const char* end = p + std::strlen(p);
  // Reads one index and then a single blank per round. "3 0 12" gives 3, 0, 12 in that order, and
  // repeated values are kept.
  for (;;) {
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(p, end, value);
    // std::from_chars does not skip blanks, so a second blank between two numbers stops it at p
    // and is refused here, as is a leading blank.
    if (stop == p || error != std::errc() || value < 0) {
      Fail(name, Quoted(raw) + L" is not a list of indexes");
    }
    list.push_back(value);
    if (stop == end) break;
    // The text goes on after the number, so stop can be read. A blank with nothing behind it is
    // refused too; without that test the next round would start at the end of the text.
    if (*stop != ' ' || stop + 1 == end) Fail(name, Quoted(raw) + L" is not a list of indexes");
    p = stop + 1;
  }
  return list;
}

int64_t Attributes::Count(const char* name) const {
  // -1 stands for "no count given", which CheckCount accepts without comparing. A negative number
  // in the file is therefore an error, since it would otherwise switch the comparison off.
  if (!Has(name)) return -1;
  const int64_t value = Int64(name, 0);
  if (value < 0) Fail(name, L"a count cannot be negative");
  return value;
}

// ---- LoadContext ----------------------------------------------------------

LoadContext::LoadContext(XDocument* document) : m_Document(document), m_Previous(t_Current) {
  // The constructor has already saved the previous context, so loads on one thread can nest.
  // Contexts have to end in the reverse order of their creation, which local variables guarantee.
  t_Current = this;
}

LoadContext::~LoadContext() { t_Current = m_Previous; }

// Gives a callback the context of the running load. Without one there is no record of open
// elements, so the callback is refused with a format error.
LoadContext& LoadContext::Require(XmlSaxParser* parser, const unsigned char* element) {
  if (t_Current == nullptr) {
    FormatError(parser, element, L"document-model elements are read only while a document loads");
  }
  return *t_Current;
}

bool LoadContext::BeginOwn(const void* object, XmlSaxParser* parser) {
  // The first start callback an object receives is for its own element: its depth is recorded and
  // the result is true. While that entry is open, further starts give false, which tells the
  // object that a child element has begun.
  if (m_Open.count(object) != 0) return false;
  OwnElement own;
  own.depth = parser->GetDepth();
  m_Open.emplace(object, own);
  return true;
}

// Valid only between BeginOwn and EndOwn; for an object with no open element, at() throws. The
// reference dies when EndOwn erases the entry.
OwnElement& LoadContext::Own(const void* object) { return m_Open.at(object); }

bool LoadContext::EndOwn(const void* object, XmlSaxParser* parser) {
  const auto found = m_Open.find(object);
  // Only an end at the depth recorded by BeginOwn closes the object's element; an end at another
  // depth leaves the entry alone and gives false. Erasing the entry also keeps a later object at
  // the same address from being taken for one that is still open.
  if (found == m_Open.end() || found->second.depth != parser->GetDepth()) return false;
  m_Open.erase(found);
  return true;
}

void LoadContext::RequireChildDepth(const void* object, XmlSaxParser* parser,
                                    const unsigned char* element, const char* parent) {
  const auto found = m_Open.find(object);
  // Accepts direct children only. With <XDocument> at depth 1, its child elements must start at
  // depth 2, and anything deeper is reported as not expected inside the parent.
  if (found == m_Open.end() || parser->GetDepth() != found->second.depth + 1) {
    UnexpectedElement(parser, element, parent);
  }
}

void LoadContext::ResolveWordRefs() {
  // Replaces the null placeholders left by ReadWordRef with the words they name. It has to wait
  // until the representations are complete, because a reference may come before its target in the
  // file. The lists must still be at the addresses recorded while reading.
  for (const PendingWordRef& ref : m_WordRefs) {
    const auto where = L"line " + std::to_wstring(ref.line) + L": <WordRef>: ";
    // The sign is tested before the cast; -1 as an unsigned number would only be caught by luck of
    // size and would blur the rule that indexes start at 0.
    if (ref.representation < 0 ||
        static_cast<uint32_t>(ref.representation) >= m_Document->GetRepresentationCount()) {
      throw XDocException(ErrorId::kXDocFormat,
                          where + L"representation " + std::to_wstring(ref.representation) +
                              L" does not exist");
    }
    const XDocRepresentation* representation =
        m_Document->GetRepresentation(static_cast<unsigned>(ref.representation));
    if (ref.word < 0 || static_cast<uint32_t>(ref.word) >= representation->GetWordCount()) {
      throw XDocException(ErrorId::kXDocFormat,
                          where + L"word " + std::to_wstring(ref.word) +
                              L" does not exist in representation " +
                              std::to_wstring(ref.representation));
    }
    (*ref.list)[ref.position] = representation->GetWord(static_cast<unsigned>(ref.word));
  }
  m_WordRefs.clear();
}

void ReadWordRef(LoadContext& context, XmlSaxParser* parser, const unsigned char* element,
                 const unsigned char** attributes, XDocResultWords& list) {
  const Attributes a(parser, element, attributes);
  if (!a.Has("Rep") || !a.Has("Index")) {
    FormatError(parser, element, L"a word reference needs Rep and Index");
  }
  // Notes the list and the position the placeholder is about to take, not a pointer to the slot,
  // since the list may move its elements as it grows. The line number is kept because the parser
  // will have moved on by the time ResolveWordRefs can report an error.
  PendingWordRef ref{&list, list.size(), a.Int("Rep", 0), a.Int("Index", 0),
                     parser->GetLineNumber()};
  xdoc_internal::ReserveForAppend(context.WordRefs());
  // The placeholder holds the word's place, so the list keeps the order of the file even though
  // the words are filled in later.
  list.push_back(nullptr);
  context.WordRefs().push_back(ref);
}

void CheckCount(XmlSaxParser* parser, const unsigned char* element, const char* what,
                int64_t announced, size_t actual) {
  // A negative count means the attribute was missing and there is nothing to compare. Ruling it
  // out first also makes the conversion to unsigned exact.
  if (announced < 0 || static_cast<uint64_t>(announced) == actual) return;
  FormatError(parser, element,
              Utf8ToWide(reinterpret_cast<const unsigned char*>(what)) + L" says " +
                  std::to_wstring(announced) + L" but the element holds " +
                  std::to_wstring(actual));
}

// ---- Consistency of a representation -------------------------------------

void CheckRepresentation(const XDocRepresentation& representation, size_t index) {
  // Pages, text lines and words refer to each other by index, and both ends of a link are stored.
  // The checks below compare the two ends and stop at the first contradiction, naming the
  // representation by its index and name.
  const std::wstring where = L"representation " + std::to_wstring(index) + L" (\"" +
                             representation.GetName() + L"\"): ";
  auto fail = [&](const std::wstring& what) {
    throw XDocException(ErrorId::kXDocFormat, where + what);
  };
  // The counts are made signed because the indexes compared with them may be -1 for "none".
  // Against an unsigned count, -1 would be converted to a huge number.
  const int32_t pages = static_cast<int32_t>(representation.GetPageCount());
  const int32_t lines = static_cast<int32_t>(representation.GetTextLineCount());
  for (int32_t p = 0; p < pages; ++p) {
    const XDocPage* page = representation.GetPage(static_cast<unsigned>(p));
    if (page->GetIndexOnDocument() != p) {
      fail(L"page " + std::to_wstring(p) + L" says it is page " +
           std::to_wstring(page->GetIndexOnDocument()));
    }
    if (page->GetWidth() < 0 || page->GetHeight() < 0) {
      fail(L"page " + std::to_wstring(p) + L" has a negative size");
    }
    if (page->GetXResolution() < 0 || page->GetYResolution() < 0) {
      fail(L"page " + std::to_wstring(p) + L" has a negative resolution");
    }
  }
  for (uint32_t w = 0; w < representation.GetWordCount(); ++w) {
    const XDocWord* word = representation.GetWord(w);
    const std::wstring name = L"word " + std::to_wstring(w) + L" ";
    if (word->GetIndexOnDocument() != static_cast<int32_t>(w)) {
      fail(name + L"says it is word " + std::to_wstring(word->GetIndexOnDocument()));
    }
    if (word->GetWidth() < 0 || word->GetHeight() < 0) fail(name + L"has a negative size");
    const int32_t page = word->GetPageIndex();
    // -1 means the word is on no page. With 3 pages, -1 to 2 pass, while -2 and 3 fail. This has
    // to come before GetPage is called with the index.
    if (page < -1 || page >= pages) {
      fail(name + L"points at page " + std::to_wstring(page) + L", which does not exist");
    }
    if (page >= 0) {
      const XDocPage* owner = representation.GetPage(static_cast<unsigned>(page));
      const int32_t at = word->GetIndexOnPage();
      // The position is checked against the page's word count before it is used. Then the page
      // must hold this very word there: a word that says it is number 4 of page 0 has to be the
      // object page 0 lists at 4.
      if (at < 0 || static_cast<uint32_t>(at) >= owner->GetWordCount() ||
          owner->GetWord(static_cast<unsigned>(at)) != word) {
        fail(name + L"says it is word " + std::to_wstring(at) + L" of page " +
             std::to_wstring(page) + L", which lists another word there");
      }
    }
    const int32_t line = word->GetTextLineIndex();
    if (line < -1 || line >= lines) {
      fail(name + L"points at text line " + std::to_wstring(line) + L", which does not exist");
    }
    // The same agreement is required with the text line; a word with -1 belongs to no line and
    // skips it.
    if (line >= 0) {
      const XDocTextLine* owner = representation.GetTextLine(static_cast<unsigned>(line));
      const int32_t at = word->GetIndexInTextLine();
      if (at < 0 || static_cast<uint32_t>(at) >= owner->GetWordCount() ||
          owner->GetWord(static_cast<unsigned>(at)) != word) {
        fail(name + L"says it is word " + std::to_wstring(at) + L" of text line " +
             std::to_wstring(line) + L", which lists another word there");
      }
    }
  }
  for (int32_t l = 0; l < lines; ++l) {
    const XDocTextLine* line = representation.GetTextLine(static_cast<unsigned>(l));
    const std::wstring name = L"text line " + std::to_wstring(l) + L" ";
    if (line->GetIndexOnDocument() != l) {
      fail(name + L"says it is text line " + std::to_wstring(line->GetIndexOnDocument()));
    }
    // -1 is the size of a line nobody measured.
    if (line->GetWidth() < -1 || line->GetHeight() < -1) fail(name + L"has a negative size");
    const int32_t page = line->GetPageIndex();
    if (page < -1 || page >= pages) {
      fail(name + L"points at page " + std::to_wstring(page) + L", which does not exist");
    }
    // Checks the link from the other end. The loop over words cannot notice a line that lists a
    // foreign word, or the same word twice. A word listed at positions 0 and 2 stores just one
    // position, so one of the two entries fails here.
    for (uint32_t k = 0; k < line->GetWordCount(); ++k) {
      const XDocWord* word = line->GetWord(k);
      if (word->GetTextLineIndex() != l || word->GetIndexInTextLine() != static_cast<int32_t>(k)) {
        fail(name + L"lists word " + std::to_wstring(word->GetIndexOnDocument()) +
             L" at position " + std::to_wstring(k) + L", but the word says line " +
             std::to_wstring(word->GetTextLineIndex()) + L" position " +
             std::to_wstring(word->GetIndexInTextLine()));
      }
    }
  }
  // Each page lists its words and lines in document order, so a word or
  // line stands on the page it names.
  for (int32_t p = 0; p < pages; ++p) {
    const XDocPage* page = representation.GetPage(static_cast<unsigned>(p));
    for (uint32_t k = 0; k < page->GetWordCount(); ++k) {
      if (page->GetWord(k)->GetPageIndex() != p) {
        fail(L"page " + std::to_wstring(p) + L" lists a word of another page");
      }
    }
    for (uint32_t k = 0; k < page->GetTextLineCount(); ++k) {
      const XDocTextLine* line = page->GetTextLine(k);
      // The position of a text line on its page is compared here, because the loop over text lines
      // tested only the range of its page index.
      if (line->GetPageIndex() != p || line->GetIndexOnPage() != static_cast<int32_t>(k)) {
        fail(L"page " + std::to_wstring(p) + L" lists text line " +
             std::to_wstring(line->GetIndexOnDocument()) + L" out of place");
      }
    }
  }
}

void CheckSourceDocument(const CDocument& source) {
  const uint32_t files = source.GetSourceFileCount();
  for (uint32_t f = 0; f < files; ++f) {
    if (source.GetSourceFile(static_cast<int32_t>(f))->GetPageCount() < 0) {
      throw XDocException(ErrorId::kXDocFormat, L"source file " + std::to_wstring(f) +
                                                    L" has a negative page count");
    }
  }
  for (uint32_t p = 0; p < source.GetPageCount(); ++p) {
    const CDocPage* page = source.GetPage(static_cast<int32_t>(p));
    const std::wstring name = L"source page " + std::to_wstring(p) + L" ";
    if (page->GetWidth() < 0 || page->GetHeight() < 0) {
      throw XDocException(ErrorId::kXDocFormat, name + L"has a negative size");
    }
    if (page->GetXRes() < 0 || page->GetYRes() < 0) {
      throw XDocException(ErrorId::kXDocFormat, name + L"has a negative resolution");
    }
    const int32_t file = page->GetSourceFileIndex();
    // With files present, the index must name one of them: 2 files allow 0 and 1. With no files, 0
    // is still accepted, which is also the value a page gets when the attribute is missing.
    if (file < 0 || (files > 0 && static_cast<uint32_t>(file) >= files) ||
        (files == 0 && file != 0)) {
      throw XDocException(ErrorId::kXDocFormat, name + L"points at source file " +
                                                    std::to_wstring(file) +
                                                    L", which does not exist");
    }
  }
}

}  // namespace Vyx::xdc

namespace Vyx {

using xdc::Attributes;
using xdc::IsElement;
using xdc::LoadContext;

// ---- XDocument: Load ------------------------------------------------------

namespace {

std::wstring WithSource(const std::wstring& source, const std::wstring& text) {
  // A load from a string passes an empty path, so its messages go out without a file name in
  // front.
  return source.empty() ? text : L"Document file \"" + source + L"\": " + text;
}

}  // namespace

// Parses into a fresh document and hands its content over only when the
// whole file was read, so a failed load leaves `target` as it was. Every
// failure leaves as XDocException: kXDocFile when the file cannot be read,
// kXDocFormat for its content.
void XDocument::LoadDocument(const std::wstring& path, const std::string* text) {
  XDocument* loaded = Create();
  // Releases the reference from Create on every way out, including the exceptions thrown by the
  // handlers below.
  struct Holder {
    XDocument* document;
    ~Holder() { document->Release(); }
  } holder{loaded};
  try {
    // The context belongs inside the try block: it is destroyed before a handler runs, so the
    // thread's previous context is current again by then. It must exist before parsing starts,
    // because the callbacks require it.
    LoadContext context(loaded);
    XmlSaxParser parser;
    if (text != nullptr) {
      parser.ParseBuffer(text->data(), text->size(), loaded);
    } else {
      parser.ParseFile(path, loaded);
    }
    // Without this, input that never reached the document's start callback would count as an empty
    // document.
    if (!context.RootSeen()) {
      throw XDocException(ErrorId::kXDocFormat, L"no <XDocument> element");
    }
  } catch (const XDocException& e) {
    // The error id is kept and only the file name is added. The text already has the line number
    // when it came from FormatError.
    throw XDocException(e.GetErrorId(), WithSource(path, e.GetDescription()));
  } catch (const XmlException& e) {
    // Failure to open the file gets its own id, so a caller can tell it from bad content. Other
    // XML errors carry the parser's line in the exception, and it is added to the text below.
    if (e.GetErrorId() == ErrorId::kXmlFileOpen) {
      throw XDocException(ErrorId::kXDocFile, WithSource(path, L"cannot be opened or read"));
    }
    throw XDocException(ErrorId::kXDocFormat,
                        WithSource(path, L"line " + std::to_wstring(e.GetLine()) +
                                             L": not well-formed XML: " + e.GetDescription()));
  } catch (BaseException& e) {
    throw XDocException(ErrorId::kXDocFormat, WithSource(path, e.GetErrorDescription()));
  }
  // Set before the contents are exchanged, so the name arrives together with the content. Text has
  // no path of its own, so this document's present name is carried over.
  loaded->m_Filename = text != nullptr ? m_Filename : path;
  SwapContent(*loaded);
}

void XDocument::Load(const std::wstring& path) { LoadDocument(path, nullptr); }

void XDocument::LoadFromString(const std::string& text) { LoadDocument(std::wstring(), &text); }

// ---- XDocument: SAX callbacks ---------------------------------------------

void XDocument::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                               const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  // True for the root element, whose attributes are read here; later calls are for its children
  // and go on below the block.
  if (context.BeginOwn(this, parser)) {
    if (parser->GetDepth() != 1 || !IsElement(name, xdc::kDocument)) {
      xdc::FormatError(parser, name, L"a document file starts with <XDocument>");
    }
    context.SetRootSeen();
    const Attributes a(parser, name, attributes);
    // A missing Version is read as the current one. The range is tested before the other
    // attributes are read, so an unknown version is reported first.
    m_XDocVersion = a.Int("Version", xdc::kVersion);
    if (m_XDocVersion < 1 || m_XDocVersion > xdc::kVersion) {
      a.Fail("Version", L"version " + std::to_wstring(m_XDocVersion) +
                            L" is not one this library reads (1 to " +
                            std::to_wstring(xdc::kVersion) + L")");
    }
    parser->SetVersionInfo(m_XDocVersion, 0);
    m_Version = a.String("WriterVersion");
    m_ExtractionClass = a.String("ExtractionClass");
    m_OriginalClassBeforeReclassification = a.String("OriginalClassBeforeReclassification");
    m_OriginalClassBeforeRedirection = a.String("OriginalClassBeforeRedirection");
    m_Folder = a.String("Folder");
    m_ErrorDescription = a.String("ErrorDescription");
    // Here just negative values can be refused, since the representations have not been read yet.
    // OnEndElement compares the index with their number, and its cast to an unsigned type relies
    // on this lower limit.
    m_DefaultRepresentation = a.Int("DefaultRepresentation", 0, 0, INT32_MAX);
    m_TimeOCR = a.Int("TimeOCR", 0);
    m_TimeExtraction = a.Int("TimeExtraction", 0);
    m_IndexInFolder = a.Int("IndexInFolder", -1);
    m_AsyncErrMsg = a.String("AsyncErrMsg");
    m_Valid = a.Bool("Valid", false);
    m_Verified = a.Bool("Verified", false);
    m_NextValidationInstance = a.Int("NextValidationInstance", 0);
    m_Reclassified = a.Bool("Reclassified", false);
    m_SaveCompressed = a.Bool("SaveCompressed", false);
    m_ValidateAllPerformed = a.Bool("ValidateAllPerformed", false);
    m_DocRevForceValid = a.Bool("DocRevForceValid", false);
    m_DocRevForceValidReason = a.String("DocRevForceValidReason");
    m_IsUnconfidentClass = a.Bool("IsUnconfidentClass", false);
    xdc::OwnElement& own = context.Own(this);
    // The slots have a meaning of their own in each class: here 0 is representations, 1 fields and
    // 2 locators. OnEndElement must read them in the same order.
    own.counts[0] = a.Count(xdc::kRepresentationCount);
    own.counts[1] = a.Count(xdc::kFieldCount);
    own.counts[2] = a.Count(xdc::kLocatorCount);
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kDocument);
  if (IsElement(name, xdc::kSourceDocument)) {
    // The document being loaded starts fresh, so a source document at this point means the element
    // came twice.
    if (m_CDocument != nullptr) xdc::FormatError(parser, name, L"a document has one source document");
    CreateCDocument();
    parser->PushCallback(m_CDocument);
  } else if (IsElement(name, xdc::kRepresentation)) {
    // Create gives this function one reference. Once the document holds the object, that reference
    // is released; if adding fails, it is released before the exception goes on. The object stays
    // alive through the document, so it can still be pushed as the callback that reads its own
    // attributes and children.
    XDocRepresentation* representation = XDocRepresentation::Create();
    try {
      AddRepresentation(representation);
    } catch (...) {
      representation->Release();
      throw;
    }
    representation->Release();
    parser->PushCallback(representation);
  } else if (IsElement(name, xdc::kField) || IsElement(name, xdc::kLocator)) {
    const bool locator = IsElement(name, xdc::kLocator);
    XDocField* field = XDocField::Create();
    try {
      // Fields and locators are the same class and are read in the same way; the element name
      // decides just which list the object joins.
      locator ? AddLocator(field) : AddField(field);
    } catch (...) {
      field->Release();
      throw;
    }
    field->Release();
    parser->PushCallback(field);
  } else {
    xdc::UnexpectedElement(parser, name, xdc::kDocument);
  }
}

void XDocument::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  // A copy, because EndOwn erases the entry and the counts are needed afterwards.
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kRepresentationCount, own.counts[0],
                  m_Representations.size());
  xdc::CheckCount(parser, name, xdc::kFieldCount, own.counts[1], m_Fields.size());
  xdc::CheckCount(parser, name, xdc::kLocatorCount, own.counts[2], m_Locators.size());
  // At the end of the root element all representations are loaded, so a word reference can now
  // point to any of them, whatever the order in the file.
  context.ResolveWordRefs();
  // With no representations the index must be 0, its default. With 2 of them, 0 and 1 pass and 2
  // fails.
  if (m_Representations.empty() ? m_DefaultRepresentation != 0
                                : static_cast<size_t>(m_DefaultRepresentation) >=
                                      m_Representations.size()) {
    xdc::FormatError(parser, name,
                     L"DefaultRepresentation " + std::to_wstring(m_DefaultRepresentation) +
                         L" names no representation");
  }
}

// ---- CDocument, CDocPage, CDocSourceFile: SAX callbacks -------------------

void CDocument::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                               const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  if (context.BeginOwn(this, parser)) {
    const Attributes a(parser, name, attributes);
    xdc::OwnElement& own = context.Own(this);
    // In this class slot 0 counts source files and slot 1 counts pages.
    own.counts[0] = a.Count(xdc::kSourceFileCount);
    own.counts[1] = a.Count(xdc::kPageCount);
    return;
  }
  context.RequireChildDepth(this, parser, name, xdc::kSourceDocument);
  if (IsElement(name, xdc::kSourceFile)) {
    CDocSourceFile* file = CDocSourceFile::Create();
    try {
      // The name is empty for now; the file object sets it from FileName when it handles its own
      // start callback.
      AddSourceFile(file, std::wstring());
    } catch (...) {
      file->Release();
      throw;
    }
    file->Release();
    parser->PushCallback(file);
  } else if (IsElement(name, xdc::kSourcePage)) {
    CDocPage* page = CDocPage::Create();
    try {
      // The page joins the document before its attributes are read, so its source file index
      // cannot be judged yet. That happens when <SourceDocument> ends.
      InternalAddPage(page);
    } catch (...) {
      page->Release();
      throw;
    }
    page->Release();
    parser->PushCallback(page);
  } else {
    xdc::UnexpectedElement(parser, name, xdc::kSourceDocument);
  }
}

void CDocument::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext& context = LoadContext::Require(parser, name);
  const xdc::OwnElement own = context.Own(this);
  if (!context.EndOwn(this, parser)) return;
  xdc::CheckCount(parser, name, xdc::kSourceFileCount, own.counts[0], m_SourceFiles.size());
  xdc::CheckCount(parser, name, xdc::kPageCount, own.counts[1], m_Pages.size());
  // CheckSourceDocument knows no parser position, so its message is thrown again through
  // FormatError, which adds the line and the element. Running it at the end lets pages come before
  // the files they name.
  try {
    xdc::CheckSourceDocument(*this);
  } catch (const XDocException& e) {
    xdc::FormatError(parser, name, e.GetDescription());
  }
}

void CDocSourceFile::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                    const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  // A source file has no child elements. A second start callback while its own element is open can
  // only be a child, so it is refused.
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kSourceFile);
  const Attributes a(parser, name, attributes);
  m_Filename = a.String("FileName");
  m_FileType = a.String("FileType", L"NONE");
  m_Text = a.String("Text");
  m_RelativeFilePath = a.String("RelativeFilePath");
  m_FileIndex = a.Int("FileIndex", 0);
  m_PageCount = a.Int("PageCount", 0);
}

void CDocSourceFile::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  // The result is not needed: there are no announced counts to compare, so closing the entry is
  // all that is left to do.
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

void CDocPage::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                              const unsigned char** attributes) {
  LoadContext& context = LoadContext::Require(parser, name);
  // Pages have no child elements either, and a nested start is refused in the same way as for
  // source files.
  if (!context.BeginOwn(this, parser)) xdc::UnexpectedElement(parser, name, xdc::kSourcePage);
  const Attributes a(parser, name, attributes);
  m_XRes = a.Int("XRes", 0);
  m_YRes = a.Int("YRes", 0);
  m_SourceFileIndex = a.Int("SourceFileIndex", 0);
  m_IndexOfSourceFile = a.Int("IndexOfSourceFile", 0);
  m_Width = a.Int("Width", 0);
  m_Height = a.Int("Height", 0);
  m_LongTag = a.Int("LongTag", 0);
  m_Rotation = static_cast<XDocRotationType>(a.Int("Rotation", XDocRotationTypeUndetermined));
  m_DBReferencePath = a.String("DBReferencePath");
  m_PageClassificationResult = a.String("PageClassificationResult");
  m_PageClassificationConfidence = a.Double("PageClassificationConfidence", 0.0);
  m_SplitDocument = a.Bool("SplitDocument", false);
  m_SuppressOCR = a.Bool("SuppressOCR", false);
  m_ExecuteOCR = a.Bool("ExecuteOCR", false);
}

void CDocPage::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {
  LoadContext::Require(parser, name).EndOwn(this, parser);
}

}  // namespace Vyx
