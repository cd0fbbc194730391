// "Generate firmware sources" on the tool bar: asked first, then the memory map's and the log
// map's generated files in the per-user "Generated" folder.
#include "application/mdi/main_menus.h"
#include "platform/folders.h"
#include "support/ui/full_front_end.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

class eFirmwareSources : public eFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        // Pumping lets work queued by the command finish before the caller looks at prompts and
        // files.
        eTestEnv::pumpEvents(20);
    }
    static wxString generated(const char* name)
    {
        return eFolders::join(eFolders::join(eFolders::perUserFolder(), "Generated"), name);
    }
};

} // namespace

TEST_F(eFirmwareSources, writesTheLogSourcesOnlyWhenConfirmed)
{
    start();
    // The answer is queued before the command is sent, because the handler runs, and asks its
    // question, inside ProcessEvent().
    testPrompt().pushButton(wxNO);
    command(cmdGenerateSources);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message,
              "Do you want to generate the symbols for version 84?\nThe VERSION of the Ziruru is now 84.");
    // Refusing must leave no header behind. This also needs a per-user folder that starts without
    // one, as a leftover file would fail here.
    EXPECT_FALSE(wxFileName::FileExists(generated("logStructure.h")));

    // Clearing drops the first question's record, so the count of one below belongs to the second
    // run alone.
    testPrompt().clear();
    testPrompt().pushButton(wxYES);
    command(cmdGenerateSources);
    EXPECT_EQ(testPrompt().records().size(), 1u);
    for (const char* name : {"logStructure.h", "logStructure.cpp", "logBaseBuffer.cpp", "logBaseBuffer.h"})
        EXPECT_TRUE(wxFileName::FileExists(generated(name))) << name;
    // Existence alone would pass for an empty file, so one known symbol is looked up in the text.
    EXPECT_NE(eTestEnv::readTextFile(generated("logStructure.h").utf8_string()).find("LV_GPS_NUM_SATELITES"),
              std::string::npos);
}
