// The element toolbar in a test element dialog over the shipped analog input structure: the
// strip, its keys, and parameters files saved, checked by outside readers, and loaded back.
#include "ui/element_toolbar.h"

#include "model/projectitems/element_kinds_fixture.h"
#include "foundation/chm_help.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"
#include "support/ui/channel_dialog_support.h"
#include "support/ui/layout_check.h"
#include "ui/select_channel_controller.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class eTestElementDialog : public wxDialog, public eIElementDialog {
public:
    eTestElementDialog(eCustomAdapter* adapter, int32_t index, bool helpOnly = false)
        : wxDialog(nullptr, wxID_ANY, "Analog input")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        field = new wxTextCtrl(this, wxID_ANY, "text");
        sizer->Add(field, 0, wxEXPAND | wxALL, 10);
        ok = new wxButton(this, wxID_OK, "OK");
        sizer->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
        SetSizer(sizer);
        // Bound before the strip: reached only by the keys the strip passes on.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            ++keysReached;
            e.Skip();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ++okClicks;
            if (validate())
                ++closed;
        }, wxID_OK);
        if (helpOnly)
            strip.createHelpToolBar(this, adapter, index, true);
        else
            strip.createOwnToolBar(this, this, adapter, index, true);
        strip.connectToolEvents(field);
    }
    bool validate() override
    {
        ++validations;
        return valid;
    }
    void loadElement(bool fromBackup) override { loads.push_back(fromBackup); }

    eToolBarHelper strip;
    wxTextCtrl* field = nullptr;
    wxButton* ok = nullptr;
    bool valid = true;
    int validations = 0;
    int okClicks = 0;
    int closed = 0;
    int keysReached = 0;
    std::vector<bool> loads;
};

class ElementToolbar : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        // The full front end's pictures, as its start registers them.
        if (!theIconRegistry.contains("help"))
            theIconRegistry.registerFrontEnd(false);
        loadShipped();
        analog = &kind(analogInputKind);
        ASSERT_NE(analog->structure, nullptr);
        ASSERT_EQ(analog->structure->name, "eAnalogInput");
        ASSERT_EQ(analog->appendItem("Oil", 0), 0);
        ASSERT_EQ(analog->appendItem("Fuel", 0), 1);
        deviceFolder = eTestEnv::freshFolder("device-folder");
        testPrompt().clear();
    }
    void TearDown() override
    {
        uiFrameDeveloperMode = false;
        ElementKinds::TearDown();
    }
    eMemoryMapEntry* own(const char* id) { return analog->structure->findField(id); }
    int32_t at(int32_t i) { return analog->getElementData(i); }
    std::vector<int32_t> ownValues(int32_t i)
    {
        std::vector<int32_t> values;
        for (const eMemoryMapEntry& f : analog->structure->fields)
            values.push_back(f.getRaw(at(i)));
        return values;
    }
    void key(wxWindow* target, int code, bool ctrl, bool shift)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.m_controlDown = ctrl;
        event.m_shiftDown = shift;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    void tool(eTestElementDialog& d, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(d.strip.toolBar);
        d.GetEventHandler()->ProcessEvent(event);
    }
    std::string save(eTestElementDialog& d, const std::string& name)
    {
        const std::string path = deviceFolder + "/" + name;
        testPrompt().pushText(wxString::FromUTF8(path));
        tool(d, toolSaveParameters);
        return path;
    }
    void load(eTestElementDialog& d, const std::string& path)
    {
        testPrompt().pushText(wxString::FromUTF8(path));
        tool(d, toolOpenParameters);
    }

    eCustomAdapter* analog = nullptr;
    std::string deviceFolder;
};

} // namespace

