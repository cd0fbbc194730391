// Boxes kept between calls: the same as measured, for every type, and measured again after any
// change to what they were measured from (the record's bytes, the fonts, the texture bank, the
// definition's texture lists, the attribute layout, the installed metrics), never an old box.
#include "model/memorymap/config_image.h"
#include "model/memorymap/texture_bank.h"
#include "ui/emulator/display_metrics.h"
#include "ui/emulator/ft812_pc.h"
#include "ui/emulator/ft812_state.h"
#include "control_geometry_fixture.h"

#include <wx/image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The display controller's ROM font metrics: every letter of fonts 0..8 `width` wide and
// `height` high.
class eFontRom final : public eFT812Host {
public:
    void readBlock(uint32_t address, uint8_t* out, uint32_t length) override
    {
        std::memset(out, 0, length);
        if (address < ft::ROM_FONT_METRICS || address >= ft::ROM_FONT_METRICS + 9 * 148 || length != 148)
            return;
        std::memset(out, width, 128);
        out[140] = height;
    }
    uint8_t width = 0;
    uint8_t height = 0;
};

std::string box(const eControlBox& b) { return controlBoxText(b); }

std::string boxes(const eControlBoxes& list)
{
    std::string s;
    for (const eControlBox& b : list)
        s += (s.empty() ? "" : ";") + box(b);
    return s;
}

// Bounds, marks and hit areas, and which of a grid of points hit.
std::string geometry(const eControlRecord& r)
{
    eDashboardControlNode node;
    node.record = r;
    std::string hits;
    for (int y = -40; y < 560; y += 23)
        for (int x = -40; x < 880; x += 19)
            hits += hitTestControl(node, x, y) ? '1' : '0';
    return box(getControlBounds(r)) + "|" + boxes(getSelectionBoxes(r)) + "|" + boxes(getHitBoxes(r)) + "|" + hits;
}

class KeptBoxes : public ControlRecords {
protected:
    void SetUp() override
    {
        ControlRecords::SetUp();
        installControlMetrics(&keeping);
    }
    void TearDown() override
    {
        installFT812Host(nullptr);
        loadFontMetrics();
        ControlRecords::TearDown();
    }
    eSteadyMetrics keeping{true};
    eSteadyMetrics measuring{false};
};

// The table of the plain geometry's cases and a few more, measured by metrics that may not
// be kept, then twice by the same answers that may: all three alike.
TEST_F(KeptBoxes, KeptBoxesAreTheMeasuredOnes)
{
    int32_t o = 0;
    const struct {
        int type;
        std::map<std::string, int32_t> members;
        const char* text;
    } cases[] = {
        {0, {}, nullptr},
        {1, {{"posX", 5}, {"posY", 6}, {"width", 70}, {"height", 80}}, nullptr},
        {1, {{"posX", 5}, {"posY", 6}, {"width", 70}, {"height", 80}, {"isOpen", 1}}, nullptr},
        {2, {{"posX", 10}, {"posY", 20}, {"width", 30}, {"height", 40}}, nullptr},
        {2, {{"posX", -300}, {"posY", 32000}, {"width", 65535}, {"height", 40}}, nullptr},
        {3, {{"posX", 100}, {"posY", 100}, {"width", -50}, {"height", 20}}, nullptr},
        {3, {{"posX", 100}, {"posY", 100}, {"width", 50}, {"height", -20}, {"style", 3}}, nullptr},
        {4, {{"posX", 100}, {"posY", 100}, {"radius", 30}}, nullptr},
        {4, {{"posX", 100}, {"posY", 100}, {"radius", 40000}}, nullptr},
        {5, {{"posX", 1}, {"posY", 2}, {"texture", 9}, {"scale", 150}}, nullptr},
        {6, {{"posX", 10}}, nullptr},
        {7, {{"posX", 10}, {"posY", 10}, {"radius", 40}}, nullptr},
        {8, {{"posX", 10}, {"posY", 10}, {"radius", 41}}, nullptr},
        {9, {{"posX", 100}, {"posY", 100}, {"barStyle", 1}, {"barType", 1}, {"length", 200}, {"width", 21}}, nullptr},
        {9, {{"posX", 1}, {"posY", 2}, {"barStyle", 0}, {"barType", 2}, {"length", 200}, {"width", 20}}, nullptr},
        {10, {{"posX", 3}, {"posY", 4}, {"type", 1}, {"w", 500}, {"h", 20}}, nullptr},
        {10, {{"posX", 0}, {"posY", 0}, {"type", 3}}, nullptr},
        {10, {{"posX", 200}, {"posY", 50}, {"type", 7}}, nullptr},
        {11, {{"posX", 3}, {"posY", 4}, {"font", 2}}, "Speed"},
        {11, {{"posX", 3}, {"posY", 4}, {"font", 2}, {"textWidth", 300}}, "Speed"},
        {11, {{"posX", 3}, {"posY", 4}, {"font", 2}, {"variableChannel", 41}, {"decimalPlaces", 2}, {"displayUnit", 1}},
         "Speed"},
        {12, {{"posX", 7}, {"posY", 8}, {"font", 4}}, nullptr},
        {13, {{"posX", 10}, {"posY", 20}, {"style", 0}, {"scale", 50}}, nullptr},
        {13, {{"posX", 0}, {"posY", 0}, {"style", 1}, {"rotate", 1}, {"w", 60}, {"h", 30}, {"spacingX", 5}}, nullptr},
        {14, {{"posX", 1}, {"posY", 1}, {"scale", 50}}, nullptr},
        {15, {{"posX", 1}, {"posY", 1}}, nullptr},
        {16, {{"posX", 1}, {"posY", 1}, {"size", 50}}, nullptr},
        {17, {{"posX", 1}, {"posY", 1}, {"width", 60}, {"height", 20}}, nullptr},
        {18, {{"posX", 10}, {"posY", 20}, {"font", 10}}, nullptr},
        {18, {{"posX", 10}, {"posY", 20}, {"font", 5}}, nullptr},
        {19, {{"posX", 0}, {"posY", 0}}, nullptr},
        {20, {{"posX", 2}, {"posY", 3}, {"width", 300}, {"height", 90}}, nullptr},
        {21, {{"posX", 0}, {"posY", 0}, {"indexWidth", 50}, {"descActive", 0}, {"font", 3}, {"rowCount", 4}}, nullptr},
        {22, {{"posX", 0}, {"posY", 0}}, nullptr},
    };
    for (const auto& c : cases) {
        const eControlRecord r = make(o, c.type, c.members, c.text);
        installControlMetrics(&measuring);
        const std::string measured = geometry(r);
        installControlMetrics(&keeping);
        EXPECT_EQ(geometry(r), measured) << "type " << c.type << ", first call";
        EXPECT_EQ(geometry(r), measured) << "type " << c.type << ", kept";
    }
}

