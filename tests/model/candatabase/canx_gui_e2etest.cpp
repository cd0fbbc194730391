// CANX files in the full front end started with -dev on the bench's device: the project
// tree's Import tool opens the file, its chooser takes CAN2 and a moved base, the new message
// object and its inputs reach the device and the tree selects the object; the developer menu's
// export writes the selected object into a file that xmllint accepts.
#include "full/mdi/main_menus.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "platform/folders.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/candatabase/import_canx_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Drives one round trip through the running application: a hand-written file goes in by the tree's
// tool event, and what the project then holds comes out by a menu event. The prompt answers and
// the dialog handler have to be queued before the event that uses them. The export works on the
// object the import left selected, so the second half depends on the first, and the fixture's
// accessors read the application's global state between the two.
class CanxEndToEnd : public eFullFrontEnd {
protected:
    static eProjectTreeWindow* pane() { return g_projectTreeWindow; }
    static eCanbusMobAdapter& mobs()
    {
        // The cast to a reference throws std::bad_cast if another adapter type sits in this slot,
        // so a wrong registration fails the test at once.
        return dynamic_cast<eCanbusMobAdapter&>(*g_adapterManager.adapters[mobKind]);
    }
    static eCanbusInputAdapter& inputs()
    {
        return dynamic_cast<eCanbusInputAdapter&>(*g_adapterManager.adapters[canInputKind]);
    }
};

TEST_F(CanxEndToEnd, ImportThroughTheTreeAndExportThroughTheDeveloperMenu)
{
    start({"-dev"});
    ASSERT_NE(pane(), nullptr);
    const std::string path = documents + "/KestrelDesk/CANX/engine.canx";
    eFolders::ensureFolder(wxString::FromUTF8(documents + "/KestrelDesk/CANX"));
    // The unit's literal is split before the C because C is a hex digit and would otherwise be
    // taken into the \xB0 escape. The frames stand at offsets 0 and 1 although the object declares
    // a width of 8.
    eTestEnv::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CANbuseXport>\n"
                              "  <mob id=\"m_engine\" canbusID=\"600\" ext=\"0\" width=\"8\">\n"
                              "    <frame offset=\"0\" id=\"frame +0\">\n"
                              "      <channel id=\"c_rpm\" type=\"u16-be\" byteOffset=\"0\"/>\n"
                              "      <channel id=\"c_oilTemp\" type=\"u8\" byteOffset=\"2\" unit=\"\xC2\xB0" "C\"/>\n"
                              "    </frame>\n"
                              "    <frame offset=\"1\" id=\"frame +1\">\n"
                              "      <channel id=\"c_lambda\" type=\"u16-le\" divider=\"1000\" decimalPlaces=\"3\"/>\n"
                              "    </frame>\n"
                              "  </mob>\n</CANbuseXport>\n");
    // Taken before the import so that the later check counts only the packets the import itself
    // causes.
    const int packets = rig->device.packetsSeen;
    testPrompt().pushText(wxString::FromUTF8(path));
    // Registered ahead of the tool event, because the modal dialog opens while that event is being
    // processed and the test gets no other turn to operate it.
    driveNextModal(
        [](wxDialog& d) {
            auto& c = static_cast<eImportCANXDialog&>(d);
            EXPECT_EQ(c.m_name->GetValue(), "m_engine");
            EXPECT_EQ(c.getBaseId(), 0x600u);
            clickButton(c.m_selectAll);
            // The selection counts from 0, so 1 is the second bus and comes back below as channel
            // 1.
            c.m_canbus->SetSelection(1);
            c.m_baseId->SetValue(0x700);
            clickButton(c.m_ok);
        },
        "canx_import_dialog_full_front_end");
    wxCommandEvent tool(wxEVT_TOOL, importCanxToolId);
    tool.SetEventObject(pane());
    pane()->GetEventHandler()->ProcessEvent(tool);
    eTestEnv::pumpEvents(100);
    const int32_t m = mobs().findByName("m_engine");
    // Fatal, because the index is used in each lookup that follows.
    ASSERT_GE(m, 0);
    EXPECT_EQ(mobs().getCanbusId(m), 0x700u);
    EXPECT_EQ(mobs().getCanifChannel(m), 1u);
    // The width is held as a code: the file's 8 frames are stored as 3.
    EXPECT_EQ(mobs().getWidth(m), 3u);
    EXPECT_EQ(inputs().getCount(), 3u);
    EXPECT_EQ(pane()->currentElement(), std::make_pair(m, int(mobKind)));
    // The object and its three inputs reach the device together in a single packet.
    EXPECT_EQ(rig->device.packetsSeen - packets, 1);
    eTestEnv::saveScreenshot(frame, "canx_import_tree");

    const std::string exported = eTestEnv::buildDir() + "/test-output/canx/exported.canx";
    eFolders::ensureFolder(wxString::FromUTF8(eTestEnv::buildDir() + "/test-output/canx"));
    // Removes the result of an earlier run, which could otherwise satisfy the text checks even if
    // nothing was exported.
    std::remove(exported.c_str());
    // Drops the import's prompts, so the count of 1 below belongs to the export alone.
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(exported));
    wxCommandEvent menu(wxEVT_MENU, cmdExportCanx);
    frame->GetEventHandler()->ProcessEvent(menu);
    eTestEnv::pumpEvents(30);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Save CANX file");
    const std::string text = eTestEnv::readFile(exported);
    // The moved base 700 is written, not the 600 of the source file, and width code 3 is turned
    // back into 8 frames.
    EXPECT_NE(text.find("<mob id=\"m_engine\" canbusID=\"700\" ext=\"0\" width=\"8\">"), std::string::npos) << text;
    // byteOffset appears although the source left it out, while the multiplier, still at its
    // default, does not.
    EXPECT_NE(text.find("<frame offset=\"1\" id=\"frame +1\">\n      <channel id=\"c_lambda\" type=\"u16-le\" "
                        "byteOffset=\"0\" divider=\"1000\" decimalPlaces=\"3\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<channel id=\"c_oilTemp\" type=\"u8\" byteOffset=\"2\" unit=\"\xC2\xB0" "C\"/>"),
              std::string::npos)
        << text;
    std::string lint;
    // The exit status decides; the captured output only explains a failure.
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + exported + "'", &lint), 0) << lint;
}

} // namespace
