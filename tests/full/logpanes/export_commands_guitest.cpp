// The graph log pane's exports under Xvfb: the CSV settings dialog (first use, the
// interpolation box, run memory, the preview against the file), the CSV and PNG commands with
// their file dialogs and messages, and failures that name the file; laid out at DPI 1.0 and 1.5.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map_test_support.h"
#include "full/logpanes/export_csv_dialog.h"
#include "full/logpanes/graph_log_window.h"
#include "full/logpanes/pane_dpi.h"
#include "model/logview/graph_panel_list.h"
#include "model/logview/log_export_csv.h"
#include "model/logview/log_store_fill.h"
#include "core/live_log.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/logview/graph_container.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Gives the checks plain UTF-8 strings, which compare with literals and print readably when a test
// fails.
std::string str(const wxString& text) { return text.utf8_string(); }

// Channels "speed" (divider 10) and "gear" (divider 1) on the pane's one graph tab; "speed"
// every 4 ticks, "gear" every 10, over 1000 ticks.
class GraphLogExports : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        // The registry lasts for the whole process, so the icons are registered by the first test
        // only.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="speed" type="s16" divider="10"/>
            <symbol name="gear" type="s16"/></group>)")));
        speed = g_logMap.findChannel("speed");
        gear = g_logMap.findChannel("gear");
        // The tests fill the store by hand, so no live log may be running beside them.
        theLiveLog().logRunning = false;
        theLogStore.clear();
        theLogStore.tickCount = 1000;
        std::vector<int32_t> speeds, gears;
        // 250 samples 4 ticks apart cover the 1000 ticks, as do 100 samples 10 ticks apart for
        // "gear". A tick is 2 ms in the exported times, so the log lasts 2 seconds. With divider
        // 10 the second speed sample, 3, is written as 0.300.
        for (int i = 0; i < 250; ++i)
            speeds.push_back(i * 3);
        for (int i = 0; i < 100; ++i)
            gears.push_back(i % 6);
        addSamples(freshStoreSlot(speed, true, eLogSlotGroup::x16), 2, 0, speeds);
        addSamples(freshStoreSlot(gear, true, eLogSlotGroup::x16), 3, 0, gears);
        auto* tab = new eGraphPanelList("Export");
        tab->appendChannel(speed);
        tab->appendChannel(gear);
        theChildrenManager.clearGraphTabs();
        theChildrenManager.addGraphTab(tab);
        // Kept as a plain pointer to pass to the dialogs. It must not be used after clearGraphTabs
        // in TearDown.
        list = tab;
        frame = new wxFrame(nullptr, wxID_ANY, "Graph log", wxDefaultPosition, wxSize(1000, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        pane = new eGraphLogWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(100);
        folder = eTestEnv::freshFolder("graph_log_exports");
    }
    void TearDown() override
    {
        // Destroy only marks a frame for deletion, and the idle call carries it out. The pane is
        // therefore gone before the tabs and the log data it draws are cleared.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theChildrenManager.clearGraphTabs();
        theLogStore.clear();
        eLogMapTest::TearDown();
    }
    static void choose(eExportWizardCSV& d, int selection)
    {
        // SetSelection sends no event by itself, so one is made here for the dialog to update its
        // interpolation box and preview.
        d.getFrequencyChoice()->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, eExportWizardCSVBase::idFrequency);
        event.SetEventObject(d.getFrequencyChoice());
        event.SetInt(selection);
        d.getFrequencyChoice()->GetEventHandler()->ProcessEvent(event);
    }
    static void chooseDotComma(eExportWizardCSV& d)
    {
        // Setting a radio button from code sends no event either, so the preview would keep the
        // old separators without the one below.
        d.getDotCommaSeparators()->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, d.getDotCommaSeparators()->GetId());
        event.SetEventObject(d.getDotCommaSeparators());
        d.getDotCommaSeparators()->GetEventHandler()->ProcessEvent(event);
    }
    // The settings dialog answered with OK on "Same as channel" and the system separators, which
    // also puts the run memory back to first use for the tests that follow.
    static void answerFirstUseSettings()
    {
        testPrompt().pushModal([](wxDialog& d) {
            auto& w = dynamic_cast<eExportWizardCSV&>(d);
            choose(w, 0);
            w.getSystemSeparators()->SetValue(true);
            return pressOk(d);
        });
    }
    // Sends OK through the dialog's own handler, which is what stores the choices for the next
    // run. The scripted handler does not show the dialog modally, so the returned id is the answer
    // the command receives.
    static int pressOk(wxDialog& d)
    {
        wxWindow* ok = d.FindWindow(wxID_OK);
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(event);
        return wxID_OK;
    }
    // The command runs to its end inside this call, dialogs included, so all answers have to be
    // queued beforehand and in the order the dialogs appear.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        pane->ProcessWindowEvent(event);
    }
    // Leaves out the records of file dialogs, settings dialogs and progress, so an empty result
    // means that no message was shown.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "message")
                out.push_back(str(r.message));
        return out;
    }
    // The first n lines of a file, each with its "\r\n".
    static std::string firstLines(const std::string& text, int n)
    {
        // Each step moves past one line end. For "a\r\nb\r\nc" and n = 2 the position goes 0, 3, 6
        // and the first six characters are returned. When the text has fewer line ends than n, the
        // position becomes npos and the whole text is returned.
        size_t at = 0;
        for (int i = 0; i < n && at != std::string::npos; ++i) {
            at = text.find("\r\n", at);
            if (at != std::string::npos)
                at += 2;
        }
        return text.substr(0, at);
    }

    uint16_t speed = 0, gear = 0;
    eGraphPanelList* list = nullptr;
    wxFrame* frame = nullptr;
    eGraphLogWindow* pane = nullptr;
    std::string folder;
};