TEST_F(ElementToolbar, StripToolsLabelsAndLayout)
{
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        useScreenDpi(unsigned(96 * scale));
        eTestElementDialog d(analog, 0);
        wxToolBar* bar = d.strip.toolBar;
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetName(), "toolbar");
        ASSERT_EQ(bar->GetToolsCount(), 4u);
        const int ids[] = {8227, 8228, -1, 5009};
        const char* labels[] = {"Open parameters", "Save parameters", "", "Help"};
        for (int i = 0; i < 4; ++i) {
            const wxToolBarToolBase* t = bar->GetToolByPos(i);
            EXPECT_EQ(t->IsSeparator(), ids[i] < 0) << i;
            if (ids[i] < 0)
                continue;
            EXPECT_EQ(t->GetId(), ids[i]);
            EXPECT_EQ(t->GetLabel(), labels[i]);
            EXPECT_EQ(t->GetShortHelp(), labels[i]);
            EXPECT_TRUE(t->GetNormalBitmap().IsOk());
            EXPECT_TRUE(t->IsEnabled());
        }
        EXPECT_EQ(d.strip.helpTopic, "Analog Input");
        // The strip and its line are the first row of the dialog's sizer.
        wxSizerItem* first = d.GetSizer()->GetItem(size_t(0));
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->IsSizer());
        EXPECT_EQ(first->GetSizer()->GetItem(size_t(0))->GetWindow(), bar);
        EXPECT_EQ(first->GetSizer()->GetItem(size_t(1))->GetWindow()->GetName(), "staticLine");
        d.Show();
        eTestEnv::pumpEvents(100);
        EXPECT_EQ(bar->GetPosition().y, 0);
        EXPECT_LT(bar->GetPosition().y, d.field->GetPosition().y);
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, scale == 1.0f ? "element_toolbar_dpi100" : "element_toolbar_dpi150");
    }
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(ElementToolbar, HelpStripAndItsKeys)
{
    eTestElementDialog d(analog, 0, true);
    EXPECT_FALSE(d.strip.toolBar->GetToolEnabled(toolOpenParameters));
    EXPECT_FALSE(d.strip.toolBar->GetToolEnabled(toolSaveParameters));
    EXPECT_TRUE(d.strip.toolBar->GetToolEnabled(wxID_HELP));
    key(d.field, WXK_F1, false, false);
    EXPECT_EQ(theHelp.lastTopic(), "Analog Input");
    theHelp.OnQuit();

    // Ctrl+Shift+K: consumed; the export asks for a file only with a developer frame.
    wxFrame frame(nullptr, wxID_ANY, "frame");
    wxWindow* previous = theMainFrame;
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        testPrompt().clear();
        uiFrameDeveloperMode = developer;
        theMainFrame = &frame;
        if (developer)
            testPrompt().pushText(wxString());  // the export's file dialog, cancelled
        key(d.field, 'K', true, true);
        theMainFrame = nullptr;
        key(d.field, 'K', true, true);
        const std::vector<ePromptRecord> shown = testPrompt().records();
        ASSERT_EQ(shown.size(), developer ? 1u : 0u);
        EXPECT_EQ(shown.empty() ? wxString() : shown[0].kind, developer ? "file" : "");
    }
    theMainFrame = previous;
    EXPECT_EQ(d.keysReached, 0);
    // Other keys reach the dialog.
    key(d.field, 'K', true, false);
    EXPECT_EQ(d.keysReached, 1);
}

TEST_F(ElementToolbar, CtrlReturnGoesThroughOk)
{
    eTestElementDialog d(analog, 0);
    d.valid = false;
    key(d.field, WXK_RETURN, false, false);
    EXPECT_EQ(d.okClicks, 0);
    key(d.field, WXK_RETURN, true, false);
    EXPECT_EQ(d.okClicks, 1);
    EXPECT_EQ(d.closed, 0);
    d.valid = true;
    key(d.field, WXK_RETURN, true, false);
    EXPECT_EQ(d.closed, 1);
}

