// The analog input dialog opened by its adapter's New and Edit on a simulated device, driven
// inside its modal loop: what it stores for each type, the pull defaults, the decimal places,
// the refusals of OK, the table type with its default table and memory check, Cancel putting
// element and table back, the pressure, MAF and temperature wizards, and the layout at DPI 1.0
// and 1.5.
#include "model/calibrationmanager/calibration_manager.h"
#include "model/configtreestructure/subtables.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/config_image.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "core/log/log_store.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/analog_input_dialog.h"
#include "ui/elements/maf_wizard.h"
#include "ui/elements/pressure_wizard.h"
#include "ui/elements/temperature_wizard.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/region.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes the prompt records gathered since the last clear, leaving out those of kind "modal", and
// empties the record. Two calls in a row thus separate what two clicks said: the second returns
// only what came after the first.
std::vector<wxString> messages()
{
    std::vector<wxString> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind != "modal")
            out.push_back(r.message);
    testPrompt().clear();
    return out;
}

// Sends the menu command straight to the window's handler, without a menu being opened.
// ProcessEvent returns only when the handler is done, so a command that runs a modal wizard comes
// back after that wizard has closed. The next modal must therefore be arranged before this call.
void command(wxWindow& window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// SetValue on a wxSpinCtrlDouble changes the number but sends no event, so the event a user's edit
// would cause is built by hand. The control is set first, so a handler sees the same value whether
// it asks the control or the event.
void spinDouble(wxSpinCtrlDouble* spin, double value)
{
    spin->SetValue(value);
    wxSpinDoubleEvent event(wxEVT_SPINCTRLDOUBLE, spin->GetId());
    event.SetEventObject(spin);
    event.SetValue(value);
    spin->GetEventHandler()->ProcessEvent(event);
}

void chooseNamed(wxChoice* choice, const wxString& label) { choose(choice, choice->FindString(label)); }

// Puts one analog input at index 0 on a simulated device and opens the real dialog through the
// adapter. editItem and newItem block in the dialog's modal loop, so each test hands over a
// function that runs inside that loop and has to close the dialog. Because the call blocks, such a
// function may capture the test's locals by reference. Controls are read inside it and compared
// afterwards, when the dialog has closed.
class AnalogInputDialog : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        // The order of the quantities matters to the tests that read the stored index. Entry 0 is
        // a "none" of the units table itself, so "Other" is 1, "Temperature" 2 and "Pressure" 3.
        // The literal of the degree sign is split before the C, since C is a hex digit and would
        // otherwise be read as part of the escape.
        uiSetQuantities({{"Other", {{"-", "none", false}}, 0},
                         {"Temperature", {{wxString::FromUTF8("\xC2\xB0" "C"), "C", false}, {"K", "K", false}}, 0},
                         {"Pressure", {{"kPa", "kPa", false}, {"bar", "bar", false}}, 0},
                         {"Mass flow rate", {{"kg/h", "kgh", false}, {"g/s", "gs", false}}, 0}});
        loadDefinition();
    }
    // The edits are pairs of a text in the definition and its replacement, which lets a derived
    // fixture load a changed definition through the same steps. They are applied by load, before
    // the first element is added.
    void loadDefinition(const std::vector<std::pair<std::string, std::string>>& edits = {})
    {
        load(84, {}, edits);
        // A fatal assertion inside a called function ends only that function. This check stops
        // here as well, instead of adding an element to a definition that did not load.
        ASSERT_FALSE(HasFatalFailure());
        // The element at index 0 that most tests edit: type 3 on pin 0 with values 0 and 100.
        // Tests that add inputs of their own get the indices from 1 upwards.
        add(analog(), "a_level", {{"type", 3}, {"inputPin", 0}, {"value1", 0}, {"value2", 100}, {"voltage2", 1020}});
        attachDevice();
        ASSERT_FALSE(HasFatalFailure());
        previous = installAnalogInputDialog(showAnalogInputDialog);
    }
    // Undoes the process-wide state, since the dialog hook, the wizard hook, the sensor library,
    // the quantities and the display override would otherwise reach the next test. The override is
    // cleared before initDpiScale, so that the scale is worked out without it. The base class
    // comes last, after what was built on top of it.
    void TearDown() override
    {
        installAnalogInputDialog(previous);
        installTemperatureWizard(previousWizard);
        theCalibrationManager.clear();
        uiSetQuantities({});
        clearDisplayOverride();
        initDpiScale();
        CanKindsOnADevice::TearDown();
    }
    // Reads the raw number from the element's own bytes, with no decimal point applied. The id
    // must exist in the definition, as the result of findField is used without a check.
    static int32_t read(int32_t i, const char* id)
    {
        return analog().structure->findField(id)->getRaw(analog().getElementData(i));
    }
    // Element i owns the table at firstTableIndex + i in the global list, whether or not that
    // table has any columns yet. A width of 0 means the element has no table.
    static eMemoryMapTblEntry& table(int32_t i) { return g_memoryMap.tables[analog().firstTableIndex + i]; }
    // Must be called before the action that opens the dialog, as it only arranges what the next
    // modal loop will run. The cast to a reference throws if some other dialog opens, so a test
    // cannot go on with the wrong one.
    static void driven(const std::function<void(eAnalogInputDialog&)>& drive, const std::string& screenshot)
    {
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eAnalogInputDialog&>(d)); }, screenshot);
    }
    // Returns what the adapter reports: true after an accepted OK, false after Cancel. Tests use
    // this result to tell that the dialog closed in the way they meant.
    bool edit(int32_t i, const std::function<void(eAnalogInputDialog&)>& drive, const std::string& screenshot = "")
    {
        driven(drive, screenshot);
        return analog().editItem(i);
    }
    // The pin argument counts from 1, and 0 presets none: create(3) opens with list position 2
    // selected, create(0) with no pin. The result is the new element's index, or -1 when the
    // dialog was cancelled.
    int32_t create(int32_t pin, const std::function<void(eAnalogInputDialog&)>& drive,
                   const std::string& screenshot = "")
    {
        driven(drive, screenshot);
        return analog().newItem(pin);
    }
    static void clickOk(wxDialog& d) { clickButton(d.FindWindow(wxID_OK)); }
    // Follows each clickOk. If OK was refused, the dialog is still modal and the blocking call
    // would never return, so it is cancelled and the test fails on its expectations instead of
    // hanging. After an accepted OK this does nothing.
    static void cancelIfOpen(wxDialog& d)
    {
        if (d.IsModal())
            clickButton(d.FindWindow(wxID_CANCEL));
    }
    // Compares the whole working tables area with the device image from offset 0x7800 on, so a
    // table that was changed here but not sent shows up wherever it lies in that area.
    bool deviceHoldsTables() const
    {
        const uint8_t* ours = g_memoryMap.working().tables();
        const size_t n = g_memoryMap.working().tablesSize();
        return std::equal(ours, ours + n, device.image.begin() + 0x7800);
    }
    // A copy, not a view: a test can keep it and compare it with the state after further edits.
    static std::vector<uint8_t> variables()
    {
        return {g_memoryMap.working().variables(), g_memoryMap.working().variables() + imageLayout::variablesSize};
    }
    // The copy has the length of the area at the time of the call. Two snapshots of different
    // length compare as unequal, so a change of size is noticed too.
    static std::vector<uint8_t> tables()
    {
        return {g_memoryMap.working().tables(), g_memoryMap.working().tables() + g_memoryMap.working().tablesSize()};
    }

    // Whether a table of that many columns would still fit (the check's box answered).
    static bool checkTableMemoryQuietly(int32_t columns)
    {
        const bool fits = checkTableMemory(table(0), columns, 0, wxString(), "Create table");
        // Clears the whole prompt record and not just the box of this check, so it must not be
        // called between an action and the reading of its messages.
        testPrompt().clear();
        return fits;
    }

    eAnalogInputDialogFn previous;
    // Starts as the real wizard, so that TearDown can restore it without asking whether the test
    // had installed another one.
    eTemperatureWizardFn previousWizard = runTemperatureWizard;
};

