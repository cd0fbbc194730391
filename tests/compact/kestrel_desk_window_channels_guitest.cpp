// The compact window's Channels view with the bench's simulated devices on the simulated bus:
// rows and colours, the Info texts of device and keypad rows, live values within one tick,
// the reset after a write, a new channel set, and a moved base identifier.
#include "model/compact/kd_dbc_writer.h"
#include "compact/kestrel_desk_timer.h"
#include "compact/kestrel_desk_window.h"
#include "foundation/configuration.h"
#include "foundation/icon_registry.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "support/compact/canmatrix_reader.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_bench_devices.h"
#include "support/compact/sim_canopen_keypad.h"
#include "support/compact/sim_compact_device.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

class eKDChannelsPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        describeBenchGauge(gauge);
        describeBenchSwitchbox(switchbox);
        testBus.attach(gauge);
        testBus.attach(switchbox);
        testBus.attach(pad);
        window = kdWindowOnBus(testBus);
    }
    void TearDown() override
    {
        window.reset();
        eTestEnv::pumpEvents(10);
    }
    wxListCtrl& list() const { return *window->channelList(); }
    long rowNamed(const wxString& name) const
    {
        for (long r = 0; r < list().GetItemCount(); ++r)
            if (list().GetItemText(r, 0).Strip(wxString::both) == name)
                return r;
        ADD_FAILURE() << "no channel row " << name;
        return -1;
    }
    wxString value(const wxString& name) const
    {
        const long r = rowNamed(name);
        return r < 0 ? wxString() : list().GetItemText(r, 1);
    }
    bool isBold(long r) const
    {
        const wxFont font = list().GetItemFont(r);
        return font.IsOk() && font.GetWeight() == wxFONTWEIGHT_BOLD;
    }
    ePropertyDescriptor* gridRow(const wxString& label)
    {
        for (ePropertyDescriptor* d : window->propertyGrid()->heldDescriptors())
            if (d->label.Strip(wxString::both) == label)
                return d;
        ADD_FAILURE() << "no grid row " << label;
        return nullptr;
    }
    // The last frame the named node sent on an identifier.
    eSimFrame lastFrom(const std::string& node, uint32_t id) const
    {
        eSimFrame last;
        last.id = 0xFFFFFFFF;
        for (const eBusLogEntry& e : testBus.bus.framesFrom(node))
            if (e.frame.id == id)
                last = e.frame;
        EXPECT_NE(last.id, 0xFFFFFFFFu) << "no frame on " << id;
        return last;
    }
    void tick(int ms = 50)
    {
        testBus.clock.clock.advanceMs(ms);
        window->onTick();
    }
    static wxString fixed(double v, int decimals)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return text;
    }

    eKDTestBus testBus;
    eSimCompactDevice gauge{"gauge", 1};
    eSimCompactDevice switchbox{"switchbox", 1};
    eSimCanopenKeypad pad{"pad", 0x15, 994, 1};
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(eKDChannelsPane, rowsColoursAndInfoTexts)
{
    ASSERT_EQ(window->getSelectedRow(), 0);
    ASSERT_EQ(window->getDevices().size(), 2u);
    EXPECT_EQ(window->getDevices()[0]->typeName, "Gauge");
    wxListCtrl& devices = *window->deviceList();
    EXPECT_EQ(devices.GetItemText(0, 6), "In: 2A0   Out: 181-183, 290, 18FF1500");
    EXPECT_EQ(devices.GetItemText(2, 6), "In: 000, 215, 315, 415, 515, 615   Out: 195, 595, 715");

    // Every value row starts with "NO DATA" (its condition is the group's visibility).
    const struct {
        const char* name;
        const char* unit;
        bool header;
    } expected[] = {
        {"Speed", "km/h", false}, {"Temp", "\xC2\xB0" "C", false}, {"Flags", "", false},
        {"Level", "", false},     {"Mode", "", false},              {"Energy", "Wh", false},
        {"Volt", "V", false},     {"Pressure", "bar", false},       {"Out 1:", "", true},
        {"    Current", "A", false}, {"Out 2:", "", true},          {"    Current", "A", false},
        {"Count", "", false},     {"Nibbles", "", false},           {"Torque", "Nm", false},
        {"Page", "", false},      {"A", "", false},                 {"Page", "", false},
        {"B", "", false},         {"C", "", false},
    };
    ASSERT_EQ(list().GetItemCount(), long(std::size(expected)));
    const wxColour valueColour = theConfiguration.getRowColour(1);
    const wxColour headerColour(valueColour.Red() * 15 / 16, valueColour.Green() * 15 / 16,
                                valueColour.Blue() * 15 / 16);
    for (long r = 0; r < long(std::size(expected)); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(list().GetItemText(r, 0), wxString::FromUTF8(expected[r].name));
        EXPECT_EQ(list().GetItemText(r, 1), expected[r].header ? "" : "NO DATA");
        EXPECT_EQ(list().GetItemText(r, 2), wxString::FromUTF8(expected[r].unit));
        EXPECT_EQ(list().GetItemData(r), r);
        EXPECT_EQ(list().GetItemBackgroundColour(r), expected[r].header ? headerColour : valueColour);
        EXPECT_EQ(isBold(r), expected[r].header);
    }

    // The other device's rows and its own Info text.
    wxString status;
    ASSERT_TRUE(window->selectDevice(1, false, false, status, 50));
    EXPECT_EQ(list().GetItemCount(), 5);
    EXPECT_EQ(list().GetItemText(0, 0), "Current");
    EXPECT_EQ(devices.GetItemText(1, 6), "Out: 3A0-3A1");
}

