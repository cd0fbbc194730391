// The texture and gradient rows of dashboard controls in the full front end on the bench's
// device: the variables frame in a pane over a page's control record (the page editor's place),
// the selector importing two PNGs into the user bank, which the bench device receives; Replace
// and Delete; the Texture manager command; a bar graph's gradient edited through its row. The
// device's bank and the saved project are kept for the outside reader.
#include "full/mdi/main_menus.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/migration_report.h"
#include "model/memorymap/texture_bank.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "support/core/bench_full_device.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "support/variables/variables_frame_owner.h"
#include "ui/dashboard/edit_texture_dialog.h"
#include "ui/dashboard/gradient_editor_dialog.h"
#include "ui/dashboard/texture_selector_dialog.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Looked up on each use, so that no pointer is kept from one front end to the next.
eDashboardPageAdapter& pages() { return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]); }

// Finds where a variable lies in the memory image by its id. An unknown id marks the test as
// failed but does not stop it; the caller goes on with offset 0.
int32_t recordOf(const char* id)
{
    for (const eMemoryMapVarEntry& v : g_memoryMap.variables)
        if (v.id == id)
            return v.offset;
    ADD_FAILURE() << "no variable " << id;
    return 0;
}

// Writes a PNG whose colours and alpha vary from pixel to pixel, so that swapped channels or rows
// would change the result. The colours wrap at 256; the alpha runs from 255 down to 192. Returns
// the path, whose file name later becomes the texture's name.
std::string picture(const std::string& name, int w, int h)
{
    wxImage image(w, h);
    image.InitAlpha();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            image.SetRGB(x, y, uint8_t(x * 7), uint8_t(y * 5), uint8_t((x ^ y) * 3));
            image.SetAlpha(x, y, uint8_t(255 - (x + y) % 64));
        }
    const std::string path = eTestEnv::tempRoot() + "/" + name;
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    return path;
}

// One page whose first control is of that type, with those members.
void onePage(const char* type, const std::vector<std::pair<wxString, wxString>>& members)
{
    // The page is appended first and then filled from XML; the count at the end shows that reading
    // did not add a second one.
    ASSERT_EQ(pages().appendItem("pg_walk", 0), 0);
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
    auto* page = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    array->AddChild(page);
    auto* layout = new wxXmlNode(wxXML_ELEMENT_NODE, "layout");
    page->AddChild(layout);
    auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    item->AddAttribute("type", type);
    layout->AddChild(item);
    for (const auto& [id, value] : members) {
        auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
        v->AddAttribute("id", id);
        v->AddAttribute("value", value);
        item->AddChild(v);
    }
    // AddChild() gives each node to its parent, so owning the outermost one frees the whole tree
    // when this function ends.
    std::unique_ptr<wxXmlNode> owned(array);
    eMigrationReport report(2, 84);
    pages().readItemsXml(array, &report);
    ASSERT_EQ(pages().getCount(), 1u);
}