TEST_F(AnalogInputDialog, ANewSwitchOnItsPresetPinStoresThresholdsTimesAndStates)
{
    int pin = -1, pull = -1;
    wxString pullLabel, upperLow, lowerLow, upperHigh, lowerHigh;
    bool switchShown = false, scaleShown = true, tableShown = true;
    const int32_t i = create(
        3,
        [&](eAnalogInputDialog& d) {
            pin = d.m_pin->GetSelection();
            pull = d.m_pull->GetSelection();
            // Type 1 is visited before type 0 so that both sets of labels are seen, and so that
            // the last ones come from a change of type and not from the opening. The type chosen
            // last, 0, is the one OK stores.
            choose(d.m_type, 1);
            upperHigh = d.m_upperLabel->GetLabel();
            lowerHigh = d.m_lowerLabel->GetLabel();
            choose(d.m_type, 0);
            upperLow = d.m_upperLabel->GetLabel();
            lowerLow = d.m_lowerLabel->GetLabel();
            pullLabel = d.m_pull->GetString(0);
            switchShown = d.m_upperThreshold->IsShown();
            scaleShown = d.m_minValue->IsShown();
            tableShown = d.m_grid->IsShown();
            // Lets the shown and hidden controls settle and paint before the layout is checked and
            // the picture is taken.
            eTestEnv::pumpEvents(80);
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, "analog_input_switch");
            clickOk(d);
            cancelIfOpen(d);
        });
    // Index 1 follows the fixture's element 0. This is an ASSERT because the reads below use i as
    // an index, and the -1 of a cancelled dialog would reach outside the elements.
    ASSERT_EQ(i, 1);
    EXPECT_EQ(pin, 2);
    EXPECT_EQ(pull, 0);
    EXPECT_EQ(pullLabel, "default: 10K pullup");
    EXPECT_EQ(upperHigh, "1 if voltage > [V]:");
    EXPECT_EQ(lowerHigh, "0 if voltage < [V]:");
    EXPECT_EQ(upperLow, "0 if voltage > [V]:");
    EXPECT_EQ(lowerLow, "1 if voltage < [V]:");
    EXPECT_TRUE(switchShown);
    EXPECT_FALSE(scaleShown);
    EXPECT_FALSE(tableShown);
    struct Member {
        const char* id;
        int32_t value;
    };
    // Values OK stores without the test having typed them, apart from type and pin. The pull shows
    // the scheme of the default entry: code 2 for the 10K pullup plus 8 as the mark of a default
    // gives 10. The switch states are 0 above the upper threshold and 1 below the lower one, in
    // line with the labels read above.
    for (const Member& m : {Member{"type", 0}, Member{"inputPin", 2}, Member{"pullupdn", 10}, Member{"voltage1", 775},
                            Member{"voltage2", 653}, Member{"time1", 1}, Member{"time2", 1}, Member{"value1", 0},
                            Member{"value2", 1}, Member{"decimalPlaces", 0}, Member{"quantity", 0}})
        EXPECT_EQ(read(i, m.id), m.value) << m.id;
    // Covers two elements from the first on: the fixture's own and the new one.
    EXPECT_TRUE(deviceHolds(analog().firstVariableIndex, 2));
}

TEST_F(AnalogInputDialog, TheDefaultPullEntryKeepsTheTypesCodeWithBitThree)
{
    struct Case {
        int type;
        const char* label;
        int32_t stored;
    };
    // The stored number is the resistor's code plus 8. The 10K pullup has code 2 and gives 10, the
    // 10K pulldown code 1 and gives 9, the 1M pulldown code 0 and gives 8. All cases edit the same
    // element, so each one also has to replace what the previous case stored.
    for (const Case& c : {Case{0, "default: 10K pullup", 10}, Case{1, "default: 10K pulldown", 9},
                          Case{2, "default: 1M pulldown", 8}, Case{3, "default: 1M pulldown", 8}}) {
        SCOPED_TRACE(c.type);
        wxString label;
        EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
            // The default entry is selected before the type changes. Its label and its stored code
            // must then follow the type, although the selection itself stays at position 0.
            choose(d.m_pull, 0);
            choose(d.m_type, c.type);
            label = d.m_pull->GetString(0);
            clickOk(d);
            cancelIfOpen(d);
        }));
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(read(0, "pullupdn"), c.stored);
    }
    // A chosen resistor is stored as its code, and opens selected.
    int shown = -1;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        // Position 0 is the default entry, so a resistor stands one place after its code: position
        // 3 is code 2. It is stored as a plain 2, without the 8 that marks a default.
        choose(d.m_pull, 3);
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(read(0, "pullupdn"), 2);
    // Opens the element again only to read the selection. The stored 2 has to come back as
    // position 3, and Cancel leaves the element alone.
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        shown = d.m_pull->GetSelection();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(shown, 3);
}

TEST_F(AnalogInputDialog, DecimalPlacesMoveThePointOfTheStoredValues)
{
    double shownMin = 0, shownMax = 0;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        // Typed while there are no decimals, so it stands for the raw value 12. The step to two
        // decimals then divides what is shown by 100: 12 becomes 0.12 and the fixture's 100
        // becomes 1.00, while the raw numbers stay.
        spinDouble(d.m_minValue, 12);
        spinTo(d.m_decimals, 2);
        shownMin = d.m_minValue->GetValue();
        shownMax = d.m_maxValue->GetValue();
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_DOUBLE_EQ(shownMin, 0.12);
    EXPECT_DOUBLE_EQ(shownMax, 1.0);
    EXPECT_EQ(read(0, "value1"), 12);
    // The maximum was never typed. It still has to go from raw 100 to a shown 1.00 and back to 100
    // without loss.
    EXPECT_EQ(read(0, "value2"), 100);
    EXPECT_EQ(read(0, "decimalPlaces"), 2);
    EXPECT_EQ(read(0, "voltage2"), 1020);
}

TEST_F(AnalogInputDialog, OkAsksForAFreePin)
{
    // Two inputs share pin 4 on purpose: the refusal must name both holders, not stop at the
    // first. Pins are stored from 0 and shown from 1, so 4 reads as A5 in the messages.
    add(analog(), "a_one", {{"type", 0}, {"inputPin", 4}});
    add(analog(), "a_two", {{"type", 1}, {"inputPin", 4}});
    std::vector<wxString> noPin, taken;
    EXPECT_EQ(create(0,
                     [&](eAnalogInputDialog& d) {
                         // Drops whatever was recorded while the dialog opened, so that noPin
                         // holds only the answer to the click on OK.
                         testPrompt().clear();
                         clickOk(d);
                         noPin = messages();
                         // The dialog is still open after the first refusal. The same dialog is
                         // used for the second one, and messages() has emptied the record in
                         // between.
                         choose(d.m_pin, 4);
                         clickOk(d);
                         taken = messages();
                         cancelIfOpen(d);
                     }),
              -1);
    EXPECT_EQ(noPin, std::vector<wxString>{"Please specify Input Pin."});
    EXPECT_EQ(taken, (std::vector<wxString>{"Pin A5 already used by analog input 'a_one'.",
                                            "Pin A5 already used by analog input 'a_two'."}));
    // The fixture's input and the two added here. The refused new input leaves no element behind
    // once its dialog is cancelled.
    EXPECT_EQ(analog().getCount(), 3u);
}

