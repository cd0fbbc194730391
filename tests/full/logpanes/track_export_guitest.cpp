// The graph log's track data export in the full front end: offered in the export pop-up only
// with "-dev", its save dialog, the question naming companions that exist, and a failure that
// names every file it could not write.
#include "full/logpanes/graph_log_window.h"
#include "full/pane_openers.h"
#include "core/log/log_store.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "ui/logview/graph_log_popups.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the export command inside the full front end, with scripted answers in place of the menu
// and the dialogs. startWith brings up the front end with the given arguments and opens the graph
// log; popUp then sends the menu command and returns the entries that were offered. Answers to
// dialogs must be queued before popUp, since the whole export runs within that call. What was
// asked is read afterwards from the prompt record, and what was written from a fresh folder.
class TrackExportCommand : public eFullFrontEnd {
protected:
    void startWith(const std::vector<const char*>& args)
    {
        eFullFrontEnd::start(args);
        ASSERT_NE(openGraphLogPane(), nullptr);
        pane = theGraphLogWindow;
        ASSERT_NE(pane, nullptr);
        folder = eTestEnv::freshFolder("track_export_command");
    }
    void TearDown() override
    {
        // The answer installed by popUp refers to a list local to that call, so it must not stay
        // behind for a later test.
        installGraphLogMenuAnswer({});
        eFullFrontEnd::TearDown();
    }
    // The export pop-up's entries; the one given is chosen.
    std::vector<int> popUp(int choose)
    {
        std::vector<int> ids;
        // Takes the place of the user: it notes the ids in menu order, leaving out separators, and
        // returns the one to choose. With wxID_NONE nothing is chosen and only the list is of
        // interest.
        installGraphLogMenuAnswer([&ids, choose](wxMenu& menu) {
            for (const wxMenuItem* item : menu.GetMenuItems())
                if (!item->IsSeparator())
                    ids.push_back(item->GetId());
            return choose;
        });
        wxCommandEvent event(wxEVT_MENU, graphLogExportMenu);
        // The event is handled before this returns, so the list is complete when it is handed
        // back.
        pane->ProcessWindowEvent(event);
        return ids;
    }
    eGraphLogWindow* pane = nullptr;
    std::string folder;
};

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

TEST_F(TrackExportCommand, offeredOnlyInDeveloperMode)
{
    startWith({});
    const std::vector<int> ids = popUp(wxID_NONE);
    // Shows that the pop-up really was listed; without this the absence of the other entry would
    // prove nothing.
    EXPECT_TRUE(contains(ids, graphLogExportCsv));
    EXPECT_FALSE(contains(ids, graphLogExportTrackData));
}

TEST_F(TrackExportCommand, theDialogThenTheCompanionsQuestion)
{
    startWith({"-dev"});
    const std::string path = folder + "/TrackLogData.h";
    testPrompt().pushText(wxString::FromUTF8(path));
    const std::vector<int> ids = popUp(graphLogExportTrackData);
    EXPECT_TRUE(contains(ids, graphLogExportTrackData));
    // Only the file dialog: the folder is fresh, so there is no companion to ask about.
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord dialog = testPrompt().last();
    EXPECT_EQ(dialog.kind, "file");
    EXPECT_EQ(dialog.message, "Export track data");
    EXPECT_EQ(dialog.caption, "Track data files *.h|*.h");
    ASSERT_EQ(dialog.choices.size(), 2u);
    EXPECT_EQ(dialog.choices[0], ".");
    EXPECT_EQ(dialog.choices[1], "TrackLogData");
    EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(dialog.style & wxFD_SAVE);
    // Suffixes to the complete path: the empty one is the header itself, "h" makes
    // "TrackLogData.hh".
    for (const char* suffix : {"", ".bin", ".cmpr", "h"})
        EXPECT_TRUE(std::filesystem::exists(path + suffix)) << suffix;
    // Empties the record, so that the counts below cover a single export each.
    testPrompt().clear();

    // Again: the companions exist, the question names them; No leaves every file as it was.
    eTestEnv::writeFile(path + ".bin", "old");
    // One companion is marked and one removed, so that the question can be seen to name just the
    // files that exist, and the answer No to write neither.
    std::filesystem::remove(path + ".cmpr");
    testPrompt().pushText(wxString::FromUTF8(path));
    // Answers are used in the order of the prompts: first the path for the file dialog, then the
    // button for the question.
    testPrompt().pushButton(wxNO);
    popUp(graphLogExportTrackData);
    ASSERT_EQ(testPrompt().count(), 2u);
    const ePromptRecord question = testPrompt().last();
    EXPECT_EQ(question.kind, "message");
    EXPECT_TRUE(question.style & wxYES_NO);
    EXPECT_NE(question.message.Find(wxString::FromUTF8(path + ".bin")), wxNOT_FOUND) << question.message;
    EXPECT_NE(question.message.Find(wxString::FromUTF8(path + "h")), wxNOT_FOUND) << question.message;
    EXPECT_EQ(question.message.Find(".cmpr"), wxNOT_FOUND) << question.message;
    EXPECT_EQ(eTestEnv::readFile(path + ".bin"), "old");
    EXPECT_FALSE(std::filesystem::exists(path + ".cmpr"));
    testPrompt().clear();

    // Yes replaces them.
    testPrompt().pushText(wxString::FromUTF8(path));
    testPrompt().pushButton(wxYES);
    popUp(graphLogExportTrackData);
    EXPECT_EQ(testPrompt().count(), 2u);
    // The marker text is gone, so the file was written anew, and the removed companion is back.
    EXPECT_NE(eTestEnv::readFile(path + ".bin"), "old");
    EXPECT_TRUE(std::filesystem::exists(path + ".cmpr"));
}

TEST_F(TrackExportCommand, aFolderThatIsMissingIsReportedWithEveryFile)
{
    startWith({"-dev"});
    const std::string path = folder + "/gone/TrackLogData.h";
    testPrompt().pushText(wxString::FromUTF8(path));
    popUp(graphLogExportTrackData);
    // The file dialog and the error box. No question comes between them, as no companion can exist
    // in a missing folder.
    ASSERT_EQ(testPrompt().count(), 2u);
    const ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.kind, "message");
    EXPECT_TRUE(box.style & wxICON_ERROR);
    // The closing quote belongs to the search text: the bare path is also the start of the other
    // three names, so without the quote the header would count as named even if only a companion
    // was.
    for (const char* suffix : {"'", ".bin'", ".cmpr'", "h'"})
        EXPECT_NE(box.message.Find(wxString::FromUTF8(path + suffix)), wxNOT_FOUND) << suffix << "\n" << box.message;
}