// Runs the dialogs inside the real main frame. Modal dialogs are handled by functions queued
// beforehand in testPrompt(), so a test first queues what the user would do and then triggers the
// command that opens the dialog.
class TextureWalk : public eFullFrontEnd {
protected:
    void TearDown() override
    {
        // The DPI scale and the texture bank are global. They are put back before the base class
        // tears down, so that the next test does not start with this one's pictures or scaling.
        clearDisplayOverride();
        initDpiScale();
        g_userTextureBank.reset(g_memoryMap.working());
        eFullFrontEnd::TearDown();
    }
    // The variables frame in a pane over the page's first control.
    eTestVariablesOwner* framePane(const char* structure)
    {
        // Filled in by the factory below, which runs inside addNewPaneAtEnd(). If it is still null
        // afterwards, the pane was not made and the caller has to stop.
        eTestVariablesOwner* owner = nullptr;
        const std::vector<int32_t> records = {recordOf("dashboardControls0")};
        frame->setPaneFactory([&](const wxString& kind, const wxString&) -> eContainerPane* {
            if (kind != "Variables frame")
                return nullptr;
            owner = new eTestVariablesOwner(frame->getSplitter(), records);
            return owner;
        });
        frame->addNewPaneAtEnd("Variables frame", "");
        EXPECT_NE(owner, nullptr);
        if (!owner)
            return nullptr;
        control = g_memoryMap.findStructure(structure);
        EXPECT_NE(control, nullptr);
        // The structure must be set before the refresh, as it decides which rows the grid gets.
        // The events pumped afterwards let the pane lay itself out before a test looks up its
        // rows.
        owner->setVariables(control);
        owner->refreshProperties();
        eTestEnv::pumpEvents(100);
        return owner;
    }
    // The next selector, shown and checked, then driven.
    static void driveSelector(std::function<void(eTextureSelectorDialog&)> drive, const std::string& screenshot)
    {
        // The function runs later, when the dialog is opened, and by then this helper has
        // returned; drive and screenshot are therefore captured by value.
        testPrompt().pushModal([drive, screenshot](wxDialog& d) {
            // Cancel is set beforehand, so a driver that closes nothing yields Cancel and not a
            // code left from elsewhere. Show() does not block, which lets the driver work on the
            // open dialog.
            d.SetReturnCode(wxID_CANCEL);
            d.Show();
            eTestEnv::pumpEvents(150);
            EXPECT_LAYOUT_OK(&d);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&d, screenshot);
            drive(static_cast<eTextureSelectorDialog&>(d));
            const int code = d.GetReturnCode();
            d.Hide();
            return code;
        });
    }
    // A file answered, then the editor: palette format, OK.
    static void importNext(const std::string& path, const std::string& screenshot = "")
    {
        // Queues two answers in the order they are asked for: the file path, then the editor
        // dialog. It must be called before the row is activated, since activating it opens both.
        testPrompt().pushText(wxString::FromUTF8(path));
        testPrompt().pushModal([screenshot](wxDialog& d) {
            auto& e = static_cast<eEditTextureDialog&>(d);
            e.SetReturnCode(wxID_CANCEL);
            e.Show();
            eTestEnv::pumpEvents(100);
            EXPECT_LAYOUT_OK(&e);
            // Changes the value as a user's edit would, so the dialog's own handling of a changed
            // format runs too.
            e.grid->ChangePropertyValue(e.formatRow.property, long(16));
            eTestEnv::pumpEvents(30);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&e, screenshot);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            e.onOk(ok);
            const int code = e.GetReturnCode();
            e.Hide();
            return code;
        });
    }
    // The user bank as it lies in the working image, cut to the size the image gives for it, for
    // comparison with what the device accepted.
    std::vector<uint8_t> ourBank() const
    {
        const eConfigImage& w = g_memoryMap.working();
        const uint8_t* p = w.bytes + imageLayout::texturesOffset;
        return std::vector<uint8_t>(p, p + w.textureBankSize);
    }
    eEntryStructure* control = nullptr;
};