TEST_F(AnalogInputDialog, TheTableTypeStartsWithAZeroToFiveVoltTableOnThePinsChannel)
{
    // Pin 0 belongs to channel a1 and pin 3 to channel a4, as channel names count from 1.
    const uint16_t a1 = g_logMap.findDeviceChannel("a1.voltage");
    const uint16_t a4 = g_logMap.findDeviceChannel("a4.voltage");
    int columns = 0;
    uint16_t first = 0, moved = 0;
    bool gridShown = false, live = false;
    EXPECT_TRUE(edit(
        0,
        [&](eAnalogInputDialog& d) {
            // Choosing the table type creates the default table at once in the working memory,
            // while the dialog is open. That is why its width and channel can be read from the
            // memory map before OK.
            choose(d.m_type, 4);
            columns = table(0).width();
            first = table(0).xAxis.channel;
            gridShown = d.m_grid->IsShown();
            live = d.m_grid->showLivePoint;
            // Only the pin changes here. The table already exists, and its x axis has to move on
            // to the new pin's channel.
            choose(d.m_pin, 3);
            moved = table(0).xAxis.channel;
            eTestEnv::pumpEvents(80);
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, "analog_input_table");
            clickOk(d);
            cancelIfOpen(d);
        }));
    EXPECT_EQ(columns, 6);
    EXPECT_EQ(first, a1);
    EXPECT_EQ(moved, a4);
    EXPECT_TRUE(gridShown);
    EXPECT_TRUE(live);
    EXPECT_EQ(read(0, "type"), 4);
    EXPECT_EQ(read(0, "inputPin"), 3);
    // The default curve rises evenly: column x stands at 1000 * x, which is x volts in
    // thousandths, and holds 20 * x. Column 3, for example, has breakpoint 3000 and cell 60.
    const int32_t cells[6] = {0, 20, 40, 60, 80, 100};
    for (int x = 0; x < 6; x++) {
        EXPECT_EQ(table(0).getRawCell(x, 0), cells[x]) << x;
        EXPECT_EQ(table(0).xAxis.rawBin(x), 1000 * x) << x;
    }
    EXPECT_TRUE(deviceHolds(analog().firstVariableIndex, 1));
    EXPECT_TRUE(deviceHoldsTables());
}

TEST_F(AnalogInputDialog, CancelPutsElementAndTableBack)
{
    // Both snapshots are taken before the dialog opens, as the choice of the table type changes
    // the tables area long before Cancel is clicked.
    const std::vector<uint8_t> vars = variables();
    const std::vector<uint8_t> tabs = tables();
    int whileOpen = 0;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        d.m_name->SetValue("a_other");
        choose(d.m_type, 4);
        whileOpen = table(0).width();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    // Shows that there was something to undo. Without a table made in between, the equal bytes
    // below would prove nothing.
    EXPECT_EQ(whileOpen, 6);
    EXPECT_EQ(table(0).width(), 0);
    EXPECT_EQ(variables(), vars);
    EXPECT_EQ(tables(), tabs);
    // The device must agree as well: restoring the working memory alone would leave the two sides
    // different.
    EXPECT_TRUE(deviceHoldsTables());
}

TEST_F(AnalogInputDialog, ATableTypeWithoutTableOpensAndSavesAsAnalogSensor)
{
    // Writes the type field directly, past the dialog, so no default table is created. The element
    // then claims type 4 while its table has width 0.
    put(analog(), 0, "type", 4);
    int shown = -1;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        shown = d.m_type->GetSelection();
        clickOk(d);
        cancelIfOpen(d);
    }));
    // The dialog shows type 3 already on opening, and OK stores that choice over the 4 in the
    // element.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(read(0, "type"), 3);
}

TEST_F(AnalogInputDialog, OpenParametersReloadsWithNoPinAndTheDefaultPull)
{
    // Any stored pull other than the default will do. It makes the step to position 0 after the
    // reload a visible change.
    put(analog(), 0, "pullupdn", 1);
    // The start values differ from the expected ones: pinAfter begins at a valid position and
    // pullAfter at none. An assignment that never ran would therefore fail the test.
    int pinBefore = -1, pinAfter = 0, pullAfter = -1;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        pinBefore = d.m_pin->GetSelection();
        // Calls the reload directly with the flag for opened parameters, without a file or a
        // prompt. The pin goes from position 0 to no selection, so the user has to choose it
        // again.
        d.loadElement(true);
        pinAfter = d.m_pin->GetSelection();
        pullAfter = d.m_pull->GetSelection();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(pinBefore, 0);
    EXPECT_EQ(pinAfter, wxNOT_FOUND);
    EXPECT_EQ(pullAfter, 0);
}

// A file whose pin another input holds, refused by the dialog's own check after the reload:
// the element as it was, the controls with the edits not stored yet (two decimals, 0.12), and
// a later change of the decimals goes on from what the fields show.
TEST_F(AnalogInputDialog, AFileWhosePinIsTakenLeavesTheEditsAsTheyWere)
{
    add(analog(), "a_other", {{"type", 0}, {"inputPin", 4}});
    const std::string path = eTestEnv::freshFolder("analog_files") + "/in.kvqea";
    // The file differs from the dialog in two fields: pin 4, which is taken, and no decimals. A
    // reload that was only half undone would show in one of them.
    eTestEnv::writeFile(path, "<element type=\"eAnalogInput\"><variable id=\"inputPin\" value=\"4\"/>"
                              "<variable id=\"decimalPlaces\" value=\"0\"/></element>");
    std::vector<wxString> said;
    bool changed = true;
    double minAfter = 0, minLater = 0;
    unsigned digitsAfter = 0;
    int decimalsAfter = -1, pinAfter = -1;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        // These two edits live in the controls only: raw 12 shown with two decimals is 0.12, while
        // the element still holds its old values. A return to the element's stored state alone
        // would lose them.
        spinDouble(d.m_minValue, 12);
        spinTo(d.m_decimals, 2);
        // Taken after the edits and just before the file is opened, so a difference can only come
        // from the refused load.
        const std::vector<uint8_t> before = variables();
        testPrompt().clear();
        // The answer to the file question is queued before the command, because the question is
        // asked while ProcessEvent runs.
        testPrompt().pushText(wxString::FromUTF8(path));
        wxCommandEvent tool(wxEVT_MENU, toolOpenParameters);
        d.GetEventHandler()->ProcessEvent(tool);
        // Takes records of kind "message" only, whereas messages() would accept every kind except
        // "modal". The question for the file thus does not mix with the two refusals.
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "message")
                said.push_back(r.message);
        changed = variables() != before;
        minAfter = d.m_minValue->GetValue();
        digitsAfter = d.m_minValue->GetDigits();
        decimalsAfter = d.m_decimals->GetValue();
        pinAfter = d.m_pin->GetSelection();
        // A further change shows whether the dialog still reckons with the right raw value: 12
        // with one decimal is 1.2. Had it gone back to the element's 0, or to the file's number of
        // decimals, the field would show something else.
        spinTo(d.m_decimals, 1);
        minLater = d.m_minValue->GetValue();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(said, (std::vector<wxString>{"Pin A5 already used by analog input 'a_other'.",
                                           "File 'in.kvqea' was not loaded: the dialog does not take its values."}));
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(minAfter, 0.12);
    EXPECT_EQ(digitsAfter, 2u);
    EXPECT_EQ(decimalsAfter, 2);
    EXPECT_EQ(pinAfter, 0);
    EXPECT_DOUBLE_EQ(minLater, 1.2);
    EXPECT_EQ(read(0, "inputPin"), 0);
}