TEST_F(eKDChannelsPane, valuesWithinOneTick)
{
    gauge.startChannelFrames(20000);
    tick();
    const eSimFrame f0 = lastFrom("gauge", 0x181), f1 = lastFrom("gauge", 0x182);
    EXPECT_EQ(value("Speed"), fixed((f0.data[0] << 8 | f0.data[1]) / 10.0, 1));
    EXPECT_EQ(value("Temp"), wxString::Format("%d", int(int8_t(f0.data[2])) - 40));
    EXPECT_EQ(value("Flags"), wxString::Format("%d", (f0.data[3] >> 2) & 7));
    const int level = int(int8_t(f0.data[4])) >> 4;
    EXPECT_EQ(value("Level"), wxString::Format("%d", level));
    const uint32_t energy = uint32_t(f1.data[0]) << 24 | f1.data[1] << 16 | f1.data[2] << 8 | f1.data[3];
    EXPECT_EQ(value("Energy"), wxString::Format("%llu", (unsigned long long)energy * 3));
    const uint32_t volt = uint32_t(f1.data[7]) << 24 | f1.data[6] << 16 | f1.data[5] << 8 | f1.data[4];
    EXPECT_EQ(value("Volt"), fixed(volt / 1000.0, 3));
    // Frames of a device that is not selected leave the view alone.
    const wxString speed = value("Speed");
    switchbox.startChannelFrames(20000);
    gauge.stopChannelFrames();
    tick();
    EXPECT_EQ(value("Speed"), speed);

    window->SetSize(1240, 700);
    window->Show();
    eTestEnv::pumpEvents(5);
    eTestEnv::saveScreenshot(window.get(), "kestrel_desk_window_channels");
    window->Hide();
}

namespace {

// Paint events of a window and of its children (a list's rows are drawn by a child).
struct ePaintCounter : wxEventFilter {
    explicit ePaintCounter(wxWindow* window) : window(window) { wxEvtHandler::AddFilter(this); }
    ~ePaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        auto* painted = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (event.GetEventType() == wxEVT_PAINT && painted && (painted == window || painted->GetParent() == window))
            ++count;
        return Event_Skip;
    }
    wxWindow* window;
    int count = 0;
};

} // namespace