// A record changed in place, one byte or its length, gives its new boxes.
TEST_F(KeptBoxes, ARecordChangedInPlaceIsMeasuredAgain)
{
    int32_t o = 0;
    const eControlRecord rectangle = make(o, 2, {{"posX", 10}, {"posY", 20}, {"width", 30}, {"height", 40}});
    const int32_t at = int32_t(rectangle.data - pages().area());
    EXPECT_EQ(box(getControlBounds(rectangle)), "10 20 30 40");
    set(at, 2, "width", 31);
    EXPECT_EQ(box(getControlBounds(rectangle)), "10 20 31 40");
    EXPECT_EQ(boxes(getSelectionBoxes(rectangle)), "10 20 31 40");
    set(at, 2, "posX", -5);
    EXPECT_EQ(boxes(getHitBoxes(rectangle)), "-5 20 31 40");

    // A text growing by a letter: the same address, two bytes longer.
    const eControlRecord text = make(o, 11, {{"posX", 0}, {"posY", 0}, {"font", 2}}, "abc");
    EXPECT_EQ(box(getControlBounds(text)), "0 0 30 14");
    const int32_t textAt = int32_t(text.data - pages().area());
    const eControlType& t = pages().controlTypes[11];
    pages().area()[textAt + t.lengthOffset] = 4;
    pages().area()[textAt + t.size + 3] = 'd';
    const eControlRecord longer{text.data, pages().getControlSize(textAt)};
    EXPECT_EQ(box(getControlBounds(longer)), "0 0 40 14");

    // A group opened in place: its child is hit, not its box.
    int32_t g = o;
    const eControlRecord group = make(g, 1, {{"posX", 0}, {"posY", 0}, {"width", 100}, {"height", 100}, {"count", 1}});
    const eControlRecord child = make(g, 2, {{"posX", 10}, {"posY", 10}, {"width", 5}, {"height", 5}});
    eDashboardControlNode childNode;
    childNode.record = child;
    eDashboardControlNode groupNode;
    groupNode.record = group;
    groupNode.firstChild = &childNode;
    EXPECT_EQ(hitTestControl(groupNode, 50, 50), &groupNode);
    set(o, 1, "isOpen", 1);
    EXPECT_EQ(hitTestControl(groupNode, 50, 50), nullptr);
    EXPECT_EQ(hitTestControl(groupNode, 12, 12), &childNode);

    // Records longer than what is kept are measured every time.
    const std::string letters(200, 'x');
    int32_t l = g;
    const eControlRecord label = make(l, 11, {{"posX", 0}, {"posY", 0}, {"font", 2}}, letters.c_str());
    EXPECT_EQ(box(getControlBounds(label)), "0 0 2000 14");
    pages().area()[g + t.size + 199] = 0;
    EXPECT_EQ(box(getControlBounds(label)), "0 0 1990 14");
}

