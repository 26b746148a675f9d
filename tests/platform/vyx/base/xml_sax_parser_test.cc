// The SAX parser: event order, text between tags, handing elements to child
// callbacks, skipping, and every failure turned into XmlException with the
// line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/xml.h"
#include "platform/vyx/base/xml_text.h"

namespace Vyx {
namespace {

// A file name of this process only: test programs run side by side and share
// the temporary folder.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "/vyxbase_sax_" + std::to_string(::getpid()) + "_" + name;
}

// Copies the text the parser holds at this event. The size is passed along, so the copy does not
// depend on a terminating zero.
std::string Text(XmlSaxParser* parser) {
  return std::string(reinterpret_cast<const char*>(parser->GetCharacterBuffer()),
                     parser->GetCharacterBufferSize());
}

// Logs every event it receives as one line: "<tag" with attributes and the
// text before the tag, "/tag" with the text before the end tag.
class Recorder : public XmlDefaultCallback {
 public:
  // The prefix marks each line with its recorder, so that logs of several recorders can be told
  // apart.
  explicit Recorder(std::string prefix = "") : m_Prefix(std::move(prefix)) {}

  void OnStartDocument(XmlSaxParser*) override { log.push_back(m_Prefix + "begin"); }
  void OnEndDocument(XmlSaxParser*) override { log.push_back(m_Prefix + "end"); }
  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override {
    std::string line = m_Prefix + "<" + reinterpret_cast<const char*>(name);
    // The array holds names and values in turn and ends with a null pointer, hence the step of
    // two.
    for (size_t i = 0; attributes[i] != nullptr; i += 2) {
      line += std::string(" ") + reinterpret_cast<const char*>(attributes[i]) + "=" +
              reinterpret_cast<const char*>(attributes[i + 1]);
    }
    line += " [" + Text(parser) + "] d" + std::to_string(parser->GetDepth());
    log.push_back(line);
  }
  void OnEndElement(XmlSaxParser* parser, const unsigned char* name) override {
    log.push_back(m_Prefix + "/" + reinterpret_cast<const char*>(name) + " [" + Text(parser) +
                  "]");
  }

  std::vector<std::string> log;

 private:
  std::string m_Prefix;
};

// Uses a new parser for each call, so no state passes from one parse to the next. The callback may
// be null, which only checks the text.
void Parse(const std::string& xml, XmlSaxCallback* callback) {
  XmlSaxParser parser;
  parser.ParseBuffer(xml.data(), xml.size(), callback);
}

TEST(XmlSaxParserTest, EventsArriveInDocumentOrderWithTheTextBeforeEachTag) {
  Recorder recorder;
  Parse(
      "<?xml version=\"1.0\"?>\n"
      "<doc b=\"2\" a=\"1\">head<x k=\"&lt;&amp;\"/>mid<!-- c -->dle<y>in &#233;<![CDATA[<z>]]></y>"
      "tail</doc>",
      &recorder);
  // Text is handed over once, at the next tag: "head" comes with the start of x, so the end of x
  // has none. The comment does not split "middle", and the reference &#233; (U+00E9, the bytes C3
  // A9) and the CDATA section join the text around them. Attributes keep the order of the
  // document, b before a.
  EXPECT_EQ(recorder.log, (std::vector<std::string>{
                              "begin",
                              "<doc b=2 a=1 [] d1",
                              "<x k=<& [head] d2",
                              "/x []",
                              "<y [middle] d2",
                              "/y [in \xC3\xA9<z>]",
                              "/doc [tail]",
                              "end",
                          }));
}

TEST(XmlSaxParserTest, TextLongerThanTheReadChunkArrivesWhole) {
  // Three buffer sizes plus 17 bytes cannot fit in one buffer, and the odd rest keeps the text
  // from ending on a buffer boundary.
  const std::string long_text(3 * XmlSaxParser::kBufferSize + 17, 'q');
  const std::string xml = "<a><b>" + long_text + "</b></a>";
  const std::string path = TempPath("long_text.xml");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(xml.data(), 1, xml.size(), file);
  std::fclose(file);

  Recorder from_file;
  XmlSaxParser parser;
  parser.ParseFile(Utf8ToWide(path), &from_file);
  Recorder from_memory;
  Parse(xml, &from_memory);
  EXPECT_EQ(from_file.log, from_memory.log);
  // The six events are begin, two starts, two ends and end, so index 3 is the end of b, which
  // carries the long text.
  ASSERT_EQ(from_file.log.size(), 6u);
  EXPECT_EQ(from_file.log[3], "/b [" + long_text + "]");
}

// Reads <item> elements: pushes an Item reader for each, which records what
// it receives.
class ItemReader : public XmlDefaultCallback {
 public:
  // Logs the start first and then hands the element on. The pushed recorder gets this same start
  // again, then the events inside the element and its end; the reader is called again only after
  // that.
  void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                      const unsigned char** attributes) override {
    log.push_back(std::string("<") + reinterpret_cast<const char*>(name));
    if (std::string(reinterpret_cast<const char*>(name)) == "item") {
      items.emplace_back("item:");
      // The vector must not move the recorders while they are on the stack.
      parser->PushCallback(&items.back());
    }
  }
  void OnEndElement(XmlSaxParser*, const unsigned char* name) override {
    log.push_back(std::string("/") + reinterpret_cast<const char*>(name));
  }