TEST_F(ElementToolbar, SaveProposesTheFileAndWritesItForOutsideReaders)
{
    eTestElementDialog d(analog, 0);
    d.strip.setDeviceFolder(wxString::FromUTF8(deviceFolder));
    d.valid = false;
    tool(d, toolSaveParameters);
    EXPECT_EQ(testPrompt().count(), 0u);
    d.valid = true;

    own("inputPin")->setRaw(5, at(0));
    own("voltage2")->setRaw(4321, at(0));
    own("value1")->setRaw(-77, at(0));
    const std::string path = save(d, "Oil.kvqea");
    ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.message, "Save Parameters");
    EXPECT_EQ(asked.caption, "Parameters files (*.kvqea)|*.kvqea");
    EXPECT_EQ(asked.style, long(wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
    ASSERT_EQ(asked.choices.size(), 2u);
    EXPECT_EQ(asked.choices[0], wxString::FromUTF8(deviceFolder));
    EXPECT_EQ(asked.choices[1], "Oil.kvqea");

    std::string out;
    ASSERT_EQ(eTestEnv::run("xmllint --noout '" + path + "'", &out), 0) << out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() +
                                " -c \"import xml.etree.ElementTree as E,sys\n"
                                "r=E.parse(sys.argv[1]).getroot()\n"
                                "print(r.tag, list(r.attrib))\n"
                                "for v in r: print(v.tag, list(v.attrib), v.get('id'), v.get('value'))\" '" +
                                path + "'",
                            &out),
              0)
        << out;
    const std::string head = "element ['version', 'minimumClientVersion', 'clientVersion', 'type']\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    EXPECT_NE(out.find("variable ['id', 'value', 'type'] inputPin 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("variable ['id', 'value', 'type'] voltage2 4321\n"), std::string::npos) << out;
    EXPECT_NE(out.find("variable ['id', 'value', 'type'] value1 -77\n"), std::string::npos) << out;
    // The base structures' fields (name, group) are not written.
    EXPECT_EQ(out.find(" name "), std::string::npos) << out;
    EXPECT_EQ(out.find("groupId"), std::string::npos) << out;
    const std::string text = eTestEnv::readFile(path);
    EXPECT_NE(text.find("type=\"eAnalogInput\""), std::string::npos);
    EXPECT_NE(text.find("\n  <variable id=\"inputPin\""), std::string::npos) << text;

    // Loaded into a fresh element: the same bytes.
    eTestElementDialog fuel(analog, 1);
    EXPECT_NE(ownValues(0), ownValues(1));
    load(fuel, path);
    EXPECT_EQ(ownValues(0), ownValues(1));
    EXPECT_EQ(fuel.loads, (std::vector<bool>{false}));
    EXPECT_EQ(analog->getName(1), "Fuel");
    EXPECT_TRUE(own("voltage2")->dirty);

    // Below the per-user folder when a save folder is set.
    d.strip.setSaveFolder("TEMPLATES/USER/");
    testPrompt().pushText(wxString());
    tool(d, toolSaveParameters);
    EXPECT_EQ(testPrompt().last().choices[0], eFolders::join(eFolders::perUserFolder(), "TEMPLATES/USER/"));
    EXPECT_TRUE(wxString(testPrompt().last().choices[0]).EndsWith("/TEMPLATES/USER/"));
}