TEST_F(GraphLogExports, settingsDialogFollowsTheFrequencyAndPreviewsTheFile)
{
    // The checks that follow expect first-use settings, so any test that confirms other choices
    // has to put the run memory back before it ends.
    eExportWizardCSV dialog(frame, list, 0, 1000);
    EXPECT_EQ(str(dialog.GetTitle()), "CSV export settings");
    EXPECT_EQ(dialog.getFrequencyChoice()->GetCount(), 8u);
    EXPECT_EQ(str(dialog.getFrequencyChoice()->GetString(0)), "Same as channel");
    EXPECT_EQ(dialog.frequencySelection(), 0);
    // No fixed step exists when each channel keeps its own rate, which the dialog reports as -1.
    EXPECT_EQ(dialog.getExportStep(), -1);
    EXPECT_FALSE(dialog.getInterpolateCheck()->GetValue());
    EXPECT_FALSE(dialog.getInterpolateCheck()->IsEnabled());
    EXPECT_TRUE(dialog.systemSeparatorsChosen());
    EXPECT_EQ(str(dialog.getSystemSeparators()->GetLabel()), "system / \";\"");
    EXPECT_EQ(str(dialog.getDotCommaSeparators()->GetLabel()), " \".\" /  \",\"");
    EXPECT_EQ(str(dialog.getPreviewBook()->GetPageText(0)), "Table");
    EXPECT_EQ(str(dialog.getPreviewBook()->GetPageText(1)), "Raw output");
    EXPECT_EQ(dialog.getPreviewBook()->GetSelection(), 0);

    // At the channels' rates: the first 100 rows that have a value, as the file has them.
    const std::string file = folder + "/rates.csv";
    ASSERT_TRUE(exportCsvAtChannelRates(wxString::FromUTF8(file), *list, 0, 1000, "", ';').ok);
    const std::string written = eTestEnv::readFile(file);
    // 101 lines are the heading and the 100 preview rows.
    EXPECT_EQ(str(dialog.getRawOutput()->GetValue()), firstLines(written, 101));
    wxDataViewListCtrl* table = dialog.getPreviewTable();
    ASSERT_EQ(table->GetColumnCount(), 3u);
    EXPECT_EQ(str(table->GetColumn(0)->GetTitle()), "TIME");
    EXPECT_EQ(str(table->GetColumn(2)->GetTitle()), "gear");
    // Every row is there, those whose last channel ("gear") has no value too.
    ASSERT_EQ(table->GetItemCount(), 100);
    EXPECT_EQ(str(table->GetTextValue(0, 0)), "0.000");
    // Row 1 is tick 4, or 0.008 s, where only "speed" has a sample, so the "gear" cell is empty.
    EXPECT_EQ(str(table->GetTextValue(1, 0)), "0.008");
    EXPECT_EQ(str(table->GetTextValue(1, 1)), "0.300");
    EXPECT_EQ(str(table->GetTextValue(1, 2)), "");
    // Every 20 ticks hold six rows, at 0, 4, 8, 10, 12 and 16. Row 99 is the fourth row of the
    // seventeenth group, at 320 + 10 = 330 ticks, or 0.660 s.
    EXPECT_EQ(str(table->GetTextValue(99, 0)), "0.660");

    choose(dialog, 3);  // 25 Hz
    EXPECT_TRUE(dialog.getInterpolateCheck()->IsEnabled());
    // With 500 ticks in a second, 25 Hz means one row every 20 ticks.
    EXPECT_EQ(dialog.getExportStep(), 20);
    chooseDotComma(dialog);
    // The text is cut in the middle of the third line. At tick 20 "speed" is at its sample 5, with
    // the raw value 15, which is written as 1.500.
    EXPECT_EQ(str(dialog.getRawOutput()->GetValue()).substr(0, 41), "TIME,speed,gear\r\n0.000,0.000,0\r\n0.040,1.5");
    // 1000 ticks at 25 Hz are 50 steps.
    EXPECT_EQ(table->GetItemCount(), 50);
    choose(dialog, 0);
    EXPECT_FALSE(dialog.getInterpolateCheck()->GetValue());
    EXPECT_FALSE(dialog.getInterpolateCheck()->IsEnabled());

    // Without a graph log pane the preview stays empty.
    eGraphLogWindow* open = theGraphLogWindow;
    theGraphLogWindow = nullptr;
    {
        eExportWizardCSV alone(frame, list, 0, 1000);
        EXPECT_TRUE(alone.getRawOutput()->GetValue().empty());
        EXPECT_EQ(alone.getPreviewTable()->GetColumnCount(), 0u);
    }
    theGraphLogWindow = open;

    atBothDpiFactors([&](double dpi) {
        // A new dialog is made at each factor, so that it is laid out from the start at that
        // scale.
        eExportWizardCSV scaled(frame, list, 0, 1000);
        scaled.placeForExport();
        scaled.Show();
        eTestEnv::pumpEvents(150);
        EXPECT_LAYOUT_OK(&scaled);
        eTestEnv::saveScreenshot(&scaled, dpi == 1.0 ? "csv_export_settings" : "csv_export_settings_dpi15");
        scaled.Hide();
    });
}