// A device streaming its channels on a shown window: the values on screen keep moving with the
// frames, at most one display period behind and no more often than the display rate; when the
// frames stop, the last values reach the screen. The All frames rows are repainted only by the
// display step, not at every tick.
TEST_F(eKDChannelsPane, theShownValuesFollowTheFramesAtTheDisplayRate)
{
    window->getTimer()->Stop();  // the test ticks
    window->SetSize(1280, 700);
    window->Show();
    eTestEnv::pumpEvents(200);
    auto shownValues = [&] {
        wxString all;
        for (long r = 0; r < list().GetItemCount(); ++r)
            all += list().GetItemText(r, 1) + "|";
        return all;
    };
    auto latestValues = [&] {
        wxString all;
        for (const auto& row : window->channelModel().list)
            all += wxString::FromUTF8(row.value) + "|";
        return all;
    };
    const int period = eKestrelDeskWindow::displayPeriodMs;
    ePaintCounter framePaints(window->frameStatisticsList());

    gauge.startChannelFrames(20000);
    const int spanMs = 3000;
    const wxString before = shownValues();
    wxString onScreen = before;
    int changes = 0, lastUpToDateMs = 0, repaintedSteps = 0, quietTicksPainted = 0, allRowsSinceMs = 0;
    for (int t = 50; t <= spanMs; t += 50) {
        const int paintsBefore = framePaints.count;
        const long rowsBefore = window->frameStatisticsList()->GetItemCount();
        tick();
        const wxString now = shownValues();
        const bool stepped = now != onScreen;
        if (stepped) {
            ++changes;
            onScreen = now;
        }
        if (now == latestValues())
            lastUpToDateMs = t;
        EXPECT_LE(t - lastUpToDateMs, period) << "at " << t << " ms the screen shows older values";
        eTestEnv::pumpEvents(30);  // the toolkit paints at its next frame
        if (stepped && framePaints.count > paintsBefore)
            ++repaintedSteps;
        // A new identifier's row comes at once (its layout is painted when the loop is idle):
        // counted once every identifier has come.
        if (window->frameStatisticsList()->GetItemCount() != rowsBefore)
            allRowsSinceMs = t + 100;
        if (!stepped && framePaints.count > paintsBefore && t > allRowsSinceMs) {
            ADD_FAILURE() << "repainted at " << t << " ms";
            ++quietTicksPainted;
        }
    }
    EXPECT_GE(changes, spanMs / period - 1) << "the values stood still";
    EXPECT_LE(changes, spanMs / (period - 50) + 1) << "the values were put on screen at every tick";
    EXPECT_GE(repaintedSteps, changes - 1) << "the All frames rows were not repainted with the values";
    EXPECT_EQ(quietTicksPainted, 0) << "the All frames rows were repainted between display steps";

    eTestEnv::saveScreenshot(window.get(), "kestrel_desk_window_live_values");
    window->SetSize(1920, 1040);
    eTestEnv::pumpEvents(200);
    eTestEnv::saveScreenshot(window.get(), "kestrel_desk_window_live_values_big");

    // Frames stop: what the last ones brought is on screen within one display period.
    gauge.stopChannelFrames();
    tick();
    const wxString last = latestValues();
    for (int t = 50; t <= period; t += 50)
        tick();
    EXPECT_EQ(shownValues(), last);
    EXPECT_NE(last, before);
    window->Hide();
}

TEST_F(eKDChannelsPane, aVariableWriteResetsEveryValue)
{
    gauge.startChannelFrames(20000);
    tick();
    ASSERT_NE(value("Speed"), "NO DATA");
    gauge.stopChannelFrames();
    tick();
    ePropertyDescriptor* limit = gridRow("Temperature limit");
    ASSERT_TRUE(limit);
    *limit->floatValue() = 12.5f;
    window->onPropertyChanged(limit);
    for (long r = 0; r < list().GetItemCount(); ++r) {
        if (!isBold(r))
            EXPECT_EQ(list().GetItemText(r, 1), "NO DATA") << r;
    }
}

TEST_F(eKDChannelsPane, editingTheChannelSetRebuildsTheList)
{
    ePropertyDescriptor* set = gridRow("Channel set");
    ASSERT_TRUE(set && set->intValue());
    *set->intValue() = 1;
    window->onPropertyChanged(set);
    ASSERT_EQ(list().GetItemCount(), 1);
    EXPECT_EQ(list().GetItemText(0, 0), "Alt");
    EXPECT_EQ(list().GetItemText(0, 2), "%");
    // The device follows the written set: its one channel comes on 0x181.
    EXPECT_EQ(gauge.variables[32], 1);
    gauge.startChannelFrames(20000);
    tick();
    EXPECT_EQ(value("Alt"), wxString::Format("%d", lastFrom("gauge", 0x181).data[0]));
    EXPECT_EQ(window->deviceList()->GetItemText(0, 6), "In: 2A0   Out: 181, 290, 18FF1500");
}

