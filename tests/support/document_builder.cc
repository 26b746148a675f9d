// The document builder of the tests (see document_builder.h).
#include "tests/support/document_builder.h"

#include <algorithm>
#include <stdexcept>

namespace test_support {

using Vyx::CDocPage;
using Vyx::CDocSourceFile;
using Vyx::XDocField;
using Vyx::XDocPage;
using Vyx::XDocRepresentation;
using Vyx::XDocTextLine;
using Vyx::XDocument;
using Vyx::XDocWord;

namespace {

// Turns short text descriptions into document fixtures in two stages: the chained calls only
// record pages, lines, words and names, and BuildRaw later creates the framework objects from that
// record. ParseLine places the words of a line, reading explicit geometry number by number through
// ParseNumber. A line goes to the page recorded last, so the order of Page and Line calls matters,
// while names, fields and locators can come at any point before the build.
int32_t ParseNumber(const std::wstring& text, size_t& at, wchar_t stop, bool last) {
  size_t used = 0;
  int32_t value = 0;
  try {
    // stol accepts a sign and reports how many characters it read: "-5,0" gives -5 with used 2. It
    // throws when there are no digits, as after the x of "a@1,2,3x", and the catch turns that into
    // the one error callers expect.
    value = static_cast<int32_t>(std::stol(text.substr(at), &used));
  } catch (const std::exception&) {
    throw std::invalid_argument("bad word geometry");
  }
  at += used;
  // Each number must end at its separator and the last one at the end of the token, so the
  // trailing comma in "a@1,2,3x4," is rejected.
  if (last ? at != text.size() : (at >= text.size() || text[at] != stop)) {
    throw std::invalid_argument("bad word geometry");
  }
  ++at;
  return value;
}

}  // namespace

std::vector<ParsedWord> ParseLine(const std::wstring& description, int32_t default_top) {
  std::vector<ParsedWord> words;
  size_t at = 0;
  while (at < description.size()) {
    if (description[at] == L' ') {
      ++at;
      continue;
    }
    size_t end = description.find(L' ', at);
    if (end == std::wstring::npos) end = description.size();
    const std::wstring token = description.substr(at, end - at);
    at = end;
    ParsedWord word;
    const size_t sign = token.find(L'@');
    // Without an "@" sign is npos, and substr then takes the whole token as the text.
    word.text = token.substr(0, sign);
    if (sign != std::wstring::npos) {
      size_t p = sign + 1;
      word.left = ParseNumber(token, p, L',', false);
      word.top = ParseNumber(token, p, L',', false);
      word.width = ParseNumber(token, p, L'x', false);
      word.height = ParseNumber(token, p, L'\0', true);
    } else if (words.empty()) {
      word.left = 100;
      word.top = default_top;
      word.height = 30;
      word.width = DocumentBuilder::kCharWidth * static_cast<int32_t>(word.text.size());
    } else {
      // The reference is read only before the push_back below, which may move the stored words.
      // With a previous word at left 100 and width 20, this one starts at 100 + 20 + 20 = 140.
      const ParsedWord& previous = words.back();
      word.left = previous.left + previous.width + DocumentBuilder::kWordGap;
      word.top = previous.top;
      word.height = previous.height;
      word.width = DocumentBuilder::kCharWidth * static_cast<int32_t>(word.text.size());
    }
    words.push_back(word);
  }
  return words;
}

DocumentBuilder& DocumentBuilder::Representation(const std::wstring& name) {
  m_Representation = name;
  return *this;
}

DocumentBuilder& DocumentBuilder::SourceFile(const std::wstring& name) {
  m_SourceFile = name;
  return *this;
}

DocumentBuilder& DocumentBuilder::Page() {
  if (m_Pages.empty()) return Page(2480, 3508, 300);
  const PageSpec& last = m_Pages.back();
  // The three values are passed as copies, so the push_back in the other overload cannot disturb
  // them even when it moves the pages.
  return Page(last.width, last.height, last.resolution);
}

DocumentBuilder& DocumentBuilder::Page(int32_t width, int32_t height, int32_t resolution) {
  m_Pages.push_back(PageSpec{width, height, resolution, {}});
  return *this;
}

DocumentBuilder& DocumentBuilder::Line(const std::wstring& description) {
  if (m_Pages.empty()) Page();
  PageSpec& page = m_Pages.back();
  // Counts the lines already on this page, so the first gets 100 and the second 150. Lines with
  // explicit geometry or without words count too.
  const int32_t top = 100 + 50 * static_cast<int32_t>(page.lines.size());
  std::vector<WordSpec> words;
  for (const ParsedWord& word : ParseLine(description, top)) {
    words.push_back(WordSpec{word.text, word.left, word.top, word.width, word.height});
  }
  page.lines.push_back(std::move(words));
  return *this;
}

DocumentBuilder& DocumentBuilder::Field(const std::wstring& name) {
  m_Fields.push_back(name);
  return *this;
}

DocumentBuilder& DocumentBuilder::Locator(const std::wstring& name) {
  m_Locators.push_back(name);
  return *this;
}

// Every object made with Create sits in a Ref, so an exception on the way releases it. The local
// references end with their scopes, and only the document's own is handed out at the end.
XDocument* DocumentBuilder::BuildRaw() const {
  Ref<XDocument> document(XDocument::Create());
  document->CreateCDocument();
  Ref<CDocSourceFile> file(CDocSourceFile::Create());
  file->SetFilename(m_SourceFile);
  file->SetFileType(L"TIFF");
  file->SetPageCount(static_cast<int32_t>(m_Pages.size()));
  document->GetCDocument()->AddSourceFile(file.get(), std::wstring());

  Ref<XDocRepresentation> representation(XDocRepresentation::Create());
  representation->SetName(m_Representation);
  document->AddRepresentation(representation.get());

  // The source page and the representation's page are made in the same pass, which keeps their
  // indexes equal.
  for (size_t p = 0; p < m_Pages.size(); ++p) {
    const PageSpec& page_spec = m_Pages[p];
    const int32_t page_index = static_cast<int32_t>(p);
    Ref<CDocPage> source_page(CDocPage::Create());
    source_page->SetWidth(page_spec.width);
    source_page->SetHeight(page_spec.height);
    source_page->SetXRes(page_spec.resolution);
    source_page->SetYRes(page_spec.resolution);
    source_page->SetSourceFileIndex(0);
    source_page->SetIndexOfSourceFile(page_index);
    document->GetCDocument()->InternalAddPage(source_page.get());

    // Pages, lines and words obtained from the representation are used through plain pointers and
    // not released here.
    XDocPage* page = representation->AddPage();
    page->SetWidth(page_spec.width);
    page->SetHeight(page_spec.height);
    page->SetXResolution(page_spec.resolution);
    page->SetYResolution(page_spec.resolution);
    page->SetSourceFileName(m_SourceFile);
    page->SetSourceFileIndex(0);

    for (const std::vector<WordSpec>& line_words : page_spec.lines) {
      XDocTextLine* line = representation->AddTextLine(page_index);
      int32_t left = 0, top = 0, right = 0, bottom = 0;
      for (size_t w = 0; w < line_words.size(); ++w) {
        const WordSpec& spec_word = line_words[w];
        XDocWord* word = representation->AddWord(page_index);
        word->SetText(spec_word.text);
        word->SetLeft(spec_word.left);
        word->SetTop(spec_word.top);
        word->SetWidth(spec_word.width);
        word->SetHeight(spec_word.height);
        line->AddWord(word);
        // The first word seeds the bounds; starting from the zeros would pull left and top to 0
        // for words further in.
        if (w == 0) {
          left = word->GetLeft();
          top = word->GetTop();
          right = word->GetRight();
          bottom = word->GetBottom();
        } else {
          left = std::min(left, word->GetLeft());
          top = std::min(top, word->GetTop());
          right = std::max(right, word->GetRight());
          bottom = std::max(bottom, word->GetBottom());
        }
      }
      // A line without words keeps the rectangle it was created with. Otherwise words spanning 100
      // to 250 and 270 to 390 give left 100 and width 290.
      if (!line_words.empty()) {
        line->SetLeft(left);
        line->SetTop(top);
        line->SetWidth(right - left);
        line->SetHeight(bottom - top);
      }
    }
    // Has to follow the last AddWord of the page, so that a newly built page reports its words as
    // unmodified.
    page->ResetWordsModified();
  }

  for (const std::wstring& name : m_Fields) {
    Ref<XDocField> field(XDocField::Create());
    field->SetName(name);
    document->AddField(field.get());
  }
  // Locator results are the same class as fields; the call that adds them makes the difference.
  for (const std::wstring& name : m_Locators) {
    Ref<XDocField> locator(XDocField::Create());
    locator->SetName(name);
    document->AddLocator(locator.get());
  }
  return document.release();
}

}  // namespace test_support