  std::vector<std::string> log;
  std::vector<Recorder> items;
};

TEST(XmlSaxParserTest, PushedCallbackReadsItsWholeElementAndIsThenRemoved) {
  ItemReader reader;
  // The parser keeps pointers to the elements of this vector, so it must not reallocate. Room for
  // four is enough: the text leads to two pushes.
  reader.items.reserve(4);
  Parse("<list><item id=\"1\"><sub/>one</item><other/><item id=\"2\"><item/></item></list>",
        &reader);
  // The reader sees its own elements, and the start of each item it hands on.
  EXPECT_EQ(reader.log, (std::vector<std::string>{"<list", "<item", "<other", "/other", "<item",
                                                  "/list"}));
  // There are three item elements but only two recorders, because the inner item of the second one
  // goes to the recorder already in charge and the reader does not see it.
  ASSERT_EQ(reader.items.size(), 2u);
  EXPECT_EQ(reader.items[0].log,
            (std::vector<std::string>{"item:<item id=1 [] d2", "item:<sub [] d3", "item:/sub []",
                                      "item:/item [one]"}));
  // A nested element of the same name belongs to the outer item's reader.
  EXPECT_EQ(reader.items[1].log,
            (std::vector<std::string>{"item:<item id=2 [] d2", "item:<item [] d3",
                                      "item:/item []", "item:/item []"}));
}

// Pushes a further callback from its own re-delivered start.
class Relay : public XmlDefaultCallback {
 public:
  Relay(std::vector<std::string>* log, std::string name, XmlSaxCallback* next)
      : m_Log(log), m_Name(std::move(name)), m_Next(next) {}
  void OnStartElement(XmlSaxParser* parser, const unsigned char*, const unsigned char**) override {
    m_Log->push_back(m_Name + " start");
    if (m_Next != nullptr) {
      // The member is cleared before the push, so a relay hands on only once: a later start finds
      // null and is just logged.
      XmlSaxCallback* next = m_Next;
      m_Next = nullptr;
      parser->PushCallback(next);
    }
  }
  void OnEndElement(XmlSaxParser*, const unsigned char* name) override {
    m_Log->push_back(m_Name + " end " + reinterpret_cast<const char*>(name));
  }

 private:
  std::vector<std::string>* m_Log;
  std::string m_Name;
  XmlSaxCallback* m_Next;
};