TEST_F(eKDChannelsPane, aMovedBaseIdentifierMovesDecoding)
{
    ePropertyDescriptor* base = gridRow("Frame id");
    ASSERT_TRUE(base && base->canbusIdValue());
    *base->canbusIdValue() = 0x400;
    window->onPropertyChanged(base);
    EXPECT_EQ(gauge.variables[34] << 8 | gauge.variables[35], 0x400);
    EXPECT_EQ(window->deviceList()->GetItemText(0, 6), "In: 2A0   Out: 290, 401-403, 18FF1500");
    gauge.startChannelFrames(20000);
    tick();
    const eSimFrame f0 = lastFrom("gauge", 0x401);
    EXPECT_EQ(value("Speed"), fixed((f0.data[0] << 8 | f0.data[1]) / 10.0, 1));
    // A frame on the old identifier is no longer the device's.
    gauge.stopChannelFrames();
    tick();
    const wxString speed = value("Speed");
    struct eInjector : eSimNode {
        using eSimNode::eSimNode;
        using eSimNode::send;
    } injector{"injector", 1};
    testBus.attach(injector);
    injector.send(eSimFrame::make(0x181, {0x12, 0x34, 0, 0, 0, 0, 0, 0}));
    tick();
    EXPECT_EQ(value("Speed"), speed);
    testBus.bus.detach(injector);
}

namespace {

// A number in a Value text: the text itself, or an enumeration's number in its parentheses.
double numberIn(const wxString& text)
{
    wxString number = text;
    if (text.EndsWith(")") && text.Find('(') != wxNOT_FOUND)
        number = text.AfterLast('(').BeforeLast(')');
    double v = 0;
    EXPECT_TRUE(number.ToCDouble(&v)) << text;
    return v;
}

} // namespace

