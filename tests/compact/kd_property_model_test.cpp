// The property model without a window: rows, groups, conditions, visibility, validity, usage
// texts, semantic slots, scaling, edits into the image and the array menu, over descriptors
// made by the builder.
#include "model/compact/kd_device.h"
#include "compact/kd_property_model.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_export_device.h"
#include "support/scripted_prompt.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A device in state 8 with the builder's descriptor and its default image, not on a bus.

class ePropertyModel : public ::testing::Test {
protected:
    void build(const eKDDescriptorBuilder& b)
    {
        device = kdReadyDevice(b);
        ASSERT_TRUE(model.build(*device));
    }
    int rowLabelled(const wxString& label) const
    {
        for (size_t r = 0; r < model.views.size(); ++r)
            if (model.views[r].label.Strip(wxString::both) == label)
                return int(r);
        ADD_FAILURE() << "no row " << label;
        return -1;
    }
    const eKDPropertyView& view(const wxString& label) const { return model.views[size_t(rowLabelled(label))]; }

    eKDDescriptor descriptor;
    eKDPropertyModel model{descriptor};
    std::unique_ptr<eKDDevice> device;
};

// A 4-element array of a 2-byte structure, its count variable after it (semantic 0xF0).
eKDDescriptorBuilder arrayDescriptor(bool withCount, uint8_t used = 2)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(16);
    const int s = b.addStruct(2);
    b.addMember(s, eKDVar::u8("x", 0).withDefault(7));
    b.addMember(s, eKDVar::u8("y", 1));
    b.add(eKDVar::structArray("Points", 0, s, 4));
    if (withCount)
        b.add(eKDVar::u8("used", 8).withRole(0xF0).limits(0, 4).withDefault(used));
    return b;
}

} // namespace

TEST_F(ePropertyModel, noVariablesGivesGroupZeroAndNoRows)
{
    eKDDescriptorBuilder b;
    b.variablesSize(4);
    build(b);
    EXPECT_TRUE(model.rows.empty());
    ASSERT_EQ(descriptor.conditionSets.size(), 1u);
    EXPECT_EQ(descriptor.conditionResults, descriptor.conditionSets[0].results);
    EXPECT_EQ(descriptor.conditionResults[255], 1);
}

TEST_F(ePropertyModel, deviceNotReadyBuildsNothing)
{
    device = kdReadyDevice(arrayDescriptor(true));
    device->state = kdStateVariablesFailed;
    EXPECT_FALSE(model.build(*device));
    EXPECT_TRUE(model.rows.empty());
    EXPECT_FALSE(model.propertiesShown);
}

TEST_F(ePropertyModel, countedArrayShowsUsedElementsAndTheUsageText)
{
    build(arrayDescriptor(true, 2));
    // Array row, 4 x (header + 2 members), the count variable's own row number.
    ASSERT_EQ(model.rows.size(), 14u);
    const eKDPropertyView& array = model.views[0];
    EXPECT_EQ(array.kind, propertyGroup);
    EXPECT_TRUE(array.bold);
    EXPECT_EQ(array.valueText,
                                   wxString::FromUTF8("Used: 2 of 4 (select row, then [\u2026])"));
    const char* labels[] = {"#1:", "#2:", "#3:", "#4:"};
    const bool shown[] = {true, true, false, false};
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        const int h = 1 + 3 * e;
        EXPECT_EQ(model.views[h].label, wxString("   ") + labels[e]);
        EXPECT_EQ(model.views[h].name, wxString::Format("#%i", h));
        EXPECT_EQ(model.rows[h].arrayRow, 0);
        EXPECT_EQ(model.rows[h].element, e);
        EXPECT_EQ(model.views[h].shown, shown[e]);
        EXPECT_EQ(model.views[h + 1].shown, shown[e]);
        EXPECT_EQ(model.views[h + 1].label, "      x");
        EXPECT_EQ(model.rows[h + 1].value, 7);
        EXPECT_EQ(model.rows[h + 1].baseOffset, 2 * e);
    }
    EXPECT_EQ(model.views[13].kind, propertyUnset);  // the count variable has no row
    EXPECT_EQ(descriptor.conditionSets.size(), 5u);
    EXPECT_EQ(kdConditionGroup(descriptor.conditionSets[3]).element, 2);
}

