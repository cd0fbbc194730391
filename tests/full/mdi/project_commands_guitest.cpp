// The main frame's project commands on the bench's device: open, save, save as, make permanent,
// restore to defaults, send and read, undo and redo.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/project_commands.h"
#include "model/projectitems/undo_history.h"
#include "full/mdi/status_bar.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "ui/emulator/ft812_state.h"
#include "foundation/configuration.h"
#include "foundation/dialog_folder.h"
#include "support/log_capture.h"
#include "support/trace_capture.h"
#include "support/ui/full_front_end.h"
#include "support/ui/recording_pane.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Adds to the full front end the steps these tests share: running a menu command, saving under a
// name, counting packets and dropping the connection. The undo manager, memory map and
// configuration are globals, so tests clear or restore what they change.
class eProjectCommands : public eFullFrontEnd {
protected:
    // The clock and option 11 are global and outlive the test, so they are put back here, even
    // after a failed assertion. A fixed clock left behind would date later quick saves wrongly.
    void TearDown() override
    {
        frameLocalTime = [] { return wxDateTime::UNow(); };
        theConfiguration.setOption(11, 0);
        eFullFrontEnd::TearDown();
    }

    // Sends the id as a menu event through the frame's handler, then pumps events so that work the
    // command left pending has a chance to run before the caller's expectations.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }

    // A pane of the current desktop that counts what the frame asks of it.
    eRecordingPane* recordingPane()
    {
        // The pane is put into the splitter and also registered with the children manager. The
        // returned pointer is for reading its counters; the tests do not delete it.
        eGridSplitterWindow* splitter = frame->getSplitter();
        auto* pane = new eRecordingPane(splitter, "Recording");
        splitter->insertPaneAt(splitter->activeRoot(), pane, 200);
        theChildrenManager.addPane(pane);
        return pane;
    }

    // Packets (their header on 0x012: E3 with the channel in bits 2-3) sent since the log was
    // cleared.
    size_t packetsSent() const
    {
        // The first two characters of a logged frame are its first byte in hex. The mask 0xF3
        // drops bits 2-3, so E3, E7, EB and EF all count, while 08 gives 00 and does not.
        const std::vector<std::string> frames = rig->sentOn(0x012);
        return size_t(std::count_if(frames.begin(), frames.end(), [](const std::string& f) {
            return (std::stoul(f.substr(0, 2), nullptr, 16) & 0xF3) == 0xE3;
        }));
    }

    // The device gone quiet: the timer finds nothing to connect again.
    void goOffline()
    {
        // The device is silenced before the status is changed; in the other order a reconnection
        // could find it still answering.
        rig->device.goSilent(true);
        theCommunication.updateConnectionStatus(false);
    }

    // Queues the path as the file dialog's answer, then runs Save As. It returns the path as
    // typed, without any extension the command adds, and does not check that the file was written.
    // The dialog's record stays in the prompt, so tests that count prompts clear it first.
    std::string saveAs(const std::string& name)
    {
        const std::string path = documents + "/" + name;
        testPrompt().pushText(wxString::FromUTF8(path));
        command(wxID_SAVEAS);
        return path;
    }
};

} // namespace

