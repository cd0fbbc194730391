// CAN message objects of the shipped definition: their texts, frame identifiers, the conflict
// rules before and from configuration version 80, the per-bus limit and the firmware fit, and
// the CAN inputs that follow deleted and moved objects on a simulated device.
#include "can_kinds_fixture.h"

#include <vector>

namespace {

constexpr uint32_t extended = 1u << 29;

TEST_F(CanKinds, MessageObjectFormulaShowsBusIdentifierAndFrames)
{
    load(84);
    add(mobs(), "one", {{"canifChannel", 0}, {"canbusID", 0x100}, {"width", 0}});
    add(mobs(), "eight", {{"canifChannel", 0}, {"canbusID", 0x100}, {"width", 3}, {"type", 34}});
    add(mobs(), "ext", {{"canifChannel", 1}, {"canbusID", int32_t(extended | 0x18FF0001)}, {"width", 1}});
    EXPECT_EQ(mobs().getFormulaText(0), "CAN1 0x100");
    EXPECT_EQ(mobs().getFormulaText(1), "CAN1 0x100 - 8 frames");
    EXPECT_EQ(mobs().getFormulaText(2), "CAN2 0x18FF0001 - 2 frames");
    EXPECT_EQ(mobs().getDetailsText(0), "");
}

TEST_F(CanKinds, MessageObjectFrameIdentifiersFollowTheType)
{
    load(84);
    add(mobs(), "spaced", {{"canbusID", 0x200}, {"width", 2}, {"type", 4}});
    add(mobs(), "plain", {{"canbusID", 0x200}, {"width", 2}, {"type", 35}});
    add(mobs(), "single", {{"canbusID", 0x200}, {"width", 2}, {"type", 40}});
    add(mobs(), "wide", {{"canbusID", 0x200}, {"width", 1}, {"type", 31}});
    EXPECT_EQ(mobs().getFrameId(0, 3), 0x200u + 48);
    EXPECT_EQ(mobs().getFrameId(1, 3), 0x200u + 3);
    EXPECT_EQ(mobs().getFrameId(2, 3), 0x200u);
    EXPECT_EQ(mobs().getFrameId(3, 1), 0x80000200u);
    EXPECT_EQ(mobs().getIdShift(0), 4u);
    EXPECT_EQ(mobs().getIdShift(1), 0u);
    EXPECT_EQ(getMobIdCount(4, 2), 4u);
    EXPECT_EQ(getMobIdCount(40, 2), 1u);
    EXPECT_EQ(getMobIdCount(0, 200), uint64_t(1) << 32);
}

struct eMob {
    uint8_t bus;
    uint32_t id;
    uint8_t width;
    uint32_t type;
    eCanbusMuxSettings mux;
};
struct eConflictCase {
    uint16_t version;
    eMob existing;
    eMob added;
    bool conflict;
    const char* what;
};

TEST_F(CanKinds, MessageObjectConflictsFollowTheRulesOfEachVersion)
{
    const eCanbusMuxSettings mux{0x10, 1, 8, 56};
    const eCanbusMuxSettings otherStart{0x20, 1, 8, 56};
    const eCanbusMuxSettings otherBits{0x10, 1, 4, 56};
    const eCanbusMuxSettings otherEndian{0x10, 0, 8, 56};
    const eConflictCase cases[] = {
        {84, {0, 0x300, 0, 32, {}}, {0, 0x300, 0, 33, {}}, false, "32 and 33 share"},
        {84, {0, 0x300, 0, 33, {}}, {0, 0x300, 0, 32, {}}, false, "33 and 32 share"},
        {84, {0, 0x300, 0, 32, {}}, {0, 0x300, 0, 32, {}}, true, "32 and 32"},
        {79, {0, 0x300, 0, 0x91, {}}, {0, 0x300, 0, 0x92, {}}, false, "one compound kind, other start"},
        {79, {0, 0x300, 0, 0x91, {}}, {0, 0x300, 0, 0xA1, {}}, true, "two compound kinds"},
        {79, {0, 0x300, 0, 0x91, {}}, {0, 0x300, 0, 0x91, {}}, true, "the same start"},
        {84, {0, 0x300, 0, 0x80, mux}, {0, 0x300, 0, 0x80, mux}, true, "all four equal"},
        {84, {0, 0x300, 0, 0x80, mux}, {0, 0x300, 0, 0xD0, mux}, true, "all four equal, other kinds"},
        {84, {0, 0x300, 0, 0x80, mux}, {0, 0x300, 0, 0x80, otherStart}, false, "other start"},
        {84, {0, 0x300, 0, 0x80, mux}, {0, 0x300, 0, 0x80, otherBits}, false, "other bit count"},
        {84, {0, 0x300, 0, 0x80, mux}, {0, 0x300, 0, 0x80, otherEndian}, false, "other byte order"},
        {79, {0, 0x300, 0, 0x91, {}}, {0, 0x300, 0, 0, {}}, true, "compound and plain before 80"},
        {84, {0, 0x300, 0, 0x80, mux}, {0, 0x300, 0, 0, {}}, false, "compound and plain from 80"},
        {84, {0, 0x100, 2, 0, {}}, {0, 0x103, 0, 40, {}}, true, "range end"},
        {84, {0, 0x100, 2, 0, {}}, {0, 0x104, 0, 40, {}}, false, "past the range"},
        {84, {0, 0x100, 2, 0, {}}, {1, 0x103, 0, 40, {}}, false, "other bus"},
        {84, {0, 0x100, 2, 4, {}}, {0, 0x104, 0, 40, {}}, false, "spacing is not looked at"},
        {84, {0, 0x103, 0, 40, {}}, {0, 0x100, 2, 0, {}}, true, "the new range holds it"},
        {84, {0, 0xFFFFFFFE, 3, 34, {}}, {0, 0, 0, 40, {}}, false, "no wrap at the top"},
    };
    for (const eConflictCase& c : cases) {
        load(c.version);
        const eMob& e = c.existing;
        add(mobs(), "first", {{"canifChannel", 1}, {"canbusID", 0x7FF}, {"width", 0}});
        add(mobs(), "existing",
            {{"canifChannel", e.bus}, {"canbusID", int32_t(e.id)}, {"width", e.width}, {"type", int32_t(e.type)},
             {"muxStartValue", e.mux.startValue}, {"muxEndian", e.mux.endian}, {"muxBitCount", e.mux.bitCount},
             {"muxBitPosition", e.mux.bitPosition}});
        const eMob& a = c.added;
        EXPECT_EQ(mobs().findConflictingMessageObject(a.bus, -1, a.id, a.width, a.type, a.mux), c.conflict ? 1 : -1)
            << c.what;
        // An object never conflicts with itself.
        EXPECT_EQ(mobs().findConflictingMessageObject(a.bus, 1, a.id, a.width, a.type, a.mux), -1) << c.what;
        g_adapterManager.deleteAdapters();
    }
}

TEST_F(CanKinds, MessageObjectSettingsAreWrittenAndFound)
{
    load(84);
    eCanbusMobSettings s;
    makeMobSettings(s, extended | 0x1234, 1, 3, 0x80, 0x50, {0x40, 0, 6, 8});
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(mobs().addMessageObject("engine", s), 0);
    EXPECT_EQ(mobs().getCanbusId(0), extended | 0x1234);
    EXPECT_EQ(mobs().getCanifChannel(0), 1u);
    EXPECT_EQ(mobs().getType(0), 0xD0u);
    EXPECT_TRUE(mobs().isCompound(0));
    EXPECT_EQ(mobs().getMuxStart(0), 0x40u);
    EXPECT_EQ(mobs().getMuxBitCount(0), 6u);
    EXPECT_EQ(mobs().getMuxBitPosition(0), 8u);
    EXPECT_EQ(mobs().getMuxEndian(0), 0u);
    EXPECT_EQ(mobs().findMessageObject(s), 0);
    s.mux.bitPosition = 9;
    EXPECT_EQ(mobs().findMessageObject(s), -1);
    EXPECT_EQ(mobs().findByName("engine"), 0);
    EXPECT_EQ(mobs().findByName("Engine"), -1);
    for (uint32_t frames : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 64u}) {
        makeMobSettings(s, 0, 0, frames, 0, 0, {});
        EXPECT_EQ(s.width, frames <= 1 ? 0 : frames == 2 ? 1 : frames <= 4 ? 2 : 3) << frames;
    }
}

