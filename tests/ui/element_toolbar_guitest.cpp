// The element toolbar in a test element dialog over the shipped analog input structure: the
// strip, its keys, and parameters files saved, checked by outside readers, and loaded back.
#include "ui/element_toolbar.h"

#include "model/projectitems/element_kinds_fixture.h"
#include "model/memorymap/param_list.h"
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

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The smallest dialog that can carry the strip. It is also the element dialog the strip calls
// back, and it counts the calls, so a test can tell which step was reached and how often.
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
            // Skipped after counting, so the key goes on as if this handler were not here.
            ++keysReached;
            e.Skip();
        });
        // Counts each click but "closes" only if the check passes, as a real OK would. Nothing
        // ends the dialog, so a test can click again.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ++okClicks;
            if (validate())
                ++closed;
        }, wxID_OK);
        // The strip comes last because it puts itself in front of what the dialog's sizer already
        // holds. The help-only form gets no element dialog to call back.
        if (helpOnly)
            strip.createHelpToolBar(this, adapter, index, true);
        else
            strip.createOwnToolBar(this, this, adapter, index, true);
        // Hooks the strip to the field, so that keys sent to the field pass the strip first.
        strip.connectToolEvents(field);
    }
    bool validate() override
    {
        ++validations;
        return valid;
    }
    // Records whether each reload was asked to read from the backup. The length of the list gives
    // the number of reloads.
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

// Loads the shipped definition and gives the analog inputs two elements, "Oil" at index 0 and
// "Fuel" at index 1, so that a file can be saved from one and loaded into the other. Tests run the
// tools through save and load, which queue the file dialog's answer first.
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
        // Whatever was asked while loading is dropped, so the tests count only their own prompts.
        testPrompt().clear();
    }
    void TearDown() override
    {
        // Developer mode is global and would carry over into the next test.
        uiFrameDeveloperMode = false;
        ElementKinds::TearDown();
    }
    // Gives the description of a field, not its value. The value lies in the element's own block,
    // so it is read and written with at(i), as in own("inputPin")->getRaw(at(0)).
    eMemoryMapEntry* own(const char* id) { return analog->structure->findField(id); }
    int32_t at(int32_t i) { return analog->getElementData(i); }
    // A snapshot for comparing before and after. It covers the fields of the structure itself and
    // not the name and group, which come from the base structures.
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
    // A click on a tool arrives at the dialog as a menu event, so it is sent there with the
    // toolbar as its source.
    void tool(eTestElementDialog& d, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(d.strip.toolBar);
        d.GetEventHandler()->ProcessEvent(event);
    }
    // The answer is queued before the tool runs, because the file dialog opens inside the tool's
    // handler. The name may contain a folder, and the returned path is the one given to the
    // dialog.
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

// The strip is built once per scale, and the scale has to be set before the dialog: 96 * 1.0 = 96
// and 96 * 1.5 = 144. A fresh dialog each time keeps sizes of the first from reaching the second.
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
        // The tool ids are compared as numbers, so a renumbered constant shows up here. -1 marks
        // the separator, which has no label or picture to check.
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
        // The strip touches the top edge without a border, and the field that was added to the
        // sizer first now lies below it.
        EXPECT_EQ(bar->GetPosition().y, 0);
        EXPECT_LT(bar->GetPosition().y, d.field->GetPosition().y);
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, scale == 1.0f ? "element_toolbar_dpi100" : "element_toolbar_dpi150");
    }
    // Undone here because this fixture's TearDown does not reset the display override.
    clearDisplayOverride();
    initDpiScale();
}

// The help-only strip keeps the two file tools but disables them, while F1 still opens the topic
// of the element's kind.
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
    // Four key presses in all, and a prompt comes up for just one of them: developer mode on and a
    // main frame present. The second press of each round has no frame and must stay silent in
    // developer mode too.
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
    // The pointer is global and the frame is local, so the old value is put back before the frame
    // goes away.
    theMainFrame = previous;
    // F1 and the four Ctrl+Shift+K presses were all kept by the strip, including the presses that
    // showed nothing.
    EXPECT_EQ(d.keysReached, 0);
    // Other keys reach the dialog.
    key(d.field, 'K', true, false);
    EXPECT_EQ(d.keysReached, 1);
}

