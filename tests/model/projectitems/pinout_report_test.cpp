// The pinout sheet's macros filled from a project on the shipped definition: pins, CAN rows,
// keypads, bus settings, identity, the escaping of project texts and what has no room.
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/pinout_report.h"
#include "core/communication.h"
#include "foundation/build_settings.h"
#include "foundation/build_version.h"

#include <string>
#include <vector>

namespace {

// Fixture for filling the sheet's macros without the sheet: a test loads the shipped definition,
// adds items, and passes macros to fill or fillOne to get their texts back. The inherited CanKinds
// supplies the loading and the adapters for message objects, exports, keypads and analog inputs.
class PinoutReport : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        // Has to be set before load: loadShipped requires the output adapter, which belongs to the
        // power unit family.
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        // With both flags cleared, the text of $(clientVersion) does not depend on the kind of
        // build the tests run in.
        theBuildVersion.experimental = false;
        theBuildVersion.prerelease = false;
        // The identity macros are expected to read "n/a", which needs a state without a device.
        theCommunication.setConnected(false);
    }
    void TearDown() override
    {
        CanKinds::TearDown();
        // The family bits are global and outlive the test, so the build's own value is put back.
        adapterFamilyBits = elementFamilyBits();
    }
    // Each edit replaces a piece of the definition's text before it is loaded; counts sets the
    // length of the named arrays.
    void loadShipped(const std::vector<std::pair<std::string, std::string>>& edits = {},
                     const std::map<std::string, int>& counts = {})
    {
        load(84, counts, edits);
        // A fatal failure inside load only returns from load, so it is checked here before the
        // adapter pointer is used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(g_adapterManager.adapters[outputKind]->present);
    }
    // Currents are in tenths of an ampere and the time is in hundredths of a second: 5, 150, 300
    // and 150 appear in the sheet as 0.5A, 15A, 30A and 1.5s.
    static void output(const char* name, uint8_t p1, uint8_t p2, uint8_t p3, uint16_t minimum, uint16_t maximum,
                       uint16_t inrush, uint16_t time)
    {
        const int32_t i = g_adapterManager.adapters[outputKind]->appendItem(wxString::FromUTF8(name), 0);
        // Starting from the stored settings leaves the fields not set below as appendItem made
        // them.
        eOutputSettings s = getOutputSettings(i);
        setSettingsName(s, wxString::FromUTF8(name));
        s.output1 = p1;
        s.output2 = p2;
        s.output3 = p3;
        s.minCurrent = minimum;
        s.maxCurrent = maximum;
        s.inrushCurrent = inrush;
        s.inrushTime = time;
        writeOutputSettings(i, s);
    }
    // The template's texts between the separators after filling.
    static std::vector<std::string> fill(const std::vector<std::string>& macros)
    {
        wxString text;
        // A separator follows each macro, the last one included, so an empty text still gives an
        // entry and the result has one text per macro.
        for (const std::string& m : macros)
            text += wxString::FromUTF8(m) + "\x1F";
        // A fixed moment, 4 March 2026 05:06:07, keeps $(timeCreated) predictable.
        fillPinoutTemplate(text, wxDateTime(4, wxDateTime::Mar, 2026, 5, 6, 7));
        std::vector<std::string> out;
        std::string all = std::string(text.utf8_str());
        size_t at = 0;
        for (size_t sep; (sep = all.find('\x1F', at)) != std::string::npos; at = sep + 1)
            out.push_back(all.substr(at, sep - at));
        // Nothing may remain after the last separator.
        EXPECT_EQ(at, all.size());
        return out;
    }
    static std::string fillOne(const std::string& macro) { return fill({macro}).at(0); }
};