TEST_F(eProjectCommands, saveAsWritesTheProjectClearsUndoAndSendsTheName)
{
    start();
    eRecordingPane* pane = recordingPane();
    // One recorded step makes the later count of zero meaningful: it shows that the save cleared
    // the history, not that it was empty anyway.
    g_undoManager.record("Modify number", nullptr);
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    // Start-up traffic is dropped from the log, so the packet count below covers the save alone.
    rig->bus.clearLog();
    const std::string path = saveAs("bench.kvq");
    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord dialog = testPrompt().last();
    EXPECT_EQ(dialog.kind, "file");
    EXPECT_EQ(dialog.message, "Save Project");
    EXPECT_EQ(dialog.caption, "Project files (*.kvq)|*.kvq");
    EXPECT_EQ(dialog.style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    ASSERT_TRUE(fs::exists(path));
    // unzip -t reads every entry and checks its checksum, so exit code 0 means a complete archive,
    // not merely a file that exists.
    EXPECT_EQ(eTestEnv::run("unzip -tq '" + path + "' >/dev/null"), 0);
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(path));
    EXPECT_TRUE(frame->GetTitle().StartsWith("bench.kvq - ")) << frame->GetTitle();
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    // The project name is taken from the file name without its extension: bench.kvq gives "bench".
    // That changed name accounts for the single packet expected next.
    EXPECT_EQ(g_memoryMap.getProjectName(), "bench");
    EXPECT_EQ(packetsSent(), 1u) << "the project name alone";
    EXPECT_EQ(pane->commits, 1);

    // Cancelled: nothing written, the history stays.
    testPrompt().clear();
    g_undoManager.record("Modify number", nullptr);
    // An empty text stands for Cancel in the file dialog, here and in the tests below.
    testPrompt().pushText(wxString());
    command(wxID_SAVEAS);
    EXPECT_EQ(g_undoManager.stepCount(), 1);
    g_undoManager.clear();
}

// A name typed without ".kvq" is saved with it, so that the open dialog's filter shows it; when
// that file is there already, the user is asked before it is replaced.
TEST_F(eProjectCommands, saveAddsTheProjectExtensionToANameWithout)
{
    start();
    // A file left by an earlier run would bring up the replace question and break the count of one
    // prompt.
    fs::remove(documents + "/typed.kvq");
    saveAs("typed");
    EXPECT_FALSE(fs::exists(documents + "/typed"));
    ASSERT_TRUE(fs::exists(documents + "/typed.kvq"));
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(documents + "/typed.kvq"));
    EXPECT_EQ(g_memoryMap.getProjectName(), "typed");
    EXPECT_EQ(testPrompt().count(), 1u) << "no question for a new file";

    // The same name again: asked; No keeps the file and the history.
    g_undoManager.record("Modify number", nullptr);
    testPrompt().clear();
    // Answers are used in the order they are queued: the path goes to the file dialog, the No to
    // the question that follows it.
    testPrompt().pushText(wxString::FromUTF8(documents + "/typed"));
    testPrompt().pushButton(wxNO);
    command(wxID_SAVEAS);
    ASSERT_EQ(testPrompt().count(), 2u);
    EXPECT_EQ(testPrompt().last().kind, "message");
    // Just the end of the message is searched for, so the folder in front of the name does not
    // matter. Finding "typed.kvq" although "typed" was entered shows that the check is made on the
    // completed name.
    EXPECT_NE(testPrompt().last().message.Find("typed.kvq' already exists"), wxNOT_FOUND) << testPrompt().last().message;
    EXPECT_EQ(g_undoManager.stepCount(), 1);
    // Yes replaces it.
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(documents + "/typed"));
    testPrompt().pushButton(wxYES);
    command(wxID_SAVEAS);
    EXPECT_EQ(testPrompt().count(), 2u);
    // The cleared history tells this save from the refused one above, which also ended with two
    // prompts.
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    // A name with an extension of its own is kept as typed.
    testPrompt().clear();
    saveAs("other.project");
    EXPECT_TRUE(fs::exists(documents + "/other.project"));
    EXPECT_FALSE(fs::exists(documents + "/other.project.kvq"));
}

