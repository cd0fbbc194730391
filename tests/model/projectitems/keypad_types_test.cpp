// The keypad types as the keypad dialog uses them: identifiers, node memories, the bus-rate
// rule and its message, the cells and texts of the grid, what a save clears, the export frame,
// the button state ranges, and the ".canx" file against a hand-written one.
#include "model/projectitems/canx_keypad_writer.h"
#include "model/projectitems/keypad_types.h"
#include "support/test_env.h"

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keypad;

namespace {

// Checks the rules of the keypad dialog as plain functions of the type code, then the file writer.
// The type decides the identifier, the node memory, the expected bus rate, the cells shown and the
// place of each button in the export frame, so most tests are tables of types with their results.
// The writer tests start from one example keypad, write it to the output folder and read the file
// back, either as text or as XML.
const wxString empty = wxString::FromUTF8("\xE2\x96\xA1");
// UTF-8 for U+25A0, the filled square; the constant above is U+25A1, the hollow one. Escapes keep
// both independent of the source file's encoding.
const wxString full = wxString::FromUTF8("\xE2\x96\xA0");

TEST(KeypadTypes, TheShownIdentifierFollowsTheMakerAndTheNode)
{
    // Types 142 and 153 take node - 10, held within 0 to 15, as a step of 0x10 from 0x506: node 11
    // gives 0x516, and both 25 and 0x30 give 0x5F6. Type 342 ignores the node; the others add it
    // to 0x180.
    struct Case {
        int type, node;
        const char* text;
    } cases[] = {
        {153, 0x30, "0x5F6"}, {153, 5, "0x506"}, {142, 10, "0x506"}, {142, 11, "0x516"}, {142, 25, "0x5F6"},
        {342, 1, "0x384"},    {342, 0x7F, "0x384"}, {9, 0x15, "0x195"}, {224, 1, "0x181"}, {4, 0x7F, "0x1FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(identifierText(c.type, c.node), c.text) << c.type << " " << c.node;
    EXPECT_EQ(lifeRacingChoice(0x741), 0);
    EXPECT_EQ(lifeRacingChoice(0x751), 1);
    // An identifier that is neither of the two choices gives -1.
    EXPECT_EQ(lifeRacingChoice(0x700), -1);
}

TEST(KeypadTypes, NodeMemoriesByTypeRange)
{
    EXPECT_EQ(nodeMemoryOf(9), 0);
    EXPECT_EQ(nodeMemoryOf(45), 0);
    EXPECT_EQ(nodeMemoryOf(142), 1);
    EXPECT_EQ(nodeMemoryOf(224), 1);
    EXPECT_EQ(nodeMemoryOf(342), 2);
    EXPECT_EQ(nodeMemoryAtLoad(9), 0);
    EXPECT_EQ(nodeMemoryAtLoad(254), 1);
    EXPECT_EQ(nodeMemoryAtLoad(342), 2);
    EXPECT_EQ(nodeMemoryKept(4), 0);
    EXPECT_EQ(nodeMemoryKept(153), 1);
    EXPECT_EQ(nodeMemoryKept(242), 1);
    EXPECT_EQ(nodeMemoryKept(342), 2);
    // Type 45 reads memory 0 above but keeps its node in none, which -1 stands for.
    EXPECT_EQ(nodeMemoryKept(45), -1);
    EXPECT_EQ(nodeMemoryKept(200), -1);
}

TEST(KeypadTypes, TheSpeedIndicatorAndItsMessage)
{
    // Code 1 = 500 kbps, 0 = 1 Mbps.
    EXPECT_FALSE(speedIndicatorShown(9, 1));
    EXPECT_TRUE(speedIndicatorShown(9, 0));
    // The same code that hides the indicator for type 9 shows it here, because type 45 needs 1
    // Mbps.
    EXPECT_TRUE(speedIndicatorShown(45, 1));
    EXPECT_FALSE(speedIndicatorShown(142, 0));
    EXPECT_FALSE(speedIndicatorShown(224, 1));
    EXPECT_FALSE(speedIndicatorShown(342, 1));

    eSpeedMessage m = makeSpeedMessage(9, 0, 0, "1 Mbps");
    EXPECT_EQ(m.text, "Please verify CANbus speed.\n\nDefault CANbus speed of Zentravol keyboard is 500 kbps, but "
                      "CAN1 uses 1 Mbps.");
    // Type 9 merely has another default rate, so this is a hint; type 4 cannot run at 1 Mbps at
    // all, which makes it a warning.
    EXPECT_FALSE(m.warning);
    m = makeSpeedMessage(4, 0, 0, "1 Mbps");
    EXPECT_EQ(m.text, "Incompatible CANbus speed.\n\nZentravol (3 colors) keyboard does NOT support CANbus speed 1 "
                      "Mbps,\nbut CAN1 uses 1 Mbps.");
    EXPECT_TRUE(m.warning);
    m = makeSpeedMessage(142, 1, 1, "500 kbps");
    EXPECT_EQ(m.text, "Incompatible CANbus speed.\n\nMoTeC/RaceGrade keyboard requires CANbus speed 1 Mbps, but CAN2 "
                      "uses 500 kbps.");
    EXPECT_TRUE(m.warning);
    m = makeSpeedMessage(45, 1, 1, "???");
    EXPECT_EQ(m.text, "Incompatible CANbus speed.\n\nLife Racing keyboard requires CANbus speed 1 Mbps, but CAN2 "
                      "uses ???.");
}

TEST(KeypadTypes, CellsShownByType)
{
    // The types with two rows number them from 0 and 6, so type 4 with four columns skips cells 4
    // and 5.
    EXPECT_EQ(shownCells(4), (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 9}));
    EXPECT_EQ(shownCells(2), (std::vector<int>{0, 1, 6, 7}));
    EXPECT_EQ(shownCells(6), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(shownCells(0).size(), 15u);
    EXPECT_EQ(shownCells(45).size(), 20u);
    EXPECT_EQ(shownCells(242).size(), 8u);
    EXPECT_EQ(shownCells(224).size(), 8u);
    EXPECT_EQ(shownCells(254).size(), 20u);
    // LEDs of each cell of type 45, by cell number; type 242 has three on every cell.
    const int lr[] = {1, 0, 0, 0, 1, 3, 2, 1, 1, 2, 2, 2, 1, 2, 1, 1, 1, 0, 1, 1};
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(ledCount(45, i), lr[i]) << i;
        EXPECT_EQ(ledCount(242, i), 3) << i;
    }
}

TEST(KeypadTypes, CellTexts)
{
    // The text reads first..last/default, then one colour letter per state. Button type 4 shows no
    // range, only "default" when its default state is 1, and type 224 shows no colours.
    const int colours[4] = {1, 3, 0, 0};
    EXPECT_EQ(statesText(4, 4, 0, 1, 1, colours), "default, color: GR");
    EXPECT_EQ(statesText(4, 4, 0, 1, 0, colours), "color: GR");
    EXPECT_EQ(statesText(224, 3, 0, 1, 1, colours), "default");
    EXPECT_EQ(statesText(224, 1, 0, 1, 0, colours), "0..1/0");
    EXPECT_EQ(statesText(9, 1, 0, 2, 2, colours), "0..2/2, color: GRN");
    // Button type 0 gives no text, whatever its states and colours are.
    EXPECT_EQ(statesText(9, 0, 0, 2, 2, colours), "");
    // 9 is no colour and becomes "?". A range past the four colours stops at the fourth, and one
    // that ends before it starts gives no letters.
    const int odd[4] = {7, 9, 2, 6};
    EXPECT_EQ(colourLetters(0, 3, odd), "W?OV");
    EXPECT_EQ(colourLetters(0, 9, odd), "W?OV");
    EXPECT_EQ(colourLetters(1, 0, odd), "");
    EXPECT_EQ(modeLabel(1), "latching sw");
    EXPECT_EQ(modeLabel(6), "indicator3");
    EXPECT_EQ(modeLabel(7), "???");

    // With true, the bits choose the lit LEDs. With false, the third argument is the number of lit
    // ones, and each one beyond the LEDs present becomes "?": one LED with 3 lit gives a filled
    // square and two marks.
    EXPECT_EQ(ledText(3, 0, 0, 0b101, true), full + empty + full);
    EXPECT_EQ(ledText(2, 0, 2, 0, false), full + full);
    EXPECT_EQ(ledText(1, 0, 3, 0, false), full + "??");
    EXPECT_EQ(ledText(3, 0, 0, 0, false), empty + empty + empty);
    EXPECT_EQ(ledText(0, 0, 1, 0, false), "?");
}

TEST(KeypadTypes, WhatASaveClears)
{
    // Type 4 shows cells 0 to 3 and 6 to 9, so of twelve buttons 4, 5, 10 and 11 are listed.
    EXPECT_EQ(hiddenButtons(4, 12), (std::vector<int>{4, 5, 10, 11}));
    EXPECT_EQ(hiddenButtons(6, 12), std::vector<int>());
    EXPECT_EQ(hiddenButtons(2, 12), (std::vector<int>{2, 3, 4, 5, 8, 9, 10, 11}));
    EXPECT_EQ(hiddenButtons(0, 16), std::vector<int>{15});
    // Type 224 shows eight cells, yet nothing is listed; its limit comes from firstUnusedButton
    // below.
    EXPECT_EQ(hiddenButtons(224, 12), std::vector<int>());
    EXPECT_EQ(firstUnusedButton(224), 8);
    EXPECT_EQ(firstUnusedButton(254), 20);
    EXPECT_EQ(firstUnusedButton(45), 20);
    EXPECT_EQ(firstUnusedButton(0), 15);
    // Type 5 has ten keys, but its second row ends at button 10 within twelve places, so the
    // unused ones start at 12.
    EXPECT_EQ(firstUnusedButton(5), 12);
}

TEST(KeypadTypes, ExportFrameLayout)
{
    // Each button takes four bits, even columns the upper half of a byte and odd ones the lower.
    // The second row starts at byte 3: button 9 is column 3 there, so byte 4, bit 0.
    const auto six = stateFrameLayout(6);
    ASSERT_EQ(six.size(), 12u);
    for (int c = 0; c < 6; c++) {
        EXPECT_EQ(six[size_t(c)].button, c);
        EXPECT_EQ(six[size_t(c)].byteOffset, c / 2);
        EXPECT_EQ(six[size_t(6 + c)].button, 6 + c);
        EXPECT_EQ(six[size_t(6 + c)].byteOffset, 3 + c / 2);
        EXPECT_EQ(six[size_t(c)].bitPosition, c % 2 ? 0 : 4);
    }
    const auto five = stateFrameLayout(5);
    ASSERT_EQ(five.size(), 10u);
    // The fifth column leaves the lower half of byte 2 free, as the second row still starts at
    // byte 3.
    EXPECT_EQ(five[4].byteOffset, 2);
    EXPECT_EQ(five[4].bitPosition, 4);
    EXPECT_EQ(five[9].button, 10);
    const auto lr = stateFrameLayout(254);
    // Eight bytes hold sixteen buttons, so the last four of the twenty have no place.
    ASSERT_EQ(lr.size(), 16u);
    EXPECT_EQ(lr[15].button, 15);
    EXPECT_EQ(lr[15].byteOffset, 7);
    EXPECT_EQ(lr[15].bitPosition, 0);
    // Three rows numbered row by row: the first two rows fit, the third gets no channel.
    const auto three = stateFrameLayout(0);
    ASSERT_EQ(three.size(), 10u);
    EXPECT_EQ(three[5].button, 5);
    EXPECT_EQ(three[5].byteOffset, 3);
    for (const auto& s : three)
        EXPECT_LT(s.button, 10);
}

TEST(KeypadTypes, ButtonStatesAreNormalised)
{
    // Inputs first, then the wanted first, last and default state. With 3, 1, 9 the last state
    // becomes 3 + 3 = 6 and the default is pulled down to it. With 254, 1, 0 four states would
    // pass 255, so the range moves down to 252..255 and the default is raised to 252.
    struct Case {
        int type, f, l, d, wf, wl, wd;
    } cases[] = {
        {1, 3, 1, 9, 3, 6, 6},  // last below first: four states
        {1, 3, 2, 0, 3, 4, 3},  // last = first - 1: two states
        {4, 2, 3, 3, 0, 1, 1},  // radio: from 0
        {2, 5, 9, 4, 0, 1, 0},  // non-latching: 0..1/0
        {5, 0, 0, 0, 0, 1, 0},
        {1, 255, 255, 255, 254, 255, 255},  // no wrap past 255
        {1, 254, 1, 0, 252, 255, 252},
    };
    for (const Case& c : cases) {
        const eButtonStates s = normaliseButtonStates(c.type, uint8_t(c.f), uint8_t(c.l), uint8_t(c.d));
        EXPECT_EQ(int(s.first), c.wf) << c.type << " " << c.f << " " << c.l;
        EXPECT_EQ(int(s.last), c.wl) << c.type << " " << c.f << " " << c.l;
        EXPECT_EQ(int(s.defaultState), c.wd) << c.type << " " << c.f << " " << c.l;
    }
    // Every byte combination ends within the rules.
    for (int t = 0; t <= 6; t++)
        for (int f = 0; f < 256; f += 3)
            for (int l = 0; l < 256; l += 5)
                for (int d = 0; d < 256; d += 17) {
                    // The steps 3, 5 and 17 all divide 255, so each loop reaches both 0 and 255.
                    const eButtonStates s = normaliseButtonStates(t, uint8_t(f), uint8_t(l), uint8_t(d));
                    // Both ends count, so 0..1 is two states; the sum is done in int and cannot
                    // wrap.
                    const int n = s.last - s.first + 1;
                    ASSERT_LE(s.first, s.defaultState) << t << " " << f << " " << l << " " << d;
                    ASSERT_LE(s.defaultState, s.last) << t << " " << f << " " << l << " " << d;
                    ASSERT_GE(n, 2) << t << " " << f << " " << l;
                    // Together with the check above, button type 2 must have exactly two states.
                    ASSERT_LE(n, t == 2 ? 2 : 4) << t << " " << f << " " << l;
                }
}

std::string outputFolder()
{
    const std::string folder = eTestEnv::buildDir() + "/test-output/keypads";
    // The full flag also makes missing parent folders and accepts a folder that already exists.
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}

// One test compares the written file with a stored one, so a changed value here needs that fixture
// changed too.
eCanxKeypad exampleKeypad()
{
    eCanxKeypad k;
    k.name = "kb_1";
    k.type = 2;
    k.exportCanbusId = 0x309;
    k.exportBus = 1;
    k.exportFrequency = 10;
    // The size comes first because the next lines index into it; the ten buttons not set stay
    // empty.
    k.buttons.resize(12);
    k.buttons[0] = {"k_a", 1, 0, 1};
    k.buttons[7] = {"k_b", 1, 0, 1};
    return k;
}

TEST(CanxKeypadFile, TheTwoColumnExampleMatchesItsFile)
{
    const std::string path = outputFolder() + "/kb_1.canx";
    ASSERT_TRUE(writeCanxKeypadFile(exampleKeypad(), path));
    EXPECT_EQ(eTestEnv::readFile(path),
              eTestEnv::readFile(eTestEnv::sourceDir() + "/tests/model/projectitems/fixtures/keypads/kb_1.canx"));
}

TEST(CanxKeypadFile, ChannelsFollowTheFrameAndSkipEmptyButtons)
{
    eCanxKeypad k = exampleKeypad();
    k.type = 254;
    k.exportCanbusId = 0;
    k.exportBus = 0;
    // Replaces the example's twelve buttons with twenty empty ones, so none of its names remain.
    k.buttons.assign(20, {});
    for (int b = 0; b < 20; b++)
        k.buttons[size_t(b)] = {wxString::Format("b%d", b), 1, 0, 2};
    k.buttons[3] = {"named", 0, 0, 1};  // a name without a type still counts
    // With neither name nor type the button counts as empty and gets no channel.
    k.buttons[4] = {"", 0, 0, 1};
    const std::string path = outputFolder() + "/kb_254.canx";
    ASSERT_TRUE(writeCanxKeypadFile(k, path));
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    const wxXmlNode* mob = doc.GetRoot()->GetChildren();
    ASSERT_NE(mob, nullptr);
    EXPECT_EQ(mob->GetAttribute("canbusID"), "0");
    // Bus 0 is written as interface 1.
    EXPECT_EQ(mob->GetAttribute("canbusIF"), "1");
    std::vector<std::string> ids;
    // The channels sit one level below the first child of the keypad's node. The loader drops text
    // nodes of pure white space by default, so the first child is an element.
    for (const wxXmlNode* c = mob->GetChildren()->GetChildren(); c; c = c->GetNext())
        ids.push_back(c->GetAttribute("id").ToStdString() + "@" + c->GetAttribute("byteOffset").ToStdString() + "." +
                      c->GetAttribute("bitPosition").ToStdString());
    // The skipped button 4 leaves its place at 2.4 free instead of moving the later ones up: b5
    // stays at 2.0. Buttons 16 to 19 are filled but lie past the frame's eight bytes.
    EXPECT_EQ(ids, (std::vector<std::string>{"b0@0.4", "b1@0.0", "b2@1.4", "named@1.0", "b5@2.0", "b6@3.4", "b7@3.0",
                                             "b8@4.4", "b9@4.0", "b10@5.4", "b11@5.0", "b12@6.4", "b13@6.0", "b14@7.4",
                                             "b15@7.0"}));
}

TEST(CanxKeypadFile, AnUnwritablePathFails)
{
    // The writer does not create missing folders; it reports the failure through its result.
    EXPECT_FALSE(writeCanxKeypadFile(exampleKeypad(), outputFolder() + "/missing/folder/kb.canx"));
}

} // namespace
