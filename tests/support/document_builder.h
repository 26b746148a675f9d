// Test support: `DocumentBuilder` makes an extraction document from a few
// lines of description, so tests state their fixtures compactly:
//
//   Ref<XDocument> doc = DocumentBuilder()
//       .Page(2480, 3508, 300)                         // page 0, 300 dpi
//       .Line(L"Invoice@100,200,150x30 Number 12345")  // one text line
//       .Page()                                        // page 1, same size
//       .Line(L"Total@100,900,80x40 12.50")
//       .Locator(L"Amount")
//       .Build();
//
// A line is blank-separated words. A word "text@left,top,widthxheight"
// stands where it says; a word without "@" follows the previous word of the
// line (kWordGap pixels to its right, same top and height, kCharWidth pixels
// per character); the first word of a line without geometry starts at
// left 100, top 100 + 50 per line on the page, height 30. The line's
// rectangle is the one around its words. Word texts hold no blank and no
// "@".
//
// The document has one representation (named "OCR" unless Representation()
// names it) and a source document with one source file and one source page
// per page, with the same size and resolution. Part of test_support; tested
// in tests/support/document_builder_test.cc.
#ifndef TESTS_SUPPORT_DOCUMENT_BUILDER_H_
#define TESTS_SUPPORT_DOCUMENT_BUILDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "framework/xdocument.h"
#include "tests/support/ref.h"

namespace test_support {

class DocumentBuilder {
 public:
  static constexpr int32_t kCharWidth = 20;
  static constexpr int32_t kWordGap = 20;

  DocumentBuilder() = default;

  // Names the representation (before the first page).
  DocumentBuilder& Representation(const std::wstring& name);
  // The file name of the one source file ("scan.tif" unless set).
  DocumentBuilder& SourceFile(const std::wstring& name);
  // A new page; width and height in pixels, resolution in dots per inch for
  // both directions. Without arguments the previous page's size (2480 x
  // 3508 at 300 dpi for the first page).
  DocumentBuilder& Page();
  DocumentBuilder& Page(int32_t width, int32_t height, int32_t resolution);
  // A text line of words on the current page (a page is added first when
  // there is none).
  DocumentBuilder& Line(const std::wstring& description);
  // An empty document field or locator result of that name.
  DocumentBuilder& Field(const std::wstring& name);
  DocumentBuilder& Locator(const std::wstring& name);

  // The document, one reference for the caller. The builder can build again.
  Vyx::XDocument* BuildRaw() const;
  Ref<Vyx::XDocument> Build() const { return Ref<Vyx::XDocument>(BuildRaw()); }

 private:
  struct WordSpec {
    std::wstring text;
    int32_t left, top, width, height;
  };
  struct PageSpec {
    int32_t width, height, resolution;
    std::vector<std::vector<WordSpec>> lines;
  };

  std::wstring m_Representation = L"OCR";
  std::wstring m_SourceFile = L"scan.tif";
  std::vector<PageSpec> m_Pages;
  std::vector<std::wstring> m_Fields;
  std::vector<std::wstring> m_Locators;
};

// Parses one line description (as DocumentBuilder::Line) into words with
// their rectangles, for tests that check the geometry rules themselves.
// A malformed geometry throws std::invalid_argument.
struct ParsedWord {
  std::wstring text;
  int32_t left, top, width, height;
};
std::vector<ParsedWord> ParseLine(const std::wstring& description, int32_t default_top);

}  // namespace test_support

#endif  // TESTS_SUPPORT_DOCUMENT_BUILDER_H_