TEST_F(CanKinds, MessageObjectsBeforeEightyTakeTheMultiplexerFromTheType)
{
    load(79);
    add(mobs(), "compound", {{"type", 0x93}, {"muxStartValue", 0x55}});
    add(mobs(), "plain", {{"type", 3}});
    EXPECT_EQ(mobs().getMuxStart(0), 24u);
    EXPECT_EQ(mobs().getMuxStart(1), 0u);
    // The members of version 80 read as their defaults.
    EXPECT_EQ(mobs().getMuxBitCount(0), 8u);
    EXPECT_EQ(mobs().getMuxBitPosition(0), 56u);
    EXPECT_EQ(mobs().getMuxEndian(0), 1u);
}

TEST_F(CanKinds, MessageObjectsPerBusAreLimitedByTheArrayLength)
{
    load(84, {{"canbusMobs", 16}});
    EXPECT_EQ(mobs().getMaxPerBus(), 8u);
    g_adapterManager.deleteAdapters();
    load(84, {{"canbusMobs", 32}});
    EXPECT_EQ(mobs().getMaxPerBus(), 32u);
    add(mobs(), "a", {{"canifChannel", 1}});
    add(mobs(), "b", {{"canifChannel", 0}});
    add(mobs(), "c", {{"canifChannel", 1}});
    EXPECT_EQ(mobs().countOnBus(1, -1), 2u);
    EXPECT_EQ(mobs().countOnBus(1, 2), 1u);
    EXPECT_EQ(mobs().countOnBus(0, -1), 1u);
}