TEST(XmlSaxParserTest, EveryCallbackPushedForAnElementGetsItsEndNewestFirst) {
  std::vector<std::string> log;
  Relay inner(&log, "inner", nullptr);
  Relay outer(&log, "outer", &inner);
  // The root pushes the outer relay at <e>, which pushes the inner one.
  struct Starter : XmlDefaultCallback {
    XmlSaxCallback* child;
    std::vector<std::string>* log;
    void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                        const unsigned char**) override {
      log->push_back(std::string("root start ") + reinterpret_cast<const char*>(name));
      if (std::string(reinterpret_cast<const char*>(name)) == "e") parser->PushCallback(child);
    }
    void OnEndElement(XmlSaxParser*, const unsigned char* name) override {
      log->push_back(std::string("root end ") + reinterpret_cast<const char*>(name));
    }
  } starter;
  // Both members have no initial value and must be set before the parse starts.
  starter.child = &outer;
  starter.log = &log;
  Parse("<r><e><c/></e><f/></r>", &starter);
  // The start of e goes to the root, the outer and the inner relay in turn, and the second "inner
  // start" is that of c. At the end of e the inner relay is told before the outer one; the root
  // gets no end for e and takes over again with f.
  EXPECT_EQ(log, (std::vector<std::string>{"root start r", "root start e", "outer start",
                                           "inner start", "inner start", "inner end c",
                                           "inner end e", "outer end e", "root start f",
                                           "root end f", "root end r"}));
}

TEST(XmlSaxParserTest, SkipElementHidesTheWholeSubtree) {
  struct Skipper : Recorder {
    void OnStartElement(XmlSaxParser* parser, const unsigned char* name,
                        const unsigned char** attributes) override {
      // The start is logged before the skip, so "unknown" appears in the log with its start but
      // without an end.
      Recorder::OnStartElement(parser, name, attributes);
      if (std::string(reinterpret_cast<const char*>(name)) == "unknown") parser->SkipElement();
    }
  } skipper;
  Parse("<a><unknown><deep x=\"1\">t</deep></unknown><b/></a>", &skipper);
  // The skipped text "t" must not turn up either: the start of b has empty text.
  EXPECT_EQ(skipper.log, (std::vector<std::string>{"begin", "<a [] d1", "<unknown [] d2",
                                                   "<b [] d2", "/b []", "/a []", "end"}));
}

TEST(XmlSaxParserTest, PushingOutsideAStartOrPushingNullIsRefused) {
  XmlSaxParser idle;
  Recorder recorder;
  try {
    // A push belongs to an element whose start is being reported, and a parser that is not parsing
    // has none.
    idle.PushCallback(&recorder);
    FAIL() << "pushed without a parse";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlUsage);
  }

  // One handler covers two refused calls. With a callback set, the push comes from an end event,
  // first that of b. With null, the push already fails in the start of a, where a real callback
  // would be accepted.
  struct PushAtEnd : XmlDefaultCallback {
    XmlSaxCallback* push;
    void OnStartElement(XmlSaxParser* parser, const unsigned char*, const unsigned char**) override {
      if (push == nullptr) parser->PushCallback(nullptr);
    }
    void OnEndElement(XmlSaxParser* parser, const unsigned char*) override {
      parser->PushCallback(push);
    }
  };
  // The casts give both list entries one type, which the loop over a braced list needs.
  for (XmlSaxCallback* push : {static_cast<XmlSaxCallback*>(&recorder),
                               static_cast<XmlSaxCallback*>(nullptr)}) {
    PushAtEnd handler;
    handler.push = push;
    try {
      Parse("<a>\n<b/></a>", &handler);
      FAIL() << "push accepted";
    } catch (const XmlException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlUsage);
      EXPECT_GE(e.GetLine(), 1);  // the line of the event
    }
  }
}

