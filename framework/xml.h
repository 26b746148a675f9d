// The XML layer of the framework: the SAX callback interface every document
// and project class reads itself through, the parser that drives it, the
// XML tree (XmlTree, XmlNode, XmlProperty) and the output stream's state.
// Out-of-line bodies are in VyxBase20_8 (platform/vyx/base/xml_*.cc), on
// Expat. Writing XML text: platform/vyx/base/xml_writer.h; converting the
// parser's UTF-8 bytes: platform/vyx/base/xml_text.h. Tested in
// tests/framework/xml_test.cc and tests/platform/vyx/xml_parser_test.cc.
//
// How a class reads itself from XML
// ---------------------------------
// The parser keeps a stack of callbacks. Every event goes to the callback on
// top; the one given to ParseFile or ParseBuffer is the bottom and is never
// removed.
//
// 1. OnStartDocument(parser) and OnEndDocument(parser) go to the bottom
//    callback only, before the first and after the last element. The end
//    event comes only when the whole text was well-formed.
// 2. OnStartElement(parser, name, attributes): `name` is the element name,
//    `attributes` a null-terminated array of name/value pairs:
//      attributes[0] name, attributes[1] value, attributes[2] name, ...,
//      attributes[2n] == nullptr,
//    in document order, entities and character references already replaced.
//    All texts are null-terminated UTF-8 bytes owned by the parser and valid
//    only during the call: copy what you keep (Utf8ToWide, FindXmlAttribute
//    in platform/vyx/base/xml_text.h).
// 3. Handing an element to a child object: inside OnStartElement a handler
//    may call parser->PushCallback(child). The parser then delivers the same
//    OnStartElement (same name, attributes and text) to `child`, so the child
//    reads its own attributes; every event inside the element goes to
//    `child` (which may push further callbacks for its own children); the
//    element's OnEndElement goes to `child`, and then `child` is removed from
//    the stack. The handler that pushed gets nothing more of that element.
//    Several callbacks may be pushed for one element (a child that pushes
//    again from its re-delivered start): the end goes to each of them, newest
//    first, and removes them all. The parser neither owns nor releases a
//    pushed callback: it must live until its element ends (a parent usually
//    holds the child in its list already). PushCallback outside
//    OnStartElement throws XmlException kXmlUsage.
// 4. Skipping: parser->SkipElement() inside OnStartElement hands the element
//    and everything inside it to the parser's default callback, which ignores
//    it. Without a push, the children of an element keep going to the same
//    handler.
// 5. Element text: the parser collects the character data between two tags
//    (entities replaced, CDATA included, comments left out). At each
//    OnStartElement and OnEndElement, GetCharacterBuffer() and
//    GetCharacterBufferSize() give the text that ran up to that tag:
//    at OnEndElement(E) the text since E's start tag or since the end tag of
//    E's last child (so the whole text of an element without children), at
//    OnStartElement(E) the text of the parent before E. The buffer is
//    null-terminated UTF-8, never null (an empty text gives size 0), and is
//    replaced at the next event: copy it. Line ends arrive as "\n" (XML's
//    normalisation).
// 6. GetDepth() is the depth of the current element (the document element
//    is 1); GetLineNumber() the line of the current event.
// 7. SetVersionInfo / GetMajorVersion / GetMinorVersion: a slot in which a
//    handler leaves the format version it read (e.g. from the document
//    element's attributes) for the nested handlers; the parser itself never
//    changes it.
// 8. Failures: a text that is not well-formed, is truncated, or nests
//    elements deeper than kMaxDepth throws XmlException kXmlMalformed with
//    the line set (SetLine/GetLine) and the parser's message in the
//    description; a file that cannot be opened or read throws XmlException
//    kXmlFileOpen. An exception thrown by a handler stops the parse and
//    propagates out of ParseFile/ParseBuffer as it is (an XmlException
//    without a line gets the current line). The parser is left idle and can
//    parse again; what the handlers built is theirs to discard.
// 9. A class with its own destructor derives XmlSaxCallback directly and
//    declares a virtual destructor; a small handler derives
//    XmlDefaultCallback (which has one) and overrides what it needs.
// Files are XML 1.0 in UTF-8 (UTF-16 with a byte-order mark and a declared
// ISO-8859-1 or US-ASCII encoding are read too); handlers always see UTF-8.
#ifndef FRAMEWORK_XML_H_
#define FRAMEWORK_XML_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/node.h"

namespace Vyx {

class XmlSaxParser;

// The SAX callback interface. Not destroyed through this interface (no
// destructor in its table): each implementing class has its own.
class XmlSaxCallback {
 public:
  virtual void OnStartDocument(XmlSaxParser* parser) {}
  virtual void OnEndDocument(XmlSaxParser* parser) {}
  virtual void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                              const unsigned char** attributes) = 0;
  virtual void OnEndElement(XmlSaxParser* parser, const unsigned char* name) = 0;

