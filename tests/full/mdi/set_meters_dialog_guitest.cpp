// "Set meters..." on the bench's device with a log map of the four display meters (one left
// out where a test needs a missing channel): the rows, ticking, "&Zero all", and the items the
// device receives.
#include "model/logmap/log_map.h"
#include "full/mdi/main_menus.h"
#include "full/servicedialogs/set_meters_dialog.h"
#include "core/comm_thread.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

using eBytes = std::vector<uint8_t>;

// Opens the meter dialog on a log map written for each test and compares the meter items in the
// packets the simulated device applied. startWith builds the map from the symbols below, so a test
// leaves out a meter by not passing its symbol. The callback queued with driveNextModal ticks rows
// and enters values, command opens the dialog, and meterItems then reads back what was sent. The
// prompt records and applied payloads pile up, so a test that runs the command again clears what
// it is about to count.
const char* const odometer = R"(<symbol name="odometer" type="u32" unit="km" divider="10" gaugeMin="0" gaugeMax="999999"/>)";
const char* const distance = R"(<symbol name="distanceMeter" type="u32" unit="km" divider="10" gaugeMin="0" gaugeMax="9999"/>)";
// The divider turns the shown value into the sent number: with 10, an entry of 1234.5 h goes out
// as 12345.
const char* const engineHours = R"(<symbol name="engineHours" type="u32" unit="h" divider="10" gaugeMin="0" gaugeMax="100000"/>)";
// Divider 1 sends whole hours unchanged, and gaugeMax 5000 is the limit that the test with too
// large a value runs into.
const char* const hoursAtLoad = R"(<symbol name="hoursAtLoad" type="u32" unit="h" divider="1" gaugeMin="0" gaugeMax="5000"/>)";

// Replaces the global log map for the length of a test and loads the shipped one again afterwards.
class eSetMeters : public eFullFrontEnd {
protected:
    void startWith(std::initializer_list<const char*> symbols)
    {
        start();
        theCommunication.commTimer()->Stop();
        std::string group;
        for (const char* s : symbols)
            group += s;
        // The group's prefix goes in front of the symbol names, so odometer is found as
        // zdx.odometer. speed sits in another group and is there whichever meters are passed.
        const std::string xml = "<?xml version='1.0' encoding='UTF-8'?><logMap><units>"
                                "<quantity name='none'><unit name='' xmlName='none'/></quantity>"
                                "<quantity name='Distance'><unit name='km' xmlName='km'/></quantity>"
                                "<quantity name='Time'><unit name='h' xmlName='h'/></quantity>"
                                "</units><frameData><paramlists></paramlists><variables>"
                                "<group name='Other'><symbol name='speed' type='u16'/></group>"
                                "<group name='Meters' prefix='zdx.'>" +
                                group + "</group></variables></frameData></logMap>";
        const std::string path = eTestEnv::freshFolder("meters-logmap") + "/log0_meters.xml";
        eTestEnv::writeFile(path, xml);
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str())));
        // findChannel gives 0xC000 for a name it does not know. Finding speed proves that this map
        // was loaded, even when the meter group is empty.
        ASSERT_NE(g_logMap.findChannel("speed"), 0xC000);
        // Prompts from the start-up must not count in the tests' prompt checks.
        testPrompt().clear();
    }

    void TearDown() override
    {
        clearDisplayOverride();
        initDpiScale();
        // g_logMap outlives the fixture, so later tests would otherwise run with the meters of
        // this one.
        g_logMap.parseXMLFile(wxString::FromUTF8((eTestEnv::binDir() + "/Xml/KestrelDesk/log/log0_084.xml").c_str()));
        eFullFrontEnd::TearDown();
    }

    void command()
    {
        wxCommandEvent event(wxEVT_MENU, cmdSetMeters);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }

    // The meter items of every packet the device applied, in order.
    std::vector<eBytes> meterItems() const
    {
        std::vector<eBytes> out;
        // The walk through a packet goes on while the next item has code 0xB0 and ends at the
        // first other code; a packet that starts with another item adds nothing.
        for (const eBytes& p : rig->device.appliedPayloads)
            for (size_t at = 0; at + 3 <= p.size() && p[at] == 0xB0;) {
                // The length is high byte first and leaves out the three header bytes: B0 00 05
                // gives n = 5, an item of 8 bytes, and the next one starts 8 further on.
                const size_t n = size_t(p[at + 1]) << 8 | p[at + 2];
                // The end is capped at the packet's size, so a length that runs past it gives a
                // shortened item and no read outside the payload.
                out.emplace_back(p.begin() + long(at), p.begin() + long(std::min(p.size(), at + 3 + n)));
                at += 3 + n;
            }
        return out;
    }

    static eSetMetersDialog& meters(wxDialog& d) { return dynamic_cast<eSetMetersDialog&>(d); }
    static void tick(eSetMetersDialog& w, int row, bool on)
    {
        // Changes the value as a user's edit would, so the dialog's change handling runs too. A
        // failed assertion leaves tick but not the test that called it.
        ASSERT_TRUE(w.grid->ChangePropertyValue(w.rows[row].setRow->property, wxVariant(on)));
        eTestEnv::pumpEvents(5);
    }
};

} // namespace

