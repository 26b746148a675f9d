// Inline parts of fields, alternatives, sub-fields, tables and state
// records: derived rectangles, the validation-item view, defaults and copies.
#include "framework/xdoc_fields.h"

#include <gtest/gtest.h>

#include "framework/xdoc_table.h"
#include "tests/support/ref.h"

namespace Vyx {
namespace {

using test_support::Ref;

// Four classes offer the same rectangle members, so each row is run through all of them. Right and
// bottom have to follow from the current position and size.
TEST(XDocFieldTest, RightAndBottomAreSums) {
  struct Row {
    int32_t left, width, top, height, right, bottom;
  };
  const Row rows[] = {
      {10, 0, 5, 0, 10, 5},
      {10, -4, 5, -6, 6, -1},  // negative sizes are added as they are
      {-3, 8, 0, 20, 5, 20},
  };
  // A `Ref` takes over the reference that `Create` returns and gives it back at the end of the
  // scope, so these objects need no release by hand.
  Ref<XDocField> field(XDocField::Create());
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  Ref<XDocTableCell> cell(XDocTableCell::Create());
  // The objects are reused between rows. Each pass sets all four values, so nothing from the row
  // before enters the sums; in the second row 10 + -4 gives 6 and 5 + -6 gives -1.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "left " << row.left << " width " << row.width);
    field->SetLeft(row.left);
    field->SetWidth(row.width);
    field->SetTop(row.top);
    field->SetHeight(row.height);
    EXPECT_EQ(field->GetRight(), row.right);
    EXPECT_EQ(field->GetBottom(), row.bottom);
    alternative->SetLeft(row.left);
    alternative->SetWidth(row.width);
    alternative->SetTop(row.top);
    alternative->SetHeight(row.height);
    EXPECT_EQ(alternative->GetRight(), row.right);
    EXPECT_EQ(alternative->GetBottom(), row.bottom);
    sub_field->SetLeft(row.left);
    sub_field->SetWidth(row.width);
    sub_field->SetTop(row.top);
    sub_field->SetHeight(row.height);
    EXPECT_EQ(sub_field->GetRight(), row.right);
    EXPECT_EQ(sub_field->GetBottom(), row.bottom);
    cell->SetLeft(row.left);
    cell->SetWidth(row.width);
    cell->SetTop(row.top);
    cell->SetHeight(row.height);
    EXPECT_EQ(cell->GetRight(), row.right);
    EXPECT_EQ(cell->GetBottom(), row.bottom);
  }
}

TEST(XDocSubFieldTest, FillAndIntersectRectangles) {
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  sub_field->SetLeft(5);
  sub_field->SetTop(7);
  sub_field->SetWidth(10);
  sub_field->SetHeight(20);
  XDocRECT rect;
  // `rect` is not initialised, so the call has to write all four members: right is 5 + 10 = 15 and
  // bottom 7 + 20 = 27.
  sub_field->FillRECT(&rect);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.top, 7);
  EXPECT_EQ(rect.right, 15);
  EXPECT_EQ(rect.bottom, 27);

  // The members are left, top, right and bottom, not sizes. The common part takes the larger left
  // and top, 10 and 20, and the smaller right and bottom, 15 and 27.
  XDocRECT other{10, 20, 40, 40};
  XDocRECT common;
  EXPECT_TRUE(sub_field->IntersectRect(&common, &other));
  EXPECT_EQ(common.left, 10);
  EXPECT_EQ(common.top, 20);
  EXPECT_EQ(common.right, 15);
  EXPECT_EQ(common.bottom, 27);

  // Starts at 15, exactly where the sub-field ends. The right edge is exclusive, so the common
  // part has no width and does not count as an intersection.
  XDocRECT touching{15, 7, 30, 27};
  EXPECT_FALSE(sub_field->IntersectRect(&common, &touching));
  // `common` still held 10, 20, 15, 27 from the call before, so the zero sum shows that a failed
  // intersection overwrites the result.
  EXPECT_EQ(common.left + common.top + common.right + common.bottom, 0);
}