TEST(XmlSaxParserTest, AHandlerThatPushesForeverIsStopped) {
  struct Greedy : XmlDefaultCallback {
    void OnStartElement(XmlSaxParser* parser, const unsigned char*, const unsigned char**) override {
      // Each push delivers the same start again, now to the pushed callback, which pushes once
      // more. Only a limit in the parser can end this, even for a single element.
      parser->PushCallback(this);
    }
    void OnEndElement(XmlSaxParser*, const unsigned char*) override {}
  } greedy;
  EXPECT_THROW(Parse("<a/>", &greedy), XmlException);
}

TEST(XmlSaxParserTest, MalformedAndTruncatedTextGiveTheLine) {
  struct Case {
    const char* name;
    std::string xml;
    int32_t line;
  } const cases[] = {
      {"mismatched end tag", "<a>\n<b>\n</c>\n</a>", 3},
      {"truncated inside an element", "<a>\n<b>text</b>\n<c>", 3},
      {"truncated inside a tag", "<a>\n<b x=\"1", 2},
      {"truncated inside a comment", "<a>\n\n<!-- ", 3},
      {"empty text", "", 1},
      {"white space only", "\n\n", 3},
      {"second document element", "<a/>\n<b/>", 2},
      {"text after the document element", "<a/>\njunk", 2},
      {"undefined entity", "<a>\n&nope;</a>", 2},
      {"duplicate attribute", "<a x=\"1\"\n x=\"2\"/>", 2},
      {"invalid UTF-8", "<a>\n\n\xC3\x28</a>", 3},
      {"control character", "<a>\x01</a>", 1},
      {"unquoted attribute", "<a x=1/>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    try {
      Parse(c.xml, &recorder);
      // ADD_FAILURE notes the error and goes on, so one bad case does not hide the rest; FAIL
      // would leave the test.
      ADD_FAILURE() << "parsed";
    } catch (XmlException& e) {
      EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlMalformed);
      EXPECT_EQ(e.GetLine(), c.line);
      EXPECT_NE(e.GetErrorDescription().find(L"line " + std::to_wstring(c.line)),
                std::wstring::npos);
    }
    // The end of the document is never reported for a broken text.
    EXPECT_TRUE(recorder.log.empty() || recorder.log.back() != "end");
  }
}

TEST(XmlSaxParserTest, NestingIsLimited) {
  const int32_t limit = XmlSaxParser::kMaxDepth;
  // Builds elements nested to the given depth, all on one line: a depth of 2 gives two starts
  // followed by two ends.
  auto nested = [](int32_t depth) {
    std::string xml;
    for (int32_t i = 0; i < depth; ++i) xml += "<e>";
    for (int32_t i = 0; i < depth; ++i) xml += "</e>";
    return xml;
  };
  // The limit itself is still allowed and only one level more is refused, which fixes the
  // comparison in the parser at its boundary.
  EXPECT_NO_THROW(Parse(nested(limit), nullptr));
  try {
    Parse(nested(limit + 1), nullptr);
    FAIL() << "nesting beyond the limit accepted";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlMalformed);
    EXPECT_EQ(e.GetLine(), 1);
  }
}

TEST(XmlSaxParserTest, HandlerExceptionsPassUnchangedAndTheParserCanBeUsedAgain) {
  // Throws at the element "bad" only, with one of two types: an XmlException, to which the parser
  // adds the line, or another exception, which has to reach the caller with its own type and id.
  struct Thrower : XmlDefaultCallback {
    bool xml_error = false;
    void OnStartElement(XmlSaxParser*, const unsigned char* name, const unsigned char**) override {
      if (std::string(reinterpret_cast<const char*>(name)) != "bad") return;
      if (xml_error) throw XmlException(ErrorId::kXmlUsage, L"from the handler");
      throw FileIOException(1234, L"from the handler");
    }
    void OnEndElement(XmlSaxParser*, const unsigned char*) override {}
  } thrower;
  const std::string xml = "<a>\n\n<bad/></a>";
  XmlSaxParser parser;
  try {
    parser.ParseBuffer(xml.data(), xml.size(), &thrower);
    FAIL() << "no exception";
  } catch (const FileIOException& e) {
    EXPECT_EQ(e.GetErrorId(), 1234);
  }
  thrower.xml_error = true;
  try {
    parser.ParseBuffer(xml.data(), xml.size(), &thrower);
    FAIL() << "no exception";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlUsage);
    EXPECT_EQ(e.GetLine(), 3);  // given the line of the event
  }
  // The same parser was left in the middle of a document twice. Depth 1 and empty text at the
  // start of ok show that neither the open elements nor the line feeds read before "bad" remain.
  Recorder recorder;
  parser.ParseBuffer("<ok/>", 5, &recorder);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "<ok [] d1", "/ok []", "end"}));
}

