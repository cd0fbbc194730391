#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/test_operand_parser.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/propertygrid/property_window.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

namespace {

class eRecordingWindow : public ePropertyWindow {
public:
    using ePropertyWindow::ePropertyWindow;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override { changed.push_back(descriptor); }
    std::vector<ePropertyDescriptor*> changed;
};

void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// One bound variable of every kind.
struct eAllKinds {
    float f = 1.5f;
    double d = 2.5;
    int32_t i = 3;
    int32_t hex = 0x10;
    bool b = false;
    int32_t e = 3;
    wxString s = "start";
    wxColour c = wxColour(1, 2, 3);
    int32_t palette = 1;
    uint16_t channel = 2;
    wxString path = "/tmp/start.png";
    uint32_t id = 0x123;

    ePropertyDescriptor df, dd, di, dhex, db, de, ds, dc, dpalette, dchannel, dcat, dpath, did, dgroup;

    void addTo(ePropertyWindow& window)
    {
        df.initFloat("Float", &f, -10, 10, 0.5, 2, false);
        dd.initDouble("Double", &d, -100, 100, 1, 3, true);
        di.initInt("Integer", &i, -50, 50, 1, false);
        dhex.initInt("Hexadecimal", &hex, 0, 0xFFFF, 1, true);
        db.initBool("Flag", &b);
        ePropertyChoiceList choices;
        appendPropertyChoice(choices, {"Three", 3});
        appendPropertyChoice(choices, {"Seven", 7});
        de.initEnum("Mode", choices, &e);
        clearPropertyChoices(choices);
        ds.initText("Name", s, false, &s, 20);
        dc.initColour("Colour", &c);
        dpalette.initPaletteColour("Line colour", &palette);
        dchannel.initChannel("Source", &channel, nullptr);
        dcat.initCategory("Inputs");
        dpath.initImageFile("Image", &path);
        did.initCanbusId("Identifier", &id, 0);
        dgroup.initGroup("Advanced");
        for (ePropertyDescriptor* d : {&df, &dd, &di, &dhex, &db, &de, &ds, &dc, &dpalette, &dchannel, &dcat,
                                       &dpath, &did, &dgroup})
            window.addProperty(d, wxColour(250, 250, 240));
    }
};

struct eChangeCase {
    const char* name;
    std::function<ePropertyDescriptor*(eAllKinds&)> descriptor;
    std::function<wxVariant()> newValue;
    std::function<bool(const eAllKinds&)> written;
};

wxVariant colourVariant(const wxColour& colour)
{
    wxVariant v;
    v << colour;
    return v;
}

} // namespace

class PropertyWindowTest : public ::testing::Test {
protected:
    void SetUp() override { uiSetDpiScale(1.0f, 1.0f); }
    void TearDown() override { uiSetDpiScale(1.0f, 1.0f); }
    eTestOperandParser parser;
};

TEST_F(PropertyWindowTest, EveryKindWritesItsVariableThroughTheChangeEvent)
{
    const std::vector<eChangeCase> cases = {
        {"float", [](eAllKinds& k) { return &k.df; }, [] { return wxVariant(2.5); },
         [](const eAllKinds& k) { return k.f == 2.5f; }},
        {"double", [](eAllKinds& k) { return &k.dd; }, [] { return wxVariant(-7.125); },
         [](const eAllKinds& k) { return k.d == -7.125; }},
        {"integer", [](eAllKinds& k) { return &k.di; }, [] { return wxVariant(42L); },
         [](const eAllKinds& k) { return k.i == 42; }},
        {"hexadecimal", [](eAllKinds& k) { return &k.dhex; }, [] { return wxVariant(0x1FL); },
         [](const eAllKinds& k) { return k.hex == 0x1F; }},
        {"bool", [](eAllKinds& k) { return &k.db; }, [] { return wxVariant(true); },
         [](const eAllKinds& k) { return k.b; }},
        {"enumeration", [](eAllKinds& k) { return &k.de; }, [] { return wxVariant(7L); },
         [](const eAllKinds& k) { return k.e == 7; }},
        {"text", [](eAllKinds& k) { return &k.ds; }, [] { return wxVariant("hello"); },
         [](const eAllKinds& k) { return k.s == "hello"; }},
        {"colour", [](eAllKinds& k) { return &k.dc; }, [] { return colourVariant(wxColour(10, 20, 30)); },
         [](const eAllKinds& k) { return k.c == wxColour(10, 20, 30, 255); }},
        {"palette colour", [](eAllKinds& k) { return &k.dpalette; }, [] { return wxVariant(2L); },
         [](const eAllKinds& k) { return k.palette == 2; }},
        {"channel", [](eAllKinds& k) { return &k.dchannel; }, [] { return wxVariant("kvq.a1"); },
         [](const eAllKinds& k) { return k.channel == 5; }},
        {"image file", [](eAllKinds& k) { return &k.dpath; }, [] { return wxVariant("/tmp/other.png"); },
         [](const eAllKinds& k) { return k.path == "/tmp/other.png"; }},
        {"CAN identifier", [](eAllKinds& k) { return &k.did; }, [] { return wxVariant(long(0x20000456)); },
         [](const eAllKinds& k) { return k.id == 0x20000456; }},
    };
    for (const eChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        eAllKinds kinds;
        eRecordingWindow window(nullptr, "All kinds", 0);
        kinds.addTo(window);
        ePropertyDescriptor* d = c.descriptor(kinds);
        ASSERT_NE(d->property, nullptr);
        EXPECT_TRUE(window.grid->ChangePropertyValue(d->property, c.newValue()));
        EXPECT_TRUE(c.written(kinds));
        ASSERT_EQ(window.changed.size(), 1u);
        EXPECT_EQ(window.changed[0], d);
    }
}