TEST_F(ElementToolbar, LoadErrorsChangeNothing)
{
    eTestElementDialog d(analog, 0);
    d.strip.setDeviceFolder(wxString::FromUTF8(deviceFolder));
    own("inputPin")->setRaw(3, at(0));
    const std::vector<int32_t> before = ownValues(0);
    const struct {
        const char* file;
        const char* bytes;
        const char* message;
    } cases[] = {
        {"Root.kvqea", "<x><variable id=\"inputPin\" value=\"9\"/></x>", "'element' node not found"},
        {"Oil.kvqea", "<element><variable id=\"inputPin\" value=\"9\"/>", "Failed to load xml file 'Oil.kvqea'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testPrompt().clear();
        const std::string path = deviceFolder + "/" + c.file;
        eTestEnv::writeFile(path, c.bytes);
        load(d, path);
        const ePromptRecord shown = testPrompt().last();
        EXPECT_EQ(shown.kind, "message");
        EXPECT_EQ(shown.message, c.message);
        EXPECT_EQ(shown.caption, "Zentravol Kestrel Desk");
        EXPECT_EQ(shown.style, long(wxOK | wxICON_ERROR));
        EXPECT_EQ(ownValues(0), before);
        EXPECT_TRUE(d.loads.empty());
    }
    // The open dialog's proposal.
    testPrompt().clear();
    testPrompt().pushText(wxString());
    tool(d, toolOpenParameters);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.message, "Open parameters");
    EXPECT_EQ(asked.choices[0], wxString::FromUTF8(deviceFolder));
    EXPECT_EQ(asked.choices[1], wxString::FromUTF8(deviceFolder + "/Oil.kvqea"));
    EXPECT_EQ(asked.style, long(wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    EXPECT_TRUE(d.loads.empty());
}

TEST_F(ElementToolbar, FailedSaveNamesTheFullPath)
{
    eTestElementDialog d(analog, 0);
    const std::string path = save(d, "missing/Oil.kvqea");
    const ePromptRecord shown = testPrompt().last();
    EXPECT_EQ(shown.kind, "message");
    EXPECT_EQ(shown.message, wxString::FromUTF8("Failed to save file '" + path + "'"));
    EXPECT_EQ(shown.style, long(wxOK | wxICON_ERROR));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ElementToolbar, GroupAndUnknownIdsAreSkipped)
{
    eMemoryMapEntry* pin = own("inputPin");
    eTestElementDialog d(analog, 0);
    const std::string path = deviceFolder + "/Pin.kvqea";
    eTestEnv::writeFile(path, "<element><variable id=\"inputPin\" value=\"7\"/>"
                              "<variable id=\"groupId\" value=\"9\"/><variable id=\"nothing\" value=\"1\"/></element>");
    const uint8_t group = analog->getGroup(0);
    load(d, path);
    EXPECT_EQ(pin->getRaw(at(0)), 7);
    EXPECT_EQ(analog->getGroup(0), group);
    EXPECT_EQ(d.loads.size(), 1u);
}

// A timer's start channel: the value reaches the selector bound to the field, after the dialog
// reloaded its controls; the field itself is left to the selector.
TEST_F(ElementToolbar, ChannelFieldReachesItsSelectorAfterTheReload)
{
    eCustomAdapter& timers = kind(timerKind);
    ASSERT_TRUE(timers.present);
    ASSERT_EQ(timers.appendItem("T1", 0), 0);
    eMemoryMapEntry* start = timers.structure->findField("startChannel");
    ASSERT_NE(start, nullptr);
    const int32_t block = timers.getElementData(0);
    const int32_t code = start->getRaw(block);
    const std::string path = deviceFolder + "/T1.kvqer";
    eTestEnv::writeFile(path, "<element><variable id=\"startChannel\" value=\"some channel\"/></element>");

    // Without a bound selector nothing changes.
    {
        eTestElementDialog d(&timers, 0);
        load(d, path);
        EXPECT_EQ(start->getRaw(block), code);
        EXPECT_EQ(d.field->GetValue(), "text");
        EXPECT_EQ(d.loads.size(), 1u);
    }
    eTestElementDialog d(&timers, 0);
    auto* chooser = new wxButton(&d, wxID_ANY, "...");
    eSelectChannelController selector;
    selector.attachToVariable(&d, d.field, chooser, start, block, nullptr, 0);
    d.strip.addChannelController(&selector);
    wxString textAtReload;
    struct eProbe : eIElementDialog {
        eTestElementDialog* d;
        wxString* seen;
        bool validate() override { return true; }
        void loadElement(bool) override { *seen = d->field->GetValue(); }
    } probe;
    probe.d = &d;
    probe.seen = &textAtReload;
    d.strip.elementDialog = &probe;
    d.field->ChangeValue("before");
    load(d, path);
    EXPECT_EQ(textAtReload, "before");
    EXPECT_EQ(d.field->GetValue(), "some channel");
    EXPECT_EQ(start->getRaw(block), code);
}