// The dialog is skipped when option 11 is on and a project path is known. The test takes away the
// path first, then the option, and last makes the silent save fail.
TEST_F(eProjectCommands, saveSkipsTheDialogOnlyWithAPathAndTheOption)
{
    start();
    theConfiguration.setOption(11, 1);
    g_memoryMap.projectPath.clear();
    // No path: the dialog all the same.
    const std::string path = documents + "/quick.kvq";
    testPrompt().pushText(wxString::FromUTF8(path));
    command(wxID_SAVE);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "file");
    ASSERT_TRUE(fs::exists(path));
    // The file is deleted while projectPath still names it, so its return after the next command
    // proves that the silent save wrote it.
    fs::remove(path);
    // A path: saved there without a question.
    testPrompt().clear();
    g_undoManager.record("Modify number", nullptr);
    command(wxID_SAVE);
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    // The option off: the dialog, offering the current file.
    theConfiguration.setOption(11, 0);
    // The path is still set at this point, so the dialog's return is due to the option alone. The
    // empty answer cancels it.
    testPrompt().pushText(wxString());
    command(wxID_SAVE);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "file");
    // A failed save keeps the history.
    theConfiguration.setOption(11, 1);
    // The parent folders do not exist, so the file cannot be created. The history has to survive,
    // since the changes are still not on disk.
    g_memoryMap.projectPath = wxString::FromUTF8(documents + "/missing/folder/x.kvq");
    g_undoManager.record("Modify number", nullptr);
    testPrompt().clear();
    command(wxID_SAVE);
    EXPECT_EQ(testPrompt().count(), 1u) << "the memory map's own report";
    EXPECT_EQ(g_undoManager.stepCount(), 1);
    g_undoManager.clear();
}

TEST_F(eProjectCommands, openAsksShowsLoadUploadsAndRebuilds)
{
    start();
    const std::string path = saveAs("bench.kvq");
    ASSERT_TRUE(fs::exists(path));
    // With the path cleared, a refused open can be seen to leave it empty and an accepted one to
    // fill it again.
    g_memoryMap.projectPath.clear();
    eRecordingPane* pane = recordingPane();
    wxString paneDuringLoad;
    const wxString before = frame->getStatusBar()->pane(0).value;
    const wxColour beforeBackground = frame->getStatusBar()->pane(0).background;
    g_undoManager.record("Modify number", nullptr);
    testPrompt().clear();
    rig->bus.clearLog();

    // Refused: nothing applied.
    testPrompt().pushText(wxString::FromUTF8(path));
    testPrompt().pushButton(wxNO);
    command(wxID_OPEN);
    ASSERT_EQ(testPrompt().count(), 2u);
    // Record 0 is the file dialog and record 1 the question, so the user picks the file before
    // being asked about the device.
    const ePromptRecord question = testPrompt().records()[1];
    EXPECT_EQ(question.message, "The opened project will be written to connected KESTREL device! Proceed?");
    EXPECT_EQ(question.caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(question.style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(pane->resets, 0);
    EXPECT_TRUE(g_memoryMap.projectPath.empty());

    // Taken: "LOAD" black on white while the panes reset, then the old pane back.
    testPrompt().clear();
    wxColour loadText, loadBackground;
    testPrompt().pushText(wxString::FromUTF8(path));
    ePromptAnswer yes;
    yes.button = wxYES;
    testPrompt().push(yes);
    // The pane's counters run on through the test, so the accepted open is measured as a
    // difference of one.
    const int resetsBefore = pane->resets;
    // Painted at once, so that it shows during the load.
    bool sawLoad = false;
    // The status pane has its old text again when the command returns, so "LOAD" can be caught
    // just while the bar paints. Skip lets the bar's own paint handling go on after the check.
    frame->getStatusBar()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        if (frame->getStatusBar()->pane(0).value == "LOAD") {
            sawLoad = true;
            loadText = frame->getStatusBar()->pane(0).textColour;
            loadBackground = frame->getStatusBar()->pane(0).background;
        }
        e.Skip();
    });
    command(wxID_OPEN);
    // Read after the command has returned, so it has to equal the text from before the load.
    paneDuringLoad = frame->getStatusBar()->pane(0).value;
    EXPECT_TRUE(sawLoad);
    EXPECT_EQ(loadText, wxColour(0, 0, 0));
    EXPECT_EQ(loadBackground, wxColour(255, 255, 255));
    EXPECT_EQ(paneDuringLoad, before);
    EXPECT_EQ(frame->getStatusBar()->pane(0).background, beforeBackground);
    EXPECT_EQ(pane->resets, resetsBefore + 1);
    EXPECT_GE(pane->rebuilds, 1);
    EXPECT_GE(pane->forcedUpdates, 1);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    // A name change alone takes one packet, as the save test shows; more than one means that
    // project data went out too.
    EXPECT_GT(packetsSent(), 1u) << "the project uploaded";
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(path));
    EXPECT_TRUE(frame->GetTitle().StartsWith("bench.kvq - ")) << frame->GetTitle();
    EXPECT_EQ(testPrompt().count(), 2u);
}