TEST_F(PropertyWindowTest, ShowsEveryKindWithItsText)
{
    eAllKinds kinds;
    eRecordingWindow window(nullptr, "All kinds", 0);
    kinds.addTo(window);
    ePropertyGrid* grid = window.grid;
    EXPECT_EQ(grid->GetPropertyValueAsString(kinds.dhex.property), "0x10");
    EXPECT_EQ(grid->GetPropertyValueAsString(kinds.de.property), "Three");
    EXPECT_EQ(grid->GetPropertyValueAsString(kinds.did.property), "0x123   Standard");
    EXPECT_EQ(grid->GetPropertyValueAsString(kinds.dchannel.property), "");
    EXPECT_EQ(grid->GetPropertyValueAsString(kinds.ds.property), "start");
    EXPECT_TRUE(kinds.dcat.property->IsCategory());

    testPrompt().pushModal([&](wxDialog& dialog) {
        dialog.Show();
        eTestEnv::pumpEvents(150);
        eTestEnv::saveScreenshot(&dialog, "property_window_all_kinds");
        return int(wxID_CANCEL);
    });
    window.runModal(420, -1);
}

TEST_F(PropertyWindowTest, OkCommitsTheEditorThatStillHasTheFocus)
{
    int32_t value = 5;
    ePropertyDescriptor d;
    d.initInt("Count", &value, 0, 1000, 1, false);
    eRecordingWindow window(nullptr, "Commit", 0);
    window.addProperty(&d, wxColour());
    testPrompt().pushModal([&](wxDialog& dialog) {
        dialog.Show();
        eTestEnv::pumpEvents(100);
        window.grid->SelectProperty(d.property, true);
        eTestEnv::pumpEvents(50);
        auto* editor = window.grid->GetEditorTextCtrl();
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->SetValue("77");
        eTestEnv::pumpEvents(20);
        EXPECT_EQ(value, 5);  // typed, not yet confirmed
        click(window.okButton);
        return dialog.GetReturnCode();
    });
    EXPECT_EQ(window.runModal(300, -1), wxID_OK);
    EXPECT_TRUE(window.accepted);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(window.changed.size(), 1u);
}

TEST_F(PropertyWindowTest, CancelKeepsWrittenValuesAndEachRunClearsAccepted)
{
    int32_t value = 5;
    ePropertyDescriptor d;
    d.initInt("Count", &value, 0, 1000, 1, false);
    eRecordingWindow window(nullptr, "Cancel", 0);
    window.addProperty(&d, wxColour());

    testPrompt().pushModal([&](wxDialog& dialog) {
        click(window.okButton);
        return dialog.GetReturnCode();
    });
    EXPECT_EQ(window.runModal(300, -1), wxID_OK);
    EXPECT_TRUE(window.accepted);

    testPrompt().pushModal([&](wxDialog& dialog) {
        window.grid->ChangePropertyValue(d.property, wxVariant(9L));
        click(window.cancelButton);
        return dialog.GetReturnCode();
    });
    EXPECT_EQ(window.runModal(300, -1), wxID_CANCEL);
    EXPECT_FALSE(window.accepted);
    EXPECT_EQ(value, 9);  // accepted edits are not undone by Cancel
}

TEST_F(PropertyWindowTest, SizeAndSplitterFollowTheDpiFactors)
{
    struct eCase {
        float scale;
        int splitter;
        int expectedSplitter;
    };
    for (const eCase& c : {eCase{1.0f, -1, 150}, eCase{1.5f, -1, 225}, eCase{1.5f, 200, 300}, eCase{2.0f, 120, 240}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " splitter " << c.splitter);
        uiSetDpiScale(c.scale, c.scale);
        float a = 0, b = 0;
        bool flag = false;
        int32_t n = 0;
        ePropertyDescriptor d1, d2, d3, d4;
        d1.initFloat("A", &a, 0, 1, 0.1, 1, false);
        d2.initFloat("B", &b, 0, 1, 0.1, 1, false);
        d3.initBool("C", &flag);
        d4.initInt("D", &n, 0, 9, 1, false);
        eRecordingWindow window(nullptr, "Sizing", 0);
        window.addCategory("Group");
        for (ePropertyDescriptor* d : {&d1, &d2, &d3, &d4})
            window.addProperty(d, wxColour());
        const int rowHeight = window.grid->GetRowHeight();
        EXPECT_EQ(window.getPreferredHeight(), int(6.0 * rowHeight + 90.0 * c.scale));
        wxSize client;
        int splitter = 0;
        testPrompt().pushModal([&](wxDialog& dialog) {
            client = dialog.GetClientSize();
            splitter = window.grid->GetSplitterPosition();
            return int(wxID_CANCEL);
        });
        window.runModal(400, c.splitter);
        EXPECT_EQ(client.x, int(400 * c.scale));
        EXPECT_EQ(client.y, window.getPreferredHeight());
        EXPECT_EQ(splitter, c.expectedSplitter);
    }
}