TEST_F(ePropertyModel, arrayWithoutCountShowsAllAndNoText)
{
    build(arrayDescriptor(false));
    ASSERT_EQ(model.rows.size(), 13u);
    EXPECT_TRUE(model.views[0].valueText.empty());
    for (int e = 0; e < 4; ++e)
        EXPECT_TRUE(model.views[1 + 3 * e].shown) << e;
    EXPECT_TRUE(model.arrayMenu(*device, 0).empty());
}

TEST_F(ePropertyModel, floatRowsStepAndDecimals)
{
    struct eCase {
        uint8_t decimals;
        double step;
    } cases[] = {{1, 0.1}, {0, 1.0}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.decimals);
        eKDDescriptorBuilder b;
        b.variablesSize(4);
        b.add(eKDVar::u16("Speed\nkm/h", 0).scaled(1, 50011, c.decimals).limits(0, 1000).withDefault(123));
        build(b);
        const eKDPropertyView& v = view("Speed");
        EXPECT_EQ(v.kind, propertyFloat);
        EXPECT_DOUBLE_EQ(v.step, c.step);
        EXPECT_EQ(v.decimals, c.decimals);
        EXPECT_DOUBLE_EQ(v.maximum, 100.0);
        EXPECT_EQ(v.unit, "km/h");
        EXPECT_FLOAT_EQ(model.rows[0].scaled, 12.3f);
    }
}

// After an edit a float row holds what the device stores: the typed digits beyond its
// precision are gone, a value beyond its limits is the limit.
TEST_F(ePropertyModel, floatEditsShowTheStoredValue)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(4);
    b.add(eKDVar::u16("Speed\nkm/h", 0).scaled(1, 50011, 1).limits(0, 1000).withDefault(123));
    build(b);
    const struct {
        float typed;
        float shown;
        uint8_t low, high;
    } cases[] = {{12.34f, 12.3f, 123, 0}, {55.56f, 55.6f, 0x2C, 0x02}, {250.0f, 100.0f, 0xE8, 0x03}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        model.rows[0].scaled = c.typed;
        ASSERT_TRUE(model.applyEdit(*device, 0));
        EXPECT_FLOAT_EQ(model.rows[0].scaled, c.shown);
        EXPECT_EQ(device->variableImage[0], c.low);
        EXPECT_EQ(device->variableImage[1], c.high);
    }
}

TEST_F(ePropertyModel, orConditionsAndSlots)
{
    eKDDescriptorBuilder b;
    b.variablesSize(4);
    b.add(eKDVar::u8("a", 0).withDefault(1));
    b.add(eKDVar::u8("b", 1).withDefault(5));
    b.add(eKDVar::u8("c", 2).withDefault(9));
    // slot 0: a == 2 OR b == 5; slot 1: c < 3; slot 2: operand A past the last row (ignored),
    // and B a missing row (0): c > missing
    b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 2), eKDRule::constant(eKDRule::equal, 1, 5, true)});
    b.addRuleList({eKDRule::constant(eKDRule::less, 2, 3)});
    b.addRuleList({eKDRule::constant(eKDRule::equal, 40, 0), eKDRule::variable(eKDRule::greater, 2, 40)});
    build(b);
    EXPECT_EQ(descriptor.conditionResults[0], 1);
    EXPECT_EQ(descriptor.conditionResults[1], 0);
    EXPECT_EQ(descriptor.conditionResults[2], 1);
    EXPECT_EQ(descriptor.conditionResults[255], 1);
    model.rows[1].value = 4;
    model.evaluateConditions(*device);
    EXPECT_EQ(descriptor.conditionResults[0], 0);
}

TEST_F(ePropertyModel, validityTurnsRowsPaleRedAndWhiteAgain)
{
    eKDDescriptorBuilder b;
    b.variablesSize(4);
    b.add(eKDVar::u8("Mode", 0).withDefault(1));
    eKDVar level = eKDVar::u8("Level", 1);
    level.condition = 1;
    b.add(level);
    b.addRuleList({});
    b.addRuleList({eKDRule::constant(eKDRule::equal, 0, 1)});
    build(b);
    const int r = rowLabelled("Level");
    EXPECT_EQ(model.views[r].background, wxColour(255, 255, 255));
    model.rows[0].value = 2;
    ASSERT_TRUE(model.applyEdit(*device, 0));
    model.refresh(*device);
    EXPECT_EQ(model.views[r].background, wxColour(255, 176, 176));
    model.rows[0].value = 1;
    model.applyEdit(*device, 0);
    model.refresh(*device);
    EXPECT_EQ(model.views[r].background, wxColour(255, 255, 255));
}

