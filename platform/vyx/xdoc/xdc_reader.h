// Internal to VyxXDoc20_8: the state of one document load shared by the SAX
// callbacks of the model classes (xdc_reader*.cc), and the strict attribute
// parsing they use. The file layout: docs/xdc-format.md.
//
// How the model classes read themselves: the document is the parser's bottom
// callback. A class that meets a child element it owns creates the child,
// adds it to its list and pushes it; the child receives its own start again,
// reads its attributes, and takes every event up to its end. The context
// tells a class whether a start event is its own element (the first one it
// receives) or a child, and collects what can only be resolved at the end:
// word references of fields (into any representation) and the word lists
// of text lines. Every failure is an XDocException kXDocFormat naming the
// line, the element and the fault.
#ifndef PLATFORM_VYX_XDOC_XDC_READER_H_
#define PLATFORM_VYX_XDOC_XDC_READER_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/xdocument.h"
#include "framework/xml.h"

namespace Vyx::xdc {

// Throws XDocException kXDocFormat: "line <n>: <element>: <what>".
[[noreturn]] void FormatError(XmlSaxParser* parser, const unsigned char* element,
                              const std::wstring& what);
[[noreturn]] void UnexpectedElement(XmlSaxParser* parser, const unsigned char* element,
                                    const char* parent);

// Reads attributes of one element. Absent attributes give the default;
// a present one that does not parse, or lies outside its range, throws.
class Attributes {
 public:
  Attributes(XmlSaxParser* parser, const unsigned char* element, const unsigned char** attributes)
      : m_Parser(parser), m_Element(element), m_Attributes(attributes) {}

  bool Has(const char* name) const;
  std::wstring String(const char* name, const std::wstring& fallback = std::wstring()) const;
  int32_t Int(const char* name, int32_t fallback) const;
  // An int within [low, high].
  int32_t Int(const char* name, int32_t fallback, int32_t low, int32_t high) const;
  uint32_t Unsigned(const char* name, uint32_t fallback) const;
  int64_t Int64(const char* name, int64_t fallback) const;
  double Double(const char* name, double fallback) const;
  // "0" or "1".
  bool Bool(const char* name, bool fallback) const;
  // A list of indexes 0 or above separated by single blanks ("" is empty).
  std::vector<int32_t> IndexList(const char* name) const;
  // -1 when the count attribute is absent; otherwise a number 0 or above.
  int64_t Count(const char* name) const;

  [[noreturn]] void Fail(const char* name, const std::wstring& what) const;

 private:
  const unsigned char* Raw(const char* name) const;

  XmlSaxParser* m_Parser;
  const unsigned char* m_Element;
  const unsigned char** m_Attributes;
};

// Compares the name the parser gives with a literal.
bool IsElement(const unsigned char* name, const char* literal);

struct PendingWordRef {
  XDocResultWords* list;
  size_t position;
  int32_t representation;
  int32_t word;
  int32_t line;
};

struct PendingLineWords {
  XDocTextLine* line;
  std::vector<int32_t> words;
};

// Where a model object stands in the load: the depth of its element and the
// counts its element announced (-1: not announced).
struct OwnElement {
  int32_t depth = 0;
  int64_t counts[4] = {-1, -1, -1, -1};
};

class LoadContext {
 public:
  // Makes this the context of the calling thread's load of `document`
  // until it goes.
  explicit LoadContext(XDocument* document);
  ~LoadContext();
  LoadContext(const LoadContext&) = delete;
  LoadContext& operator=(const LoadContext&) = delete;

  // The current load; a model callback outside a load throws XDocException.
  static LoadContext& Require(XmlSaxParser* parser, const unsigned char* element);

  // True (and the object's element recorded) when this start event is the
  // object's own element; false when it is a child's.
  bool BeginOwn(const void* object, XmlSaxParser* parser);
  // The record of an object whose element is open.
  OwnElement& Own(const void* object);
  // True (and the record dropped) when this end event closes the object's
  // own element.
  bool EndOwn(const void* object, XmlSaxParser* parser);
  // Throws unless a start event arrives directly inside the object's element.
  void RequireChildDepth(const void* object, XmlSaxParser* parser, const unsigned char* element,
                         const char* parent);

  XDocument* GetDocument() const { return m_Document; }
  std::vector<PendingWordRef>& WordRefs() { return m_WordRefs; }
  std::vector<PendingLineWords>& LineWords() { return m_LineWords; }
  bool RootSeen() const { return m_RootSeen; }
  void SetRootSeen() { m_RootSeen = true; }
  // The depth of the <Chars> element being read (character lists do not
  // nest), so a character knows how deep its alternatives go.
  int32_t GetCharsDepth() const { return m_CharsDepth; }
  void SetCharsDepth(int32_t depth) { m_CharsDepth = depth; }

  // Resolves the word references against the document's representations.
  void ResolveWordRefs();

 private:
  XDocument* m_Document;
  LoadContext* m_Previous;
  std::unordered_map<const void*, OwnElement> m_Open;
  std::vector<PendingWordRef> m_WordRefs;
  std::vector<PendingLineWords> m_LineWords;
  bool m_RootSeen = false;
  int32_t m_CharsDepth = 0;
};

// Reads a <WordRef> into `list` (resolved at the end of the load).
void ReadWordRef(LoadContext& context, XmlSaxParser* parser, const unsigned char* element,
                 const unsigned char** attributes, XDocResultWords& list);

// Throws when a count announced by an element differs from what it held.
void CheckCount(XmlSaxParser* parser, const unsigned char* element, const char* what,
                int64_t announced, size_t actual);

// Checks that the words, text lines and pages of a representation agree
// with each other (docs/xdc-format.md, "Consistency"); throws XDocException
// kXDocFormat naming the first disagreement. Run after loading and before
// saving.
void CheckRepresentation(const XDocRepresentation& representation, size_t index);
// Checks sizes, resolutions and source-file links of a source document.
void CheckSourceDocument(const CDocument& source);

}  // namespace Vyx::xdc

#endif  // PLATFORM_VYX_XDOC_XDC_READER_H_