TEST(XmlSaxParserTest, ParsingFromAHandlerIsRefused) {
  struct Nested : XmlDefaultCallback {
    void OnStartElement(XmlSaxParser* parser, const unsigned char*, const unsigned char**) override {
      // This calls the very parser that is delivering the event; a second parse would replace the
      // state the outer one still needs.
      parser->ParseBuffer("<x/>", 4, nullptr);
    }
    void OnEndElement(XmlSaxParser*, const unsigned char*) override {}
  } nested;
  try {
    Parse("<a/>", &nested);
    FAIL() << "nested parse accepted";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlUsage);
  }
}

TEST(XmlSaxParserTest, ACopyMadeDuringAnEventOwnsItsText) {
  // The handler stores its findings in members because the copy exists only until the handler
  // returns; they are checked after the parse.
  struct Copier : XmlDefaultCallback {
    std::string copied;
    bool own_buffer = false;
    void OnStartElement(XmlSaxParser*, const unsigned char*, const unsigned char**) override {}
    void OnEndElement(XmlSaxParser* parser, const unsigned char*) override {
      XmlSaxParser copy(*parser);
      copied = Text(&copy);
      // Compares the addresses of the buffers, not the text: a shared buffer would change under
      // the copy when the original reads on.
      own_buffer = copy.GetCharacterBuffer() != parser->GetCharacterBuffer();
      copy.ParseBuffer("<x/>", 4, nullptr);  // the copy is not parsing
    }
  } copier;
  Parse("<a>words</a>", &copier);
  EXPECT_EQ(copier.copied, "words");
  EXPECT_TRUE(copier.own_buffer);
}

TEST(XmlSaxParserTest, FilesThatCannotBeReadOrAreBroken) {
  XmlSaxParser parser;
  const std::wstring missing = Utf8ToWide(testing::TempDir()) + L"\\no\\such.xml";
  try {
    parser.ParseFile(missing, nullptr);
    FAIL() << "missing file parsed";
  } catch (XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlFileOpen);
    // The description has to contain the path just as the caller passed it.
    EXPECT_NE(e.GetErrorDescription().find(missing), std::wstring::npos);
  }
  try {
    // On Linux a folder can be opened for reading and fails only when it is read, yet the caller
    // must get the same error id as for a missing file.
    parser.ParseFile(Utf8ToWide(testing::TempDir()), nullptr);  // a folder
    FAIL() << "folder parsed";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlFileOpen);
  }

  // A document cut off in the middle of its third line.
  const std::string path = TempPath("truncated.xml");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("<doc>\n  <page n=\"1\"/>\n  <page n=", file);
  std::fclose(file);
  try {
    parser.ParseFile(Utf8ToWide(path), nullptr);
    FAIL() << "truncated file parsed";
  } catch (XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlMalformed);
    EXPECT_EQ(e.GetLine(), 3);
    // For a file the description names the file too, so the message tells which of several
    // documents is broken.
    EXPECT_NE(e.GetErrorDescription().find(L"truncated.xml"), std::wstring::npos);
  }
}

}  // namespace
}  // namespace Vyx