// The question concerns writing to a connected device, so without a connection the file dialog is
// the one prompt. The project is still loaded and its path taken over.
TEST_F(eProjectCommands, openOfflineAsksNothingAndKeepsTheReportPending)
{
    start();
    const std::string path = saveAs("offline.kvq");
    goOffline();
    testPrompt().clear();
    rig->bus.clearLog();
    testPrompt().pushText(wxString::FromUTF8(path));
    command(wxID_OPEN);
    EXPECT_EQ(testPrompt().count(), 1u) << "the file dialog alone";
    EXPECT_EQ(packetsSent(), 0u);
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(path));
}

TEST_F(eProjectCommands, firmwareChangeQuestionRepeatsUntilNoOrASave)
{
    start();
    // A new name makes the working image differ from the reference image, which is the condition
    // for the question.
    g_memoryMap.setProjectName("changed");
    ASSERT_FALSE(g_memoryMap.compareWithReference());
    const std::string path = documents + "/changes.kvq";
    // No at once: one question, nothing saved.
    testPrompt().pushButton(wxNO);
    confirmSaveOnFirmwareChange(frame);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              "The device with different firmware detected.\nDo you want to \"Save as\" your changes?");
    EXPECT_EQ(testPrompt().last().style, wxYES_NO | wxICON_EXCLAMATION | wxCENTRE);
    // Yes, Cancel in the file dialog: asked again; Yes and a file: saved, no more questions.
    testPrompt().clear();
    // The four answers are used in turn: Yes, cancelled dialog, Yes, chosen file. Cancelling leads
    // back to the question, so a slip in the dialog does not lose the changes; the saved file ends
    // the loop.
    testPrompt().pushButton(wxYES);
    testPrompt().pushText(wxString());
    testPrompt().pushButton(wxYES);
    testPrompt().pushText(wxString::FromUTF8(path));
    confirmSaveOnFirmwareChange(frame);
    const std::vector<ePromptRecord> asked = testPrompt().records();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].kind, "message");
    EXPECT_EQ(asked[1].kind, "file");
    EXPECT_EQ(asked[2].kind, "message");
    EXPECT_EQ(asked[3].kind, "file");
    EXPECT_TRUE(fs::exists(path));
    // The working image equal to the reference: no question.
    testPrompt().clear();
    g_memoryMap.takeReferenceImage(false);
    confirmSaveOnFirmwareChange(frame);
    EXPECT_EQ(testPrompt().count(), 0u);
}