TEST(XDocFieldTest, ValidationItemViewReadsAndWritesTheFieldsMembers) {
  Ref<XDocField> field(XDocField::Create());
  // Set through the field before the view is used: setting another flag through the view must
  // leave this one true and the date flag false.
  field->SetOriginalValid(true);
  // A plain base-class pointer to the same object. It takes no reference and is valid only while
  // `field` holds the object.
  XDocValidationItem* item = field.get();
  item->SetDoubleFormatted(true);
  item->SetDoubleValue(12.5);
  item->SetDateValue(20240131);
  item->SetPageNr(3);
  item->SetForcedValidDescription(L"checked by hand");
  item->SetErrorDescription(L"too large");
  EXPECT_TRUE(field->GetDoubleFormatted());
  EXPECT_TRUE(field->GetOriginalValid());
  EXPECT_FALSE(field->GetDateFormatted());
  // Exact comparison is fine here, since 12.5 has an exact binary representation and is only
  // stored and read back.
  EXPECT_EQ(field->GetDoubleValue(), 12.5);
  EXPECT_EQ(field->GetDateValue(), 20240131);
  EXPECT_EQ(field->GetPageNr(), 3);
  EXPECT_EQ(field->GetForcedValidDescription(), L"checked by hand");
  EXPECT_EQ(field->GetErrorDescription(), L"too large");

  Ref<XDocTableCell> cell(XDocTableCell::Create());
  // Table cells offer the same view, and writes through it have to reach the cell's own getters.
  XDocValidationItem* cell_item = cell.get();
  cell_item->SetFormattingFailed(true);
  cell_item->SetLeft(9);
  EXPECT_TRUE(cell->GetFormattingFailed());
  EXPECT_EQ(cell->GetLeft(), 9);
}

TEST(XDocFieldTest, StringTagIsACopy) {
  Ref<XDocField> field(XDocField::Create());
  field->SetStringTag(L"tag");
  // The tag is copied into a string of the caller's own, so appending to it does not reach the
  // field.
  std::wstring tag = field->GetStringTag();
  tag += L"!";
  EXPECT_EQ(field->GetStringTag(), L"tag");
}

// The confidence and its flag are independent: setting a value neither raises the flag nor clears
// it, so code that relies on the flag has to set it itself.
TEST(XDocFieldAlternativeTest, SetConfidenceLeavesConfidenceIsSet) {
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  EXPECT_FALSE(alternative->GetConfidenceIsSet());
  alternative->SetConfidence(0.8);
  EXPECT_FALSE(alternative->GetConfidenceIsSet());
  alternative->SetConfidenceIsSet(true);
  // The flag is now true and must survive a new value, the reverse of the check above.
  alternative->SetConfidence(0.1);
  EXPECT_TRUE(alternative->GetConfidenceIsSet());
  EXPECT_EQ(alternative->GetConfidence(), 0.1);
}

TEST(XDocFieldAlternativeTest, CopySharesListsWithReferencesOfItsOwn) {
  Ref<XDocFieldAlternative> alternative(XDocFieldAlternative::Create());
  alternative->SetText(L"12.50");
  alternative->SetConfidence(0.9);
  alternative->SetWinningKBName(L"kb");
  Ref<XDocSubField> sub_field(XDocSubField::Create());
  // The alternative takes a reference of its own; the one in `sub_field` stays with the test.
  alternative->AddSubField(sub_field.get());
  Ref<XDocKeyword> keyword(XDocKeyword::Create());
  alternative->AddKeyword(keyword.get());
  {
    // An object made with `new` starts with a count of zero, unlike one from `Create`, so this
    // `Ref` has no reference to take over yet.
    Ref<XDocFieldAlternative> copy(new XDocFieldAlternative(*alternative));
    // The call is needed beyond its check: it adds the reference that the `Ref` gives back at the
    // end of the block. The result 1 also shows that the count is not copied.
    EXPECT_EQ(copy->AddRefCount(), 1);
    alternative->SetText(L"changed");
    EXPECT_EQ(copy->GetText(), L"12.50");
    EXPECT_EQ(copy->GetConfidence(), 0.9);
    EXPECT_EQ(copy->GetWinningKBName(), L"kb");
    ASSERT_EQ(copy->GetSubFieldCount(), 1u);
    EXPECT_EQ(copy->GetSubField(0), sub_field.get());
    EXPECT_EQ(copy->GetKeyword(0), keyword.get());
    // Ours, the alternative's and the copy's.
    EXPECT_EQ(sub_field->AddRefCount(), 4);
    // Gives back the reference that was added just to read the count.
    sub_field->Release();
  }
  // The copy has gone and released its share, leaving the test's reference, the alternative's and
  // the one added by this call.
  EXPECT_EQ(sub_field->AddRefCount(), 3);
  sub_field->Release();
  EXPECT_EQ(keyword->AddRefCount(), 3);
  keyword->Release();
}

