/*
 * Builds a small definition in code, or loads the shipped one, and hands the tests the adapters
 * made from it. All of it lives in globals: define() fills the memory map, then the log map, and
 * creates the adapters last, so the accessors are valid only after it or after
 * loadShippedDashboard(), and TearDown() clears up for the next test. DashboardCommands adds a
 * simulated device. There SetUp() defines and connects, start() brings the device level with the
 * image and routes the commands, and the byte and code getters then show what a command changed on
 * either side.
 */
#pragma once
// Definitions built in code for the enumerations and the dashboard kinds: enumerations with
// their shared item array, numbers that use them as units, pages with a control area of
// 8-byte elements, alarms, and four control types: the base (6 bytes), a group, a text with
// a stringv and a gauge with a gradientv and a stringv. Channels from log0_dashboard.xml.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/migration_report.h"
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/element_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/enumeration_adapter.h"
#include "image_in_step.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/structure_field.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <initializer_list>
#include <string>
#include <vector>

// Channel operands of log0_dashboard.xml.
constexpr uint16_t chanX = 4;
constexpr uint16_t chanY = 5;
// Also the default that define() gives the channel fields, so an untouched alarm has no channel.
constexpr uint16_t chanNone = 2;

// Control type numbers in definition order.
enum : int { uiBase, uiGroup, uiText, uiGauge };

// The knobs of define(). Tests name just the members they change, as in {.version = 53}. A count
// of 0 leaves out that variable array, while its structure is still added.
struct eDashboardLayout {
    uint16_t version = 84;
    int enumerations = 4;
    // One pool that all enumerations share, not a number for each.
    int items = 8;
    int numbers = 4;
    int pages = 4;
    int controlElements = 125;  // of 8 bytes: 1,000 bytes
    int alarms = 4;
    // When false, surplusTypes has no effect either, since those types are derived from the base
    // added with the four.
    bool extraTypes = true;     // the four control types
    int surplusTypes = 0;       // further "eUI" types after them, of six stringv fields each
};