TEST_F(eSetMeters, rowsShowTheLiveValueAndTickingSwitchesToTheNewValueAtBothDpiFactors)
{
    startWith({odometer, distance, engineHours, hoursAtLoad});
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        bool driven = false;
        driveNextModal(
            [&](wxDialog& d) {
                driven = true;
                eSetMetersDialog& w = meters(d);
                EXPECT_EQ(w.GetTitle(), "Set ZDX meters");
                ASSERT_EQ(w.meterCount, 4);
                EXPECT_EQ(w.okButton->GetLabel(), "&Set");
                EXPECT_FALSE(w.okButton->IsEnabled());
                EXPECT_EQ(w.zeroAllButton->GetLabel(), "&Zero all");
                EXPECT_EQ(w.zeroAllButton->GetId(), 5111);
                const char* names[] = {"zdx.odometer", "zdx.distanceMeter", "zdx.engineHours", "zdx.hoursAtLoad"};
                for (int i = 0; i < 4; ++i) {
                    ASSERT_TRUE(w.rows[i].present()) << names[i];
                    EXPECT_EQ(w.rows[i].meterIndex, i);
                    wxPGProperty* set = w.grid->GetPropertyByName(wxString(names[i]) + ".set");
                    ASSERT_NE(set, nullptr) << names[i];
                    // No samples are fed for the meters, so there is no live value to show.
                    EXPECT_EQ(w.grid->GetPropertyByName(wxString(names[i]) + ".currentValue")->GetValueAsString(), "?");
                    EXPECT_FALSE(w.rows[i].currentRow->property->IsEnabled());
                    EXPECT_FALSE(w.rows[i].newRow->property->IsVisible()) << names[i];
                }
                // A ticked row shows its new value in place of the current one, and one ticked row
                // is enough to enable the Set button.
                tick(w, 2, true);
                EXPECT_TRUE(w.okButton->IsEnabled());
                EXPECT_TRUE(w.rows[2].newRow->property->IsVisible());
                EXPECT_FALSE(w.rows[2].currentRow->property->IsVisible());
                tick(w, 0, true);
                eTestEnv::pumpEvents(30);
                EXPECT_LAYOUT_OK(&w);
                eTestEnv::saveScreenshot(&w, "set_meters_dpi_" + std::to_string(int(dpi * 10)));
                tick(w, 0, false);
                // Row 2 is still ticked, so the button must stay enabled until that one is
                // unticked as well.
                EXPECT_TRUE(w.okButton->IsEnabled());
                tick(w, 2, false);
                EXPECT_FALSE(w.okButton->IsEnabled()) << "the last untick disables Set";
                clickButton(w.FindWindow(wxID_CANCEL));
            },
            "");
        command();
        EXPECT_TRUE(driven);
        EXPECT_TRUE(meterItems().empty()) << "Cancel sends nothing";
        EXPECT_EQ(testPrompt().count(), 1u) << "only the dialog, no message";
        // The next DPI round expects a count of one again.
        testPrompt().clear();
    }
}

TEST_F(eSetMeters, engineHoursAndZeroAllSendTheirItemsAndSayOk)
{
    startWith({odometer, distance, engineHours, hoursAtLoad});
    driveNextModal(
        [](wxDialog& d) {
            eSetMetersDialog& w = meters(d);
            tick(w, 2, true);
            ASSERT_TRUE(w.grid->ChangePropertyValue(w.rows[2].newRow->property, wxVariant(1234.5)));
            tick(w, 3, true);
            ASSERT_TRUE(w.grid->ChangePropertyValue(w.rows[3].newRow->property, wxVariant(4999.0)));
            clickButton(w.okButton);
        },
        "");
    // The driver above answers the dialog; this answers the message box that reports the result
    // after it.
    testPrompt().pushButton(wxOK);
    command();
    // An item is the code, a 16-bit length of 5, the meter index and a 32-bit value, high byte
    // first. 1234.5 with divider 10 is 12345 = 0x3039; 4999 with divider 1 is 0x1387. The two
    // unticked meters are not sent.
    EXPECT_EQ(meterItems(), (std::vector<eBytes>{{0xB0, 0x00, 0x05, 0x02, 0x00, 0x00, 0x30, 0x39},
                                                 {0xB0, 0x00, 0x05, 0x03, 0x00, 0x00, 0x13, 0x87}}));
    // The dialog itself is recorded as one prompt and the message as the second.
    ASSERT_EQ(testPrompt().count(), 2u);
    EXPECT_EQ(testPrompt().last().message, "OK");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_INFORMATION);

    // Without this, meterItems would return the two items of the first run as well.
    rig->device.appliedPayloads.clear();
    testPrompt().clear();
    driveNextModal(
        [](wxDialog& d) {
            wxCommandEvent zero(wxEVT_BUTTON, eSetMetersDialog::zeroAllId);
            // Zero all ticks the rows and sets their new values to 0; the items go out when Set is
            // clicked.
            meters(d).zeroAllButton->GetEventHandler()->ProcessEvent(zero);
            EXPECT_TRUE(meters(d).okButton->IsEnabled());
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(meters(d).rows[i].newRow->property->IsVisible()) << i;
            clickButton(meters(d).okButton);
        },
        "");
    testPrompt().pushButton(wxOK);
    command();
    EXPECT_EQ(meterItems(), (std::vector<eBytes>{{0xB0, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00},
                                                 {0xB0, 0x00, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00},
                                                 {0xB0, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00},
                                                 {0xB0, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00}}));
}