TEST_F(ePropertyModel, unsupportedEntriesWarnAndKeepTheirRowNumber)
{
    eKDDescriptorBuilder b;
    b.variablesSize(16);
    eKDVar badEnum = eKDVar::u8("e", 0);
    badEnum.type = 7 | kdTypeEnumBit;
    eKDVar badPlain = eKDVar::u8("p", 1);
    badPlain.type = 7;
    b.add(badEnum).add(badPlain);
    b.add(eKDVar::u8("i", 2).withRole(0x03));
    b.add(eKDVar::u8("u", 3).withRole(0x85));
    eKDVar array = eKDVar::u8("arr", 4);
    array.type = kdTypeU8 | 0x10;
    b.add(array);
    b.add(eKDVar::u8("last", 5));
    device = kdReadyDevice(b);
    testPrompt().clear();
    for (int i = 0; i < 5; ++i)
        testPrompt().pushButton(wxOK);
    eTraceCapture capture;
    ASSERT_TRUE(model.build(*device));
    const std::string& traced = capture.text();
    // The warnings reach the trace and the user; the array box only the user.
    const char* warnings[] = {"Enum type 7 not supported.", "Plain type 7 not supported.",
                              "Index 3 not supported for semantic 0.", "Unknown semantic 0x85."};
    for (const char* warning : warnings)
        EXPECT_NE(traced.find(warning), std::string::npos) << warning;
    const auto shown = testPrompt().records();
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shown[i].message, warnings[i]);
    EXPECT_EQ(shown[4].message, "Arrays not supported (only BLSTR).");
    ASSERT_EQ(model.rows.size(), 6u);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(model.views[r].kind, propertyUnset) << r;
    EXPECT_EQ(model.views[5].label, "last");
    EXPECT_EQ(model.views[5].name, "p5");
}

TEST_F(ePropertyModel, semanticSlotsAndCanIdentifierRows)
{
    eKDDescriptorBuilder b;
    b.variablesSize(16);
    b.add(eKDVar::u16("Base id", 0).withRole(0x21).limits(0, 0x7FF).withDefault(0x123));
    b.add(eKDVar::u8("Offset", 2).withRole(0x31).withDefault(4));
    b.add(eKDVar::u8("Mux", 3).withRole(0x41).withDefault(9));
    b.add(eKDVar::u8("Set", 4).withRole(0x10).withDefault(2));
    b.add(eKDVar::u32("Rx id", 8).withRole(0x50).withDefault(0x18FF0001));
    build(b);
    EXPECT_EQ(descriptor.frameBaseId[1], 0x123);
    EXPECT_EQ(descriptor.frameName[1], "Base id");
    EXPECT_EQ(descriptor.frameIdOffset[1], 4);
    EXPECT_EQ(descriptor.frameSlotValue[1], 9);
    EXPECT_EQ(descriptor.canGroup, 2);
    EXPECT_EQ(descriptor.frameBaseId[0], -1);
    EXPECT_EQ(view("Base id").kind, propertyCanbusId);
    EXPECT_EQ(view("Rx id").kind, propertyCanbusId);
    EXPECT_EQ(eKDPropertyModel::canIdText(0x123), "0x123   Standard");
    // An edit of the identifier moves the slot.
    model.rows[0].value = 0x200;
    ASSERT_TRUE(model.applyEdit(*device, 0));
    EXPECT_EQ(descriptor.frameBaseId[1], 0x200);
    bool channelSetChanged = false;
    model.rows[3].value = 1;
    model.applyEdit(*device, 3, &channelSetChanged);
    EXPECT_TRUE(channelSetChanged);
    EXPECT_EQ(descriptor.canGroup, 1);
}