TEST_F(CanKinds, OldFirmwareMustHoldTheMessageObjectsOfEachBus)
{
    load(84, {{"canbusMobs", 16}});
    for (int i = 0; i < 9; i++)
        add(mobs(), ("m" + std::to_string(i)).c_str(), {{"canifChannel", 1}});
    EXPECT_TRUE(g_adapterManager.checkFirmwareCompatibility(66));
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
    EXPECT_FALSE(g_adapterManager.checkFirmwareCompatibility(65));
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"This project could not fit into existing firmware.\n(e.g. trying to load 9 Message "
                                    "Objects for CAN2, but only 8 possible in existing firmware)\n\nPlease upgrade to "
                                    "version 80.0 or newer."});
    // Eight on each bus fit.
    put(mobs(), 8, "canifChannel", 0);
    for (int i = 9; i < 16; i++)
        add(mobs(), ("n" + std::to_string(i)).c_str(), {{"canifChannel", 0}});
    EXPECT_EQ(mobs().countOnBus(0, -1), 8u);
    testPrompt().clear();
    EXPECT_TRUE(g_adapterManager.checkMessageObjectsFit(40));
    put(mobs(), 15, "canifChannel", 1);
    put(mobs(), 14, "canifChannel", 1);
    EXPECT_FALSE(g_adapterManager.checkMessageObjectsFit(40));
    ASSERT_EQ(promptMessages().size(), 1u);
    EXPECT_NE(promptMessages()[0].find("load 10 Message Objects for CAN2"), wxString::npos);
}

// Message objects whose dialog answers as the test says.
class eScriptedMobs : public eCanbusMobAdapter {
public:
    eScriptedMobs() : eCanbusMobAdapter("m_mob", "kvq_mob") {}
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override
    {
        titles.push_back(title);
        EXPECT_TRUE(isNew);
        structure->findField("canbusID")->setRaw(0x321, getElementData(i));
        return answer;
    }
    int answer = itemDialogOk;
    std::vector<wxString> titles;
};