TEST_F(AnalogInputDialog, ShortTableMemoryFallsBackToAnalogSensor)
{
    // The other inputs' tables take the tables area until the default table no longer fits.
    for (int32_t k = 1; k < 16; k++) {
        // The work happens in the loop's condition: each table grows to 2 by 2, 3 by 3 and so on
        // up to 32 by 32, until a resize no longer fits. The tables start at k = 1, so element 0
        // still has none.
        for (int32_t n = 2; n <= 32 && g_memoryMap.resizeTable(table(k), n, n, "default"); n++) {
        }
        // An element that did not even get a 2 by 2 table tries the smaller one of two columns
        // without rows, which uses up smaller remains of the area. A failure is expected here and
        // its result is dropped.
        if (table(k).width() == 0)
            (void)g_memoryMap.resizeTable(table(k), 2, 0, "default");
    }
    testPrompt().clear();
    // The rest of the test means something only if the six columns of the default table do not
    // fit. This is asserted with the same check for memory that the dialog's message comes from.
    ASSERT_FALSE(checkTableMemoryQuietly(6));
    std::vector<wxString> said;
    int type = -1;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        testPrompt().clear();
        // The choice is refused while it is made: the message appears at once and the selection
        // falls back to type 3, before OK is clicked.
        choose(d.m_type, 4);
        said = messages();
        type = d.m_type->GetSelection();
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(said, std::vector<wxString>{"Not enough free table memory for Create table."});
    EXPECT_EQ(type, 3);
    EXPECT_EQ(read(0, "type"), 3);
    // The refused table must not remain in part, as a width other than 0 would let the element
    // open as a table type later.
    EXPECT_EQ(table(0).width(), 0);
}

TEST_F(AnalogInputDialog, TheWizardMenuOffersTheThreeSensors)
{
    std::vector<std::pair<int, wxString>> items;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        // The menu belongs to the returned pointer and ends with this function, so ids and labels
        // are copied out of it.
        std::unique_ptr<wxMenu> menu = d.makeWizardMenu();
        for (const wxMenuItem* item : menu->GetMenuItems())
            items.emplace_back(item->GetId(), item->GetItemLabel());
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    // The other tests send these ids through command(), so a changed id shows here first.
    // GetItemLabel keeps the ampersand of the shortcut letter, hence the "&" in the labels.
    EXPECT_EQ(items, (std::vector<std::pair<int, wxString>>{
                         {25213, "&Temperature sensor"}, {25214, "&Pressure sensor"}, {25215, "&MAF sensor"}}));
}

TEST_F(AnalogInputDialog, ThePressureWizardWritesTheLibrarySensorsTwoPoints)
{
    ePressureSensorCal sensor;
    sensor.name = "Pressure 10 bar";
    // The library keeps both coordinates in 256ths. The fields temp1 and temp2 hold the voltages:
    // 128 / 256 = 0.5 V and 1152 / 256 = 4.5 V. The pressures are 0 and 2560 / 256 = 10 bar.
    sensor.temp1 = 128;
    sensor.temp2 = 1152;
    sensor.value1 = 0;
    sensor.value2 = 2560;
    theCalibrationManager.pressureSensors.add(sensor);
    std::vector<wxString> listed;
    float shown[4] = {};
    wxString quantity, unit;
    int decimals = -1;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        // Creates the default table of six columns, which the wizard then has to replace by its
        // two points.
        choose(d.m_type, 4);
        // Arranged from inside the running dialog and before the command: the wizard opens its own
        // modal loop within that of the dialog. The function must close the wizard, or the command
        // would never return.
        driveNextModal(
            [&](wxDialog& w) {
                auto& p = dynamic_cast<ePressureWizard&>(w);
                for (int k = 0; k < p.presetRow->choices.count(); k++)
                    listed.push_back(p.presetRow->choices[k].label);
                shown[0] = float(p.grid->GetPropertyValue(p.voltageRow[0]->property).GetDouble());
                shown[1] = float(p.grid->GetPropertyValue(p.voltageRow[1]->property).GetDouble());
                shown[2] = float(p.grid->GetPropertyValue(p.pressureRow[0]->property).GetDouble());
                shown[3] = float(p.grid->GetPropertyValue(p.pressureRow[1]->property).GetDouble());
                clickOk(p);
                cancelIfOpen(p);
            },
            "pressure_wizard");
        command(d, 25214);
        quantity = d.m_quantity->GetStringSelection();
        unit = d.m_unit->GetStringSelection();
        decimals = d.m_decimals->GetValue();
        clickOk(d);
        cancelIfOpen(d);
    }));
    // Library sensors come first and "User defined" last. With the library empty, that entry
    // stands alone.
    EXPECT_EQ(listed, (std::vector<wxString>{"Pressure 10 bar", "User defined"}));
    EXPECT_FLOAT_EQ(shown[0], 0.5f);
    EXPECT_FLOAT_EQ(shown[1], 4.5f);
    EXPECT_FLOAT_EQ(shown[2], 0.0f);
    EXPECT_FLOAT_EQ(shown[3], 10.0f);
    EXPECT_EQ(quantity, "Pressure");
    EXPECT_EQ(unit, "bar");
    EXPECT_EQ(decimals, 2);
    // Asserted before the cells are read, since column 1 exists only if the table has two columns.
    ASSERT_EQ(table(0).width(), 2);
    EXPECT_EQ(table(0).xAxis.rawBin(0), 500);
    // Breakpoints are thousandths of a volt, so 4.5 V becomes 4500. Cells carry the two decimals
    // the wizard sets, so 10 bar becomes 1000.
    EXPECT_EQ(table(0).xAxis.rawBin(1), 4500);
    EXPECT_EQ(table(0).getRawCell(0, 0), 0);
    EXPECT_EQ(table(0).getRawCell(1, 0), 1000);
    // The wizard replaces the curve but must leave the axis on the channel of the input's pin.
    EXPECT_EQ(table(0).xAxis.channel, g_logMap.findDeviceChannel("a1.voltage"));
    EXPECT_EQ(read(0, "decimalPlaces"), 2);
    // The units table keeps its own "none" as quantity 0: "Pressure" is the third after it.
    EXPECT_EQ(read(0, "quantity"), 3);
    // The position within the quantity: kPa is 0 and bar is 1.
    EXPECT_EQ(read(0, "unit"), 1);
    EXPECT_TRUE(deviceHoldsTables());
}