TEST_F(ePropertyModel, editsWriteTheImage)
{
    eKDDescriptorBuilder b;
    b.littleEndian(true).variablesSize(16);
    b.add(eKDVar::u16("Scaled", 0).scaled(3, 10, 1).limits(0, 1000));
    b.add(eKDVar::u8("Limited", 2).limits(0, 50));
    const int list = b.addValueTextList({{0, "zero"}, {200, "big"}});
    b.add(eKDVar::s8("Choice", 3).enumeration(list));
    b.add(eKDVar::text("Name", 4, 6));
    b.add(eKDVar::u8("Huge", 10).scaled(1, 50011, 1).limits(0, 255));
    build(b);
    model.rows[0].scaled = 1.0f;
    ASSERT_TRUE(model.applyEdit(*device, 0));
    EXPECT_EQ(device->variableImage[0], 3);
    EXPECT_EQ(model.rows[0].value, 3);
    model.rows[1].value = 99;
    model.applyEdit(*device, 1);
    EXPECT_EQ(device->variableImage[2], 50);
    EXPECT_EQ(view("Choice").choices.size(), 2u);
    model.rows[2].value = 200;
    model.applyEdit(*device, 2);
    EXPECT_EQ(device->variableImage[3], 127);
    // Far beyond any integer: saturated before the conversion, then clamped by the setter.
    model.rows[4].scaled = 3.0e38f;
    model.applyEdit(*device, 4);
    EXPECT_EQ(device->variableImage[10], 255);
    model.rows[4].scaled = -3.0e38f;
    model.applyEdit(*device, 4);
    EXPECT_EQ(device->variableImage[10], 0);

    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    model.rows[3].text = wxString::FromUTF8("ä1");
    model.applyEdit(*device, 3);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              wxString::FromUTF8("Character 'ä' not supported.\nOnly Basic Latin characters allowed."));
    EXPECT_EQ(device->variableImage[4], 0xE4);
    EXPECT_EQ(device->variableImage[5], '1');
}

TEST(KDPropertyScaling, rawFromScaled)
{
    eKDVariableEntry e{};
    e.type = kdTypeS16;
    e.multiplier = 0;  // counts as 1
    e.divider = 10;
    EXPECT_EQ(eKDPropertyModel::rawFromScaled(e, 1.25), 13);
    EXPECT_EQ(eKDPropertyModel::rawFromScaled(e, -1.25), -13);
    EXPECT_EQ(eKDPropertyModel::rawFromScaled(e, 1e30), 32767);
    e.type = kdTypeU32;
    e.multiplier = 1;
    e.divider = 1;
    EXPECT_EQ(uint32_t(eKDPropertyModel::rawFromScaled(e, 4294967295.0)), 0xFFFFFFFFu);
    EXPECT_EQ(eKDPropertyModel::rawFromScaled(e, -5), 0);
    e.type = kdTypeS32;
    EXPECT_EQ(eKDPropertyModel::rawFromScaled(e, 1e12), INT32_MAX);
    EXPECT_DOUBLE_EQ(eKDPropertyModel::scaledFromRaw(e, -7), -7.0);
}

TEST_F(ePropertyModel, arrayMenuItemsAndEnabledStates)
{
    build(arrayDescriptor(true, 0));
    auto menu = model.arrayMenu(*device, 0);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].text, "&Append");
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_EQ(menu[1].text, "&Delete last");
    EXPECT_FALSE(menu[1].enabled);

    build(arrayDescriptor(true, 3));
    auto first = model.arrayMenu(*device, 1);
    ASSERT_EQ(first.size(), 8u);
    const char* texts[] = {"Insert &above", "Insert &below", "&Duplicate", "", "Delete", "", "Move up", "Move down"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(first[i].text, texts[i]) << i;
    EXPECT_FALSE(first[6].enabled);
    EXPECT_TRUE(first[7].enabled);
    auto third = model.arrayMenu(*device, 7);  // "#3:", the last used
    EXPECT_TRUE(third[6].enabled);
    EXPECT_FALSE(third[7].enabled);
    EXPECT_TRUE(model.arrayMenu(*device, 2).empty());  // a member row
}

