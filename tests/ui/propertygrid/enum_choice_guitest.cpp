/*
 * Fills a wxChoice from an enum list and reads the value back through the same list, covering
 * duplicate values, missing texts, no selection and a null list.
 */
#include "ui/propertygrid/property_descriptor.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <vector>

namespace {
// The accessors index unchecked, so a caller has to compare with the matching count first; with
// two texts, textAt(2) would read past the end.
struct eTestEnumList : eIEnumList {
    std::vector<int32_t> values;
    std::vector<wxString> texts;
    int valueCount() const override { return int(values.size()); }
    int32_t valueAt(int i) const override { return values[size_t(i)]; }
    int textCount() const override { return int(texts.size()); }
    wxString textAt(int i) const override { return texts[size_t(i)]; }
};
} // namespace

TEST(EnumChoice, FillSelectsTheLastMatchAndReadsBack)
{
    wxFrame frame(nullptr, wxID_ANY, "enum");
    auto* choice = new wxChoice(&frame, wxID_ANY);
    eTestEnumList list;
    list.values = {1, 2, 1};
    list.texts = {"one", "two"};  // fewer texts than values

    fillEnumChoice(choice, &list, 1);
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(2), "");
    // Value 1 sits at 0 and 2, and the later index wins.
    EXPECT_EQ(choice->GetSelection(), 2);
    EXPECT_EQ(getEnumChoiceValue(choice, &list), 1);

    fillEnumChoice(choice, &list, 7);
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
    // Changed after the fill, so the 9 shows that the value comes from the list and not from the
    // control.
    list.values = {9, 2, 1};
    EXPECT_EQ(getEnumChoiceValue(choice, &list), 9);          // nothing selected: first value
    EXPECT_EQ(getEnumChoiceValueOr(choice, &list, -4), -4);   // nothing selected: fallback
    EXPECT_EQ(getEnumChoiceValue(choice, nullptr), 0);
    EXPECT_EQ(getEnumChoiceValueOr(choice, nullptr, -4), 0);

    fillEnumChoice(choice, nullptr, 1);
    EXPECT_EQ(choice->GetCount(), 0u);
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
}