// Records 16 KB apart share where their bytes are kept: a record whose kept bytes another
// one overwrote with the first one's new bytes is measured again, not served its old boxes.
TEST_F(KeptBoxes, AnOverwrittenCopyIsNotTrusted)
{
    int32_t o = 0;
    const eControlRecord wide = make(o, 2, {{"posX", 10}, {"posY", 20}, {"width", 30}, {"height", 40}});
    const std::vector<uint8_t> before(wide.data, wide.data + wide.size);
    const int32_t at = int32_t(wide.data - pages().area());
    set(at, 2, "width", 50);
    const std::vector<uint8_t> after(wide.data, wide.data + wide.size);
    std::vector<uint8_t> page(3 * 16384);
    // 1 KB into a 16 KB block, so that every lead below overlaps its kept bytes.
    uint8_t* const a = page.data() + 16384 - (reinterpret_cast<uintptr_t>(page.data()) & 16383) + 1024;
    for (size_t lead = 2; lead <= 64; lead += 2) {
        // The record at a place of its own, kept with width 30.
        std::memcpy(a, before.data(), before.size());
        const eControlRecord r{a, int32_t(before.size())};
        ASSERT_EQ(box(getControlBounds(r)), "10 20 30 40") << lead;
        // Changed to width 50; then a record starting lead bytes earlier, 16 KB on, whose
        // bytes after the lead are the new ones.
        std::memcpy(a, after.data(), after.size());
        uint8_t* b = a + 16384 - lead;
        std::memset(b, 0, lead);
        std::memcpy(b + lead, after.data(), after.size());
        const eControlRecord other{b, int32_t(lead + after.size())};
        getControlBounds(other);
        EXPECT_EQ(box(getControlBounds(r)), "10 20 50 40") << lead;
    }
}

// Fonts loaded again from the display controller's ROM: texts and timers measured anew.
TEST_F(KeptBoxes, FontsLoadedAgainAreMeasuredAgain)
{
    eFontRom rom;
    installFT812Host(&rom);
    installControlMetrics(&g_displayMetrics);
    int32_t o = 0;
    const eControlRecord timer = make(o, 12, {{"posX", 7}, {"posY", 8}, {"font", 4}});
    const eControlRecord text = make(o, 11, {{"posX", 0}, {"posY", 0}, {"font", 3}}, "abc");
    const eControlRecord list = make(o, 21, {{"posX", 0}, {"posY", 0}, {"indexWidth", 50}, {"descActive", 0},
                                             {"oneActive", 0}, {"twoActive", 0}, {"threeActive", 0}, {"font", 3},
                                             {"rowCount", 4}});
    const eControlRecord gear = make(o, 18, {{"posX", 10}, {"posY", 20}, {"font", 5}});
    rom.width = 9, rom.height = 20;
    loadFontMetrics();
    EXPECT_EQ(box(getControlBounds(timer)), "7 8 72 20");
    EXPECT_EQ(box(getControlBounds(text)), "0 0 27 20");
    EXPECT_EQ(boxes(getSelectionBoxes(list)), "0 0 50 80");
    // The gear: 0.8 of the height, 0.1 of that down; its marks 0.6 of it, 0.4 of that down.
    EXPECT_EQ(box(getControlBounds(gear)), "10 21 9 16");
    EXPECT_EQ(boxes(getSelectionBoxes(gear)), "10 24 9 12");
    rom.width = 12, rom.height = 25;
    loadFontMetrics();
    EXPECT_EQ(box(getControlBounds(timer)), "7 8 96 25");
    EXPECT_EQ(box(getControlBounds(text)), "0 0 36 25");
    EXPECT_EQ(boxes(getSelectionBoxes(list)), "0 0 50 100");
    EXPECT_EQ(box(getControlBounds(gear)), "10 22 12 20");
    EXPECT_EQ(boxes(getSelectionBoxes(gear)), "10 26 12 15");
    EXPECT_EQ(boxes(getHitBoxes(gear)), "10 22 12 20");
}