// Covers each macro of the pin, CAN and keypad tables, so a macro that was not recognised would
// show up as its own text instead of an empty one.
TEST_F(PinoutReport, anEmptyProjectLeavesEveryPinAndCanMacroEmpty)
{
    loadShipped();
    std::vector<std::string> macros;
    for (int i = 1; i <= 22; i++)
        macros.push_back("$(o" + std::to_string(i) + ".name)");
    for (int i = 1; i <= 16; i++)
        macros.push_back("$(a" + std::to_string(i) + ".name)");
    for (int i = 1; i <= 8; i++)
        macros.push_back("$(d" + std::to_string(i) + ".name)");
    // The first letter tells the two tables apart: 50 rows for "mob", 30 for "Xmob".
    for (const char* kind : {"mob", "Xmob"})
        for (int i = 1; i <= (kind[0] == 'm' ? 50 : 30); i++)
            for (const char* bus : {"can1-", "can2-"})
                for (const char* part : {".line", ".id", ".name"})
                    macros.push_back(std::string("$(") + bus + kind + std::to_string(i) + part + ")");
    for (int k = 1; k <= 2; k++)
        for (const char* part : {".id", ".type", ".name"})
            macros.push_back("$(keyboard" + std::to_string(k) + part + ")");
    // 50 rows times 2 buses times 3 parts is 300, 30 times 2 times 3 is 180, and 2 keypads times 3
    // parts is 6. The count guards the loops above, since a missed macro would otherwise go
    // unnoticed.
    ASSERT_EQ(macros.size(), 22u + 16 + 8 + 300 + 180 + 6);
    const std::vector<std::string> texts = fill(macros);
    ASSERT_EQ(texts.size(), macros.size());
    for (size_t i = 0; i < texts.size(); i++)
        EXPECT_EQ(texts[i], "") << macros[i];
}