// Runs the command once connected and once offline. The files are expected both times, the stored
// maps and their status message just the first time.
TEST_F(eProjectCommands, makePermanentStoresMapsDesktopsAndADatedQuickSave)
{
    start();
    // The quick save is named after the local time, so the clock is fixed: 2 March 2024, 13:05:09
    // becomes 20240302_1305_09.
    frameLocalTime = [] { return wxDateTime(2, wxDateTime::Mar, 2024, 13, 5, 9); };
    const wxString title = frame->GetTitle();
    const std::string desktops = user("DEFAULT/desktops.kvqlayout");
    // The quick save goes into the folder of the device's name ("Bench", as the device manager
    // knows the bench's device).
    const std::string quick = user("Bench/QuickSave/20240302_1305_09.kvq");
    // Results of earlier runs are removed, so that the files found later must come from this
    // command.
    fs::remove_all(user("Bench"));
    fs::remove(desktops);
    rig->bus.clearLog();
    eLogCapture log;
    command(cmdMakePermanent);
    const std::vector<std::string> sent = rig->sentOn(0x012);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "08 00 00 00"), sent.end());
    EXPECT_TRUE(fs::exists(desktops));
    ASSERT_TRUE(fs::exists(quick));
    EXPECT_EQ(eTestEnv::run("unzip -tq '" + quick + "' >/dev/null"), 0);
    std::string xmlCheck;
    // unzip -p writes the entry to the pipe and xmllint parses it. The pipeline's exit code is
    // xmllint's, and its complaints land in xmlCheck for the failure message.
    EXPECT_EQ(eTestEnv::run("unzip -p '" + quick + "' project.KESTREL | xmllint --noout - 2>&1", &xmlCheck), 0)
        << xmlCheck;
    // The quick save is a copy on the side: the title stays, so the user's current project is not
    // switched to the dated file.
    EXPECT_EQ(frame->GetTitle(), title);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].first, wxLOG_Status);
    EXPECT_EQ(log.records[0].second, "Tables made permanent!");
    EXPECT_EQ(frame->getStatusBar()->pane(0).value, "CONNECTED");

    // Offline: no maps stored, but the desktops and the quick save are written, and the log
    // does not claim what did not happen.
    goOffline();
    fs::remove_all(user("Bench"));
    fs::remove(desktops);
    log.records.clear();
    // One second later gives a name ending in _10, so this file cannot be mistaken for the first
    // one.
    frameLocalTime = [] { return wxDateTime(2, wxDateTime::Mar, 2024, 13, 5, 10); };
    command(cmdMakePermanent);
    EXPECT_TRUE(fs::exists(desktops));
    EXPECT_TRUE(fs::exists(user("Bench/QuickSave/20240302_1305_10.kvq"))) << "the last device's folder";
    for (const auto& record : log.records)
        EXPECT_NE(record.second, "Tables made permanent!");
}

TEST(QuickSaveName, fieldsOfTheLocalTime)
{
    EXPECT_EQ(quickSaveFileName("/q", wxDateTime(2, wxDateTime::Mar, 2024, 13, 5, 9)), "/q/20240302_1305_09.kvq");
    // Midnight checks the padding: hour, minute and second 0 are written as 0000_00, which keeps
    // all names equally long and lets them sort by time.
    EXPECT_EQ(quickSaveFileName("/q", wxDateTime(31, wxDateTime::Dec, 1999, 0, 0, 0)), "/q/19991231_0000_00.kvq");
    EXPECT_EQ(projectWildcard(), "Project files (*.kvq)|*.kvq");
}

TEST_F(eProjectCommands, restoreToDefaultsAsksWithNoAsDefault)
{
    start();
    // The saved file supplies a path and a title to lose, and the changed name a difference from
    // the reference. After No both must remain, after Yes both must be gone.
    const std::string path = saveAs("named.kvq");
    g_memoryMap.setProjectName("changed");
    ASSERT_FALSE(g_memoryMap.compareWithReference());
    testPrompt().clear();
    testPrompt().pushButton(wxNO);
    command(cmdRestoreDefaults);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "You are about restoring all parameters to default values. Are you sure?");
    // wxNO_DEFAULT puts the focus on No, so pressing Enter by reflex does not discard the
    // parameters.
    EXPECT_EQ(testPrompt().last().style, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION);
    EXPECT_EQ(testPrompt().last().caption, "Zentravol Kestrel Desk");
    EXPECT_FALSE(g_memoryMap.compareWithReference());
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(path));

    rig->bus.clearLog();
    g_undoManager.record("Modify number", nullptr);
    testPrompt().pushButton(wxYES);
    command(cmdRestoreDefaults);
    EXPECT_TRUE(g_memoryMap.projectPath.empty());
    // The defaults become the reference as well as the working image; otherwise the restored
    // project would count as changed straight away.
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    EXPECT_FALSE(frame->GetTitle().Contains("named.kvq")) << frame->GetTitle();
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    EXPECT_GT(packetsSent(), 1u);
}