// Walks a texture through its life: two imports, a choice, a refused and a granted delete, a
// replacement and an addition from the menu command. After each dialog the device's bank must
// equal ours, and at the end a separate script reads the saved results.
TEST_F(TextureWalk, ImageRowImportsReplacesAndDeletesThroughTheSelector)
{
    start();
    ASSERT_TRUE(theCommunication.isConnected());
    onePage("eUIImage", {{"posX", "5"}, {"posY", "5"}});
    eTestVariablesOwner* owner = framePane("eUIImage");
    ASSERT_NE(owner, nullptr);
    wxPGProperty* row = owner->grid()->GetPropertyByName("texture");
    ASSERT_NE(row, nullptr);
    // The cast makes sure the row is the texture kind with its own editor, not a plain number row
    // of the same name.
    ASSERT_NE(dynamic_cast<eTexturePropertyVF*>(row), nullptr);
    const std::string first = picture("walk_first.png", 48, 32);
    const std::string second = picture("walk_second.png", 20, 40);
    const auto bank = benchTextureBankOf(rig->device);
    ASSERT_NE(bank, nullptr);

    // The row's button: "<Add custom texture>" twice, then the first is chosen.
    driveSelector([&](eTextureSelectorDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Texture Selector");
        importNext(first, "texture_editor_walk");
        d.activateRow(d.rowOf(addCustomTextureId));
        importNext(second);
        d.activateRow(d.rowOf(addCustomTextureId));
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, "texture_selector_walk");
        // Imports take the highest empty slot first, so the first picture went to slot 29 and the
        // second to 28. Ids are slots plus 10, hence 39 here and 38 for the other.
        d.selectRow(d.rowOf(39));
        clickButton(d.okButton);
    }, "texture_selector_walk_open");
    owner->editTexture(row);
    EXPECT_EQ(row->GetValueAsString(), "walk_first.png");
    // The control stores the id, not the slot, which is why the raw value is 39 while the bank is
    // asked for slot 29.
    EXPECT_EQ(control->findFieldEntry("texture")->getRaw(recordOf("dashboardControls0")), 39);
    EXPECT_EQ(g_userTextureBank.directory[29].typeOffset >> 24, 16u);
    EXPECT_EQ(g_userTextureBank.directory[28].typeOffset >> 24, 16u);
    // The bench device took each bank whole: the last equals ours.
    EXPECT_EQ(bank->ends, 2);
    EXPECT_EQ(bank->badEnds, 0);
    EXPECT_EQ(bank->accepted, ourBank());

    // Again: Delete is refused for the texture the page uses, done for the other; Replace.
    const std::string third = picture("walk_third.png", 30, 30);
    driveSelector([&](eTextureSelectorDialog& d) {
        // The selector opens on the texture the row already holds.
        EXPECT_EQ(d.idAtRow(d.list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)), 39);
        // No answer is queued for this delete, because a texture in use is refused by a message.
        // The unused one below does ask, and gets a Yes.
        d.deleteSelected();
        EXPECT_FALSE(g_userTextureBank.isSlotEmpty(29));
        d.selectRow(d.rowOf(38));
        testPrompt().pushButton(wxYES);
        d.deleteSelected();
        EXPECT_TRUE(g_userTextureBank.isSlotEmpty(28));
        d.selectRow(d.rowOf(39));
        testPrompt().pushText(wxString::FromUTF8(third));
        // Unlike importNext() this driver leaves the format alone, so slot 29 ends in another
        // format than slot 28, as the reader's output at the end shows.
        testPrompt().pushModal([](wxDialog& e) {
            auto& editor = static_cast<eEditTextureDialog&>(e);
            EXPECT_EQ(editor.GetTitle(), "Replace Custom Texture");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            editor.onOk(ok);
            return editor.GetReturnCode();
        });
        d.replaceSelected();
        EXPECT_TRUE(d.bankChanged);
        // Cancel only gives up the choice of a texture. The delete and the replacement were
        // already made in the bank and stay, as the checks after the dialog show.
        clickButton(d.cancelButton);
    }, "");
    owner->editTexture(row);
    bool refused = false;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.message == "Could not delete texture, because is still used on following page:\n\n - page pg_walk")
            refused = true;
    EXPECT_TRUE(refused);
    EXPECT_EQ(g_userTextureBank.names[29], "walk_third.png");
    EXPECT_EQ(bank->accepted, ourBank());
    EXPECT_EQ(bank->badEnds, 0);

    // The Texture manager command opens the same selector, at None; a palette texture added
    // there takes the freed slot, so that the kept bank holds both formats.
    const std::string fourth = picture("walk_fourth.png", 24, 16);
    driveSelector([&](eTextureSelectorDialog& d) {
        // Opened from the menu there is no row behind the selector, so it starts at id 0, the
        // "None" entry.
        EXPECT_EQ(d.currentId, 0);
        EXPECT_EQ(d.list->GetItemText(0), "None");
        importNext(fourth);
        d.activateRow(d.rowOf(addCustomTextureId));
        clickButton(d.cancelButton);
    }, "");
    wxCommandEvent manager(wxEVT_MENU, cmdTextureManager);
    frame->GetEventHandler()->ProcessEvent(manager);
    eTestEnv::pumpEvents(50);
    // Slot 28 was emptied by the delete above and 29 is still in use, so the new picture lands in
    // 28.
    EXPECT_EQ(g_userTextureBank.names[28], "walk_fourth.png");
    EXPECT_EQ(g_userTextureBank.directory[28].typeOffset >> 24, 16u);
    EXPECT_EQ(bank->accepted, ourBank());

    // Kept for the outside reader: the device's bank and the saved project.
    const std::string kept = eTestEnv::buildDir() + "/test-output/texture_dialogs";
    fs::create_directories(kept);
    eTestEnv::writeFile(kept + "/device_bank.bin", std::string(bank->accepted.begin(), bank->accepted.end()));
    const std::string project = kept + "/project.kvq";
    // An old project is removed first, so that finding the file afterwards proves that this save
    // wrote it.
    fs::remove(project);
    // Drops leftover answers and records, so the project path pushed next is what the save dialog
    // gets.
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(project));
    wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
    frame->GetEventHandler()->ProcessEvent(save);
    eTestEnv::pumpEvents(50);
    ASSERT_TRUE(fs::exists(project));
    std::string out;
    // The reader must end with 0. Its error output is joined to the normal one, so a failure shows
    // the script's own words.
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/user_bank_reader.py' '" +
                                kept + "/device_bank.bin' '" + project + "' 2>&1",
                            &out),
              0)
        << out;
    EXPECT_NE(out.find("slot 29 walk_third.png 30x30 L4 ok"), std::string::npos) << out;
    EXPECT_NE(out.find("slot 28 walk_fourth.png 24x16 PAL8 ok"), std::string::npos) << out;
    testPrompt().clear();
}

