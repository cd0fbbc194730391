/*
 * Checks that a property descriptor can serve one property after another without carrying the
 * wrong state along. An init call sets the kind and takes a label and, for value kinds, a pointer
 * to the caller's variable; typed views such as intValue then answer according to the kind. reset
 * clears part of this and keeps the rest. Choice lists are copied into the descriptor, so the
 * caller may clear its own afterwards.
 */
#include "ui/propertygrid/property_descriptor.h"

#include <gtest/gtest.h>

TEST(PropertyDescriptor, ResetLeavesReadOnlyAndInitialisersMakeEditable)
{
    ePropertyDescriptor d;
    EXPECT_EQ(d.kind, propertyUnset);
    EXPECT_TRUE(d.readOnly);
    EXPECT_EQ(d.maxLength, -1);
    EXPECT_DOUBLE_EQ(d.maximum, 100.0);
    EXPECT_EQ(d.decimals, 3);

    int32_t i = 0;
    d.initInt("Count", &i, -5, 5, 2, false);
    EXPECT_FALSE(d.readOnly);
    EXPECT_EQ(d.intValue(), &i);
    EXPECT_EQ(d.intMinimum, -5);
    d.units = "ms";
    d.reset();
    EXPECT_TRUE(d.readOnly);
    EXPECT_EQ(d.kind, propertyUnset);
    EXPECT_EQ(d.value, nullptr);
    EXPECT_TRUE(d.units.empty());
    EXPECT_EQ(d.label, "Count");  // kept

    wxString s;
    d.initText("Name", "abc", true, &s, 12);
    EXPECT_TRUE(d.readOnly);
    EXPECT_EQ(d.text, "abc");
    EXPECT_EQ(d.maxLength, 12);
    d.reset();
    EXPECT_EQ(d.maxLength, 12);  // kept by reset
}

TEST(PropertyDescriptor, CanbusIdForcesHexadecimalFullRange)
{
    ePropertyDescriptor d;
    int32_t i = 0;
    // Leaves 3, 7 and 5 behind as range and step, so the checks below prove that initCanbusId
    // replaces them with 0, 0x7FFFFFFF and 1.
    d.initInt("x", &i, 3, 7, 5, false);
    uint32_t id = 0;
    d.initCanbusId("Id", &id, 4);
    EXPECT_EQ(d.kind, propertyCanbusId);
    EXPECT_TRUE(d.hexadecimal);
    EXPECT_EQ(d.intMinimum, 0);
    EXPECT_EQ(d.intMaximum, 0x7FFFFFFF);
    EXPECT_EQ(d.intStep, 1);
    EXPECT_EQ(d.idPrecision, 4);
    EXPECT_EQ(d.canbusIdValue(), &id);
    EXPECT_EQ(d.intValue(), nullptr);  // typed views follow the kind
}

TEST(PropertyDescriptor, ChoiceListGrowsAsTheArrayDoes)
{
    ePropertyChoiceList list;
    EXPECT_EQ(appendPropertyChoice(list, {"a", 1}), 0);
    EXPECT_EQ(list.capacity(), 35);
    for (int i = 1; i < 35; i++)
        appendPropertyChoice(list, {"x", i});
    EXPECT_EQ(list.capacity(), 35);
    // The returned index is zero-based, 35 for the 36th entry. The full list grows from 35 to 35 *
    // 4 = 140.
    EXPECT_EQ(appendPropertyChoice(list, {"36th", 36}), 35);
    EXPECT_EQ(list.capacity(), 140);
    EXPECT_EQ(list[35].label, "36th");
    clearPropertyChoices(list);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 0);
}

TEST(PropertyDescriptor, EnumCopiesTheListAndReplacesAnEarlierCopy)
{
    ePropertyChoiceList first;
    appendPropertyChoice(first, {"Off", 0});
    appendPropertyChoice(first, {"On", 1});
    int32_t v = 1;
    ePropertyDescriptor d("Mode", first, &v);
    EXPECT_EQ(d.kind, propertyEnum);
    ASSERT_EQ(d.choices.count(), 2);
    EXPECT_EQ(d.choices.capacity(), 35);
    clearPropertyChoices(first);
    EXPECT_EQ(d.choices[1].label, "On");  // a copy, not a view

    ePropertyChoiceList empty;
    // An empty source leaves no storage behind either: the capacity falls from 35 to 0.
    d.initEnum("Mode", empty, &v);
    EXPECT_EQ(d.choices.count(), 0);
    EXPECT_EQ(d.choices.capacity(), 0);

    ePropertyChoiceList second;
    appendPropertyChoice(second, {"Slow", 5});
    d.initEnum("Speed", second, &v);
    ASSERT_EQ(d.choices.count(), 1);
    EXPECT_EQ(d.choices[0].value, 5);
    EXPECT_EQ(second.count(), 1);  // source untouched
}

TEST(PropertyDescriptor, InitialisersClearRowPointersAndOption)
{
    ePropertyDescriptor d;
    uint16_t code = 2;
    uint8_t option = 1;
    d.initChannel("Channel", &code, &option);
    EXPECT_EQ(d.option, &option);
    // Made-up addresses that are compared here and must not be followed; they are non-null so that
    // the clearing shows.
    d.property = reinterpret_cast<wxPGProperty*>(0x10);
    d.setEditorItemData(reinterpret_cast<eDlgProp*>(0x20));
    wxString path = "/tmp/a.png";
    // The text is taken from the variable during this call, with no separate argument for it.
    d.initImageFile("Image", &path);
    EXPECT_EQ(d.option, nullptr);
    EXPECT_EQ(d.property, nullptr);
    EXPECT_EQ(d.dialogRow, nullptr);
    EXPECT_EQ(d.text, "/tmp/a.png");
    d.initCategory("Cat");
    EXPECT_EQ(d.value, nullptr);
    d.initGroup("Group");
    EXPECT_EQ(d.kind, propertyGroup);
    EXPECT_EQ(d.value, nullptr);
}