// A record that ends before some of its members reads their defaults there, however often it
// is asked and whether or not the whole record was asked before.
TEST_F(KeptBoxes, MembersPastARecordsEndReadTheirDefaults)
{
    const auto at = [](eControlAttribute a) { return int32_t(g_controlLayout[a].value); };
    int32_t o = 0;
    const struct {
        int type;
        std::map<std::string, int32_t> members;
        int32_t cut;
        const char* whole;
        const char* cutShort;
    } cases[] = {
        // Defaults: a rectangle 80 x 40, a line 80 by 40, a circle of radius 50, a gauge of 90.
        {2, {{"posX", 10}, {"posY", 20}, {"width", 30}, {"height", 45}},
         std::min(at(eControlAttribute::Rectangle_width), at(eControlAttribute::Rectangle_height)), "10 20 30 45",
         "10 20 80 40"},
        {3, {{"posX", 10}, {"posY", 20}, {"width", -30}, {"height", 45}},
         std::min(at(eControlAttribute::Line_width), at(eControlAttribute::Line_height)), "-20 20 30 45",
         "10 20 80 40"},
        {4, {{"posX", 100}, {"posY", 100}, {"radius", 30}}, at(eControlAttribute::Circle_radius), "70 70 60 60",
         "50 50 100 100"},
        {7, {{"posX", 10}, {"posY", 10}, {"radius", 40}}, at(eControlAttribute::Gauge_radius), "10 10 80 80",
         "10 10 180 180"},
    };
    for (const auto& c : cases) {
        const eControlRecord r = make(o, c.type, c.members);
        ASSERT_GT(c.cut, 4) << c.type;
        ASSERT_LT(c.cut, r.size) << c.type;
        const eControlRecord cutShort{r.data, c.cut};
        for (int round = 0; round < 2; round++) {
            EXPECT_EQ(box(getControlBounds(r)), c.whole) << "type " << c.type << ", round " << round;
            EXPECT_EQ(box(getControlBounds(cutShort)), c.cutShort) << "type " << c.type << ", round " << round;
            EXPECT_EQ(boxes(getHitBoxes(cutShort)), c.type == 3 ? "0 10 100 60" : c.cutShort) << "type " << c.type;
        }
    }
}

// Pictures stored, replaced and deleted in the user bank reach the display's copy: an image
// of the slot takes each one's size.
TEST_F(KeptBoxes, TheUserTextureBankChangedIsMeasuredAgain)
{
    installEmulatorUserBank();
    installControlMetrics(&g_displayMetrics);
    auto image = std::make_unique<eConfigImage>();
    g_userTextureBank.reset(*image);
    ASSERT_TRUE(updateEmulatorUserBank(*image));
    int32_t o = 0;
    const eControlRecord picture = make(o, 5, {{"posX", 1}, {"posY", 2}, {"texture", 10}, {"scale", 100}});
    const eFTDescriptorTable icons = builtInIcons();
    ASSERT_GT(icons.count, 0);
    const std::string firstIcon =
        "1 2 " + std::to_string(icons.entries[0].width) + " " + std::to_string(icons.entries[0].height);
    EXPECT_EQ(box(getControlBounds(picture)), firstIcon);

    wxImage small(20, 10), large(40, 30);
    small.SetRGB(wxRect(0, 0, 20, 10), 200, 10, 10);
    large.SetRGB(wxRect(0, 0, 40, 30), 10, 200, 10);
    ASSERT_TRUE(g_userTextureBank.storeTexture(*image, 0, &small, "small.png", 7, 0));
    ASSERT_TRUE(updateEmulatorUserBank(*image));
    EXPECT_EQ(box(getControlBounds(picture)), "1 2 20 10");
    ASSERT_TRUE(g_userTextureBank.storeTexture(*image, 0, &large, "large.png", 7, 0));
    ASSERT_TRUE(updateEmulatorUserBank(*image));
    EXPECT_EQ(box(getControlBounds(picture)), "1 2 40 30");
    EXPECT_EQ(boxes(getHitBoxes(picture)), "1 2 40 30");
    g_userTextureBank.deleteTexture(0);
    ASSERT_TRUE(g_userTextureBank.pack(*image));
    ASSERT_TRUE(updateEmulatorUserBank(*image));
    EXPECT_EQ(box(getControlBounds(picture)), firstIcon);

    g_userTextureBank.reset(*image);
    updateEmulatorUserBank(*image);
    setEmulatorUserBankSink(nullptr);
}