class MobsOnADevice : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        load(84);
        for (int i = 0; i < 6; i++)
            add(mobs(), ("m" + std::to_string(i)).c_str(), {{"canbusID", 0x100 + i}});
        // Inputs on every object, two on one, and one on none.
        for (int m : {0, 1, 2, 3, 4, 5, 4, 255})
            add(inputs(), ("c" + std::to_string(inputs().getCount())).c_str(), {{"mobIndex", m}});
        attachDevice();
    }
    std::vector<uint32_t> inputMobs() const
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < inputs().getCount(); i++)
            out.push_back(inputs().getMobIndex(int32_t(i)));
        return out;
    }
    bool deviceHoldsInputs() const { return deviceHolds(inputs().firstVariableIndex, inputs().capacity); }
    // Write items (code 151) since the set-up that reach into CAN input i's bytes.
    int writesOfInput(int32_t i) const
    {
        const int32_t at = g_memoryMap.variables[inputs().firstVariableIndex + i].offset;
        int n = 0;
        for (size_t k = sent; k < device.items.size(); k++) {
            const auto& item = device.items[k];
            if (item.code != 151 || item.data.size() < 2)
                continue;
            const int32_t offset = item.data[0] << 8 | item.data[1];
            if (offset <= at && at < offset + int32_t(item.data.size()) - 2)
                n++;
        }
        return n;
    }
};

TEST_F(MobsOnADevice, DeletingObjectsLeavesTheirInputsWithoutAndMovesTheLaterOnesDown)
{
    EXPECT_TRUE(mobs().deleteItems(2, 2, nullptr));
    EXPECT_EQ(inputMobs(), (std::vector<uint32_t>{0, 1, 255, 255, 2, 3, 2, 255}));
    EXPECT_EQ(mobs().getCount(), 4u);
    EXPECT_EQ(mobs().getName(2), "m4");
    EXPECT_EQ(inputs().getDetailsText(2), "deleted mob");
    EXPECT_EQ(inputs().getDetailsText(4), "m4 (0x104 @ CAN1)");
    EXPECT_TRUE(deviceHoldsInputs());
    for (int32_t i : {2, 3, 4, 5, 6})
        EXPECT_GE(writesOfInput(i), 1) << i;
    EXPECT_EQ(writesOfInput(0), 0);
    EXPECT_EQ(writesOfInput(1), 0);
    g_undoManager.undo();
    EXPECT_EQ(inputMobs(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 4, 255}));
    EXPECT_TRUE(deviceHoldsInputs());
}

TEST_F(MobsOnADevice, MovingAnObjectTakesItsInputsAlong)
{
    EXPECT_TRUE(mobs().moveDown(3, nullptr));
    EXPECT_EQ(inputMobs(), (std::vector<uint32_t>{0, 1, 2, 4, 3, 5, 3, 255}));
    EXPECT_EQ(mobs().getName(4), "m3");
    EXPECT_TRUE(deviceHoldsInputs());
    EXPECT_EQ(writesOfInput(0), 0);
}

TEST_F(MobsOnADevice, QuickCreateIsItsOwnStep)
{
    eScriptedMobs scripted;
    ASSERT_TRUE(scripted.present);
    EXPECT_EQ(scripted.quickCreate(), 6);
    EXPECT_EQ(scripted.titles, std::vector<wxString>{"New CANbus Message Object"});
    EXPECT_EQ(mobs().getCount(), 7u);
    EXPECT_EQ(mobs().getName(6), "m_mob7");
    EXPECT_EQ(mobs().getCanbusId(6), 0x321u);
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_undoManager.stepName(0), "Quick Create CANbus Message Object");
    g_undoManager.undo();
    EXPECT_EQ(mobs().getCount(), 6u);

    scripted.answer = itemDialogCancel;
    EXPECT_EQ(scripted.quickCreate(), -1);
    EXPECT_EQ(mobs().getCount(), 6u);
    EXPECT_EQ(mobs().getGroup(6), 255);
}

TEST_F(MobsOnADevice, NewObjectsNeedRoomInTheNamesBlock)
{
    g_memoryMap.namesQuota = g_memoryMap.namesUsed + 2;
    EXPECT_EQ(mobs().newItem(0), -1);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Name buffer overflow by 4 characters."});
    EXPECT_EQ(mobs().duplicateItem(1), -1);
    EXPECT_EQ(mobs().getCount(), 6u);
}

} // namespace
