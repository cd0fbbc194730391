// Tools > Developer > "Tables report..." and "Symbol dump...": a save dialog, then the report
// of the bench's configuration in the chosen file.
#include "full/mdi/main_menus.h"
#include "support/ui/full_front_end.h"

#include <wx/filename.h>
#include <wx/menu.h>

namespace {

// Sends the two report commands of the developer menu to the main frame and checks the files they
// leave. The fixture hands a menu event straight to the frame's handler, and the test prompt
// supplies the save dialog's answer, so nothing has to be clicked. Each command runs twice, with
// an empty answer and then with a path; the prompt is cleared before each run so that its records
// belong to that run.
class eMemoryReportCommands : public eFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
};

} // namespace

TEST_F(eMemoryReportCommands, theDeveloperMenuWritesBothReportsWhereTheDialogSays)
{
    start({"-dev"});
    struct eCase {
        int id;
        const char* label;
        const char* defaultName;
        const char* firstLine;
    };
    const eCase cases[] = {
        {cmdTablesReport, "Tables report...", "tables.txt", "============================================================="},
        {cmdSymbolDump, "Symbol dump...", "symbols.txt", "totalSize = "},
    };
    const std::string folder = eTestEnv::freshFolder("memory-report-commands");
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.label);
        wxMenuItem* item = frame->GetMenuBar()->FindItem(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabelText(), c.label);
        const std::string path = folder + "/" + c.defaultName;

        // An empty answer stands for a cancelled dialog: one prompt is recorded and no file
        // appears. It is queued before the command, which asks while it runs.
        testPrompt().clear();
        testPrompt().pushText("");
        command(c.id);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        EXPECT_EQ(testPrompt().records()[0].kind, "file");
        EXPECT_EQ(testPrompt().records()[0].choices[1], c.defaultName);
        EXPECT_FALSE(wxFileName::FileExists(path));

        testPrompt().clear();
        testPrompt().pushText(wxString::FromUTF8(path));
        command(c.id);
        const std::string text = eTestEnv::readTextFile(path);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(text.rfind(c.firstLine, 0), 0u) << text;
    }
    EXPECT_NE(eTestEnv::readTextFile(folder + "/tables.txt").find("table3D 'ignition[0]': 8x8  [s8]"),
              std::string::npos);
}

TEST_F(eMemoryReportCommands, withoutTheDeveloperSwitchTheReportsAreNotOffered)
{
    start();
    EXPECT_EQ(frame->GetMenuBar()->FindItem(cmdTablesReport), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->FindItem(cmdSymbolDump), nullptr);
}