// An output's text is put at each of its pins. Pins 0, 23 and 255 have no row and are skipped
// without affecting the output's other pins. Pump loses pin 3 to Horn but keeps pin 17. Trailing
// zeros are dropped: 125 gives 12.5A and 20 gives 2A.
TEST_F(PinoutReport, outputPinsTakeTheOutputsTextAndOnlyPinsOneToTwentyTwo)
{
    loadShipped();
    output("Lamp", 22, 0, 23, 5, 150, 300, 150);
    output("Pump", 3, 17, 0, 0, 125, 250, 100);
    output("Fan", 4, 255, 0, 10, 1, 7, 155);
    output("Horn", 3, 0, 0, 20, 40, 80, 20);  // the later output wins pin 3
    struct Case {
        const char* macro;
        const char* text;
    } cases[] = {
        {"$(o22.name)", "Lamp (0.5A; 15A; 30A/1.5s)"},
        {"$(o17.name)", "Pump (0A; 12.5A; 25A/1s)"},
        {"$(o3.name)", "Horn (2A; 4A; 8A/0.2s)"},
        {"$(o4.name)", "Fan (1A; 0.1A; 0.7A/1.55s)"},
        {"$(o1.name)", ""},
        {"$(o21.name)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillOne(c.macro), c.text) << c.macro;
}

// Stored pin n goes to row n + 1: analog pin 15 fills a16 and digital pin 7 fills d8. Pins 16 and
// 8 are the first past the 16 analog and 8 digital rows, and their inputs are left out.
TEST_F(PinoutReport, inputsFillTheRowAfterTheirZeroBasedPin)
{
    loadShipped();
    add(analog(), "Oil", {{"inputPin", 0}});
    add(analog(), "Fuel", {{"inputPin", 15}});
    add(analog(), "Beyond", {{"inputPin", 16}});
    auto& digital = dynamic_cast<eDigitalInputAdapter&>(*g_adapterManager.adapters[digitalInputKind]);
    add(digital, "Door", {{"inputPin", 7}});
    add(digital, "Past", {{"inputPin", 8}});
    const std::vector<std::string> texts =
        fill({"$(a1.name)", "$(a16.name)", "$(a2.name)", "$(d8.name)", "$(d1.name)"});
    EXPECT_EQ(texts, (std::vector<std::string>{"Oil", "Fuel", "", "Door", ""}));
}

// Rows are counted separately for each bus, so Dash, the third object, is row 1 of CAN2. Channel 0
// is CAN1 and channel 1 is CAN2; channel 2 has no table, so "Nowhere" is dropped. An identifier
// with bit 0x20000000 set is printed without that bit and with eight digits, others with three:
// 0x18 becomes 0x018. The figure after the slash is 1 shifted left by the width, so widths 0, 2
// and 3 give 1, 4 and 8.
TEST_F(PinoutReport, canRowsAreNumberedPerBusWithTheirIdentifiers)
{
    loadShipped();
    add(mobs(), "Engine", {{"canbusID", 0x20012345}, {"canifChannel", 0}, {"width", 2}});
    add(mobs(), "Brakes", {{"canbusID", 0x100}, {"canifChannel", 0}, {"width", 0}});
    add(mobs(), "Dash", {{"canbusID", 0x7FF}, {"canifChannel", 1}, {"width", 3}});
    add(exports(), "Status", {{"canbusID", 0x2000ABCD}, {"canifChannel", 1}});
    add(exports(), "Lights", {{"canbusID", 0x18}, {"canifChannel", 1}});
    add(exports(), "Nowhere", {{"canbusID", 0x19}, {"canifChannel", 2}});
    struct Case {
        const char* macro;
        const char* text;
    } cases[] = {
        {"$(can1-mob1.line)", "1"},        {"$(can1-mob1.id)", "0x00012345/4"}, {"$(can1-mob1.name)", "Engine"},
        {"$(can1-mob2.line)", "2"},        {"$(can1-mob2.id)", "0x100/1"},      {"$(can1-mob2.name)", "Brakes"},
        {"$(can2-mob1.line)", "1"},        {"$(can2-mob1.id)", "0x7FF/8"},      {"$(can2-mob1.name)", "Dash"},
        {"$(can1-mob3.line)", ""},         {"$(can2-mob2.name)", ""},
        {"$(can2-Xmob1.line)", "1"},       {"$(can2-Xmob1.id)", "0x0000ABCD"},  {"$(can2-Xmob1.name)", "Status"},
        {"$(can2-Xmob2.line)", "2"},       {"$(can2-Xmob2.id)", "0x018"},       {"$(can2-Xmob2.name)", "Lights"},
        {"$(can2-Xmob3.name)", ""},        {"$(can1-Xmob1.name)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillOne(c.macro), c.text) << c.macro;
}

// Keypads are numbered in project order across both buses, so the one on CAN2 comes first here.
// The id text joins type, bus and identifier. There are macros for two keypads only, which is why
// $(keyboard3.name) stays in the text as it was written.
TEST_F(PinoutReport, keypadsGiveTypeBusAndIdentifierAndAThirdIsLeftOut)
{
    loadShipped();
    add(keypads(), "Left", {{"keyboardSize", 4}, {"canbusID", 0x195}, {"canifChannel", 1}});
    add(keypads(), "Right", {{"keyboardSize", 2}, {"canbusID", 0x196}, {"canifChannel", 0}});
    add(keypads(), "Third", {{"keyboardSize", 2}, {"canbusID", 0x197}, {"canifChannel", 0}});
    const std::vector<std::string> texts =
        fill({"$(keyboard1.id)", "$(keyboard1.type)", "$(keyboard1.name)", "$(keyboard2.id)", "$(keyboard2.name)",
              "$(keyboard3.name)"});
    EXPECT_EQ(texts, (std::vector<std::string>{"4x2 Zentravol, CAN2, 0x195", "4x2 Zentravol", "Left",
                                               "2x2 Zentravol, CAN1, 0x196", "Right", "$(keyboard3.name)"}));
}

// Row 50 and row 30 are the last ones; the surplus items are dropped and do not spill over to the
// other bus. Export 30 has the identifier 0x300 + 30 = 0x31E.
TEST_F(PinoutReport, rowsPastTheTablesAreLeftOut)
{
    // The arrays are made longer than the sheet's tables, so that all 52 objects and 32 exports
    // can be stored and the tables are what cuts them off.
    loadShipped({}, {{"canbusMobs", 56}, {"canbusExports", 34}});
    for (int i = 1; i <= 52; i++)
        add(mobs(), ("m" + std::to_string(i)).c_str(), {{"canbusID", 0x200 + i}, {"canifChannel", 0}});
    for (int i = 1; i <= 32; i++)
        add(exports(), ("x" + std::to_string(i)).c_str(), {{"canbusID", 0x300 + i}, {"canifChannel", 1}});
    const std::vector<std::string> texts = fill({"$(can1-mob50.name)", "$(can1-mob50.line)", "$(can2-mob1.name)",
                                                 "$(can2-Xmob30.name)", "$(can2-Xmob30.id)", "$(can1-Xmob1.name)"});
    EXPECT_EQ(texts, (std::vector<std::string>{"m50", "50", "", "x30", "0x31E", ""}));
}

// An output named "$(serial)" keeps that text, which shows that inserted names are not scanned
// again for macros. The characters <, >, & and the double quote are escaped; the apostrophe is
// left alone. In "$$(a1.name))" only the inner macro is replaced, and the extra $ and ) remain.
TEST_F(PinoutReport, projectTextsAreEscapedAndNeverReadAsMacros)
{
    loadShipped();
    output("<b>&\"x", 22, 0, 0, 0, 10, 10, 100);
    output("$(serial)", 1, 0, 0, 0, 10, 10, 100);
    add(analog(), "<script>", {{"inputPin", 0}});
    add(analog(), "a&b'c", {{"inputPin", 1}});
    struct Case {
        std::string macro;
        std::string text;
    } cases[] = {
        {"$(o22.name)", "&lt;b&gt;&amp;&quot;x (0A; 1A; 1A/1s)"},
        {"$(o1.name)", "$(serial) (0A; 1A; 1A/1s)"},
        {"$(a1.name)", "&lt;script&gt;"},
        {"$(a2.name)", "a&amp;b'c"},
        // What is not a macro stays as written.
        {"$(nothing)", "$(nothing)"},
        {"$(o1.name", "$(o1.name"},
        {"$$(a1.name))", "$&lt;script&gt;)"},
        {"$(" + std::string(50, 'a') + ")", "$(" + std::string(50, 'a') + ")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillOne(c.macro), c.text) << c.macro;
}

TEST_F(PinoutReport, busSettingsComeFromTheGeneralScopeOrTheFixedTexts)
{
    // Used as the search text of the edit below, so it has to match the shipped definition
    // character for character.
    const std::string shipped = "<variable id=\"speedCAN2\" name=\"CAN2 bit rate\" type=\"canSpeed\" default=\"1\"/>";
    struct Case {
        const char* name;
        std::string replacement;
        int speedValue;  // -1: as loaded
        const char* speed;
        const char* terminator;
    } cases[] = {
        {"shipped", shipped, -1, "500 kbps", "???"},
        {"125k", shipped, 3, "125 kbps", "???"},
        {"value outside the list", shipped, 9, "???", "???"},
        {"no speed variable", "", -1, "500 Kbps", "???"},
        {"speed without a list", "<variable id=\"speedCAN2\" type=\"u8\" default=\"2\"/>", -1, "???", "???"},
        {"terminator on", shipped + "<variable id=\"terminatorCAN2\" type=\"u8\" default=\"1\"/>", -1, "500 kbps",
         "yes"},
        {"terminator off", shipped + "<variable id=\"terminatorCAN2\" type=\"u8\" default=\"0\"/>", -1, "500 kbps",
         "no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadShipped({{shipped, c.replacement}});
        if (c.speedValue >= 0)
            g_memoryMap.getVar("general", "speedCAN2")->setRaw(c.speedValue);
        EXPECT_EQ(fill({"$(can1.speed)", "$(can2.speed)", "$(can2.terminator)"}),
                  (std::vector<std::string>{"1 Mbps", c.speed, c.terminator}));
        // The next pass loads a new definition within the same test, before TearDown could clear
        // the adapters of this one.
        g_adapterManager.deleteAdapters();
    }
}

// SetUp marks the communication as not connected, so the three device macros have no source. The
// creation time is printed without its seconds: 05:06:07 becomes 05:06.
TEST_F(PinoutReport, withoutADeviceTheIdentityReadsNotAvailable)
{
    loadShipped();
    const std::vector<std::string> texts =
        fill({"$(serial)", "$(model)", "$(firmwareVersion)", "$(timeCreated)", "$(clientVersion)"});
    EXPECT_EQ(texts, (std::vector<std::string>{"n/a", "n/a", "n/a", "2026/03/04 05:06", "2.5"}));
}

} // namespace

#include "support/test_env.h"

#include <filesystem>

namespace {
// The sheet of a project with an extended message object and an output whose name is markup,
// kept for review and read back by Python's HTML parser: the cells show the texts as written.
TEST_F(PinoutReport, theKeptSheetReadsBackThroughAnHtmlParser)
{
    loadShipped();
    output("<b>&\"x", 22, 0, 0, 0, 10, 10, 100);
    add(mobs(), "Engine", {{"canbusID", 0x20012345}, {"canifChannel", 0}, {"width", 2}});
    const std::string shipped = eTestEnv::readFile(pinoutTemplatePath().utf8_string());
    // Without this macro in the template, the check for the output's text further down would have
    // nothing to find.
    ASSERT_NE(shipped.find("$(o22.name)"), std::string::npos) << pinoutTemplatePath();
    wxString text = wxString::FromUTF8(shipped);
    fillPinoutTemplate(text, wxDateTime(4, wxDateTime::Mar, 2026, 5, 6, 7));
    const std::string kept = eTestEnv::buildDir() + "/test-output/pinout";
    std::filesystem::create_directories(kept);
    eTestEnv::writeFile(kept + "/pinout.html", text.utf8_string());
    EXPECT_NE(text.Find("&lt;b&gt;&amp;&quot;x (0A; 1A; 1A/1s)"), wxNOT_FOUND);

    // The parser collects each table row as a list of cell texts and decodes the entities, so the
    // output's name must come back exactly as it was entered. "L6" is the label in the row of pin
    // 22. A macro left in a cell fails an assert; one left outside a cell is only printed.
    const std::string script = R"(import sys
from html.parser import HTMLParser
class Rows(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.row, self.cell = [], None, None
    def handle_starttag(self, tag, attrs):
        if tag == "tr": self.row = []
        elif tag in ("td", "th") and self.row is not None: self.cell = ""
    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.row.append(self.cell); self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row); self.row = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
        elif "$(" in data: print("macro left:", data)
p = Rows()
p.feed(open(sys.argv[1], encoding="utf-8").read())
p.close()
rows = p.rows
assert ["L6", '<b>&"x (0A; 1A; 1A/1s)'] in rows, [r for r in rows if r and r[0] == "L6"]
assert ["1", "0x00012345/4", "Engine"] in rows, [r for r in rows if "Engine" in r]
left = [c for r in rows for c in r if "$(" in c]
assert not left, left
print("ok", len(rows))
)";
    eTestEnv::writeFile(kept + "/read_pinout.py", script);
    std::string out;
    // Standard error is joined to the output, so a failed assert shows its traceback in the test's
    // message.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + kept + "/read_pinout.py' '" + kept + "/pinout.html' 2>&1", &out),
              0)
        << out;
    // The text must start with "ok ": a "macro left:" line printed while parsing comes first and
    // fails this check even though the script exits with 0.
    EXPECT_EQ(out.rfind("ok ", 0), 0u) << out;
}
} // namespace