// Ctrl+Return has to take the same way as a click on OK, check included. Plain Return is no
// shortcut of the strip. With a failing check the click is counted but nothing closes, and once
// the check passes the same key closes.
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
    // Saving first asks the dialog to check its values. When that fails, it stops before any file
    // dialog appears.
    tool(d, toolSaveParameters);
    EXPECT_EQ(testPrompt().count(), 0u);
    d.valid = true;

    // Values that are easy to find in the output, one of them negative to show that the sign is
    // written.
    own("inputPin")->setRaw(5, at(0));
    own("voltage2")->setRaw(4321, at(0));
    own("value1")->setRaw(-77, at(0));
    const std::string path = save(d, "Oil.kvqea");
    ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.message, "Save Parameters");
    EXPECT_EQ(asked.caption, "Parameters files (*.kvqea)|*.kvqea");
    EXPECT_EQ(asked.style, long(wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
    // The proposal is kept apart as folder and file name, and the name comes from the element's
    // own name.
    ASSERT_EQ(asked.choices.size(), 2u);
    EXPECT_EQ(asked.choices[0], wxString::FromUTF8(deviceFolder));
    EXPECT_EQ(asked.choices[1], "Oil.kvqea");

    std::string out;
    // Exit code 0 means xmllint could parse the file, so the format does not depend on the
    // program's own reader.
    ASSERT_EQ(eTestEnv::run("xmllint --noout '" + path + "'", &out), 0) << out;
    // Prints the tag, the attribute names in file order, and the id and value of each child. The
    // lines searched for below therefore check the order of the attributes as well.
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
    // One variable per line, indented by two spaces. The refusal messages name a line of the file,
    // which helps only with such a layout.
    EXPECT_NE(text.find("\n  <variable id=\"inputPin\""), std::string::npos) << text;

    // Loaded into a fresh element: the same bytes.
    eTestElementDialog fuel(analog, 1);
    // The two elements must differ first, or the equality after loading would prove nothing.
    EXPECT_NE(ownValues(0), ownValues(1));
    load(fuel, path);
    EXPECT_EQ(ownValues(0), ownValues(1));
    // One reload, and from the element itself rather than from the backup.
    EXPECT_EQ(fuel.loads, (std::vector<bool>{false}));
    // The name is not part of the file, so "Fuel" keeps its own after taking the values of "Oil".
    EXPECT_EQ(analog->getName(1), "Fuel");
    EXPECT_TRUE(own("voltage2")->dirty);

    // Below the per-user folder when a save folder is set.
    d.strip.setSaveFolder("TEMPLATES/USER/");
    // An empty path stands for a cancelled file dialog. Only the proposed folder matters here.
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
    // The first file is well formed but has the wrong root tag. In the second the root is never
    // closed, so it cannot be parsed at all. Both hold a pin of 9, which would show up if anything
    // were stored before the refusal.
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
        // The error is the last prompt, as it follows the file dialog.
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
    // Opening proposes the full path of the element's file, unlike saving, where the name stands
    // alone beside the folder.
    EXPECT_EQ(asked.choices[1], wxString::FromUTF8(deviceFolder + "/Oil.kvqea"));
    EXPECT_EQ(asked.style, long(wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    EXPECT_TRUE(d.loads.empty());
}

TEST_F(ElementToolbar, FailedSaveNamesTheFullPath)
{
    eTestElementDialog d(analog, 0);
    // The folder "missing" was never created in the fresh device folder, so the file cannot be
    // written there.
    const std::string path = save(d, "missing/Oil.kvqea");
    const ePromptRecord shown = testPrompt().last();
    EXPECT_EQ(shown.kind, "message");
    // Names the whole path, while the message for a failed load gives only the file name.
    EXPECT_EQ(shown.message, wxString::FromUTF8("Failed to save file '" + path + "'"));
    EXPECT_EQ(shown.style, long(wxOK | wxICON_ERROR));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ElementToolbar, GroupAndUnknownIdsAreSkipped)
{
    eMemoryMapEntry* pin = own("inputPin");
    eTestElementDialog d(analog, 0);
    const std::string path = deviceFolder + "/Pin.kvqea";
    // The root has no type here and the file is still taken. "groupId" belongs to a base structure
    // and "nothing" to no field at all: both are passed over without an error while the pin is
    // stored.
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
    // The value is a channel's name, not a code, so it cannot be stored as the field's raw number.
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
    // Ties the selector to this very field and block, which is how the strip can find it for the
    // loaded variable.
    selector.attachToVariable(&d, d.field, chooser, start, block, nullptr, 0);
    d.strip.addChannelController(&selector);
    wxString textAtReload;
    // Notes what the text control shows at the moment of the reload. If the channel name were put
    // in before the reload, it would be seen here, and a real dialog's reload would then overwrite
    // it.
    struct eProbe : eIElementDialog {
        eTestElementDialog* d;
        wxString* seen;
        bool validate() override { return true; }
        void loadElement(bool) override { *seen = d->field->GetValue(); }
    } probe;
    probe.d = &d;
    probe.seen = &textAtReload;
    // Takes the place of the test dialog as the strip's partner, so the reload reaches the probe
    // and d.loads stays empty.
    d.strip.elementDialog = &probe;
    d.field->ChangeValue("before");
    load(d, path);
    EXPECT_EQ(textAtReload, "before");
    EXPECT_EQ(d.field->GetValue(), "some channel");
    // The name went only into the control. The stored code is still the one from before.
    EXPECT_EQ(start->getRaw(block), code);
}

namespace {
// The line of the file's element that gives the field.
int lineOf(const std::string& text, const std::string& id)
{
    const size_t at = text.find("id=\"" + id + "\"");
    return at == std::string::npos ? 0 : 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}
// The file with the field's value replaced.
std::string withValue(std::string text, const std::string& id, const std::string& value)
{
    const size_t at = text.find("value=\"", text.find("id=\"" + id + "\""));
    text.replace(at, text.find('"', at + 7) + 1 - at, "value=\"" + value + "\"");
    return text;
}
} // namespace

// Every kind's file as saved loads back; a value past its field's type or outside its list, and
// a file of another kind, are refused with the line named, before the element or the dialog
// is touched.
TEST_F(ElementToolbar, EveryKindsFileIsCheckedAgainstItsFieldsAndItsKind)
{
    // Values one past what the type stores: refused whatever the field's own limits.
    const std::map<int32_t, const char*> pastType = {
        {varTypeU8, "256"}, {varTypeS8, "128"}, {varTypeU16, "65536"}, {varTypeS16, "32768"}};
    int numberCases = 0, listCases = 0, kindCases = 0;
    for (int k = 0; k < elementKindCount; k++) {
        eCustomAdapter& a = kind(k);
        if (!a.present || !a.structure)
            continue;
        // SetUp already made an analog input, so that one is reused. The other kinds get an
        // element appended, and a kind that takes none is passed over.
        const int32_t i = k == analogInputKind ? 0 : a.appendItem(wxString::Format("kind%d", k), 0);
        if (i < 0)
            continue;
        const std::string kindName = a.structure->name.utf8_string();
        SCOPED_TRACE(kindName);
        eTestElementDialog d(&a, i);
        const std::string saved = save(d, "saved" + std::to_string(k) + ".kvqe");
        const std::string text = eTestEnv::readFile(saved);
        ASSERT_NE(text.find("type=\"" + kindName + "\""), std::string::npos) << text;

        struct Case {
            std::string what;
            std::string text;
            std::string message;
        };
        std::vector<Case> cases;
        const std::string refused = "File 'in.kvqe' was not loaded: 1 value does not fit the element.\n";
        // One numeric field and one list field per kind are enough. The flags stop the search
        // after the first of each.
        bool number = false, list = false;
        for (const eMemoryMapEntry& f : a.structure->fields) {
            const std::string id = f.id.utf8_string();
            // The group is ignored on loading, and a field missing from the file has no value to
            // replace, so neither could cause a refusal.
            if (id == "groupId" || lineOf(text, id) == 0)
                continue;
            if (!number && pastType.count(f.type)) {
                const std::string v = pastType.at(f.type);
                cases.push_back({id + " past its type", withValue(text, id, v),
                                 refused + "line " + std::to_string(lineOf(text, id)) + ": " + id + " " + v + " is outside "});
                number = true;
            }
            const eParamList* items = f.getParamList();
            if (!list && (f.type == varTypeParamList8 || f.type == varTypeParamList16) && items &&
                items->values.getCount() > 0) {
                // One more than the highest value cannot be in the list, even if the list has
                // gaps: with 0, 1 and 4 the test writes 5.
                int32_t top = items->values[0];
                for (int32_t v : items->values)
                    top = std::max(top, v);
                const std::string v = std::to_string(top + 1);
                cases.push_back({id + " outside its list", withValue(text, id, v),
                                 refused + "line " + std::to_string(lineOf(text, id)) + ": " + id + " " + v +
                                     " is not one of its " + std::to_string(items->values.getCount()) + " choices"});
                list = true;
            }
        }
        numberCases += number;
        listCases += list;
        // The analog input's file claims to be a digital input and the others claim to be an
        // analog input, so the claimed kind always differs from the real one.
        const std::string other = k == analogInputKind ? "eDigitalInput" : "eAnalogInput";
        {
            std::string foreign = text;
            // The 7 extra characters are type=" and the closing quote around the name.
            foreign.replace(foreign.find("type=\"" + kindName + "\""), kindName.size() + 7, "type=\"" + other + "\"");
            cases.push_back({"another kind", foreign,
                             "File 'in.kvqe' holds the parameters of a '" + other + "' element, not of a '" + kindName +
                                 "' one."});
            ++kindCases;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            eTestEnv::writeFile(deviceFolder + "/in.kvqe", c.text);
            const eConfigImage& image = g_memoryMap.working();
            // A copy of the whole configuration and not just of this element, so a stray write
            // anywhere in it is noticed. The reference reads the bytes again after loading.
            const std::vector<uint8_t> before(image.bytes, image.bytes + sizeof image.bytes);
            const size_t loads = d.loads.size();
            const int validations = d.validations;
            testPrompt().clear();
            load(d, deviceFolder + "/in.kvqe");
            const ePromptRecord shown = testPrompt().last();
            EXPECT_EQ(shown.kind, "message");
            // Only the start is compared, because the message for a number goes on with the
            // field's limits, which differ from field to field.
            EXPECT_EQ(shown.message.utf8_string().substr(0, c.message.size()), c.message);
            EXPECT_EQ(shown.style, long(wxOK | wxICON_ERROR));
            EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bytes));
            EXPECT_EQ(d.loads.size(), loads);
            // The file is refused before the dialog is asked to check or reload anything.
            EXPECT_EQ(d.validations, validations);
        }
        // The file as saved is taken.
        testPrompt().clear();
        const size_t loads = d.loads.size();
        load(d, saved);
        EXPECT_EQ(d.loads.size(), loads + 1);
        // The file dialog is the last prompt, so no error followed it.
        EXPECT_EQ(testPrompt().last().kind, "file");
    }
    // Lower bounds, so the loop cannot pass by skipping most kinds or by finding no fitting
    // fields.
    EXPECT_GE(numberCases, 10);
    EXPECT_GE(listCases, 5);
    EXPECT_GE(kindCases, 10);
}

// The analog input's own cases, from the shipped definition: the pin past its 16, a voltage
// that 16 bits would wrap, a type outside its list, the switch limits "low" and "high" crossed,
// and a switch whose lower threshold lies above its upper one.
TEST_F(ElementToolbar, AnalogInputFilesOutOfRangeOrCrossedAreRefused)
{
    eTestElementDialog d(analog, 0);
    // The type is kept by the files that do not give one. It matters at the end, where voltages in
    // falling order are accepted for this type, while the threshold case has to switch to type 0
    // first.
    own("type")->setRaw(3, at(0));
    const struct {
        const char* what;
        const char* children;
        const char* problem;
    } cases[] = {
        {"pin", "\n<variable id=\"inputPin\" value=\"200\"/>", "line 2: inputPin 200 is outside 0..16"},
        {"wrapping voltage", "\n<variable id=\"voltage1\" value=\"99999\"/>", "line 2: voltage1 99999 is outside 0..65535"},
        {"type", "\n<variable id=\"type\" value=\"9\"/>", "line 2: type 9 is not one of its 5 choices"},
        {"low above high", "\n<variable id=\"low\" value=\"4000\"/>\n<variable id=\"high\" value=\"3000\"/>",
         "line 2: low 4000 is above high 3000"},
        {"high below the kept low", "\n<variable id=\"high\" value=\"1000\"/>", "line 2: high 1000 is below low 1500"},
        {"switch thresholds crossed",
         "\n<variable id=\"type\" value=\"0\"/>\n<variable id=\"voltage1\" value=\"600\"/>\n<variable id=\"voltage2\" "
         "value=\"800\"/>",
         "line 4: the lower threshold 3.92 V is above the upper threshold 2.94 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = deviceFolder + "/in.kvqea";
        eTestEnv::writeFile(path, std::string("<element type=\"eAnalogInput\">") + c.children + "\n</element>");
        const std::vector<int32_t> before = ownValues(0);
        testPrompt().clear();
        load(d, path);
        // The count covers the problem and not the variables involved: two or three crossed values
        // are still one value that does not fit.
        EXPECT_EQ(testPrompt().last().message,
                  wxString("File 'in.kvqea' was not loaded: 1 value does not fit the element.\n") + c.problem);
        EXPECT_EQ(ownValues(0), before);
        EXPECT_TRUE(d.loads.empty());
    }
    // Thresholds in order, and crossed voltages of a sensor (a falling scale), are taken.
    const std::string path = deviceFolder + "/good.kvqea";
    eTestEnv::writeFile(path, "<element type=\"eAnalogInput\"><variable id=\"voltage1\" value=\"800\"/>"
                              "<variable id=\"voltage2\" value=\"600\"/><variable id=\"low\" value=\"2000\"/></element>");
    testPrompt().clear();
    load(d, path);
    EXPECT_EQ(testPrompt().last().kind, "file");
    EXPECT_EQ(own("voltage1")->getRaw(at(0)), 800);
    EXPECT_EQ(own("voltage2")->getRaw(at(0)), 600);
    EXPECT_EQ(own("low")->getRaw(at(0)), 2000);
    EXPECT_EQ(d.loads.size(), 1u);
}

// A file the dialog's own check refuses after the reload: the element and the modified flags
// as they were, and the controls with the edit not stored yet, not what the reload showed.
TEST_F(ElementToolbar, AFileTheDialogRefusesLeavesElementAndControlsAsTheyWere)
{
    eTestElementDialog d(analog, 0);
    // Refuses each check, and shows the element's current pin on each reload, so that the text in
    // the field tells which state was loaded last.
    struct eRefusing : eIElementDialog {
        eTestElementDialog* d = nullptr;
        int reloads = 0;
        bool validate() override { return false; }
        void loadElement(bool) override
        {
            ++reloads;
            d->field->ChangeValue(wxString::Format("pin %d", own->getRaw(at)));
        }
        eMemoryMapEntry* own = nullptr;
        int32_t at = 0;
    } refusing;
    refusing.d = &d;
    refusing.own = own("inputPin");
    refusing.at = at(0);
    d.strip.elementDialog = &refusing;
    own("inputPin")->setRaw(3, at(0));
    // Cleared after the value is set, so a flag found later can only come from the load.
    own("inputPin")->dirty = 0;
    // Differs from the element's pin of 3, like an edit in progress that no check has stored yet.
    d.field->ChangeValue("typed, not stored");
    const std::vector<int32_t> before = ownValues(0);
    const std::string path = deviceFolder + "/Pin.kvqea";
    eTestEnv::writeFile(path, "<element><variable id=\"inputPin\" value=\"7\"/></element>");
    testPrompt().clear();
    load(d, path);
    EXPECT_EQ(testPrompt().last().message, "File 'Pin.kvqea' was not loaded: the dialog does not take its values.");
    EXPECT_EQ(ownValues(0), before);
    EXPECT_EQ(own("inputPin")->dirty, 0);
    // The first reload shows "pin 7" and the second "pin 3". Neither is what the user had typed,
    // so the texts of the controls have to be kept aside and put back after the second reload.
    EXPECT_EQ(d.field->GetValue(), "typed, not stored");
    // Read, reloaded with the file's pin, then reloaded with the element as it was.
    EXPECT_EQ(refusing.reloads, 2);
}