 protected:
  XmlSaxCallback() = default;
  XmlSaxCallback(const XmlSaxCallback&) = default;
  XmlSaxCallback& operator=(const XmlSaxCallback&) = default;
  ~XmlSaxCallback() = default;
};

// Ignores every event: the parser's own bottom callback and the one that
// swallows skipped elements.
class XmlDefaultCallback : public XmlSaxCallback {
 public:
  XmlDefaultCallback() = default;
  XmlDefaultCallback(const XmlDefaultCallback&) = default;
  XmlDefaultCallback& operator=(const XmlDefaultCallback&) = default;
  virtual ~XmlDefaultCallback();

  void OnStartDocument(XmlSaxParser* parser) override;
  void OnEndDocument(XmlSaxParser* parser) override;
  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;
};

// The parser and its state during one parse (see the contract above). One
// parser runs one parse at a time; starting another from a handler throws
// XmlException kXmlUsage.
class XmlSaxParser {
 public:
  static constexpr unsigned kBufferSize = 2048;
  // Elements nested deeper than this are refused as malformed, so no reader
  // or tree walk recurses without bound.
  static constexpr int32_t kMaxDepth = 1024;

  XmlSaxParser();
  // Copies every member, the buffers byte for byte; the copy's character
  // buffer is its own and it is not parsing.
  XmlSaxParser(const XmlSaxParser& other);
  XmlSaxParser& operator=(const XmlSaxParser& other);
  ~XmlSaxParser();

  // Parses the file at `path` (backslashes are taken as folder separators)
  // or the `size` bytes at `data`, sending the events to `callback` (a null
  // callback checks well-formedness only).
  void ParseFile(const std::wstring& path, XmlSaxCallback* callback);
  void ParseBuffer(const void* data, size_t size, XmlSaxCallback* callback);

  // Only inside OnStartElement: see the contract, items 3 and 4.
  void PushCallback(XmlSaxCallback* callback);
  void SkipElement();

  const unsigned char* GetCharacterBuffer() const { return m_CharacterData; }
  unsigned GetCharacterBufferSize() const { return m_CharacterDataSize; }

  int32_t GetMajorVersion() const { return m_MajorVersion; }
  int32_t GetMinorVersion() const { return m_MinorVersion; }
  void SetVersionInfo(int32_t major, int32_t minor) {
    m_MajorVersion = major;
    m_MinorVersion = minor;
  }

  int32_t GetDepth() const { return m_Depth; }
  int32_t GetLineNumber() const { return m_Line; }

 private:
  struct Frame {
    XmlSaxCallback* callback;
    int32_t depth;  // the element it was pushed for; 0 for the bottom
  };
  struct Driver;  // the Expat glue, in xml_sax_parser.cc
  friend struct Driver;

  void Run(const void* data, size_t size, bool from_file, const std::wstring& path,
           XmlSaxCallback* callback);
  void PointAtText();

  std::vector<Frame> m_Callbacks;
  int32_t m_Depth = 0;
  XmlDefaultCallback m_DefaultCallback;
  unsigned char m_ReadBuffer[kBufferSize];     // file input, one chunk at a time
  unsigned char m_MessageBuffer[kBufferSize];  // the text of the last parse error
  const unsigned char* m_CharacterData;
  unsigned m_CharacterDataSize = 0;
  int32_t m_MajorVersion = 0;
  int32_t m_MinorVersion = 0;

  std::string m_Text;        // character data since the last tag
  int32_t m_Line = 0;
  bool m_Parsing = false;
  bool m_InStartEvent = false;
  unsigned m_PushesInEvent = 0;
  void* m_Expat = nullptr;   // the running Expat parser, during a parse only
};

// One attribute of an XML element.
class XmlProperty {
 public:
  XmlProperty(const std::wstring& name, const std::wstring& value)
      : m_Name(name), m_Value(value) {}

  const std::wstring& GetName() const { return m_Name; }
  const std::wstring& GetValue() const { return m_Value; }
  const std::wstring& SetValue(const std::wstring& value) {
    m_Value = value;
    return m_Value;
  }

 private:
  std::wstring m_Name;
  std::wstring m_Value;
};

// A node of the XML tree: an element (name, attributes in document order,
// children) or a content node (IsContent: a run of text, no name).
//
// Text in a tree read from a file: each non-blank text run of an element is a
// content child at its place among the element children; a run of white
// space only is layout and is dropped, except when it is all an element
// holds ("<a> </a>" keeps its space).
//
// Nodes are counted by references (Node): Create gives one reference;
// AddChild takes one of its own; a node releases its children and deletes its
// properties when it goes.
class XmlNode : public Composite, public XmlSaxCallback {
 public:
  using List = ListIterator::List;
  using PropertyList = std::vector<XmlProperty*>;

  // A node that reads itself from the next element it receives as a SAX
  // callback (push it from a handler, see the contract above).
  static XmlNode* Create();
  // An element of the given name.
  static XmlNode* Create(const std::wstring& name);
  // A content node holding `text`.
  static XmlNode* CreateContent(const std::wstring& text);

  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  bool IsInitialized() const { return m_Initialized; }
  const std::wstring& GetName() const { return m_Name; }
  bool IsContent() const { return m_IsContent; }
  const std::wstring& GetContent() const { return m_Content; }