TEST_F(AnalogInputDialog, ThePressureWizardRefusesWhatIsNoSensorAndTakesTypedPoints)
{
    struct Case {
        const char* what;
        double v0, p0, v1, p1;
        bool written;
        int32_t cell0, cell1;
    };
    // A refused case needs two equal pressures or a second voltage below the first. The last case
    // tests rounding: as a double, 0.29 * 100 is 28.999999999999996, which would be cut to 28, so
    // a cell of 29 proves that the value is rounded. The 7 bar become 700.
    const Case cases[] = {
        {"equal pressures", 0.5, 3, 4.5, 3, false, 0, 0},
        {"falling voltage", 4.5, 0, 0.5, 7, false, 0, 0},
        {"0.29 bar rounds to 29", 0.5, 0.29, 4.5, 7, true, 29, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<wxString> listed, said;
        float initial[4] = {};
        int32_t preset = -1;
        bool stayed = false;
        edit(0, [&](eAnalogInputDialog& d) {
            choose(d.m_type, 4);
            // Taken after the type change, so it includes the default table. A refused wizard must
            // leave exactly this behind, not an empty area.
            const std::vector<uint8_t> withDefault = tables();
            driveNextModal(
                [&](wxDialog& w) {
                    auto& p = dynamic_cast<ePressureWizard&>(w);
                    for (int k = 0; k < p.presetRow->choices.count(); k++)
                        listed.push_back(p.presetRow->choices[k].label);
                    initial[0] = p.voltage[0];
                    initial[1] = p.pressure[0];
                    initial[2] = p.voltage[1];
                    initial[3] = p.pressure[1];
                    // ChangePropertyValue acts like an edit by the user: it validates the value
                    // and sends the change event, which SetPropertyValue would not. The wizard
                    // takes over the point and switches its preset in response.
                    p.grid->ChangePropertyValue(p.voltageRow[0]->property, c.v0);
                    p.grid->ChangePropertyValue(p.pressureRow[0]->property, c.p0);
                    p.grid->ChangePropertyValue(p.voltageRow[1]->property, c.v1);
                    p.grid->ChangePropertyValue(p.pressureRow[1]->property, c.p1);
                    preset = p.presetValue;
                    testPrompt().clear();
                    clickOk(p);
                    said = messages();
                    // Read before cancelIfOpen, which would close the wizard and hide whether the
                    // refusal had kept it open.
                    stayed = p.IsModal();
                    cancelIfOpen(p);
                },
                "");
            command(d, 25214);
            if (!c.written)
                EXPECT_EQ(tables(), withDefault) << "nothing written";
            clickOk(d);
            cancelIfOpen(d);
        });
        EXPECT_EQ(listed, std::vector<wxString>{"User defined"});
        // With no library sensor the wizard starts from points of its own: 0.5 V at 0 bar and 4.5
        // V at 7 bar.
        EXPECT_FLOAT_EQ(initial[0], 0.5f);
        EXPECT_FLOAT_EQ(initial[1], 0.0f);
        EXPECT_FLOAT_EQ(initial[2], 4.5f);
        EXPECT_FLOAT_EQ(initial[3], 7.0f);
        EXPECT_EQ(preset, 255);
        EXPECT_EQ(said, c.written ? std::vector<wxString>{} : std::vector<wxString>{"Wrong values entered"});
        EXPECT_EQ(stayed, !c.written);
        EXPECT_EQ(read(0, "decimalPlaces"), c.written ? 2 : 0);
        // After a refusal the dialog is still accepted with its default table: six columns, no
        // decimals and 20 in column 1. After a written case there are two columns and two
        // decimals.
        EXPECT_EQ(table(0).width(), c.written ? 2 : 6);
        EXPECT_EQ(table(0).getRawCell(0, 0), c.cell0);
        EXPECT_EQ(table(0).getRawCell(1, 0), c.written ? c.cell1 : 20);
        // Back to the start for the next case.
        ASSERT_TRUE(g_memoryMap.resizeTable(table(0), 0, 0, "default"));
        // OK stored type 4 in every case, and two decimals in the written one. Both go back by
        // hand together with the table, so that the next case starts from the fixture's values.
        put(analog(), 0, "type", 3);
        put(analog(), 0, "decimalPlaces", 0);
    }
}

TEST_F(AnalogInputDialog, AnEditedPointSwitchesThePresetToUserDefined)
{
    ePressureSensorCal sensor;
    // Only the name is set, so the points come from the defaults of the sensor type. Its first
    // voltage is the 0.5 V expected at the end.
    sensor.name = "Pressure 10 bar";
    theCalibrationManager.pressureSensors.add(sensor);
    int32_t afterEdit = -1, afterChoice = -1;
    float voltageAfterChoice = 0;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        choose(d.m_type, 4);
        driveNextModal(
            [&](wxDialog& w) {
                auto& p = dynamic_cast<ePressureWizard&>(w);
                p.grid->ChangePropertyValue(p.voltageRow[0]->property, 1.0);
                afterEdit = p.presetValue;
                // Choosing position 0 again must also refill the points: the 1.0 V typed before is
                // replaced by the sensor's 0.5 V. The L makes the literal a long, the type in
                // which wxVariant holds integers.
                p.grid->ChangePropertyValue(p.presetRow->property, 0L);
                afterChoice = p.presetValue;
                voltageAfterChoice = float(p.grid->GetPropertyValue(p.voltageRow[0]->property).GetDouble());
                clickButton(p.FindWindow(wxID_CANCEL));
            },
            "");
        command(d, 25214);
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    // 255 is the value of the "User defined" entry. It is a value and not a position, since a
    // position would depend on the number of library sensors.
    EXPECT_EQ(afterEdit, 255);
    EXPECT_EQ(afterChoice, 0);
    EXPECT_FLOAT_EQ(voltageAfterChoice, 0.5f);
}

TEST_F(AnalogInputDialog, TheMafWizardListsTheLibraryAndChangesNothing)
{
    for (const char* name : {"MAF 80 mm", "MAF 100 mm"}) {
        eMafSensorCal sensor;
        sensor.setName(name);
        theCalibrationManager.mafSensors.add(sensor);
    }
    std::vector<wxString> listed, said;
    // Starts as true, so the expected false must have been read from the wizard.
    bool accepted = true;
    int decimals = -1;
    wxString quantity;
    std::vector<uint8_t> withDefault, afterWizard;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        choose(d.m_type, 4);
        withDefault = tables();
        driveNextModal(
            [&](wxDialog& w) {
                auto& m = dynamic_cast<eMAFWizard&>(w);
                for (int k = 0; k < m.presetRow->choices.count(); k++)
                    listed.push_back(m.presetRow->choices[k].label);
                // Selects the second sensor, so the refusal below does not depend on the wizard
                // being left as it opened.
                m.grid->ChangePropertyValue(m.presetRow->property, 1L);
                testPrompt().clear();
                clickOk(m);
                said = messages();
                accepted = m.accepted;
                cancelIfOpen(m);
            },
            "maf_wizard");
        // The tables are compared right after the wizard returns and before OK, so nothing the
        // dialog stores later can blur the result.
        command(d, 25215);
        afterWizard = tables();
        decimals = d.m_decimals->GetValue();
        quantity = d.m_quantity->GetStringSelection();
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(listed, (std::vector<wxString>{"MAF 80 mm", "MAF 100 mm"}));
    EXPECT_EQ(said, std::vector<wxString>{"Cannot generate sensor calibration. Please check entered values!"});
    EXPECT_FALSE(accepted);
    EXPECT_EQ(afterWizard, withDefault);
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(quantity, "none");
    EXPECT_EQ(read(0, "decimalPlaces"), 0);
    EXPECT_EQ(read(0, "quantity"), 0);
}

TEST_F(AnalogInputDialog, AnAcceptedTemperatureWizardSetsTemperatureInAtMostTwoDecimals)
{
    int32_t multiplier = 0;
    // Replaces the wizard by a function that records the multiplier and accepts at once. It
    // accepts only the table of element 0: with another table the dialog would see a cancelled
    // wizard, and the expected quantity would fail. The hook returned here is what TearDown puts
    // back, which also ends the use of this test's local variable.
    previousWizard = installTemperatureWizard([&](wxWindow*, eMemoryMapTblEntry& t, int32_t m) {
        multiplier = m;
        return &t == &table(0);
    });
    wxString quantity, unit;
    int decimals = -1;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        // Three decimals are more than a temperature keeps. The dialog limits them to two, and the
        // wizard is given 10 * 10 = 100 as its multiplier instead of 1000.
        spinTo(d.m_decimals, 3);
        choose(d.m_type, 4);
        command(d, 25213);
        quantity = d.m_quantity->GetStringSelection();
        unit = d.m_unit->GetStringSelection();
        decimals = d.m_decimals->GetValue();
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(multiplier, 100);
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(quantity, "Temperature");
    EXPECT_EQ(unit, wxString::FromUTF8("\xC2\xB0" "C"));
    EXPECT_EQ(read(0, "decimalPlaces"), 2);
    EXPECT_EQ(read(0, "quantity"), 2);
}

TEST_F(AnalogInputDialog, TheTemperatureWizardFitsTheThermistorAndWritesTwentyCells)
{
    std::vector<wxString> listed, refused;
    int32_t points[6] = {};
    bool stayed = false;
    std::vector<uint8_t> beforeRefusal, afterRefusal;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        // One decimal is below the limit of two and is kept, so the cells further down are tenths
        // of a degree: 3068 is 306.8.
        spinTo(d.m_decimals, 1);
        choose(d.m_type, 4);
        driveNextModal(
            [&](wxDialog& w) {
                auto& t = dynamic_cast<eTemperatureWizard&>(w);
                for (int k = 0; k < t.presetRow->choices.count(); k++)
                    listed.push_back(t.presetRow->choices[k].label);
                // Packs each point as temperature and then resistance: k = 1 fills points[2] with
                // 0 and points[3] with 5000.
                for (int k = 0; k < 3; k++) {
                    points[2 * k] = t.temperature[k];
                    points[2 * k + 1] = t.resistance[k];
                }
                // Two equal resistances give no curve: refused, the wizard stays.
                t.grid->ChangePropertyValue(t.resistanceRow[1]->property, 45000L);
                // Taken after the edit and before OK, so a difference in the tables can only come
                // from the refused attempt.
                beforeRefusal = tables();
                testPrompt().clear();
                clickOk(t);
                refused = messages();
                stayed = t.IsModal();
                afterRefusal = tables();
                // Puts the middle resistance back to its initial 5000. The curve is then fitted
                // through the three points the wizard opened with, and the same wizard accepts OK
                // after its refusal.
                t.grid->ChangePropertyValue(t.resistanceRow[1]->property, 5000L);
                clickOk(t);
                cancelIfOpen(t);
            },
            "temperature_wizard");
        command(d, 25213);
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(listed, std::vector<wxString>{"User defined"});
    EXPECT_EQ(std::vector<int32_t>(points, points + 6), (std::vector<int32_t>{-40, 45000, 0, 5000, 100, 200}));
    EXPECT_EQ(refused, std::vector<wxString>{"Cannot generate sensor calibration. Please check entered values!"});
    EXPECT_TRUE(stayed);
    EXPECT_EQ(afterRefusal, beforeRefusal);
    ASSERT_EQ(table(0).width(), 20);
    // The fitted curve in tenths of a degree, falling from 306.8 to -77.8 as the voltage rises.
    // The steps are steep at both ends and flat in the middle, so a wrong fit or a shifted column
    // changes several cells.
    const int32_t cells[20] = {3068, 1731, 1319, 1109, 923, 782, 693, 607, 484, 386,
                               303,  230,  161,  94,   28,  -41, -118, -210, -341, -778};
    for (int x = 0; x < 20; x++)
        EXPECT_EQ(table(0).getRawCell(x, 0), cells[x]) << x;
    // The last of the twenty breakpoints lies at 5 V.
    EXPECT_EQ(table(0).xAxis.rawBin(19), 5000);
    EXPECT_EQ(read(0, "decimalPlaces"), 1);
    EXPECT_EQ(read(0, "quantity"), 2);
    EXPECT_TRUE(deviceHoldsTables());
}

TEST_F(AnalogInputDialog, ALibrarySensorFillsThePointsUntilOneIsEdited)
{
    eTempSensorCal sensor;
    sensor.name = "NTC 2k";
    sensor.temp1 = -20;
    sensor.temp2 = 20;
    sensor.temp3 = 80;
    sensor.value1 = 28000;
    sensor.value2 = 2500;
    sensor.value3 = 320;
    theCalibrationManager.tempSensors.add(sensor);
    int32_t shown[6] = {}, afterRx = -1, afterPoint = -1;
    std::vector<uint8_t> before, after;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        choose(d.m_type, 4);
        before = tables();
        driveNextModal(
            [&](wxDialog& w) {
                auto& t = dynamic_cast<eTemperatureWizard&>(w);
                for (int k = 0; k < 3; k++) {
                    shown[2 * k] = int32_t(t.grid->GetPropertyValue(t.temperatureRow[k]->property).GetLong());
                    shown[2 * k + 1] = int32_t(t.grid->GetPropertyValue(t.resistanceRow[k]->property).GetLong());
                }
                // The pull-up belongs to the circuit and not to the sensor, so changing it keeps
                // the library sensor selected at 0. Changing one of the three points makes the
                // sensor user defined, which is 255.
                t.grid->ChangePropertyValue(t.pullUpRow->property, 4700L);
                afterRx = t.presetValue;
                t.grid->ChangePropertyValue(t.temperatureRow[2]->property, 90L);
                afterPoint = t.presetValue;
                clickButton(t.FindWindow(wxID_CANCEL));
            },
            "");
        command(d, 25213);
        // Read before the dialog itself is cancelled. That Cancel puts the table back anyway and
        // would hide a change left by the wizard.
        after = tables();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(std::vector<int32_t>(shown, shown + 6), (std::vector<int32_t>{-20, 28000, 20, 2500, 80, 320}));
    EXPECT_EQ(afterRx, 0);
    EXPECT_EQ(afterPoint, 255);
    EXPECT_EQ(after, before) << "Cancel leaves the table";
}

TEST_F(AnalogInputDialog, RefreshTicksRepaintTheGridOnlyWhileItsTableShows)
{
    int withoutTable = -1, withTable = -1;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        int paints = 0;
        // A handler added with Bind runs before the grid's own. Skip passes the event on, as the
        // grid would otherwise neither draw nor mark the area as painted.
        d.m_grid->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            paints++;
            e.Skip();
        });
        // The first pump uses up paints still waiting from earlier actions, and only then does the
        // count start at 0. The second pump lets the paints asked for by the tick arrive. The tick
        // is called directly, so the test does not wait for a timer.
        auto afterTick = [&] {
            eTestEnv::pumpEvents(100);
            paints = 0;
            d.onTimerUpdate();
            eTestEnv::pumpEvents(100);
            return paints;
        };
        withoutTable = afterTick();
        choose(d.m_type, 4);
        withTable = afterTick();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(withoutTable, 0);
    // Only more than 0 is asked for, since the number of paints that follow one tick is left to
    // the toolkit.
    EXPECT_GT(withTable, 0);
}

