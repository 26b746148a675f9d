// The XML tree on disk: a written tree reads back equal (attribute order,
// text, escaping), layout white space is dropped, and a failed read or write
// leaves the tree and the file as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/error_ids.h"
#include "framework/exceptions.h"
#include "framework/xml.h"
#include "platform/vyx/base/xml_text.h"

namespace Vyx {
namespace {

// One line per node: element name with its attributes in order, content in
// quotes; children indented.
std::wstring Dump(const XmlNode* node, int depth = 0) {
  // Indents by two spaces per level. Trees are compared through this text rather than node by
  // node, so a mismatch prints as readable lines and covers names, attribute order, content and
  // nesting at once.
  std::wstring out(2 * depth, L' ');
  // Content nodes have no name, attributes or children to print, so they end the recursion. The
  // quotes make leading and trailing blanks visible in the comparison.
  if (node->IsContent()) return out + L"'" + node->GetContent() + L"'\n";
  out += node->GetName();
  for (const XmlProperty* p : node->GetProperties()) {
    out += L" " + p->GetName() + L"=" + p->GetValue();
  }
  out += L"\n";
  for (unsigned i = 0; i < node->ChildCount(); ++i) out += Dump(node->GetChild(i), depth + 1);
  return out;
}

// A file name of this process only: test programs run side by side and share
// the temporary folder.
std::string TempPath(const std::string& name) {
  // The process id keeps parallel test programs apart; within one program the tests must still
  // choose different names.
  return testing::TempDir() + "/vyxbase_xml_" + std::to_string(::getpid()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // caller opens the file for reading.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Create hands out a reference and AddChild keeps its own, so the creator's is released at once.
// The returned pointer is borrowed: it may be used only while the parent still holds the node.
XmlNode* Element(XmlNode* parent, const std::wstring& name) {
  XmlNode* node = XmlNode::Create(name);
  parent->AddChild(node);
  node->Release();
  return node;
}

void Text(XmlNode* parent, const std::wstring& text) {
  XmlNode* node = XmlNode::CreateContent(text);
  parent->AddChild(node);
  node->Release();
}

TEST(XmlTreeTest, WrittenTreeReadsBackEqual) {
  XmlNode* root = XmlNode::Create(L"Document");
  root->AddProperty(L"zeta", L"last letter first");
  // Tab, line feed and return are here because a parser turns raw ones in an attribute value into
  // spaces. The values come back equal only if the writer emits character references.
  root->AddProperty(L"alpha", L"quotes \" ' and <&> tab\tline\nreturn\r");
  XmlNode* page = Element(root, L"Page");
  page->AddProperty(L"Width", L"2480");
  Element(page, L"Empty");
  XmlNode* word = Element(page, L"Word");
  // Outer blanks must not be trimmed, and the \r needs escaping, since XML parsers read a raw \r\n
  // as a single \n.
  Text(word, L"  caf\u00e9 \U0001D11E <b> & \r\n end  ");
  XmlNode* mixed = Element(root, L"Mixed");
  Text(mixed, L"before ");
  // An element between two pieces of text, itself holding only an element. Indentation anywhere
  // inside Mixed would risk coming back as extra text.
  XmlNode* inner = Element(mixed, L"i");
  Element(inner, L"deep");
  Text(mixed, L" after");
  XmlNode* blank = Element(root, L"Blank");
  // Text made only of blanks is kept when it is the sole content of an element; it must not be
  // mistaken for layout.
  Text(blank, L"   ");

  XmlTree tree;
  tree.SetRoot(root);
  // The tree holds its own reference from SetRoot on, so the root stays usable through GetRoot
  // after this release.
  root->Release();
  const std::wstring path = Utf8ToWide(TempPath("round_trip.xml"));
  EXPECT_TRUE(tree.Write(path));

  XmlTree read;
  EXPECT_TRUE(read.Read(path));
  EXPECT_TRUE(read.initialized());
  EXPECT_EQ(read.GetFilename(), path);
  ASSERT_NE(read.GetRoot(), nullptr);
  EXPECT_EQ(Dump(read.GetRoot()), Dump(tree.GetRoot()));

  // Writing what was read gives the same bytes.
  EXPECT_EQ(read.WriteToString(), tree.WriteToString());
}

TEST(XmlTreeTest, ReadingDropsLayoutButKeepsText) {
  const std::string path = TempPath("layout.xml");
  // White space between tags vanishes under root, which has only element children, while the tab
  // alone in c stays. In f the CDATA section and the two references &amp; and &#x41; join into one
  // content node, '<raw>&A'.
  WriteBytes(path,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<root>\n"
             "  <a x=\"1\"/>\n"
             "  <b>  padded  </b>\n"
             "  <c>\t</c>\n"
             "  <d>one<e/>two</d>\n"
             "  <f><![CDATA[<raw>]]>&amp;&#x41;</f>\n"
             "</root>\n");
  XmlTree tree;
  tree.Read(Utf8ToWide(path));
  EXPECT_EQ(Dump(tree.GetRoot()),
            L"root\n"
            L"  a x=1\n"
            L"  b\n"
            L"    '  padded  '\n"
            L"  c\n"
            L"    '\t'\n"
            L"  d\n"
            L"    'one'\n"
            L"    e\n"
            L"    'two'\n"
            L"  f\n"
            L"    '<raw>&A'\n");
}

TEST(XmlTreeTest, WriteLayoutAndEscaping) {
  XmlNode* root = XmlNode::Create(L"r");
  root->AddProperty(L"v", L"a\"b");
  XmlNode* child = Element(root, L"c");
  Text(child, L"x<y");
  Element(root, L"e");
  XmlTree tree;
  tree.SetRoot(root);
  root->Release();
  // An element holding text stays on one line, an element without children closes itself, and the
  // others put each child on its own line, two spaces deeper.
  EXPECT_EQ(tree.WriteToString(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<r v=\"a&quot;b\">\n"
            "  <c>x&lt;y</c>\n"
            "  <e/>\n"
            "</r>\n");
}

TEST(XmlTreeTest, FailedReadKeepsThePreviousRoot) {
  const std::string good = TempPath("good.xml");
  WriteBytes(good, "<kept/>");
  const std::string bad = TempPath("bad.xml");
  // The wrong end tag </chi> stands on the third line, counting from 1, which is where the error
  // must point.
  WriteBytes(bad, "<root>\n  <child>\n  </chi>\n</root>\n");
  XmlTree tree;
  tree.Read(Utf8ToWide(good));
  // Kept as a pointer so the later checks show that the very same node is still the root, not
  // merely an equal one.
  XmlNode* kept = tree.GetRoot();
  try {
    tree.Read(Utf8ToWide(bad));
    FAIL() << "malformed file read";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlMalformed);
    EXPECT_EQ(e.GetLine(), 3);
  }
  EXPECT_EQ(tree.GetRoot(), kept);
  EXPECT_EQ(kept->GetName(), L"kept");
  EXPECT_THROW(tree.Read(Utf8ToWide(TempPath("missing.xml"))), XmlException);
  EXPECT_EQ(tree.GetRoot(), kept);
}

TEST(XmlTreeTest, FailedWriteLeavesNothingBehind) {
  XmlTree empty;
  try {
    empty.Write(Utf8ToWide(TempPath("never.xml")));
    FAIL() << "wrote a tree without root";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlWrite);
  }
  // Opening for reading does not create a file, so this tells whether the refused write left one.
  EXPECT_FALSE(std::ifstream(TempPath("never.xml")).good());

  XmlTree tree;
  XmlNode* root = XmlNode::Create(L"r");
  tree.SetRoot(root);
  root->Release();
  // Backslashes are folder separators; the folder does not exist.
  const std::wstring path = Utf8ToWide(testing::TempDir()) + L"\\no_folder\\out.xml";
  try {
    tree.Write(path);
    FAIL() << "wrote into a missing folder";
  } catch (const XmlException& e) {
    EXPECT_EQ(e.GetErrorId(), ErrorId::kXmlWrite);
  }

  // A name that is not an XML name is refused before the file is touched.
  const std::string target = TempPath("existing.xml");
  WriteBytes(target, "<old/>");
  // Create accepts the name with a space; the refusal comes from Write. The existing file must
  // keep its bytes, so the tree has to be serialized before the target is opened.
  XmlNode* bad = XmlNode::Create(L"two words");
  tree.SetRoot(bad);
  bad->Release();
  EXPECT_THROW(tree.Write(Utf8ToWide(target)), XmlException);
  EXPECT_EQ(ReadBytes(target), "<old/>");
}

TEST(XmlTreeTest, BackslashPathsReachTheFile) {
  const std::string path = TempPath("back_slash.xml");
  WriteBytes(path, "<r/>");
  // Each slash of the real path is turned round, so Read reaches the file only if it converts the
  // separators back.
  std::wstring windows = Utf8ToWide(path);
  for (wchar_t& c : windows) {
    if (c == L'/') c = L'\\';
  }
  XmlTree tree;
  EXPECT_TRUE(tree.Read(windows));
  EXPECT_EQ(tree.GetRoot()->GetName(), L"r");
}

}  // namespace
}  // namespace Vyx