TEST_F(GraphLogExports, runMemoryKeepsOkAndIgnoresCancel)
{
    // Cancel: nothing remembered.
    testPrompt().pushModal([](wxDialog& d) {
        auto& w = dynamic_cast<eExportWizardCSV&>(d);
        choose(w, 5);
        chooseDotComma(w);
        return int(wxID_CANCEL);
    });
    command(graphLogExportCsv);
    {
        eExportWizardCSV fresh(frame, list, 0, 1000);
        EXPECT_EQ(fresh.frequencySelection(), 0);
        EXPECT_TRUE(fresh.systemSeparatorsChosen());
    }
    // OK stores the choices even when the file dialog is cancelled afterwards.
    testPrompt().pushModal([](wxDialog& d) {
        auto& w = dynamic_cast<eExportWizardCSV&>(d);
        choose(w, 5);
        w.getInterpolateCheck()->SetValue(true);
        chooseDotComma(w);
        return pressOk(d);
    });
    testPrompt().pushText("");
    command(graphLogExportCsv);
    // A new dialog starts from the run memory, so it shows what the last OK stored. Choice 5 steps
    // by 4 ticks, which is 500 / 4 = 125 rows per second.
    eExportWizardCSV remembered(frame, list, 0, 1000);
    EXPECT_EQ(remembered.frequencySelection(), 5);
    EXPECT_EQ(remembered.getExportStep(), 4);
    EXPECT_TRUE(remembered.interpolate());
    EXPECT_TRUE(remembered.getInterpolateCheck()->IsEnabled());
    EXPECT_FALSE(remembered.systemSeparatorsChosen());
    // Back to first-use settings for the other tests.
    answerFirstUseSettings();
    testPrompt().pushText("");
    command(graphLogExportCsv);
    // Neither the cancelled runs nor the stored settings may lead to a message, because no file
    // was written.
    EXPECT_TRUE(messages().empty());
}

