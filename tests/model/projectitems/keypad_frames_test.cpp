// The keypad's side of the bus: key-state frames as a driving device decodes them, LED and
// brightness frames it sends, the identifiers of each family, layouts and boot-up frames.
#include "model/projectitems/keypad_frames.h"
#include "support/core/sim_keypad_master.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A keypad as the emulator configures it: type, CAN ID in use, the kept foreign CAN ID.
struct eKeypadCase {
    // Names the failing row in the test output through SCOPED_TRACE.
    const char* what;
    uint16_t type;
    int32_t canId;
    // Equal to canId in every row below, so these rows cannot tell which of the two a family uses.
    int32_t foreign;
    // In the order key states, LEDs, brightness.
    eSimKeypadMaster::eIds ids;  // what the device is configured with
};

// Emtron's identifiers are fixed. Grayhill sends keys on the CAN ID and takes LEDs 0x80 and
// brightness 0x180 above it: 0x185 gives 0x205 and 0x305. RaceGrade uses the low seven bits minus
// 10, held within 0 to 15, as a block of 0x10 from 0x506 on: 0x18C is node 12, block 2, so 0x526.
const std::vector<eKeypadCase> families = {
    {"Emtron", 342, 0x18C, 0x18C, {0x384, 0x385, 0x386}},
    {"Emtron ignores the CAN ID", 342, 0x1A0, 0x1A0, {0x384, 0x385, 0x386}},
    {"Grayhill node 5", 254, 0x185, 0x185, {0x185, 0x205, 0x305}},
    {"Grayhill node 0x7F", 224, 0x1FF, 0x1FF, {0x1FF, 0x27F, 0x37F}},
    {"RaceGrade block 2", 142, 0x18C, 0x18C, {0x526, 0x527, 0x528}},
    {"RaceGrade below the blocks", 142, 0x180, 0x180, {0x506, 0x507, 0x508}},
    {"RaceGrade above the blocks", 153, 0x1FF, 0x1FF, {0x5F6, 0x5F7, 0x5F8}},
};

// Delivers a frame the keypad sends to the device, as the bus would.
void deliver(eSimKeypadMaster& master, uint32_t id, uint8_t length, const uint8_t* bytes)
{
    // The caller's buffer must hold length bytes, and length must fit the frame's data.
    eSimFrame f;
    f.id = id;
    f.length = length;
    for (int i = 0; i < length; ++i)
        f.data[i] = bytes[i];
    master.onFrame(f, 0);
}

} // namespace

TEST(KeypadFrames, keyStatesReachTheDeviceOnTheFamilysIdentifier)
{
    for (const eKeypadCase& c : families) {
        SCOPED_TRACE(c.what);
        eSimKeypadMaster master(c.ids);
        // Keys 0 and 5 lie in the first mask byte, 17 and 19 in the third; 19 is the last of
        // twenty keys.
        for (int key : {0, 5, 17, 19}) {
            const auto pressed = keyStateBytes(key, true);
            deliver(master, keyStateFrameId(c.type, c.canId, c.foreign), 3, pressed.data());
            const auto released = keyStateBytes(key, false);
            deliver(master, keyStateFrameId(c.type, c.canId, c.foreign), 3, released.data());
        }
        // Four keys, each pressed and released. The loop below indexes all eight, so a shorter
        // list has to stop the test.
        ASSERT_EQ(master.keyStates.size(), 8u);
        // A press sets bit 1 << key, such as 0x20 for key 5, and the release after it brings the
        // mask back to 0.
        const uint32_t masks[] = {0x1, 0, 0x20, 0, 0x20000, 0, 0x80000, 0};
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_TRUE(master.keyStates[i].valid);
            EXPECT_EQ(master.keyStates[i].mask, masks[i]) << i;
        }
    }
}