// A tick repaints the grid when what it shows changed since the last one it repainted for,
// and leaves an unchanged grid alone.
TEST_F(AnalogInputDialog, RefreshTicksRepaintTheGridWhenItsCellsChange)
{
    std::vector<int> paintsPerTick;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        int paints = 0;
        d.m_grid->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            paints++;
            e.Skip();
        });
        auto tick = [&] {
            eTestEnv::pumpEvents(100);
            paints = 0;
            d.onTimerUpdate();
            eTestEnv::pumpEvents(100);
            paintsPerTick.push_back(paints);
        };
        // Four ticks follow: the first finds a grid that is new, the second an unchanged one, the
        // third a changed cell and the fourth again no change. The quiet ticks show that a repaint
        // is remembered as done.
        choose(d.m_type, 4);
        tick();
        tick();
        eMemoryMapTblEntry* table = d.boundTable();
        ASSERT_NE(table, nullptr);
        // The cell is written directly into the table without telling the grid, so only the
        // comparison made by the tick can discover it.
        table->setRawCell(2, 0, table->getRawCell(2, 0) + 7);
        tick();
        tick();
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    ASSERT_EQ(paintsPerTick.size(), 4u);
    EXPECT_GT(paintsPerTick[0], 0) << "the first tick with the table";
    EXPECT_EQ(paintsPerTick[1], 0) << "nothing changed";
    EXPECT_GT(paintsPerTick[2], 0) << "a cell changed";
    EXPECT_EQ(paintsPerTick[3], 0) << "nothing changed since";
}