TEST_F(GraphLogExports, csvCommandWritesTheFileOrNamesTheFailure)
{
    const std::string file = folder + "/export.csv";
    testPrompt().pushModal([](wxDialog& d) {
        auto& w = dynamic_cast<eExportWizardCSV&>(d);
        choose(w, 1);  // 1 Hz
        chooseDotComma(w);
        return pressOk(d);
    });
    testPrompt().pushText(wxString::FromUTF8(file));
    command(graphLogExportCsv);
    EXPECT_EQ(messages(), std::vector<std::string>{"Export finished"});
    // At 1 Hz the step is 500 ticks, so 1000 ticks give two rows. At tick 500 "speed" is at sample
    // 125, raw 375 or 37.500, and "gear" is at sample 50, where 50 % 6 = 2.
    EXPECT_EQ(eTestEnv::readFile(file), "TIME,speed,gear\r\n0.000,0.000,0\r\n1.000,37.500,2\r\n");
    bool progressShown = false;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "progress" && r.message == "Exporting log...")
            progressShown = true;
    EXPECT_TRUE(progressShown);

    // A folder where nothing may be created: the file is named, no "Export finished".
    testPrompt().clear();
    // The OK above stored 1 Hz and the dot and comma separators. This sets them back, for this
    // export and for the tests that follow.
    answerFirstUseSettings();
    // The /proc file system refuses new files even to root, so creation fails whoever runs the
    // test.
    testPrompt().pushText("/proc/kestrel_export.csv");
    command(graphLogExportCsv);
    EXPECT_EQ(messages(), std::vector<std::string>{"File '/proc/kestrel_export.csv' could not be created."});
    testPrompt().clear();
    testPrompt().pushModal([](wxDialog& d) { return pressOk(d); });
    // /dev/full can be opened but every write fails for lack of space. This reaches the saving
    // error, which has a different message from the creation error above.
    testPrompt().pushText("/dev/full");
    command(graphLogExportCsv);
    EXPECT_EQ(messages(), std::vector<std::string>{"File '/dev/full' could not be saved."});
}

TEST_F(GraphLogExports, pngCommandSavesTheGraphAsShown)
{
    const std::string file = folder + "/graph.png";
    testPrompt().pushText(wxString::FromUTF8(file));
    command(graphLogExportPng);
    EXPECT_TRUE(messages().empty());
    std::vector<ePromptRecord> records = testPrompt().records();
    // The only prompt is the file dialog: a successful PNG export shows no message, unlike the CSV
    // export.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(str(records[0].message), "Export graph to PNG");
    ASSERT_EQ(records[0].choices.size(), 2u);
    EXPECT_EQ(records[0].choices[1].length(), 13u);  // the date stamp, yyyymmdd_hhmm
    std::string output;
    // An outside tool checks that the file is a well-formed PNG, so the test does not rely on the
    // library that wrote it.
    EXPECT_EQ(eTestEnv::run("pngcheck '" + file + "'", &output), 0) << output;
    const wxSize size = pane->getGraphContainer()->GetClientSize();
    // Guards the size comparison below, which would mean little if the graph area had collapsed to
    // a few pixels.
    ASSERT_GT(size.x, 100);
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " -c \"from PIL import Image; im = Image.open('" + file +
                                "'); print(im.mode, im.size[0], im.size[1])\"",
                            &output),
              0)
        << output;
    // The picture has exactly the size of the graph area and no alpha channel.
    EXPECT_EQ(output, "RGB " + std::to_string(size.x) + " " + std::to_string(size.y) + "\n");

    // A failed write keeps the old picture.
    const std::string before = eTestEnv::readFile(file);
    testPrompt().clear();
    testPrompt().pushText("/dev/full");
    command(graphLogExportPng);
    // The PNG export gives the same message whether writing or creating the file fails, where the
    // CSV export tells the two apart.
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to write to file '/dev/full'."});
    testPrompt().clear();
    testPrompt().pushText("/proc/graph.png");
    command(graphLogExportPng);
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to write to file '/proc/graph.png'."});
    EXPECT_EQ(eTestEnv::readFile(file), before);
}

} // namespace
