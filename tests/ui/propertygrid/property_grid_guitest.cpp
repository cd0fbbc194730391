#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/test_operand_parser.h"
#include "ui/propertygrid/color_property.h"
#include "ui/propertygrid/group_property.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <vector>

namespace {

struct eListener : eIPropertyGridListener {
    void onPropertyChanged(ePropertyDescriptor* d) override { changed.push_back(d); }
    void onPropertyNotify(ePropertyDescriptor* d) override { notified.push_back(d); }
    std::vector<ePropertyDescriptor*> changed;
    std::vector<ePropertyDescriptor*> notified;
};

} // namespace

class PropertyGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiResetGraphColours();
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(500, 400));
        grid = new ePropertyGrid(frame, &listener, wxPG_STATIC_LAYOUT);
    }
    void TearDown() override
    {
        // At once, so that no queued grid event outlives the test's descriptors.
        delete frame;
        uiResetGraphColours();
    }
    eTestOperandParser parser;
    eListener listener;
    wxFrame* frame = nullptr;
    ePropertyGrid* grid = nullptr;
};

TEST_F(PropertyGridTest, PaletteIndexWrapsIntoThePaletteWhenTheRowIsCreated)
{
    for (int i = 0; i < 2; i++)
        uiAppendGraphColour(wxColour(10 * i, 0, 0));
    delete frame->GetChildren().front();
    grid = new ePropertyGrid(frame, &listener, 0);  // palette of 10 colours
    struct eCase {
        int32_t stored;
        int32_t expected;
    };
    for (const eCase& c : {eCase{13, 3}, eCase{-1, 9}, eCase{-23, 7}, eCase{4, 4}}) {
        SCOPED_TRACE(c.stored);
        int32_t index = c.stored;
        ePropertyDescriptor d;
        d.initPaletteColour("Colour", &index);
        grid->addProperty(&d, wxColour());
        EXPECT_EQ(index, c.expected);
        auto* row = dynamic_cast<eColorProperty*>(d.property);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->selectedIndex(), c.expected);
        grid->removeProperty(&d);
    }
}

TEST_F(PropertyGridTest, ChannelRowsParseTheirText)
{
    uint16_t code = 9;
    ePropertyDescriptor d;
    d.initChannel("Source", &code, nullptr);
    grid->addProperty(&d, wxColour(255, 255, 255));
    EXPECT_EQ(grid->GetPropertyValueAsString(d.property), "kvq.o2");

    grid->ChangePropertyValue(d.property, wxVariant("kvq.a1"));
    EXPECT_EQ(code, 5);
    grid->ChangePropertyValue(d.property, wxVariant("120"));
    EXPECT_EQ(code, 0x8000 | 120);

    // An empty text means no operand, and no operand shows as an empty text.
    grid->ChangePropertyValue(d.property, wxVariant(""));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(testPrompt().count(), 0u);

    // A text that names nothing is reported and not stored; the listener still hears of it.
    listener.changed.clear();
    grid->ChangePropertyValue(d.property, wxVariant("kvq.nothing"));
    EXPECT_EQ(code, 2);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "message");
    EXPECT_EQ(testPrompt().last().message, "Channel 'kvq.nothing' not found.");
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(d.property->GetCell(1).GetBgCol(), wxColour(255, 176, 176));
    EXPECT_EQ(grid->GetSelection(), d.property);

    grid->ChangePropertyValue(d.property, wxVariant("kvq.a1"));
    EXPECT_EQ(d.property->GetCell(1).GetBgCol(), wxColour(255, 255, 255));
}