TEST_F(eProjectCommands, sendAndReadTraceTheirTimeAndAreSilentOffline)
{
    start();
    {
        // The block ends this capture before the second one starts, so the timings traced here
        // cannot show up in the offline check.
        eTraceCapture trace;
        command(cmdSendAllData);
        command(cmdReadData);
        EXPECT_NE(trace.text().find("sendAllDataToJQT took "), std::string::npos);
        EXPECT_NE(trace.text().find("readDataFromJQT took "), std::string::npos);
    }
    // After sending and reading back, the program's image of the device has to match the working
    // one.
    EXPECT_FALSE(g_memoryMap.deviceImageDiffers());
    goOffline();
    rig->bus.clearLog();
    eTraceCapture trace;
    // Called directly instead of through the menu, so that the return value can be checked: false
    // when there is no connection.
    EXPECT_FALSE(sendAllDataToJQT());
    readDataFromJQT(*frame);
    EXPECT_EQ(trace.text().find("took"), std::string::npos);
    EXPECT_EQ(packetsSent(), 0u);
    EXPECT_EQ(testPrompt().count(), 0u);
}

// The pane's undos counter rises for undo and redo alike, hence 1, 2 and 3 over the three
// commands. The first two run with nothing in the history, so the panes are told regardless of it.
TEST_F(eProjectCommands, undoWithAnEmptyHistoryStillReachesEveryPane)
{
    start();
    eRecordingPane* pane = recordingPane();
    g_undoManager.clear();
    command(wxID_UNDO);
    EXPECT_EQ(pane->undos, 1);
    command(wxID_REDO);
    EXPECT_EQ(pane->undos, 2);
    g_undoManager.record("Modify number", nullptr);
    command(wxID_UNDO);
    EXPECT_EQ(pane->undos, 3) << "once per command";
    // One step was recorded and undone, so the position is back at the start of the history.
    EXPECT_EQ(g_undoManager.position(), 0);
    g_undoManager.clear();
}

// The project and template dialogs start in the per-user folder, then where the last file was
// chosen; none of them moves the working folder (an installed program's folder is not the
// user's to write).
TEST_F(eProjectCommands, fileDialogsStartInThePerUserFolderAndLeaveTheWorkingFolder)
{
    start();
    const wxString workingFolder = wxGetCwd();
    // A folder that is gone is not followed: the dialogs start afresh.
    eDialogFolder::follow("/nonexistent-kestrel/gone/x.kvq");
    const wxString perUser = wxString::FromUTF8(documents + "/KestrelDesk");
    struct eCase {
        int command;
        const char* message;
    };
    // All four dialogs are expected to share one starting folder, so project and layout commands
    // go through the same loop.
    const eCase cases[] = {{wxID_OPEN, "Open Project"},
                           {wxID_SAVEAS, "Save Project"},
                           {cmdOpenDesktopsTemplate, "Open desktops layout"},
                           {cmdSaveDesktopsTemplate, "Save desktops layout"}};
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.message);
        testPrompt().clear();
        // Each dialog is cancelled, so no chosen file moves the starting folder before the next
        // case.
        testPrompt().pushText(wxString());
        command(c.command);
        ASSERT_EQ(testPrompt().count(), 1u);
        const ePromptRecord dialog = testPrompt().last();
        EXPECT_EQ(dialog.kind, "file");
        EXPECT_EQ(dialog.message, c.message);
        ASSERT_EQ(dialog.choices.size(), 2u);
        // For a file dialog the first recorded choice is the folder it starts in; the size check
        // above guards this access.
        EXPECT_EQ(dialog.choices[0], perUser);
        EXPECT_EQ(wxGetCwd(), workingFolder);
    }

    // A project saved elsewhere: the next project dialog starts there.
    fs::create_directories(documents + "/work");
    testPrompt().clear();
    // Saving here makes "work" the folder to follow. It had to be created first, because a save
    // into a missing folder fails.
    saveAs("work/bench.kvq");
    ASSERT_TRUE(fs::exists(documents + "/work/bench.kvq"));
    testPrompt().clear();
    testPrompt().pushText(wxString());
    command(wxID_OPEN);
    ASSERT_EQ(testPrompt().count(), 1u);
    ASSERT_EQ(testPrompt().last().choices.size(), 2u);
    EXPECT_EQ(testPrompt().last().choices[0], wxString::FromUTF8(documents + "/work"));
    EXPECT_EQ(wxGetCwd(), workingFolder);
    testPrompt().clear();
    // The followed folder is shared by later tests, so it is pointed at a missing one again, which
    // makes the next dialog start afresh.
    eDialogFolder::follow("/nonexistent-kestrel/gone/x.kvq");
}