  unsigned ChildCount() const override { return static_cast<unsigned>(m_Children.size()); }
  // `child` must be an XmlNode, not null, and must not contain this node;
  // anything else throws XmlException kXmlUsage and changes nothing. A
  // content node takes no children.
  void AddChild(Node* child) override;
  Node* RemoveChild(unsigned index) override;
  // A ListIterator over the children.
  Iterator* CreateIterator() override;
  // The child at `index`, no reference added; null past the end.
  XmlNode* GetChild(unsigned index) const {
    return index < m_Children.size() ? m_Children[index] : nullptr;
  }

  const PropertyList& GetProperties() const { return m_Properties; }
  // The attribute of that name, or null.
  XmlProperty* GetProperty(const std::wstring& name);
  const XmlProperty* GetProperty(const std::wstring& name) const {
    return const_cast<XmlNode*>(this)->GetProperty(name);
  }
  // Appends an attribute, or sets the value of the one of that name (XML has
  // one attribute per name). Returns it.
  XmlProperty* AddProperty(const std::wstring& name, const std::wstring& value);

  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

 protected:
  XmlNode() = default;
  ~XmlNode() override;

 private:
  bool Contains(const XmlNode* node) const;
  void AddText(const unsigned char* text, unsigned size, bool keep_blank);

  bool m_Initialized = false;
  std::wstring m_Name;
  bool m_IsContent = false;
  std::wstring m_Content;
  List m_Children;
  PropertyList m_Properties;
  std::map<std::wstring, XmlProperty*> m_PropertyIndex;
};

// An XML document: its file name and its root element.
//
// Read() parses the file and replaces the root only when the whole file was
// read; on failure the tree keeps its previous root and the exception
// (XmlException, see the contract above) propagates. Write() writes the root
// with an XML declaration, elements indented by two spaces, and elements
// that hold text written on one line so their text comes back unchanged; it
// writes to a temporary file beside the target and renames it, so a failed
// write leaves any earlier file whole. It throws XmlException kXmlWrite when
// there is no root or the file cannot be written. Both return true on
// success. The tree holds a reference on its root.
class XmlTree : public XmlSaxCallback {
 public:
  XmlTree() = default;
  XmlTree(const XmlTree&) = delete;
  XmlTree& operator=(const XmlTree&) = delete;
  virtual ~XmlTree();

  // True once a file was read or a root was set.
  bool initialized() const { return m_Initialized; }
  const std::wstring& GetFilename() const { return m_Filename; }
  const std::wstring& SetFilename(const std::wstring& filename) {
    m_Filename = filename;
    return m_Filename;
  }
  XmlNode* GetRoot() const { return m_Root; }
  // Takes a reference on `root` and releases the previous one.
  XmlNode* SetRoot(XmlNode* root);
  int GetCompression() const { return m_Compression; }

  bool Read(const std::wstring& file) {
    SetFilename(file);
    return Read();
  }
  bool Read();
  bool Write(const std::wstring& file) {
    SetFilename(file);
    return Write();
  }
  bool Write() const;
  // The text Write() puts in the file.
  std::string WriteToString() const;

  // As a SAX callback the tree takes the first element it receives as its
  // new root (the other callbacks do nothing).
  void OnStartDocument(XmlSaxParser* parser) override;
  void OnEndDocument(XmlSaxParser* parser) override;
  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override;
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override;

 private:
  bool m_Initialized = false;
  std::wstring m_Filename;
  XmlNode* m_Root = nullptr;
  int m_Compression = 0;  // always 0: files are written uncompressed
};

// The state of the framework's XML output stream. Its writing operations are
// not used by this system; XML is written with XmlWriter
// (platform/vyx/base/xml_writer.h). Copies copy every member, the buffer
// byte for byte.
class VyxXmlOutStream {
 public:
  static constexpr unsigned kBufferSize = 512;

  VyxXmlOutStream() = default;
  VyxXmlOutStream(const VyxXmlOutStream&) = default;
  VyxXmlOutStream& operator=(const VyxXmlOutStream&) = default;

 private:
  [[maybe_unused]] int32_t m_Indent = 0;
  [[maybe_unused]] int32_t m_Depth = 0;
  std::wstring m_Filename;
  std::wstring m_Encoding;
  std::vector<std::wstring> m_OpenElements;
  [[maybe_unused]] bool m_StartTagOpen = false;
  [[maybe_unused]] int32_t m_Line = 0;
  [[maybe_unused]] int32_t m_Column = 0;
  [[maybe_unused]] unsigned char m_Buffer[kBufferSize] = {};
  [[maybe_unused]] int32_t m_BufferUsed = 0;
  [[maybe_unused]] int32_t m_Flags = 0;
};

}  // namespace Vyx

#endif  // FRAMEWORK_XML_H_