TEST_F(eSetMeters, aMissingChannelDropsItsRowOverTheMaximumSendsItAndAFailureSaysFailed)
{
    startWith({odometer, engineHours, hoursAtLoad});
    driveNextModal(
        [](wxDialog& d) {
            eSetMetersDialog& w = meters(d);
            // Rows keep their fixed places: with row 1 absent, the engine hours are still row 2
            // and the hours at load row 3, and the items carry these same indexes.
            EXPECT_EQ(w.meterCount, 4) << "the missing row is counted";
            EXPECT_FALSE(w.rows[1].present());
            EXPECT_EQ(w.grid->GetPropertyByName("zdx.distanceMeter.set"), nullptr);
            wxCommandEvent zero(wxEVT_BUTTON, eSetMetersDialog::zeroAllId);
            // Ticks the rows that exist, so row 3 is sent with the value written into it below.
            w.zeroAllButton->GetEventHandler()->ProcessEvent(zero);
            // Past the spin limits, as a value already in the row would be.
            w.rows[3].newValue = 7000;
            clickButton(w.okButton);
        },
        "");
    testPrompt().pushButton(wxOK);
    command();
    // 7000 is above the gaugeMax of 5000, so 0x1388 = 5000 is sent. There is no item with index 1,
    // the missing meter.
    EXPECT_EQ(meterItems(), (std::vector<eBytes>{{0xB0, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00},
                                                 {0xB0, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00},
                                                 {0xB0, 0x00, 0x05, 0x03, 0x00, 0x00, 0x13, 0x88}}));

    // A device that does not answer: "FAILED".
    rig->device.goSilent(true);
    testPrompt().clear();
    driveNextModal(
        [](wxDialog& d) {
            tick(meters(d), 0, true);
            clickButton(meters(d).okButton);
        },
        "");
    testPrompt().pushButton(wxOK);
    command();
    ASSERT_EQ(testPrompt().count(), 2u);
    EXPECT_EQ(testPrompt().last().message, "FAILED");
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
    // Answers again, so that the next check depends on the connection flag alone.
    rig->device.goSilent(false);

    // Offline: no dialog.
    theCommunication.setConnected(false);
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    command();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "message");
    EXPECT_EQ(testPrompt().last().message, "Not connected");
}

// The shipped log map has none of the meters: the dialog says so, and nothing can be "set"
// (before, "&Zero all" enabled "&Set", which sent an empty packet and said "OK").
TEST_F(eSetMeters, noMeterOfTheLoadedLogMapSaysSoAndSendsNothing)
{
    // The meter group is left empty, and the loop below confirms that none of the dialog's
    // channels can be found.
    startWith({});
    for (int i = 0; i < displayMeterCount; ++i)
        ASSERT_EQ(g_logMap.findChannel(displayMeterChannels[i]), 0xC000);
    bool shown = false;
    driveNextModal(
        [&shown](wxDialog& d) {
            shown = true;
            eSetMetersDialog& w = meters(d);
            EXPECT_EQ(w.presentCount(), 0);
            ASSERT_NE(w.noMetersLabel, nullptr);
            EXPECT_TRUE(w.noMetersLabel->IsShown());
            EXPECT_EQ(w.noMetersLabel->GetLabel(), eSetMetersDialog::noMetersText());
            EXPECT_FALSE(w.zeroAllButton->IsEnabled());
            wxCommandEvent zero(wxEVT_BUTTON, eSetMetersDialog::zeroAllId);
            // The event goes to the handler directly, past the disabled button, so the handler
            // itself must leave the Set button off.
            w.zeroAllButton->GetEventHandler()->ProcessEvent(zero);
            EXPECT_FALSE(w.okButton->IsEnabled());
            // Sending with nothing ticked neither sends nor says "OK".
            w.applyMeters();
            clickButton(w.cancelButton);
        },
        "set_meters_none");
    command();
    EXPECT_TRUE(shown);
    // The dialog is in the records too, so the prompts are checked by kind and not by their
    // number.
    for (const ePromptRecord& r : testPrompt().records())
        EXPECT_NE(r.kind, "message") << r.message;
    EXPECT_TRUE(meterItems().empty());
    // The text names the channels it looks for, so a user can tell what the log map lacks.
    EXPECT_NE(eSetMetersDialog::noMetersText().Find("zdx.odometer"), wxNOT_FOUND);
}
