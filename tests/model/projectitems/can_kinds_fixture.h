#pragma once
// The shipped definition with its log map, at any configuration version and with the few
// changes the input and CAN kinds' cases need: other array lengths where asked.
#include "model/memorymap/memory_map.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/element_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "element_kinds_fixture.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CanKinds : public ElementKinds {
protected:
    // counts: array id -> element count (e.g. {"canbusKeyboards", 2}); edits: texts of the
    // definition replaced (each found once); logEdits: the same in the log map.
    static void load(uint16_t version, const std::map<std::string, int>& counts = {},
                     const std::vector<std::pair<std::string, std::string>>& edits = {},
                     const std::vector<std::pair<std::string, std::string>>& logEdits = {})
    {
        const std::string source = eTestEnv::binDir() + "/Xml/KestrelDesk/";
        std::string xml = eTestEnv::readFile(source + "project/project0_084.xml");
        replaceOnce(xml, "<project version=\"84\">", "<project version=\"" + std::to_string(version) + "\">");
        for (const auto& [from, to] : edits)
            replaceOnce(xml, from, to);
        for (const auto& [id, count] : counts) {
            const std::string at = "<array id=\"" + id + "\" ";
            const size_t p = xml.find(at);
            ASSERT_NE(p, std::string::npos) << id;
            const size_t c = xml.find("count=\"", p);
            const size_t e = xml.find('"', c + 7);
            xml.replace(c + 7, e - c - 7, std::to_string(count));
        }
        const std::string folder = eTestEnv::freshFolder("can_kinds_definition");
        const std::string file = folder + "/project0_" + std::to_string(version) + ".xml";
        eTestEnv::writeFile(file, xml);

        eTestDefinition reset(version);
        ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(file), version));
        ASSERT_TRUE(g_configTree.parseXMLFile(wxString::FromUTF8(file)));
        wxString error;
        ASSERT_TRUE(g_memoryMap.layoutVariables(&error)) << error;
        std::string logFile = source + "log/log0_084.xml";
        if (!logEdits.empty()) {
            std::string log = eTestEnv::readFile(logFile);
            for (const auto& [from, to] : logEdits)
                replaceOnce(log, from, to);
            logFile = folder + "/log0_084.xml";
            eTestEnv::writeFile(logFile, log);
        }
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(logFile)));
        g_memoryMap.resolveChannelDefaults();
        g_adapterManager.createAdapters();
        ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
        g_memoryMap.computeLayoutCrc();
        g_memoryMap.resolveProjectNameVariable();
        // Shorter arrays leave channels of the log map without their variable, and say so.
        if (counts.empty())
            EXPECT_EQ(promptMessages(), std::vector<wxString>());
        else
            (void)testPrompt().records();
        testPrompt().clear();
    }

    static eAnalogInputAdapter& analog() { return adapter<eAnalogInputAdapter>(analogInputKind); }
    static eCanbusMobAdapter& mobs() { return adapter<eCanbusMobAdapter>(mobKind); }
    static eCanbusInputAdapter& inputs() { return adapter<eCanbusInputAdapter>(canInputKind); }
    static eCanbusKeyboardAdapter& keypads() { return adapter<eCanbusKeyboardAdapter>(keypadKind); }
    static eCanbusExportAdapter& exports() { return adapter<eCanbusExportAdapter>(canExportKind); }

    // Member of element i of the adapter's kind, written straight into the image.
    static void put(eCustomAdapter& a, int32_t i, const char* member, int32_t value)
    {
        eMemoryMapEntry* f = a.structure->findField(member);
        ASSERT_NE(f, nullptr) << member;
        f->setRaw(value, a.getElementData(i));
    }
    // A used element with the name and the members.
    static void add(eCustomAdapter& a, const char* name, std::initializer_list<std::pair<const char*, int32_t>> members)
    {
        const int32_t i = a.appendItem(wxString::FromUTF8(name), 0);
        for (const auto& [m, v] : members)
            put(a, i, m, v);
    }

private:
    template <class T> static T& adapter(int kind)
    {
        auto* a = dynamic_cast<T*>(g_adapterManager.adapters[kind]);
        EXPECT_NE(a, nullptr);
        return *a;
    }
    static void replaceOnce(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t p = text.find(from);
        ASSERT_NE(p, std::string::npos) << from;
        text.replace(p, from.size(), to);
    }
};

// The same on a simulated device that holds the whole configuration: the commands' packets
// and the undo history go to it.
class CanKindsOnADevice : public CanKinds {
protected:
    // After the definition is loaded and the elements are written.
    void attachDevice()
    {
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        previousHistory = g_undoManager.setTransport(&rig.transport);
        previousCommands = setElementCommandTransport(&rig.transport);
        attached = true;
        sent = device.items.size();
    }
    void TearDown() override
    {
        if (attached) {
            setElementCommandTransport(previousCommands);
            g_undoManager.setTransport(previousHistory);
        }
        g_undoManager.clear();
        CanKinds::TearDown();
    }
    // Whether the device holds the variables of the array as the working image does.
    bool deviceHolds(int32_t firstVariable, int32_t count) const
    {
        const eMemoryMapVarEntry& first = g_memoryMap.variables[firstVariable];
        const eMemoryMapVarEntry& last = g_memoryMap.variables[firstVariable + count - 1];
        const int32_t end = last.offset + last.getSize();
        const uint8_t* ours = g_memoryMap.working().variables();
        return std::equal(ours + first.offset, ours + end, device.image.begin() + first.offset);
    }

    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eTransport* previousHistory = nullptr;
    eTransport* previousCommands = nullptr;
    bool attached = false;
    size_t sent = 0;
};