// The theme draws the dialog's background (nothing erases it), which spares each repaint of the
// grid a DC for the dialog: the dialog looks as it did when its background was erased.
TEST_F(AnalogInputDialog, TheThemeDrawsTheDialogsBackgroundAsErasingItDid)
{
    wxImage themed, erased;
    wxPoint above;
    int backgroundStyle = -1;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        choose(d.m_type, 4);
        backgroundStyle = d.GetBackgroundStyle();
        // Has the whole dialog painted again, then copies its client area from the screen. The
        // memory DC ends with its own block because a bitmap must not be selected into a DC while
        // it is converted to an image.
        const auto capture = [&d] {
            d.Refresh();
            d.Update();
            eTestEnv::pumpEvents(100);
            const wxSize size = d.GetClientSize();
            wxBitmap bitmap(size.x, size.y, 24);
            {
                wxMemoryDC dc(bitmap);
                wxClientDC source(&d);
                dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
            }
            return bitmap.ConvertToImage();
        };
        themed = capture();
        // A point 2 pixels right of the grid's left edge and 3 above its top, in the dialog's
        // client coordinates and so also in those of the captured image.
        above = d.ScreenToClient(d.m_grid->GetScreenPosition()) + wxPoint(2, -3);
        // The second picture comes from the same open dialog with erasing switched on, so the way
        // the background is drawn is the only thing meant to differ. The style is then put back.
        d.SetBackgroundStyle(wxBG_STYLE_ERASE);
        erased = capture();
        d.SetBackgroundStyle(wxBG_STYLE_SYSTEM);
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    EXPECT_EQ(backgroundStyle, int(wxBG_STYLE_SYSTEM));
    ASSERT_TRUE(themed.IsOk());
    ASSERT_EQ(themed.GetSize(), erased.GetSize());
    const size_t bytes = size_t(themed.GetWidth()) * size_t(themed.GetHeight()) * 3;
    ASSERT_GT(bytes, 0u);
    size_t differing = 0;
    // Steps through the image by pixels of three bytes, red, green and blue. A pixel counts once,
    // however many of its bytes differ.
    for (size_t k = 0; k < bytes; k += 3)
        differing += !std::equal(themed.GetData() + k, themed.GetData() + k + 3, erased.GetData() + k);
    EXPECT_EQ(differing, 0u);
    // The capture holds the dialog: just above the grid's left end lies the background, the
    // theme's light colour, not the black of an empty screen.
    ASSERT_GT(above.y, 0);
    // Together with the check before it, this keeps the row inside the picture before its pixel is
    // read.
    ASSERT_LT(above.y, themed.GetHeight());
    const int x = above.x, y = above.y;
    // The three channels add up to 765 for white and 0 for black, so more than 600 means an
    // average above 200. Two equally black captures would pass the comparison above but fail here.
    EXPECT_GT(int(themed.GetRed(x, y)) + themed.GetGreen(x, y) + themed.GetBlue(x, y), 600);
}

TEST_F(AnalogInputDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // Set before the dialogs open, since they are laid out at the scale in force at that time.
        // The 1.5 case gives 96 * 1.5 = 144 dots per inch.
        useScreenDpi(unsigned(96 * dpi));
        const std::string scale = dpi == 1.0 ? "_dpi_10" : "_dpi_15";
        EXPECT_FALSE(edit(
            0, [](eAnalogInputDialog& d) { clickButton(d.FindWindow(wxID_CANCEL)); }, "analog_input_sensor" + scale));
        EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
            choose(d.m_type, 4);
            eTestEnv::pumpEvents(80);
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, "analog_input_table" + scale);
            // Each wizard is checked and photographed as it opens, then cancelled.
            const std::pair<int, const char*> wizards[] = {
                {25213, "temperature_wizard"}, {25214, "pressure_wizard"}, {25215, "maf_wizard"}};
            for (const auto& [id, name] : wizards) {
                // The command returns only after its wizard was cancelled, so each turn can
                // arrange the next modal without two of them overlapping.
                driveNextModal([](wxDialog& w) { clickButton(w.FindWindow(wxID_CANCEL)); }, name + scale);
                command(d, id);
            }
            clickButton(d.FindWindow(wxID_CANCEL));
        }));
    }
}

// The type is stored as the chosen item's value, whatever the order of the definition's list.
class AnalogInputDialogReordered : public AnalogInputDialog {
protected:
    void SetUp() override
    {
        // Calls the base of the other fixture directly. AnalogInputDialog::SetUp would load the
        // definition unedited before the changed one.
        CanKindsOnADevice::SetUp();
        uiSetQuantities({{"Other", {{"-", "none", false}}, 0}});
        // The first edit puts "analog sensor" before "switch - active low", the second takes it
        // out of its old place after "rotary switch". Value 3 thus stays in the list once, at
        // position 0. The searched text includes the line break and the indent, so it must match
        // the definition's layout exactly.
        loadDefinition({{"<item name=\"switch - active low\" value=\"0\"/>",
                         "<item name=\"analog sensor\" value=\"3\"/><item name=\"switch - active low\" value=\"0\"/>"},
                        {"<item name=\"rotary switch\" value=\"2\"/>\n        <item name=\"analog sensor\" value=\"3\"/>",
                         "<item name=\"rotary switch\" value=\"2\"/>"}});
    }
};