// For each bench device: the DBC the window's descriptor exports, read by canmatrix, decodes the
// frames the simulated device sent to what the Channels view shows for them, cycle by cycle.
TEST_F(eKDChannelsPane, canmatrixDecodesTheDeviceFramesAsTheView)
{
    const struct {
        int row;
        eSimCompactDevice* node;
        // Signal -> channel row name; the multiplexer's row is the one of the frame it selects.
        std::map<std::string, std::string> signals;
        size_t framesPerCycle;
    } devices[] = {
        {0, &gauge,
         {{"Speed", "Speed"}, {"Temp", "Temp"}, {"Flags", "Flags"}, {"Level", "Level"}, {"Mode", "Mode"},
          {"Energy", "Energy"}, {"Volt", "Volt"}, {"Pressure", "Pressure"}, {"Count", "Count"},
          {"Torque", "Torque"}, {"Page1", "Page"}, {"A", "A"}, {"B", "B"}, {"C", "C"},
          {"Out_1_Current", "Out 1 Current"}, {"Out_2_Current", "Out 2 Current"}},
         6},
        {1, &switchbox,
         {{"Current", "Current"}, {"State", "State"}, {"Ratio", "Ratio"}, {"Raw", "Raw"}, {"Load", "Load"}},
         2},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.node->name());
        wxString status;
        ASSERT_TRUE(window->selectDevice(d.row, false, false, status, 50));
        testBus.communication->setFilter(0, 0xFFFFFFFFu);  // as activating a row does
        const eKDDevice& device = *window->getDevices()[size_t(d.row)];
        const std::string dbc = eTestEnv::freshFolder("channels_dbc") + "/" + d.node->name() + ".dbc";
        testPrompt().clear();
        exportDBC(device, window->deviceDescriptor(), dbc, nullptr);
        EXPECT_TRUE(testPrompt().records().empty());

        // Rows by name, the multiplexed slot's rows by frame too; decimals of each.
        // A member row is named after its heading ("Out 1:" and "Current" give "Out 1 Current").
        std::map<int, std::string> rowNames;
        std::string heading;
        for (long i = 0; i < list().GetItemCount(); ++i) {
            const wxString text = list().GetItemText(i, 0);
            std::string name(text.Strip(wxString::both).utf8_str());
            if (window->channelModel().list[size_t(i)].header) {
                if (!name.empty() && name.back() == ':')
                    name.pop_back();
                heading = name;
                continue;
            }
            rowNames[int(i)] = text.StartsWith("    ") ? heading + " " + name : name;
        }
        std::map<std::string, std::vector<const eKDChannelRow*>> rowsByName;
        for (const eKDChannelRow& r : window->channelModel().rows)
            rowsByName[rowNames[r.row]].push_back(&r);

        // Cycle by cycle: the view after one tick beside canmatrix on that cycle's frames. The
        // list follows at the display rate, slower than the cycles: each is put on screen here.
        d.node->startChannelFrames(20000);
        tick(10);  // ticks between the device's cycles, each sees one whole cycle
        size_t seen = testBus.bus.framesFrom(d.node->name()).size();
        std::string frameText;
        std::vector<std::map<std::string, wxString>> shown;  // per frame line: signal -> row text
        for (int cycle = 0; cycle < 25; ++cycle) {
            tick(20);
            window->showChanges();
            const auto log = testBus.bus.framesFrom(d.node->name());
            ASSERT_EQ(log.size() - seen, d.framesPerCycle) << cycle;
            for (size_t i = seen; i < log.size(); ++i) {
                const eSimFrame& f = log[i].frame;
                const bool extended = f.id & 0x20000000u;
                frameText += canmatrixFrameLine(f.id & 0x1FFFFFFFu, extended, f.data);
                std::map<std::string, wxString> texts;
                for (const auto& [signal, name] : d.signals) {
                    for (const eKDChannelRow* r : rowsByName[name]) {
                        // The row of this frame: its page, or the multiplexer value for a multiplexed slot.
                        const bool multiplexed = window->deviceDescriptor().slotHasMux[r->entry.flags & 0x0F];
                        const int page = r->entry.position / 8;
                        const uint32_t slotId = uint32_t(window->deviceDescriptor().frameBaseId[r->entry.flags & 0x0F]) +
                                                window->deviceDescriptor().frameIdOffset[r->entry.flags & 0x0F];
                        if (multiplexed ? (f.id == slotId && f.data[0] == page) : f.id == slotId + uint32_t(page))
                            texts[signal] = list().GetItemText(r->row, 1);
                    }
                }
                shown.push_back(texts);
            }
            seen = log.size();
        }
        d.node->stopChannelFrames();
        const std::string framesPath = dbc + ".frames";
        eTestEnv::writeFile(framesPath, frameText);
        const eCanmatrixFile file = readWithCanmatrix(dbc, framesPath);
        EXPECT_TRUE(file.errors.empty()) << (file.errors.empty() ? "" : file.errors.front());
        ASSERT_EQ(file.decoded.size(), shown.size());
        size_t compared = 0;
        for (size_t line = 0; line < shown.size(); ++line) {
            SCOPED_TRACE(testing::Message() << "frame line " << line);
            const auto& decoded = file.decoded.at(int(line));
            for (const auto& [signal, text] : shown[line]) {
                ASSERT_TRUE(decoded.count(signal)) << signal;
                const eKDChannelRow* row = rowsByName[d.signals.at(signal)].front();
                const bool enumeration = row->entry.type & 0x20;
                const int decimals = enumeration || row->entry.decimals > 9 ? 0 : row->entry.decimals;
                const double tolerance = enumeration ? 0 : 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9;
                EXPECT_NEAR(numberIn(text), decoded.at(signal), tolerance) << signal << " shows " << text;
                ++compared;
            }
            // Nothing decoded that the view left out, but the nibble-swapped channel.
            for (const auto& [signal, value] : decoded)
                EXPECT_TRUE(shown[line].count(signal) || signal == "Nibbles") << signal;
        }
        EXPECT_GE(compared, 25 * d.signals.size());
    }
}

TEST_F(eKDChannelsPane, aRenumberedKeypadGetsItsNewInfoText)
{
    wxString status;
    ASSERT_TRUE(window->selectDevice(2, true, true, status, 50));
    ePropertyDescriptor* node = gridRow("CANopen node ID (hex)");
    ASSERT_TRUE(node && node->intValue());
    *node->intValue() = 0x1A;
    window->onPropertyChanged(node);
    EXPECT_EQ(window->getKeypads()[0].infoText, "In: 000, 21A, 31A, 41A, 51A, 61A   Out: 19A, 59A, 71A");
    EXPECT_EQ(window->deviceList()->GetItemText(2, 6), "In: 000, 21A, 31A, 41A, 51A, 61A   Out: 19A, 59A, 71A");
    // The device rows keep theirs.
    EXPECT_EQ(window->deviceList()->GetItemText(0, 6), "In: 2A0   Out: 181-183, 290, 18FF1500");
}