TEST_F(ePropertyModel, arrayOperationsChangeTheImage)
{
    build(arrayDescriptor(true, 2));
    device->variableImage[0] = 1;  // #1 x
    device->variableImage[2] = 2;  // #2 x
    bool rebuild = false;
    ASSERT_TRUE(model.runArrayCommand(*device, 4, kdArrayMoveUp, &rebuild));
    EXPECT_TRUE(rebuild);
    EXPECT_EQ(device->variableImage[0], 2);
    EXPECT_EQ(device->variableImage[2], 1);
    ASSERT_TRUE(model.runArrayCommand(*device, 0, kdArrayAppend, &rebuild));
    EXPECT_EQ(device->variableImage[8], 3);
    EXPECT_EQ(device->variableImage[4], 7);  // the new element has its defaults

    testPrompt().clear();
    testPrompt().pushButton(wxCANCEL);
    EXPECT_FALSE(model.runArrayCommand(*device, 0, kdArrayDeleteLast, &rebuild));
    EXPECT_EQ(testPrompt().last().message, "Do you want to delete last element?");
    EXPECT_EQ(device->variableImage[8], 3);
    testPrompt().pushButton(wxCANCEL);
    EXPECT_FALSE(model.runArrayCommand(*device, 1, kdArrayDelete, &rebuild));
    EXPECT_EQ(testPrompt().last().message, "Do you want to delete the element?");
    EXPECT_EQ(device->variableImage[0], 2);

    testPrompt().pushButton(wxOK);
    ASSERT_TRUE(model.runArrayCommand(*device, 0, kdArrayDeleteLast, &rebuild));
    EXPECT_FALSE(rebuild);
    EXPECT_EQ(device->variableImage[8], 2);
    EXPECT_EQ(device->variableImage[4], 7);  // the bytes stay
    model.refresh(*device);
    EXPECT_FALSE(model.views[7].shown);

    ASSERT_TRUE(model.runArrayCommand(*device, 1, kdArrayDuplicate, &rebuild));
    EXPECT_EQ(device->variableImage[8], 3);
    EXPECT_EQ(device->variableImage[0], 2);
    EXPECT_EQ(device->variableImage[2], 2);
    ASSERT_TRUE(model.runArrayCommand(*device, 1, kdArrayInsertBelow, &rebuild));
    ASSERT_EQ(device->variableImage[8], 4);
    EXPECT_EQ(device->variableImage[2], 7);

    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    testPrompt().pushButton(wxOK);
    const std::vector<uint8_t> before(device->variableImage.begin(), device->variableImage.begin() + 16);
    EXPECT_FALSE(model.runArrayCommand(*device, 0, kdArrayAppend, &rebuild));
    EXPECT_EQ(testPrompt().last().message, "Array is full; cannot append a new element.");
    EXPECT_FALSE(model.runArrayCommand(*device, 1, kdArrayInsertAbove, &rebuild));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), device->variableImage.begin()));

    testPrompt().pushButton(wxOK);
    // [2, 7, 2, 1] without its first element
    ASSERT_TRUE(model.runArrayCommand(*device, 1, kdArrayDelete, &rebuild));
    EXPECT_EQ(device->variableImage[8], 3);
    EXPECT_EQ(device->variableImage[0], 7);
    EXPECT_EQ(device->variableImage[2], 2);
    EXPECT_EQ(device->variableImage[4], 1);
}

TEST_F(ePropertyModel, conditionSlotsStopAt254)
{
    eKDDescriptorBuilder b;
    b.variablesSize(4);
    const int s = b.addStruct(1);
    b.addMember(s, eKDVar::u8("m", 0));
    b.add(eKDVar::u8("a", 0));
    b.add(eKDVar::structure("S", 1, s));
    // 300 slots of a comparison that is never true (code 8)
    for (int i = 0; i < 300; ++i)
        b.addRuleList({eKDRule{8, 0, 0}});
    build(b);
    ASSERT_EQ(descriptor.conditionSets.size(), 2u);
    EXPECT_EQ(descriptor.conditionResults[254], 0);
    EXPECT_EQ(descriptor.conditionResults[255], 1);
    const eKDConditionGroup structure = kdConditionGroup(descriptor.conditionSets[1]);
    EXPECT_EQ(structure.firstRow, 2);
    EXPECT_EQ(structure.endRow, 3);
    EXPECT_EQ(structure.element, 0xFFFF);
    EXPECT_EQ(descriptor.conditionSets[1].results[0], 1);
}
