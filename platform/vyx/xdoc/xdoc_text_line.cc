// Text lines: their word lists and the indexes they give their words. Their
// SAX callbacks are in xdc_reader_text.cc.
#include "framework/xdoc_text_line.h"

#include "platform/vyx/xdoc/xdoc_internal.h"

namespace Vyx {

XDocTextLine::~XDocTextLine() { Clear(); }

void XDocTextLine::ThrowWordIndex(unsigned index) const {
  throw OutOfBoundsException(ErrorId::kIndexOutOfRange, xdoc_internal::ClampIndex(index),
                             xdoc_internal::ClampIndex(m_Words.size()));
}

void XDocTextLine::AddWord(XDocWord* word) {
  if (word == nullptr) {
    throw XDocException(ErrorId::kXDocUsage, L"XDocTextLine::AddWord: no word given");
  }
  if (word->m_TextLineIndex != -1) {
    throw XDocException(ErrorId::kXDocUsage,
                        L"XDocTextLine::AddWord: the word is already on text line " +
                            std::to_wstring(word->m_TextLineIndex));
  }
  const size_t position = m_Words.size();
  // The list grows by doubling; a failed allocation throws before the word
  // is changed.
  m_Words.push_back(word);
  word->m_TextLineIndex = m_IndexOnDocument;
  word->m_IndexInTextLine = xdoc_internal::ClampIndex(position);
}

void XDocTextLine::Clear() {
  m_Words.clear();
  delete m_ExtraList;
  m_ExtraList = nullptr;
}

}  // namespace Vyx
