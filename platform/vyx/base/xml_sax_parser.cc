// The SAX parser on Expat: a stack of callbacks that hands each element to
// the object that reads it, the text collected between tags, and Expat's
// errors and the handlers' exceptions turned into one failure path (the C
// parser never sees a C++ exception: the handlers catch, stop Expat, and the
// exception is rethrown once Expat has returned).
#include <expat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/xml.h"
#include "platform/vyx/base/file_path.h"
#include "platform/vyx/base/xml_text.h"

namespace Vyx {

namespace {

// Pushes allowed in one start event: enough for any sensible chain of
// readers, and a bound for a handler that pushes from every start it gets.
constexpr unsigned kMaxPushesPerEvent = 64;

// Callbacks get this zero-terminated empty text instead of a null pointer when no characters were
// collected.
const unsigned char kEmptyText[1] = {0};

// Line numbers beyond the 32-bit range are held at INT32_MAX instead of wrapping to negative
// values.
int32_t ToLine(XML_Size line) {
  return line > static_cast<XML_Size>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(line);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// State of one parse, reached from Expat's handlers through the user data.
struct XmlSaxParser::Driver {
  XmlSaxParser* parser;
  XML_Parser expat;
  // Once set, this also makes the handlers return at once, because Expat may still deliver events
  // after it has been told to stop.
  std::exception_ptr error;

  // Records the exception in flight and stops Expat.
  void Fail() {
    // The bare throw raises the current exception again so that its type can be examined. Fail may
    // therefore be called only from inside a catch block; elsewhere the throw would end the
    // process.
    try {
      throw;
    } catch (XmlException& e) {
      if (e.GetLine() == 0) e.SetLine(parser->m_Line);
      error = std::current_exception();
    } catch (...) {
      error = std::current_exception();
    }
    XML_StopParser(expat, XML_FALSE);
  }

  static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* driver = static_cast<Driver*>(data);
    if (driver->error) return;
    XmlSaxParser* p = driver->parser;
    try {
      p->m_Line = ToLine(XML_GetCurrentLineNumber(driver->expat));
      // The depth rises before any callback runs, so frames pushed during this event carry this
      // element's own depth, which End later compares to find them.
      ++p->m_Depth;
      if (p->m_Depth > kMaxDepth) {
        throw XmlException(ErrorId::kXmlMalformed,
                           L"XML elements nested deeper than " + std::to_wstring(kMaxDepth) +
                               L" levels");
      }
      auto* element = reinterpret_cast<const unsigned char*>(name);
      auto** pairs = reinterpret_cast<const unsigned char**>(attributes);
      // Callbacks see the characters gathered since the previous tag. In <a>x<b/>y</a> the start
      // of b sees "x", the end of b sees nothing and the end of a sees "y".
      p->PointAtText();
      p->m_InStartEvent = true;
      p->m_PushesInEvent = 0;
      // The handler on top, then every callback pushed while the start is
      // being delivered, in the order they were pushed.
      size_t next = p->m_Callbacks.size() - 1;
      // The size is read again on each round and frames are reached by index, because a push grows
      // the vector and may move its storage.
      while (next < p->m_Callbacks.size()) {
        p->m_Callbacks[next].callback->OnStartElement(p, element, pairs);
        ++next;
      }
      p->m_InStartEvent = false;
      p->m_Text.clear();
      // The pointer returns to the empty text, so characters appended before the next tag may move
      // the buffer of m_Text without leaving it dangling.
      p->PointAtText();
    } catch (...) {
      p->m_InStartEvent = false;
      driver->Fail();
    }
  }

  static void XMLCALL End(void* data, const XML_Char* name) {
    auto* driver = static_cast<Driver*>(data);
    if (driver->error) return;
    XmlSaxParser* p = driver->parser;
    try {
      p->m_Line = ToLine(XML_GetCurrentLineNumber(driver->expat));
      auto* element = reinterpret_cast<const unsigned char*>(name);
      p->PointAtText();
      // If the top frame was pushed at another depth, it belongs to an enclosing element and
      // simply hears this end. Otherwise only the frames pushed for this element hear it, and the
      // handler below them does not. The bottom frame has depth 0 while m_Depth is at least 1
      // here, so the stack never runs empty.
      if (p->m_Callbacks.back().depth != p->m_Depth) {
        p->m_Callbacks.back().callback->OnEndElement(p, element);
      } else {
        // Every callback pushed for this element, newest first; each leaves
        // the stack once it has had its end.
        while (p->m_Callbacks.back().depth == p->m_Depth) {
          XmlSaxCallback* callback = p->m_Callbacks.back().callback;
          callback->OnEndElement(p, element);
          p->m_Callbacks.pop_back();
        }
      }
      // Lowered only after the loop, which compares frame depths with the depth of the element
      // that is ending.
      --p->m_Depth;
      p->m_Text.clear();
      p->PointAtText();
    } catch (...) {
      driver->Fail();
    }
  }

  static void XMLCALL Characters(void* data, const XML_Char* text, int length) {
    auto* driver = static_cast<Driver*>(data);
    if (driver->error || length <= 0) return;
    XmlSaxParser* p = driver->parser;
    try {
      // Expat may deliver one run of text in several calls, so the pieces are joined. The total
      // must fit the unsigned m_CharacterDataSize.
      if (p->m_Text.size() + static_cast<size_t>(length) > UINT_MAX) {
        throw XmlException(ErrorId::kXmlMalformed, L"XML text run too long");
      }
      p->m_Text.append(text, static_cast<size_t>(length));
    } catch (...) {
      driver->Fail();
    }
  }

  // After XML_Parse failed: the handler's exception, or Expat's own error.
  [[noreturn]] void ThrowFailure(const std::wstring& path) {
    // A handler's exception comes first, since Expat itself would then report only that parsing
    // was aborted.
    if (error) std::rethrow_exception(error);
    const char* message = XML_ErrorString(XML_GetErrorCode(expat));
    if (message == nullptr) message = "unknown error";
    std::snprintf(reinterpret_cast<char*>(parser->m_MessageBuffer), kBufferSize, "%s", message);
    std::wstring description =
        L"XML text not well-formed: " +
        Utf8ToWide(reinterpret_cast<const unsigned char*>(parser->m_MessageBuffer));
    // The path is empty when the text came from ParseBuffer, and the message then names no file.
    if (!path.empty()) description += L" in " + path;
    XmlException e(ErrorId::kXmlMalformed, description);
    e.SetLine(ToLine(XML_GetCurrentLineNumber(expat)));
    throw e;
  }
};

// The default callback ignores every event. It stands in when the caller passes no callback, and
// SkipElement pushes it to swallow an element.
XmlDefaultCallback::~XmlDefaultCallback() = default;
void XmlDefaultCallback::OnStartDocument(XmlSaxParser* parser) {}
void XmlDefaultCallback::OnEndDocument(XmlSaxParser* parser) {}
void XmlDefaultCallback::OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                                        const unsigned char** attributes) {}
void XmlDefaultCallback::OnEndElement(XmlSaxParser* parser, const unsigned char* name) {}

XmlSaxParser::XmlSaxParser()
    : m_ReadBuffer{}, m_MessageBuffer{}, m_CharacterData(kEmptyText) {}

// Callback pointers are shared with the source, not cloned. The running state, m_Parsing and
// m_Expat, is not taken over from it.
XmlSaxParser::XmlSaxParser(const XmlSaxParser& other)
    : m_Callbacks(other.m_Callbacks),
      m_Depth(other.m_Depth),
      m_DefaultCallback(other.m_DefaultCallback),
      m_CharacterData(kEmptyText),
      m_CharacterDataSize(0),
      m_MajorVersion(other.m_MajorVersion),
      m_MinorVersion(other.m_MinorVersion),
      m_Text(other.m_Text),
      m_Line(other.m_Line) {
  std::memcpy(m_ReadBuffer, other.m_ReadBuffer, kBufferSize);
  std::memcpy(m_MessageBuffer, other.m_MessageBuffer, kBufferSize);
  for (Frame& frame : m_Callbacks) {
    // A frame that refers to the source's own default callback is redirected to this object's;
    // otherwise it would dangle once the source is destroyed.
    if (frame.callback == &other.m_DefaultCallback) frame.callback = &m_DefaultCallback;
  }
  PointAtText();
}

XmlSaxParser& XmlSaxParser::operator=(const XmlSaxParser& other) {
  if (this == &other) return *this;
  // Assigning during a parse would replace the stack and the text that the running handlers are
  // using.
  if (m_Parsing) {
    throw XmlException(ErrorId::kXmlUsage, L"A parser cannot be assigned while it parses.");
  }
  m_Callbacks = other.m_Callbacks;
  m_Depth = other.m_Depth;
  m_DefaultCallback = other.m_DefaultCallback;
  std::memcpy(m_ReadBuffer, other.m_ReadBuffer, kBufferSize);
  std::memcpy(m_MessageBuffer, other.m_MessageBuffer, kBufferSize);
  m_MajorVersion = other.m_MajorVersion;
  m_MinorVersion = other.m_MinorVersion;
  m_Text = other.m_Text;
  m_Line = other.m_Line;
  for (Frame& frame : m_Callbacks) {
    if (frame.callback == &other.m_DefaultCallback) frame.callback = &m_DefaultCallback;
  }
  PointAtText();
  return *this;
}

XmlSaxParser::~XmlSaxParser() = default;

// Must follow a change to m_Text before a callback looks at the characters, because the string's
// buffer may have moved. The size fits the cast because Characters limits it to UINT_MAX.
void XmlSaxParser::PointAtText() {
  m_CharacterData = m_Text.empty() ? kEmptyText
                                   : reinterpret_cast<const unsigned char*>(m_Text.c_str());
  m_CharacterDataSize = static_cast<unsigned>(m_Text.size());
}

// The new frame takes the current element's depth: the callback receives this same start event,
// then the events inside the element, and leaves the stack after the matching end. The parser
// keeps a plain pointer and never deletes it, so the callback must live until then.
void XmlSaxParser::PushCallback(XmlSaxCallback* callback) {
  if (!m_InStartEvent) {
    throw XmlException(ErrorId::kXmlUsage,
                       L"A SAX callback can be pushed only while an element starts.");
  }
  if (callback == nullptr) {
    throw XmlException(ErrorId::kXmlUsage, L"A null SAX callback cannot be pushed.");
  }
  // The 64th push passes and the 65th throws. Without the limit, a callback that pushes on each
  // start it receives would keep the loop in Start running forever.
  if (++m_PushesInEvent > kMaxPushesPerEvent) {
    throw XmlException(ErrorId::kXmlUsage, L"Too many SAX callbacks pushed for one element.");
  }
  m_Callbacks.push_back(Frame{callback, m_Depth});
}

// The default callback takes over until the element's end tag, so the handler below it sees
// neither the contents nor that end.
void XmlSaxParser::SkipElement() { PushCallback(&m_DefaultCallback); }

void XmlSaxParser::ParseFile(const std::wstring& path, XmlSaxCallback* callback) {
  Run(nullptr, 0, true, path, callback);
}

void XmlSaxParser::ParseBuffer(const void* data, size_t size, XmlSaxCallback* callback) {
  Run(data, size, false, std::wstring(), callback);
}

void XmlSaxParser::Run(const void* data, size_t size, bool from_file, const std::wstring& path,
                       XmlSaxCallback* callback) {
  // Catches a callback that starts another parse on the same parser. It stands before the Reset
  // guard exists, so the refusal does not disturb the parse already running.
  if (m_Parsing) throw XmlException(ErrorId::kXmlUsage, L"The XML parser is already parsing.");
  if (!from_file && data == nullptr && size != 0) {
    throw XmlException(ErrorId::kXmlUsage, L"No XML text given.");
  }

  std::unique_ptr<std::FILE, FileCloser> file;
  if (from_file) {
    // The file is opened before the Expat parser is created, so a failure here has nothing else to
    // release.
    file.reset(std::fopen(NativePath(path).c_str(), "rb"));
    if (!file) {
      throw XmlException(ErrorId::kXmlFileOpen, L"Cannot open the XML file " + path);
    }
  }

  XML_Parser expat = XML_ParserCreate(nullptr);
  if (expat == nullptr) throw std::bad_alloc();
  // Expat keeps the address of this local object. The Reset guard is declared after it and so is
  // destroyed first, which frees Expat while the driver still exists.
  Driver driver{this, expat, nullptr};

  // Whatever happens, the parser is left idle with an empty stack.
  struct Reset {
    XmlSaxParser* parser;
    XML_Parser expat;
    // Runs on success and on every exception after this point. m_Line is left alone, so the last
    // line reached can still be read.
    ~Reset() {
      XML_ParserFree(expat);
      parser->m_Parsing = false;
      parser->m_InStartEvent = false;
      parser->m_Expat = nullptr;
      parser->m_Callbacks.clear();
      parser->m_Depth = 0;
      parser->m_Text.clear();
      parser->PointAtText();
    }
  } reset{this, expat};

  m_Parsing = true;
  m_Expat = &driver;
  // The bottom frame has depth 0, which no element has, so it stays for the whole parse.
  m_Callbacks.assign(1, Frame{callback != nullptr ? callback : &m_DefaultCallback, 0});
  m_Depth = 0;
  m_Line = 1;
  m_Text.clear();
  PointAtText();

  XML_SetUserData(expat, &driver);
  XML_SetElementHandler(expat, &Driver::Start, &Driver::End);
  XML_SetCharacterDataHandler(expat, &Driver::Characters);

  XmlSaxCallback* bottom = m_Callbacks.front().callback;
  // This call is not made from an Expat handler, so an exception from it leaves Run directly and
  // the guard cleans up. Nothing can be pushed yet, as no element is starting.
  bottom->OnStartDocument(this);

  if (from_file) {
    for (;;) {
      const size_t count = std::fread(m_ReadBuffer, 1, kBufferSize, file.get());
      // Checked before the count is used, because a read error also gives a short count and would
      // pass for the end of the file.
      if (std::ferror(file.get())) {
        throw XmlException(ErrorId::kXmlFileOpen, L"Cannot read the XML file " + path);
      }
      // A short read marks the end. A file of exactly two buffers takes a third round with a count
      // of 0, which only tells Expat that the text is complete.
      const bool last = count < kBufferSize;
      if (XML_Parse(expat, reinterpret_cast<const char*>(m_ReadBuffer), static_cast<int>(count),
                    last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
        driver.ThrowFailure(path);
      }
      if (last) break;
    }
  } else {
    const char* bytes = static_cast<const char*>(data);
    size_t left = size;
    // The body runs at least once, so an empty buffer still reaches Expat as a final piece and
    // fails as a document without elements.
    do {
      // Expat takes the length as an int, so larger texts go in pieces: 3000000000 bytes are
      // passed as 2147483647 and then 852516353, with only the second marked as last.
      const size_t count = left > static_cast<size_t>(INT_MAX) ? INT_MAX : left;
      const bool last = count == left;
      if (XML_Parse(expat, bytes, static_cast<int>(count), last ? XML_TRUE : XML_FALSE) !=
          XML_STATUS_OK) {
        driver.ThrowFailure(path);
      }
      bytes += count;
      left -= count;
    } while (left > 0);
  }

  m_Line = ToLine(XML_GetCurrentLineNumber(expat));
  // Reached only after Expat has accepted the whole document; a failed parse throws earlier and
  // the bottom callback gets no end of document.
  bottom->OnEndDocument(this);
}

}  // namespace Vyx