class DashboardKinds : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    void TearDown() override
    {
        // The config tree, the adapters and the definition outlive the test object, so whatever a
        // test built has to go here.
        g_configTree.clear();
        g_adapterManager.deleteAdapters();
        eTestDefinition reset;
    }

    static void define(const eDashboardLayout& l = eDashboardLayout())
    {
        eTestDefinition d(l.version);
        eMemoryMap& m = g_memoryMap;
        // Adds a structure and returns its index, which later calls use as base; -1 means no base.
        // The order of the calls is fixed by the tests: the element is 0, the page 3 and the alarm
        // 5, and the tests pass these numbers to field(). A new structure belongs after them.
        const auto add = [&](const char* name, int base, std::initializer_list<eMemoryMapEntry> fields) {
            eEntryStructure s;
            s.name = name;
            // Drops the leading "e": "eElement" is shown as "Element".
            s.displayName = wxString(name).Mid(1);
            s.base = base;
            for (const eMemoryMapEntry& f : fields)
                s.fields.add(f);
            m.structures.add(s);
            return m.structures.getCount() - 1;
        };
        const int element = add("eElement", -1, {f("name", varTypeString32, 0), f("groupId", varTypeU8, 255),
                                                  f("quantity", varTypeU8, 0), f("unit", varTypeU8, 0)});
        const int enumeration = add("eEnumeration", element,
                                    {f("numItems", varTypeU8, 0), f("isBitfield", varTypeBool, 0),
                                     f("defaultText", varTypeString16, 0), f("defaultColor", varTypeColor3, 0)});
        const int item = add("eEnumerationItem", -1,
                             {f("value", varTypeS16, 0), f("text", varTypeString16, 0), f("color", varTypeColor3, 0)});
        const int page = add("eDashboardPage", element,
                             {f("activateChannel", varTypeChannel, 2), f("type", varTypeU8, 0),
                              f("backgroundStyle", varTypeU8, 0), f("backgroundColor", varTypeColor4, 0)});
        // Two 32-bit fields make the 8 bytes of one control element. The fields have no meaning of
        // their own; the elements only provide room that the page adapter fills with control
        // records.
        const int control = add("eDashboardControl", -1, {f("a", varTypeU32, 0), f("b", varTypeU32, 0)});
        const int alarm = add("eDashboardAlarm", element,
                              {f("text", varTypeString32, 0), f("channel", varTypeChannel, 2),
                               f("condition", varTypeU8, 0), f("value", varTypeS16, 0), f("type", varTypeU8, 0),
                               f("positionY", varTypeS8, 2), f("decimalPlaces", varTypeU8, 1),
                               f("customChannel", varTypeChannel, 2), f("unitOverride", varTypeU8, 255),
                               f("displayUnit", varTypeU8, 1)});
        // Added after the fixed six, so that their indices hold with and without the control
        // types.
        if (l.extraTypes) {
            const int base = add("eUIBase", -1, {f("type", varTypeU8, 0), f("flags", varTypeU8, 0),
                                                 f("posX", varTypeS16, 0), f("posY", varTypeS16, 0)});
            add("eUIGroup", base, {f("count", varTypeU8, 0), f("width", varTypeU16, 0), f("height", varTypeU16, 0),
                                   f("name", varTypeString8, 0)});
            add("eUIText", base, {f("channel", varTypeChannel, 2), f("text", varTypeStringv, 0)});
            add("eUIGauge", base, {f("channel", varTypeChannel, 2), f("gradient", varTypeGradientv, 0),
                                   f("label", varTypeStringv, 0)});
            // Each has one variable-length field more than the adapter takes, so a single surplus
            // type is enough to reach that limit as well.
            for (int t = 0; t < l.surplusTypes; t++) {
                const std::string name = "eUIMore" + std::to_string(t);
                add(name.c_str(), base, {f("s1", varTypeStringv, 0), f("s2", varTypeStringv, 0),
                                         f("s3", varTypeStringv, 0), f("s4", varTypeStringv, 0),
                                         f("s5", varTypeStringv, 0), f("s6", varTypeStringv, 0)});
            }
        }
        d.scope("functions");
        // The counter is static and keeps its value between calls, so a second define() in the
        // same test has to start it again.
        symbols = 0;
        structured(d, "enumerations", l.enumerations, enumeration, true);
        structured(d, "enumerationsItems", l.items, item, false);
        structured(d, "numbers", l.numbers, element, true);
        structured(d, "dashboardPages", l.pages, page, true);
        structured(d, "dashboardControls", l.controlElements, control, false);
        structured(d, "dashboardAlarms", l.alarms, alarm, true);
        // Only the named arrays take symbols: enumerations, numbers, pages and alarms, 4 * 4 = 16
        // with the default counts.
        m.symbolCount = uint16_t(symbols);
        d.load();
        EXPECT_TRUE(d.layedOut);
        EXPECT_TRUE(g_logMap.parseXMLFile(
            wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/model/projectitems/data/log0_dashboard.xml")));
        // Comes last, when the variables have been laid out and the channels are there for the
        // adapters to find.
        g_adapterManager.createAdapters();
    }

public:
    // The shipped version 84 with its control structures, the edit applied to its text first.
    static void loadShippedDashboard(const std::string& from = "", const std::string& to = "")
    {
        const std::string shipped = eTestEnv::binDir() + "/Xml/KestrelDesk/";
        std::string text = eTestEnv::readFile(shipped + "project/project0_084.xml");
        if (!from.empty()) {
            // Replaces the first occurrence only. A text that is not found fails the test, so an
            // edit cannot silently do nothing when the shipped file changes.
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        // The edited text goes to a folder of its own and is parsed from there; the shipped file
        // is only read.
        const std::string file = eTestEnv::freshFolder("dashboard-definition") + "/project0_084.xml";
        eTestEnv::writeFile(file, text);
        eTestDefinition reset(84);
        ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(file), 84));
        ASSERT_TRUE(g_configTree.parseXMLFile(wxString::FromUTF8(file)));
        wxString error;
        ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << error;
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(shipped + "log/log0_084.xml")));
        // Needs the channels of the log map parsed just above, and has to run before the default
        // image is built from the defaults.
        g_memoryMap.resolveChannelDefaults();
        g_adapterManager.createAdapters();
        ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
        g_memoryMap.computeLayoutCrc();
        g_memoryMap.resolveProjectNameVariable();
    }

    // This and the accessors below look the adapter up again on each call, so they stay right
    // after a second define(). A reference kept from before it would point to a deleted adapter.
    static eEnumerationAdapter& enums()
    {
        return *dynamic_cast<eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]);
    }
    static eDashboardPageAdapter& pages()
    {
        return *dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
    }
    static eDashboardAlarmAdapter& alarms()
    {
        return *dynamic_cast<eDashboardAlarmAdapter*>(g_adapterManager.adapters[alarmKind]);
    }
    // Returned as the base type, because the tests need only the calls that every kind has.
    static eCustomAdapter& numbers() { return *g_adapterManager.adapters[numberKind]; }