TEST(XDocTableRowTest, FreshRowDefaults) {
  Ref<XDocField> field(XDocField::Create());
  // The table and the row are borrowed pointers; `field` has to stay alive while they are used.
  XDocTableRow* row = field->CreateTable()->AddRow();
  EXPECT_EQ(row->GetTextLineIndexStart(), -1);
  EXPECT_EQ(row->GetTextLineIndexEnd(), -1);
  EXPECT_EQ(row->GetStartPage(), -1);
  EXPECT_EQ(row->GetEndPage(), -1);
  EXPECT_EQ(row->GetTag(), 0);
  EXPECT_FALSE(row->GetValid());
  EXPECT_EQ(row->GetCellCount(), 0u);
  EXPECT_EQ(row->GetValidationRuleCount(), 0u);
  // The only row of the table stands at index 0; a row made alone would
  // report -1, which the table replaces when it adds the row.
  EXPECT_EQ(row->GetIndexInTable(), 0);
}

TEST(XDocTableTest, InfoTextsClear) {
  Ref<XDocField> field(XDocField::Create());
  XDocTable* table = field->CreateTable();
  EXPECT_EQ(table->GetOwnerField(), field.get());
  table->SetExtractionInfo(L"found by header");
  EXPECT_EQ(table->GetExtractionInfo(), L"found by header");
  table->ClearExtractionInfo();
  EXPECT_TRUE(table->GetExtractionInfo().empty());
  // No debug text was set before, so clearing an empty text has to work too.
  table->ClearDebugInfo();
  EXPECT_TRUE(table->GetDebugInfo().empty());
  EXPECT_EQ(table->GetRowCount(), 0u);
  EXPECT_EQ(table->GetColumnCount(), 0u);
  EXPECT_EQ(table->GetHeaderLineCount(), 0u);
}

TEST(XDocFieldStateLogTest, ClearedRecordAndCopy) {
  Ref<XDocFieldStateLog> log(XDocFieldStateLog::Create());
  EXPECT_EQ(log->GetConfidence(), 0.0);
  EXPECT_FALSE(log->GetValid());
  EXPECT_FALSE(log->GetExtractionConfident());
  EXPECT_FALSE(log->GetForcedValid());
  EXPECT_TRUE(log->GetInfoText().empty());
  // These values differ from the cleared state checked above, so a copy that merely started fresh
  // would fail.
  log->SetName(L"Total");
  log->SetInfoText(L"typed");
  log->SetValid(true);
  Ref<XDocFieldStateLog> copy(new XDocFieldStateLog(*log));
  // As with other objects made by `new`, this adds the one reference that the `Ref` later
  // releases.
  EXPECT_EQ(copy->AddRefCount(), 1);
  EXPECT_EQ(copy->GetName(), L"Total");
  EXPECT_EQ(copy->GetInfoText(), L"typed");
  EXPECT_TRUE(copy->GetValid());

  Ref<XDocFieldStateLogs> logs(XDocFieldStateLogs::Create());
  logs->AppendItem(log.get());
  EXPECT_EQ(logs->GetCount(), 1u);
  // The list stores the record itself, not a copy of it.
  EXPECT_EQ(logs->GetItem(0), log.get());
}

}  // namespace
}  // namespace Vyx