TEST_F(PropertyWindowTest, ButtonModes)
{
    struct eCase {
        int mode;
        bool assign;
        bool cancel;
        bool okIsDefault;
    };
    for (const eCase& c : {eCase{0, false, true, true}, eCase{1, true, true, true}, eCase{2, false, false, false},
                           eCase{7, false, true, true}}) {
        SCOPED_TRACE(c.mode);
        ePropertyWindow window(nullptr, "Modes", c.mode);
        ASSERT_NE(window.okButton, nullptr);
        EXPECT_EQ(window.okButton->GetLabel(), "OK");
        EXPECT_EQ(window.okButton->GetId(), wxID_OK);
        EXPECT_EQ(window.assignButton != nullptr, c.assign);
        EXPECT_EQ(window.cancelButton != nullptr, c.cancel);
        if (window.assignButton) {
            EXPECT_EQ(window.assignButton->GetLabel(), "Assign");
            EXPECT_EQ(window.assignButton->GetId(), 8282);
        }
        if (window.cancelButton) {
            EXPECT_EQ(window.cancelButton->GetLabel(), "Cancel");
        }
        EXPECT_EQ(window.GetDefaultItem() == window.okButton, c.okIsDefault);
    }
}

TEST_F(PropertyWindowTest, AssignOnlyMovesTheFocus)
{
    int32_t value = 1;
    ePropertyDescriptor d;
    d.initInt("Count", &value, 0, 10, 1, false);
    eRecordingWindow window(nullptr, "Assign", 1);
    window.addProperty(&d, wxColour());
    testPrompt().pushModal([&](wxDialog& dialog) {
        dialog.Show();
        eTestEnv::pumpEvents(50);
        click(window.assignButton);
        eTestEnv::pumpEvents(20);
        EXPECT_TRUE(dialog.IsShown());
        eTestEnv::saveScreenshot(&dialog, "property_window_assign_mode");
        click(window.cancelButton);
        return dialog.GetReturnCode();
    });
    EXPECT_EQ(window.runModal(300, -1), wxID_CANCEL);
    EXPECT_FALSE(window.accepted);
    EXPECT_EQ(value, 1);
}

TEST_F(PropertyWindowTest, RowOperationsActOnTheDescriptorsRow)
{
    int32_t value = 1;
    wxString text = "a";
    ePropertyDescriptor d, t;
    d.initInt("Count", &value, 0, 10, 1, false);
    t.initText("Text", "a", false, &text, -1);
    ePropertyWindow window(nullptr, "Rows", 0);
    window.addProperty(&d, wxColour());
    window.addProperty(&t, wxColour());

    window.showProperty(&d, false);
    EXPECT_FALSE(d.property->IsVisible());
    window.showProperty(&d, true);
    EXPECT_TRUE(d.property->IsVisible());
    window.enableProperty(&d, false);
    EXPECT_FALSE(d.property->IsEnabled());
    window.setPropertyLabel(&d, "Number");
    EXPECT_EQ(d.property->GetLabel(), "Number");
    window.setPropertyIntLimits(&d, 2, 8);
    EXPECT_EQ(d.property->GetAttribute(wxPG_ATTR_MAX).GetLong(), 8);
    t.text = "again";
    window.setPropertyText(&t);
    EXPECT_EQ(window.grid->GetPropertyValueAsString(t.property), "again");

    window.clearProperties();
    EXPECT_EQ(d.property, nullptr);
    // Rows that are gone are no longer reached.
    window.showProperty(&d, false);
    window.enableProperty(&d, true);
}

TEST_F(PropertyWindowTest, ConnectedKeyEventsReachTheOverride)
{
    class eKeyWindow : public ePropertyWindow {
    public:
        using ePropertyWindow::ePropertyWindow;
        void onKeyDown(wxKeyEvent& event) override
        {
            keys.push_back(event.GetKeyCode());
            event.Skip();
        }
        std::vector<int> keys;
    };
    eKeyWindow window(nullptr, "Keys", 0);
    window.connectKeyEvents(&window);
    window.connectKeyEvents(nullptr);  // nothing to bind
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Q';
    key.SetEventObject(window.okButton);
    window.okButton->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(window.keys, (std::vector<int>{'Q'}));
}