TEST_F(TextureWalk, BarGraphGradientRowOpensTheEditor)
{
    start();
    onePage("eUIBarGraph", {{"posX", "100"}, {"posY", "300"}, {"length", "200"}, {"width", "20"}});
    eTestVariablesOwner* owner = framePane("eUIBarGraph");
    ASSERT_NE(owner, nullptr);
    wxPGProperty* row = owner->grid()->GetPropertyByName("gradient");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(dynamic_cast<eGradientPropertyVF*>(row), nullptr);
    // Hands made-up mouse events straight to a window's handlers, so the real pointer plays no
    // part. The height is fixed at 10, as only the horizontal position matters here; left tells
    // whether the button is held, which a drag needs.
    const auto mouse = [](wxWindow* target, wxEventType type, int x, bool left) {
        wxMouseEvent event(type);
        event.SetEventObject(target);
        event.m_x = x;
        event.m_y = 10;
        event.m_leftDown = left;
        target->GetEventHandler()->ProcessEvent(event);
    };
    testPrompt().pushModal([&](wxDialog& dialog) {
        auto& d = static_cast<eGradientEditorDialog&>(dialog);
        d.SetReturnCode(wxID_CANCEL);
        d.Show();
        eTestEnv::pumpEvents(120);
        EXPECT_LAYOUT_OK(&d);
        // Absent limits: 0 .. 100, the red-to-blue default.
        EXPECT_EQ(d.model.minimum, 0);
        EXPECT_EQ(d.model.maximum, 100);
        const int w = d.keyStrip->image.GetWidth(), bar = d.gradientBar->image.GetWidth();
        // Double clicks at a quarter and three quarters of the strip add two keys between the two
        // default ones: 2 + 2 = 4, at about 25 and 75.
        mouse(d.keyStrip, wxEVT_LEFT_DCLICK, w / 4, false);
        mouse(d.keyStrip, wxEVT_LEFT_DCLICK, w * 3 / 4, false);
        EXPECT_EQ(d.model.value.count, 4);
        // Grabs key 1 three pixels beside its marker's computed position, drags it to the middle
        // of the strip and lets go, so its position becomes 50.
        mouse(d.keyStrip, wxEVT_LEFT_DOWN, d.model.markerX(1, bar) + 3, true);
        mouse(d.keyStrip, wxEVT_MOTION, w / 2, true);
        mouse(d.keyStrip, wxEVT_LEFT_UP, w / 2, false);
        EXPECT_EQ(d.model.value.keys[1].position, 50);
        // A right click on a marker deletes its key. Key 2, the one at three quarters, goes, and
        // the dragged key keeps index 1.
        mouse(d.keyStrip, wxEVT_RIGHT_DOWN, d.model.markerX(2, bar) + 3, false);
        EXPECT_EQ(d.model.value.count, 3);
        eTestEnv::saveScreenshot(&d, "gradient_editor_walk");
        clickButton(d.okButton);
        const int code = d.GetReturnCode();
        d.Hide();
        return code;
    });
    owner->editGradient(row);
    EXPECT_EQ(row->GetValueAsString(), "3 keys");
    // The owner keeps edited gradients by field entry. Reading it there shows that OK carried the
    // keys out of the dialog's model, beyond the "3 keys" text in the row.
    const eGradientKeys& stored = owner->gradients[control->findFieldEntry("gradient")];
    ASSERT_EQ(stored.count, 3);
    EXPECT_EQ(stored.keys[1].position, 50);
}

} // namespace