TEST(KeypadFrames, keyStateBytesAreTheLittleEndianMask)
{
    // Key 17 is bit 1 of the third byte, hence 0x02. Keys outside the 24 bits, here -1 and 24,
    // leave all bytes zero.
    struct {
        int key;
        bool pressed;
        std::array<uint8_t, 3> bytes;
    } cases[] = {{5, true, {0x20, 0, 0}},   {17, true, {0, 0, 0x02}},  {8, true, {0, 0x01, 0}},
                 {19, true, {0, 0, 0x08}},  {5, false, {0, 0, 0}},     {-1, true, {0, 0, 0}},
                 {24, true, {0, 0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(keyStateBytes(c.key, c.pressed), c.bytes) << c.key;
}

TEST(KeypadFrames, theDevicesLedAndBrightnessFramesAreRecognised)
{
    for (const eKeypadCase& c : families) {
        SCOPED_TRACE(c.what);
        const eSimKeypadMaster master(c.ids);
        // Each pair is a key and one of its LEDs, counted from 0: LED 0 of key 0 reads back as bit
        // value 1, LED 2 of key 19 as 4.
        const eSimFrame leds = master.ledFrame({{0, 0}, {19, 2}});
        EXPECT_EQ(classifyKeypadFrame(c.type, c.canId, c.foreign, leds.id, 8), eKeypadFrameKind::leds);
        const eSimFrame bright = master.brightnessFrame(0x7F, 0xFF);
        EXPECT_EQ(classifyKeypadFrame(c.type, c.canId, c.foreign, bright.id, 8), eKeypadFrameKind::brightness);
        // Only eight-byte frames count.
        EXPECT_EQ(classifyKeypadFrame(c.type, c.canId, c.foreign, leds.id, 7), eKeypadFrameKind::none);
        EXPECT_EQ(classifyKeypadFrame(c.type, c.canId, c.foreign, bright.id, 3), eKeypadFrameKind::none);
        // The keypad's own key-state identifier is neither.
        EXPECT_EQ(classifyKeypadFrame(c.type, c.canId, c.foreign, c.ids.keys, 8), eKeypadFrameKind::none);
        const uint64_t v = keypadLedValue(leds.data);
        EXPECT_EQ(keyLedBits(v, 0), 1);
        EXPECT_EQ(keyLedBits(v, 19), 4);
        // The keys between must stay dark, which shows that no bit lands on a neighbour.
        for (int k = 1; k < 19; ++k)
            EXPECT_EQ(keyLedBits(v, k), 0) << k;
    }
}

TEST(KeypadFrames, familiesWithoutLedsTakeNoFrames)
{
    // Life Racing (45), the maker's keypads and codes of no family see LED-like frames as nothing.
    for (uint16_t type : {uint16_t(45), uint16_t(0), uint16_t(9), uint16_t(55), uint16_t(400)}) {
        SCOPED_TRACE(type);
        // These are identifiers that other families would accept: 0x215 and 0x315 follow
        // Grayhill's offsets from 0x195, 0x385 and 0x386 are Emtron's, and 0x527 and 0x528 are
        // RaceGrade's for 0x18C.
        for (uint32_t id : {0x195u, 0x215u, 0x315u, 0x385u, 0x386u, 0x527u, 0x528u})
            EXPECT_EQ(classifyKeypadFrame(type, 0x195, 0x18C, id, 8), eKeypadFrameKind::none) << id;
    }
    // The two CAN IDs differ here, so the result shows that keys go out on the one in use, not on
    // the kept one.
    EXPECT_EQ(keyStateFrameId(45, 0x195, 0x18C), 0x195u);
    EXPECT_EQ(keyStateFrameId(3, 0x195, 0x18C), 0x195u);
}

TEST(KeypadFrames, ledLinesAndBrightness)
{
    // The lowest bit is the leftmost square, so 6 lights the second and third. Bits past the LED
    // count are not drawn.
    EXPECT_EQ(keyLedText(3, 1), wxString(L"\u25A0\u25A1\u25A1"));
    EXPECT_EQ(keyLedText(3, 6), wxString(L"\u25A1\u25A0\u25A0"));
    EXPECT_EQ(keyLedText(1, 7), wxString(L"\u25A0"));
    EXPECT_EQ(keyLedText(0, 7), wxString());
    // The keypads below 100 have their own LED counts, the others three on every key.
    EXPECT_EQ(keyLedCount(45, 5), 3);
    EXPECT_EQ(keyLedCount(45, 1), 0);
    EXPECT_EQ(keyLedCount(45, 6), 2);
    EXPECT_EQ(keyLedCount(3, 17), 0);
    EXPECT_EQ(keyLedCount(342, 1), 3);
    EXPECT_EQ(keyLedCount(342, 20), 0);
    // 254 is full brightness and percentages are rounded: 2 is 0.79% and shows 1%, 253 is 99.6%
    // and shows 100%. 255 is kept apart as "off".
    struct {
        uint8_t value;
        const char* shown;
    } brightness[] = {{0, "0%"}, {1, "0%"}, {2, "1%"}, {127, "50%"}, {128, "50%"}, {253, "100%"}, {254, "100%"},
                      {255, "off"}};
    for (const auto& b : brightness)
        EXPECT_EQ(formatBrightness(b.value), b.shown) << int(b.value);
}

TEST(KeypadFrames, bootUpIsTheNodesHeartbeatIdentifier)
{
    // 0x700 plus the low seven bits of the CAN ID: 0x18C holds node 0x0C, which gives 0x70C.
    EXPECT_EQ(keypadBootUpId(0x18C), 0x70Cu);
    EXPECT_EQ(keypadBootUpId(0x186), 0x706u);
    EXPECT_EQ(keypadBootUpId(0x195), 0x715u);
    EXPECT_EQ(keypadBootUpId(0x1FF), 0x77Fu);
}

TEST(KeypadFrames, layouts)
{
    // From type 10 on, the last digit gives the rows and the one before it the columns: 234 has 4
    // rows of 3. The types below 10 number their second row from 6 whatever their width, so type 1
    // has keys 0, 1, 6 and 7.
    struct {
        uint16_t type;
        int rows, columns;
        std::vector<int> keys;
    } cases[] = {
        {0, 2, 5, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}},
        {1, 2, 2, {0, 1, 6, 7}},
        {3, 2, 3, {0, 1, 2, 6, 7, 8}},
        {6, 2, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {342, 2, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
        {45, 5, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {234, 4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        // A zero digit gives no keys; more than twenty keys show twenty.
        {140, 0, 4, {}},
        {55, 5, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const eKeypadLayout layout = keypadLayout(c.type);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.keys, c.keys);
        // Only the types below 10 use the wider gap.
        EXPECT_EQ(layout.verticalGap, c.type < 10 ? 6 : 3);
    }
}

TEST(KeypadFrames, familiesByRange)
{
    // The rows sit on the edges of the ranges: 101 and 199 are RaceGrade, while 100, 200, 300 and
    // 400 belong to no family.
    struct {
        uint16_t type;
        eKeypadFamily family;
    } cases[] = {{0, eKeypadFamily::maker},        {9, eKeypadFamily::maker},      {10, eKeypadFamily::other},
                 {45, eKeypadFamily::lifeRacing},  {100, eKeypadFamily::other},    {101, eKeypadFamily::raceGrade},
                 {199, eKeypadFamily::raceGrade},  {200, eKeypadFamily::other},    {254, eKeypadFamily::grayhill},
                 {300, eKeypadFamily::other},      {342, eKeypadFamily::emtron},   {399, eKeypadFamily::emtron},
                 {400, eKeypadFamily::other}};
    for (const auto& c : cases)
        EXPECT_EQ(keypadFamily(c.type), c.family) << c.type;
}