protected:

    // Enumerations with the given item values in order ("e0", "e1", ...), item texts "t<value>".
    static void makeEnumerations(std::initializer_list<std::initializer_list<int>> lists)
    {
        int e = 0;
        // Runs on across all lists, because the items of all enumerations lie in one array: {{1,
        // 2}, {5}} gives e0 the items 0 and 1, and e1 the item 2.
        int k = 0;
        for (const auto& values : lists) {
            enums().appendItem(wxString::Format("e%i", e), 0);
            // Comes before the values, since it gives the new enumeration its share of the item
            // array, which the loop below then fills.
            enums().setItemCount(e, int32_t(values.size()));
            enums().setDefaultText(e, wxString::Format("d%i", e));
            for (int v : values) {
                enums().setItemValue(k, v);
                enums().setItemText(k, wxString::Format("t%i", v));
                k++;
            }
            e++;
        }
    }

    // A number element using enumeration unit (quantity 24).
    static void numberWithUnit(const char* name, int unit)
    {
        const int32_t i = numbers().appendItem(name, 0);
        numbers().setQuantity(i, 24);
        numbers().setUnit(i, unit);
    }

    // The document's "variables" read as a project load does, with the kinds' own content.
    static void loadVariables(wxXmlDocument& doc, eMigrationReport& report)
    {
        wxXmlNode* variables = doc.GetRoot()->GetChildren();
        // Looks through the root's direct children only and ends on null if there is no such node,
        // which the assertion then reports.
        while (variables && variables->GetName() != "variables")
            variables = variables->GetNext();
        ASSERT_NE(variables, nullptr);
        g_memoryMap.loadProjectVariables(variables, &report, true);
    }

    // Gives the field's description, which all elements of the structure share; callers pass the
    // element's data offset with each read or write. The structure is its index in the order
    // define() adds them.
    static eMemoryMapEntry* field(int structure, const char* id)
    {
        return g_memoryMap.structures[structure].findField(id);
    }

private:
    // The next free symbol index while define() runs, and the total once it is done.
    static inline int symbols = 0;
    static eMemoryMapEntry f(const char* id, int32_t type, int32_t defaultValue)
    {
        return structureField(id, type, defaultValue);
    }
    // Adds one array of variables and ties each to its structure. A named array gets a run of
    // symbols as long as the array, an unnamed one passes -1: by default the enumerations take 0
    // to 3, the numbers 4 to 7, the pages 8 to 11 and the alarms 12 to 15. With a count of 0
    // nothing is added and no symbol is used.
    static void structured(eTestDefinition& d, const char* list, int count, int32_t structure, bool named)
    {
        if (count <= 0)
            return;
        const int32_t first = d.array(list, varTypeStructure, count, 0, 0, named ? symbols : -1);
        if (named)
            symbols += count;
        for (int i = 0; i < count; i++) {
            g_memoryMap.variables[first + i].structure = structure;
            g_memoryMap.variables[first + i].typeName = g_memoryMap.structures[structure].name;
        }
    }
};

// The kinds on a connected simulated device: what the commands change reaches it.
class DashboardCommands : public DashboardKinds, protected eRoutedDevice {
protected:
    using Bytes = std::vector<uint8_t>;
    void SetUp() override
    {
        DashboardKinds::SetUp();
        // Before connecting, so that the definition is in place when the device session starts.
        define();
        ASSERT_TRUE(rig.connect());
    }
    // The device gets the whole image as it stands; the commands send from here on.
    void start()
    {
        // Sent before the commands are routed, so device and image start out equal and a later
        // difference comes from a command.
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        routeCommands();
        // Taken last, so the items of the full transfer do not count as sent by a command.
        sent = device.items.size();
    }
    void TearDown() override
    {
        // Goes first, while the adapters still exist, so nothing done during the clean-up is sent
        // to the device.
        unrouteCommands();
        g_undoManager.clear();
        DashboardKinds::TearDown();
    }
    Bytes ourVariables() const
    {
        // Copies as many bytes as the layout uses. deviceVariables() takes the same range, so the
        // two can be compared as they are.
        const uint8_t* p = g_memoryMap.working().variables();
        return Bytes(p, p + g_memoryMap.variablesUsed);
    }
    Bytes deviceVariables() const
    {
        return Bytes(device.image.begin(), device.image.begin() + g_memoryMap.variablesUsed);
    }
    // Codes of the items the device got since start.
    std::vector<int> sentCodes() const
    {
        std::vector<int> out;
        // Starts at the mark set by start(), which leaves out everything the device got before it.
        for (size_t k = sent; k < device.items.size(); k++)
            out.push_back(device.items[k].code);
        return out;
    }

};