TEST_F(PropertyGridTest, ChannelChooserWritesThePickAndCancelChangesNothing)
{
    uint16_t code = 5;
    ePropertyDescriptor d;
    d.initChannel("Source", &code, nullptr);
    grid->addProperty(&d, wxColour());
    frame->Show();
    eTestEnv::pumpEvents(50);

    parser.nextChoice = channelCancelled;
    grid->chooseChannelFor(d.property);
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(listener.changed.empty());

    parser.nextChoice = 9;
    grid->SelectProperty(d.property);
    // The row's button reaches the grid as a button event.
    wxCommandEvent button(wxEVT_BUTTON, grid->GetId());
    button.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(button);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(parser.chooserCalls, (std::vector<uint16_t>{5, 5}));
    EXPECT_EQ(grid->GetPropertyValueAsString(d.property), "kvq.o2");
    ASSERT_EQ(listener.changed.size(), 1u);
    EXPECT_TRUE(d.property->HasFlag(wxPG_PROP_MODIFIED));
}

TEST_F(PropertyGridTest, GroupButtonNotifiesTheListener)
{
    ePropertyDescriptor group, other;
    int32_t n = 0;
    group.initGroup("Outputs");
    other.initInt("N", &n, 0, 5, 1, false);
    grid->addProperty(&group, wxColour());
    grid->addProperty(&other, wxColour());
    frame->Show();
    eTestEnv::pumpEvents(50);
    dynamic_cast<wxGroupProperty*>(group.property)->setText("3 outputs");
    EXPECT_EQ(grid->GetPropertyValueAsString(group.property), "3 outputs");

    grid->SelectProperty(group.property);
    eTestEnv::pumpEvents(20);
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    eTestEnv::pumpEvents(20);  // the grid passes editor buttons on through its event queue
    ASSERT_EQ(listener.notified.size(), 1u);
    EXPECT_EQ(listener.notified[0], &group);
    eTestEnv::saveScreenshot(frame, "property_grid_group_row");

    // With another row selected the button event passes on.
    grid->SelectProperty(other.property);
    wxCommandEvent stray(wxEVT_BUTTON, grid->GetId());
    stray.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(stray);
    eTestEnv::pumpEvents(20);
    EXPECT_EQ(listener.notified.size(), 1u);
}

TEST_F(PropertyGridTest, InsertRemoveAndClearKeepRowsAndDescriptorsInStep)
{
    int32_t a = 1, b = 2, c = 3;
    ePropertyDescriptor da, db, dc, dcat;
    da.initInt("A", &a, 0, 9, 1, false);
    db.initInt("B", &b, 0, 9, 1, false);
    dc.initInt("C", &c, 0, 9, 1, false);
    dcat.initCategory("Kind 9");
    grid->addProperty(&da, wxColour());
    grid->insertProperty(&db, 0, wxColour());      // before A
    grid->insertProperty(&dc, 2, wxColour());      // index = count: appended
    grid->insertProperty(&dcat, 99, wxColour());   // beyond: appended
    grid->addCategory("Header");
    EXPECT_EQ(grid->heldDescriptors(), (std::vector<ePropertyDescriptor*>{&db, &da, &dc, &dcat}));
    EXPECT_EQ(grid->GetFirstChild(grid->GetRoot())->GetLabel(), "B");
    const int row = grid->GetRowHeight();
    // One category counted, four descriptors (the kind 9 one among them), plus one.
    EXPECT_EQ(grid->getPreferredHeight(), 6 * row + 90);

    grid->removeProperty(&da);
    EXPECT_EQ(da.property, nullptr);
    EXPECT_EQ(grid->heldDescriptors().size(), 3u);
    grid->removeProperty(&da);  // not held any more: nothing happens
    EXPECT_EQ(grid->heldDescriptors().size(), 3u);

    grid->clearProperties();
    EXPECT_TRUE(grid->heldDescriptors().empty());
    EXPECT_EQ(db.property, nullptr);
    EXPECT_EQ(grid->categories(), 0);
    grid->addProperty(&da, wxColour());
    EXPECT_EQ(grid->getPreferredHeight(), 2 * row + 90);
}

