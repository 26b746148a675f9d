// Tests of the version object in this program's own copy of combase: it
// names this program's file (the module that contains the code), keeps its
// texts, and refuses null out-pointers.
#include "combase/version_info.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/module.h"

namespace {

// The object without a containing COM class: its IUnknown is not used here.
class VersionObject final : public COrvaneVersionInfoImpl7 {
 public:
  using COrvaneVersionInfoImpl7::COrvaneVersionInfoImpl7;
  // The instances in these tests live on the stack, so the count is a fixed 1 and Release deletes
  // nothing.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

TEST(VersionInfoTest, AnswersTheModuleFileAndTheTexts) {
  VersionObject version(L"Lumora Zone Locator", kComBaseBuildText, kComBaseProductText,
                        kComBaseBuildNumber);
  ComBstr name, path, build, product, component;
  ASSERT_EQ(version.GetFilePath(path.Receive()), S_OK);
  // The expected path is looked up at run time, so the test does not depend on the directory the
  // program sits in; the file name below is fixed.
  const std::wstring program = GetModulePath(nullptr);
  EXPECT_EQ(path.ToWString(), program);
  ASSERT_EQ(version.GetFileName(name.Receive()), S_OK);
  EXPECT_EQ(name.ToWString(), L"combase_test");
  // The name must be the tail of the path. A name longer than the path would wrap the unsigned
  // subtraction, and substr would then throw std::out_of_range.
  EXPECT_EQ(program.substr(program.size() - name.Length()), name.ToWString());

  EXPECT_EQ(version.GetBuildText(build.Receive()), S_OK);
  LONG number = 0;
  EXPECT_EQ(version.GetBuildNumber(&number), S_OK);
  // Ties two separate constants together: changing the build number without the build text makes
  // this line fail.
  EXPECT_EQ(build.ToWString(), L"Build " + std::to_wstring(number));
  EXPECT_EQ(version.GetProductText(product.Receive()), S_OK);
  EXPECT_EQ(product.ToWString(), L"Lumora 2.0");
  EXPECT_EQ(version.GetComponentName(component.Receive()), S_OK);
  EXPECT_EQ(component.ToWString(), L"Lumora Zone Locator");
}

TEST(VersionInfoTest, NarrowTextsConvertAndNullTextsStayNull) {
  // C3 A4 is the UTF-8 form of U+00E4, so two narrow bytes must become one wide character.
  // Widening byte by byte would give two characters and fail the comparison.
  VersionObject version(nullptr, "Build \xC3\xA4", nullptr, 7);
  // These two start with a text so that the null checks below cannot pass merely because the
  // holders were empty from the start.
  ComBstr build, product(L"old"), component(L"old");
  EXPECT_EQ(version.GetBuildText(build.Receive()), S_OK);
  EXPECT_EQ(build.ToWString(), L"Build \u00E4");
  EXPECT_EQ(version.GetProductText(product.Receive()), S_OK);
  EXPECT_EQ(product.Get(), nullptr);
  EXPECT_EQ(version.GetComponentName(component.Receive()), S_OK);
  EXPECT_EQ(component.Get(), nullptr);
}

TEST(VersionInfoTest, BuildDateIsFixedPerModule) {
  VersionObject first(L"A", "B", "C", 1);
  // Other texts and another number than the first object, so equal dates show that the date does
  // not depend on the constructor arguments.
  VersionObject second(L"D", "E", "F", 2);
  ComBstr a, b, c;
  EXPECT_EQ(first.GetBuildDate(a.Receive()), S_OK);
  EXPECT_EQ(first.GetBuildDate(b.Receive()), S_OK);
  EXPECT_EQ(second.GetBuildDate(c.Receive()), S_OK);
  EXPECT_EQ(a.ToWString(), b.ToWString());
  EXPECT_EQ(a.ToWString(), c.ToWString());
  // "Mmm dd yyyy , hh:mm:ss"
  const std::wstring text = a.ToWString();
  // Date 11, separator 3 and time 8 give 22 characters. The check is fatal because the index reads
  // below need at least 20.
  ASSERT_EQ(text.size(), 11u + 3u + 8u);
  EXPECT_EQ(text.substr(11, 3), L" , ");
  // The time begins at index 14: hours at 14 and 15, a colon at 16, minutes at 17 and 18, a colon
  // at 19.
  EXPECT_EQ(text[16], L':');
  EXPECT_EQ(text[19], L':');
  ComBstr kind;
  EXPECT_EQ(first.GetBuildKind(kind.Receive()), S_OK);
  EXPECT_EQ(kind.ToWString(), L"Development");
}

TEST(VersionInfoTest, NullOutPointersAnswerEPointer) {
  VersionObject version(L"A", "B", "C", 1);
  EXPECT_EQ(version.GetFileName(nullptr), E_POINTER);
  EXPECT_EQ(version.GetFilePath(nullptr), E_POINTER);
  EXPECT_EQ(version.GetBuildText(nullptr), E_POINTER);
  EXPECT_EQ(version.GetBuildNumber(nullptr), E_POINTER);
  EXPECT_EQ(version.GetProductText(nullptr), E_POINTER);
  EXPECT_EQ(version.GetComponentName(nullptr), E_POINTER);
  EXPECT_EQ(version.GetBuildDate(nullptr), E_POINTER);
  EXPECT_EQ(version.GetBuildKind(nullptr), E_POINTER);
}

}  // namespace
