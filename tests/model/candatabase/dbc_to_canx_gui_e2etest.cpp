// The developer menu's DBC to CANX conversion in the full front end started with -dev on the
// bench's device: a corpus DBC file becomes a CANX file beside it, which the CANX reader takes;
// the unit report follows; an unreadable DBC file leaves an existing CANX file alone.
#include "model/candatabase/canx_format.h"
#include "full/mdi/main_menus.h"
#include "foundation/guarded_xml.h"
#include "platform/folders.h"
#include "support/prompt_records.h"
#include "support/ui/full_front_end.h"

#include <wx/xml/xml.h>

#include <string>

namespace {

class DbcToCanxEndToEnd : public eFullFrontEnd {};

TEST_F(DbcToCanxEndToEnd, DeveloperMenuConvertsAFile)
{
    start({"-dev"});
    const std::string folder = eTestEnv::buildDir() + "/test-output/dbc_to_canx_menu";
    eFolders::ensureFolder(wxString::FromUTF8(folder));
    const std::string dbc = folder + "/FORD_CADS.dbc";
    const std::string canx = folder + "/FORD_CADS.canx";
    eTestEnv::writeFile(dbc, eTestEnv::readFile(eTestEnv::sourceDir() + "/tests/fixtures/dbc/FORD_CADS.dbc"));
    std::remove(canx.c_str());
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(dbc));
    // The report with the file's warnings: "OK", not "Save list...".
    testPrompt().pushButton(wxNO);
    wxCommandEvent menu(wxEVT_MENU, cmdDbcToCanx);
    frame->GetEventHandler()->ProcessEvent(menu);
    eTestEnv::pumpEvents(30);
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "Open DBC to convert");
    EXPECT_TRUE(records[1].message == "OK" || records[1].message.StartsWith("Following units were not converted"))
        << records[1].message;
    eTestEnv::saveScreenshot(frame, "dbc_to_canx_report");
    wxXmlDocument document;
    ASSERT_TRUE(loadGuardedXmlFile(document, wxString::FromUTF8(canx)));
    ASSERT_EQ(document.GetRoot()->GetName(), "CANbuseXport");
    int mobs = 0;
    for (const wxXmlNode* m = document.GetRoot()->GetChildren(); m; m = m->GetNext())
        mobs += m->GetName() == "mob" ? 1 : 0;
    EXPECT_GT(mobs, 10);

    // An unreadable DBC file: the conversion stops and the CANX file stays.
    const std::string before = eTestEnv::readFile(canx);
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(folder + "/missing.dbc"));
    frame->GetEventHandler()->ProcessEvent(menu);
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{wxString::FromUTF8("Failed to open file '" + folder + "/missing.dbc'")});
    EXPECT_EQ(eTestEnv::readFile(canx), before);
}

} // namespace