TEST_F(eProjectCommands, openedProjectPicturesReachTheDisplaysBank)
{
    start();
    installEmulatorUserBank();
    wxImage picture(20, 10);
    picture.SetRGB(wxRect(0, 0, 20, 10), 200, 100, 50);
    // The arguments used below are the slot, the picture, its name and the format number. Slots 0,
    // 2 and 29 include both a gap and a high slot, so pictures that were packed together on
    // loading would be noticed.
    g_userTextureBank.putTexture(0, &picture, "a.png", 2, 0);
    g_userTextureBank.putTexture(2, &picture, "logo.bmp.png", 16, 0);
    g_userTextureBank.putTexture(29, &picture, "b.png", 7, 0);
    const std::string kept = eTestEnv::buildDir() + "/test-output/textures";
    fs::create_directories(kept);
    const std::string path = kept + "/project.kvq";
    // The folder lies in the build tree and keeps the file between runs; an old copy would bring
    // up the replace question.
    fs::remove(path);
    testPrompt().pushText(wxString::FromUTF8(path));
    command(wxID_SAVEAS);
    ASSERT_TRUE(fs::exists(path));
    std::string entries;
    ASSERT_EQ(eTestEnv::run("unzip -Z1 '" + path + "'", &entries), 0);
    // An entry's name starts with the slot plus 10, then the format: slot 0 with format 2 is
    // 10_L4, slot 2 with 16 is 12_PAL8, slot 29 with 7 is 39_565. unzip -Z1 prints one name per
    // line, so the newline pins the end of each name.
    for (const char* entry : {"10_L4_a.png\n", "12_PAL8_logo.bmp.png\n", "39_565_b.png\n"})
        EXPECT_NE(entries.find(entry), std::string::npos) << entries;

    // An empty bank on the display, then File > Open brings the three back.
    g_userTextureBank.reset(g_memoryMap.working());
    // Resetting the bank does not by itself show on the display; this call carries the empty bank
    // over, and the width of 0 confirms it before the project is opened.
    updateEmulatorUserBank(g_memoryMap.working());
    ASSERT_EQ(g_ft812.userTextures[0].width, 0);
    // Offline, the open command does not ask about writing to the device, so one queued path is
    // enough.
    goOffline();
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(path));
    command(wxID_OPEN);
    testPrompt().clear();
    EXPECT_EQ(g_memoryMap.projectPath, wxString::FromUTF8(path));
    const struct {
        int slot;
        uint8_t format;
    } slots[] = {{0, 2}, {2, 16}, {29, 7}};
    for (const auto& s : slots) {
        EXPECT_EQ(g_ft812.userTextures[s.slot].width, 20) << s.slot;
        EXPECT_EQ(g_ft812.userTextures[s.slot].height, 10) << s.slot;
        // The top byte of source holds the format number, so slot 2 must give 16 after the shift
        // by 24.
        EXPECT_EQ(g_ft812.userTextures[s.slot].source >> 24, s.format) << s.slot;
    }
    // Slot 1 was left empty between two used ones and has to be empty after loading too.
    EXPECT_EQ(g_ft812.userTextures[1].width, 0);
    // The project's picture entries open in Pillow.
    std::string out;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " -c \"import zipfile, io, sys; from PIL import Image; z = "
                                                 "zipfile.ZipFile(sys.argv[1]); print(sorted(Image.open(io.BytesIO("
                                                 "z.read(n))).size for n in z.namelist() if n.endswith('.png')))\" '" +
                                path + "'",
                            &out),
              0)
        << out;
    EXPECT_EQ(out, "[(20, 10), (20, 10), (20, 10)]\n");
    g_userTextureBank.reset(g_memoryMap.working());
}