TEST_F(PropertyGridTest, RowsTakeLimitsReadOnlyStateAndCellColour)
{
    int32_t hex = 0x2A;
    wxString name = "x";
    ePropertyDescriptor dhex, dtext;
    dhex.initInt("Address", &hex, 0x10, 0xFF, 1, true);
    dhex.units = "bytes";
    dtext.initText("Name", "fixed", true, &name, 4);
    grid->addProperty(&dhex, wxColour(200, 220, 240));
    grid->addProperty(&dtext, wxColour(200, 220, 240));
    EXPECT_EQ(grid->GetPropertyValueAsString(dhex.property), "0x2A");
    EXPECT_EQ(dhex.property->GetAttribute(wxPG_ATTR_MIN).GetLong(), 0x10);
    EXPECT_EQ(dhex.property->GetAttribute(wxPG_ATTR_MAX).GetLong(), 0xFF);
    EXPECT_EQ(dhex.property->GetAttribute(wxPG_ATTR_UNITS).GetString(), "bytes");
    EXPECT_TRUE(dtext.property->HasFlag(wxPG_PROP_READONLY));
    EXPECT_FALSE(dhex.property->HasFlag(wxPG_PROP_READONLY));
    EXPECT_EQ(dtext.property->GetCell(0).GetBgCol(), wxColour(200, 220, 240));
    EXPECT_EQ(dtext.property->GetClientData(), &dtext);

    // A text row without a variable keeps the edit only in the grid.
    ePropertyDescriptor loose;
    loose.initText("Loose", "a", false, nullptr, -1);
    grid->addProperty(&loose, wxColour());
    grid->ChangePropertyValue(loose.property, wxVariant("b"));
    EXPECT_EQ(grid->GetPropertyValueAsString(loose.property), "b");
    EXPECT_EQ(listener.changed.back(), &loose);
}

TEST_F(PropertyGridTest, ImageFileButtonAsksThroughThePrompt)
{
    wxString path = "/tmp/old.png";
    ePropertyDescriptor d;
    d.initImageFile("Image", &path);
    grid->addProperty(&d, wxColour());
    frame->Show();
    eTestEnv::pumpEvents(50);
    grid->SelectProperty(d.property, true);
    eTestEnv::pumpEvents(30);
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    testPrompt().pushText("/tmp/new.png");
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    eTestEnv::pumpEvents(30);
    ASSERT_GE(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().records().front().kind, "file");
    EXPECT_EQ(path, "/tmp/new.png");
    EXPECT_EQ(listener.changed.size(), 1u);
}

TEST_F(PropertyGridTest, FloatRowsRoundToTheirDecimalsUnlessFullValue)
{
    struct eCase {
        double value;
        bool fullValue;
        const char* text;
    };
    for (const eCase& c : {eCase{2.12345, false, "2.123"}, eCase{2.12345, true, "2.12345"}, eCase{-0.5, true, "-0.5"},
                           eCase{1234.5678, true, "1234.5678"}}) {
        SCOPED_TRACE(c.text);
        double value = c.value;
        ePropertyDescriptor d;
        d.initDouble("Value", &value, -1e6, 1e6, 1, 3, c.fullValue);
        grid->addProperty(&d, wxColour());
        EXPECT_EQ(grid->GetPropertyValueAsString(d.property), c.text);
        grid->removeProperty(&d);
    }
}

TEST_F(PropertyGridTest, F4InAChannelRowOpensTheChooser)
{
    uint16_t code = 9;
    ePropertyDescriptor d;
    d.initChannel("Source", &code, nullptr);
    grid->addProperty(&d, wxColour());
    frame->Show();
    eTestEnv::pumpEvents(50);
    grid->SelectProperty(d.property, true);
    eTestEnv::pumpEvents(30);
    wxWindow* editor = grid->GetEditorControl();
    ASSERT_NE(editor, nullptr);
    parser.nextChoice = 5;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_F4;
    key.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(key);
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(parser.chooserCalls, (std::vector<uint16_t>{9}));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(grid->GetPropertyValueAsString(d.property), "kvq.a1");
}