// The definition's texture list says which system textures exist: cleared, a listed texture
// becomes the first icon; loaded again, itself.
TEST_F(KeptBoxes, TheDefinitionsTextureListsAreReadAgain)
{
    installControlMetrics(&g_displayMetrics);
    ASSERT_GT(g_memoryMap.textures.getCount(), 1);
    const eFTDescriptorTable system = builtInSystemTextures();
    const eFTDescriptorTable icons = builtInIcons();
    ASSERT_GT(system.count, 1);
    ASSERT_GT(icons.count, 0);
    const auto size = [](const eFTTextureDescriptor& d) {
        return "0 0 " + std::to_string(d.width) + " " + std::to_string(d.height);
    };
    ASSERT_NE(size(system.entries[1]), size(icons.entries[0]));
    // The record outside the page, which a definition's reset clears.
    int32_t o = 0;
    const eControlRecord made = make(o, 5, {{"posX", 0}, {"posY", 0}, {"texture", 1}, {"scale", 100}});
    const std::vector<uint8_t> bytes(made.data, made.data + made.size);
    const eControlRecord picture{bytes.data(), int32_t(bytes.size())};
    EXPECT_EQ(box(getControlBounds(picture)), size(system.entries[1]));
    g_memoryMap.resetDefinitions(84);
    EXPECT_EQ(box(getControlBounds(picture)), size(icons.entries[0]));
    loadShippedDashboard();
    EXPECT_EQ(box(getControlBounds(picture)), size(system.entries[1]));
}

// Without a layout every attribute reads its default; built again, the record's members.
TEST_F(KeptBoxes, TheAttributeLayoutBuiltAgainIsReadAgain)
{
    int32_t o = 0;
    const eControlRecord rectangle = make(o, 2, {{"posX", 10}, {"posY", 20}, {"width", 30}, {"height", 40}});
    EXPECT_EQ(box(getControlBounds(rectangle)), "10 20 30 40");
    resetControlLayouts();
    EXPECT_EQ(box(getControlBounds(rectangle)), "0 0 0 0");
    buildControlLayouts(pages().controlTypes);
    EXPECT_EQ(box(getControlBounds(rectangle)), "10 20 30 40");
    EXPECT_EQ(boxes(getSelectionBoxes(rectangle)), "10 20 30 40");
}

// Other metrics installed give their measures; metrics that do not follow the count are asked
// on every call, and so are channel units.
TEST_F(KeptBoxes, OtherMetricsAndChannelUnitsAreAskedAgain)
{
    int32_t o = 0;
    const eControlRecord timer = make(o, 12, {{"posX", 0}, {"posY", 0}, {"font", 4}});
    EXPECT_EQ(box(getControlBounds(timer)), "0 0 80 18");
    eSteadyMetrics wider(true, 12);
    installControlMetrics(&wider);
    EXPECT_EQ(box(getControlBounds(timer)), "0 0 96 18");
    installControlMetrics(&measuring);
    EXPECT_EQ(box(getControlBounds(timer)), "0 0 80 18");
    measuring.letter = 11;
    EXPECT_EQ(box(getControlBounds(timer)), "0 0 88 18");

    // "ab" 20, a space, "0.00" 40 wide, then the unit and a space: 20 + 10 + 40 + 40 + 10.
    installControlMetrics(&keeping);
    const eControlRecord speed = make(o, 11, {{"posX", 0}, {"posY", 0}, {"font", 2}, {"variableChannel", 41},
                                              {"decimalPlaces", 2}, {"displayUnit", 1}, {"twoLines", 0}},
                                      "ab");
    EXPECT_EQ(box(getControlBounds(speed)), "0 0 120 14");
    keeping.unit = "mph";
    EXPECT_EQ(box(getControlBounds(speed)), "0 0 110 14");
}

// Each thread keeps its own boxes: threads measuring one page side by side all get its boxes.
TEST_F(KeptBoxes, ThreadsMeasureSideBySide)
{
    int32_t o = 0;
    std::vector<eControlRecord> records;
    for (int type = 1; type < 23; type++)
        records.push_back(make(o, type, {{"posX", 3 * type}, {"posY", 2 * type}}));
    std::vector<std::string> expected;
    for (const eControlRecord& r : records)
        expected.push_back(box(getControlBounds(r)) + "|" + boxes(getSelectionBoxes(r)) + "|" + boxes(getHitBoxes(r)));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; k++)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; round++)
                for (size_t i = 0; i < records.size(); i++) {
                    const eControlRecord& r = records[i];
                    if (box(getControlBounds(r)) + "|" + boxes(getSelectionBoxes(r)) + "|" + boxes(getHitBoxes(r)) !=
                        expected[i])
                        wrong++;
                }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