TEST_F(AnalogInputDialogReordered, TheTypeIsTheItemsValueNotItsPosition)
{
    wxString first;
    EXPECT_TRUE(edit(0, [&](eAnalogInputDialog& d) {
        first = d.m_type->GetString(0);
        // Position 1 now holds "switch - active low", whose value is 0. Storing the position would
        // give 1, so the two cannot be confused.
        choose(d.m_type, 1);
        choose(d.m_pull, 0);
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(first, "analog sensor");
    EXPECT_EQ(read(0, "type"), 0);
    // The default pull depends on the value as well: type 0 gives 10, whereas position 1 taken as
    // a type would give 9.
    EXPECT_EQ(read(0, "pullupdn"), 10);
}

// What a tick invalidates when the live line moves or one cell changes: the region the grid's
// next paints are asked to cover. Redrawing only that region over the old picture must give
// the very pixels of a whole new drawing, and cells far from the change stay out of it.
class AnalogInputDialogPartialRepaint : public AnalogInputDialog {
protected:
    // Draws the grid as it is now into a bitmap of its client size, independent of what has been
    // painted on the screen.
    static wxImage fullPicture(eTable3D* grid)
    {
        wxBitmap bitmap(grid->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            grid->draw(dc);
        }
        return bitmap.ConvertToImage();
    }
    // The old picture with only the region redrawn, as a paint clipped to it does.
    static wxImage regionOver(eTable3D* grid, const wxImage& old, const wxRegion& region)
    {
        wxBitmap bitmap(old);
        {
            wxMemoryDC dc(bitmap);
            // The clipping does what a real paint would do: even if drawWithin draws too much,
            // nothing outside the region changes. Pixels that should have changed but lie outside
            // keep their old colour and are counted as differing.
            dc.SetDeviceClippingRegion(region);
            grid->drawWithin(dc, &region);
        }
        return bitmap.ConvertToImage();
    }
    // Counts differing pixels, each of three bytes. Pictures of different size give -1, which
    // fails both the check for exactly 0 and the check for more than 0.
    static int differingPixels(const wxImage& a, const wxImage& b)
    {
        if (a.GetSize() != b.GetSize())
            return -1;
        const size_t n = size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3;
        int count = 0;
        for (size_t k = 0; k < n; k += 3)
            count += !std::equal(a.GetData() + k, a.GetData() + k + 3, b.GetData() + k);
        return count;
    }
};

TEST_F(AnalogInputDialogPartialRepaint, AMovedLiveLineOrChangedCellRepaintsOnlyItsCells)
{
    // The fields start at values that fail the checks at the end, so a measurement that was not
    // made cannot pass as a good one.
    struct eStep {
        const char* what;
        int differing = -1;        // pixels of the region redrawn over the old picture vs a whole drawing
        int changedByStep = -1;    // pixels the step changed in the whole drawing
        bool oldCellIn = false, newCellIn = false, farCellOut = false;
        bool partial = false;      // the region is not the whole grid
    };
    std::vector<eStep> steps;
    EXPECT_FALSE(edit(0, [&](eAnalogInputDialog& d) {
        wxRegion painted;
        d.m_grid->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            // The update region is valid only during the paint, so it is collected here. One tick
            // may lead to several paints, hence the union.
            painted.Union(d.m_grid->GetUpdateRegion());
            e.Skip();
        });
        choose(d.m_type, 4);
        eMemoryMapTblEntry* table = d.boundTable();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(d.model.hasAxisChannels());
        const uint16_t channel = table->xAxis.channel;
        const int32_t columns = d.model.getColumnCount();
        ASSERT_GE(columns, 6);
        eTable3D* grid = d.m_grid;
        // Paints still waiting from earlier steps are handled before the region is cleared. What
        // is collected afterwards belongs to this tick.
        auto tick = [&] {
            eTestEnv::pumpEvents(100);
            painted.Clear();
            d.onTimerUpdate();
            eTestEnv::pumpEvents(100);
        };
        // Turns the live position, a fraction of the axis, into the nearest column. With six
        // columns a position of 0.6 gives int(0.6 * 5 + 0.5) = 3. The clamp keeps a position
        // outside the axis on its first or last column.
        auto columnOfLine = [&] {
            const double p = d.model.getXLivePosition();
            return std::clamp(int(p * (columns - 1) + 0.5), 0, columns - 1);
        };
        // The live value over the first breakpoints, then well past the middle.
        theLogStore.addClientSample(channel, 0);
        // The first tick paints the new value, the second finds nothing new. The picture taken
        // next is then the settled state from before the step.
        tick();
        tick();
        const wxImage before = fullPicture(grid);
        const int oldColumn = columnOfLine();
        theLogStore.addClientSample(channel, 3000);
        tick();
        const int newColumn = columnOfLine();
        // If the line stayed in its column, the old and the new cell would be the same and the
        // step would show nothing.
        ASSERT_NE(oldColumn, newColumn) << "the live value did not move the line";
        {
            eStep s{"live line moved"};
            const wxImage after = fullPicture(grid);
            // The test's main comparison: the old picture with only the painted region redrawn has
            // to match a complete new drawing in every pixel.
            s.differing = differingPixels(regionOver(grid, before, painted), after);
            s.changedByStep = differingPixels(before, after);
            // A cell counts as covered if the region touches it at all, since the line crosses
            // only a part of it.
            s.oldCellIn = painted.Contains(grid->getCellRect(oldColumn, 0)) != wxOutRegion;
            s.newCellIn = painted.Contains(grid->getCellRect(newColumn, 0)) != wxOutRegion;
            // The toolkit hands a paint the box around what was invalidated: a cell past both
            // lines lies outside it.
            const int far = std::max(oldColumn, newColumn) + 1 < columns ? std::max(oldColumn, newColumn) + 1
                                                                       : std::min(oldColumn, newColumn) - 1;
            // With the line going from column 0 to 3 of six, the far cell is column 4. If the line
            // is already in the last column, the cell before both lines is taken, and the check
            // fails if there is none.
            s.farCellOut = far >= 0 && painted.Contains(grid->getCellRect(far, 0)) == wxOutRegion;
            s.partial = painted.Contains(wxRect(grid->GetClientSize())) != wxInRegion;
            steps.push_back(s);
        }
        // Lets the grid settle after the moved line, so the next region comes from the cell alone.
        tick();
        const wxImage beforeCell = fullPicture(grid);
        table->setRawCell(1, 0, table->getRawCell(1, 0) + 3);
        tick();
        {
            eStep s{"one cell changed"};
            const wxImage after = fullPicture(grid);
            s.differing = differingPixels(regionOver(grid, beforeCell, painted), after);
            s.changedByStep = differingPixels(beforeCell, after);
            // This step has a single cell, which fills both flags, so the checks at the end fit
            // both steps. The last column serves as the far cell.
            s.oldCellIn = s.newCellIn = painted.Contains(grid->getCellRect(1, 0)) != wxOutRegion;
            s.farCellOut = painted.Contains(grid->getCellRect(columns - 1, 0)) == wxOutRegion;
            s.partial = painted.Contains(wxRect(grid->GetClientSize())) != wxInRegion;
            steps.push_back(s);
        }
        eTestEnv::saveScreenshot(&d, "analog_input_partial_repaint");
        clickButton(d.FindWindow(wxID_CANCEL));
    }));
    // A fatal assertion inside the function given to the dialog ends only that function, so the
    // number of steps shows whether both were reached.
    ASSERT_EQ(steps.size(), 2u);
    for (const eStep& s : steps) {
        SCOPED_TRACE(s.what);
        // Guards the next check: if the step changed no pixel, redrawing any region, even an empty
        // one, would match the whole drawing.
        EXPECT_GT(s.changedByStep, 0) << "the step changes the picture";
        EXPECT_EQ(s.differing, 0) << "the region redrawn gives the whole drawing's pixels";
        EXPECT_TRUE(s.oldCellIn);
        EXPECT_TRUE(s.newCellIn);
        EXPECT_TRUE(s.farCellOut);
        EXPECT_TRUE(s.partial);
    }
}

} // namespace
