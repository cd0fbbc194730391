#pragma once
// The shipped definition of configuration version 84 on a simulated device that applies the
// write items to its own image, with the element commands and the history sending to it.
#include "model/projectitems/element_commands.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "element_kinds_fixture.h"
#include "image_in_step.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The operand of no channel.
constexpr uint16_t noOperand = 2;

// The shipped definition on a simulated device that applies the write items to its image.
class ShippedDevice : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_FALSE(HasFatalFailure());
        // The log map numbers its channel names from 1.
        functionBase = g_logMap.findChannel("function1");
        numberBase = g_logMap.findChannel("number1");
        deleted = g_logMap.findChannel("deleted");
        ASSERT_LT(functionBase, 1024);
        ASSERT_EQ(g_logMap.findChannel("function4"), functionBase + 3);
        ASSERT_LT(numberBase, 1024);
        ASSERT_LT(deleted, 1024);
        beforeConnect();
        ASSERT_TRUE(rig.connect());
        previousHistory = g_undoManager.setTransport(&rig.transport);
        previousCommands = setElementCommandTransport(&rig.transport);
    }
    void TearDown() override
    {
        installOperationEditor(nullptr);
        setElementCommandTransport(previousCommands);
        g_undoManager.setTransport(previousHistory);
        g_undoManager.clear();
        ElementKinds::TearDown();
    }
    virtual void beforeConnect() {}
    // The image as it stands goes to the device; the history starts empty.
    void sync()
    {
        rebuildOperationTables();
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        g_operationTables.logRequestsDirty = false;
        sent = device.items.size();
    }
    static eCustomAdapter& functions() { return kind(functionKind); }
    static eCustomAdapter& numbers() { return kind(numberKind); }
    static eCustomAdapter& switches() { return kind(switchKind); }
    static void setChannelMember(eCustomAdapter& a, int i, const char* id, uint16_t code)
    {
        eMemoryMapEntry* f = a.structure->findField(id);
        ASSERT_NE(f, nullptr) << id;
        f->setRaw(code, a.getElementData(i));
    }
    static uint16_t channelMember(eCustomAdapter& a, int i, const char* id)
    {
        return uint16_t(a.structure->findField(id)->getRaw(a.getElementData(i)));
    }
    static eFunctionSettings functionNamed(const char* name)
    {
        eFunctionSettings s;
        std::snprintf(s.name, sizeof s.name, "%s", name);
        s.nameLength = uint8_t(std::strlen(name));
        return s;
    }
    // Functions F0 .. F(n-1), each with one row of its own.
    void addFunctions(int n)
    {
        for (int i = 0; i < n; i++) {
            eArray<eOperationRow> rows;
            eOperationRow r;
            r.type = 2;
            r.flags = 1 | 4;
            r.channel1 = noOperand;
            r.channel2 = noOperand;
            r.channel3 = noOperand;
            r.const1 = int16_t(100 + i);
            rows.add(r);
            EXPECT_EQ(addFunctionUndoable(functionNamed(("F" + std::to_string(i)).c_str()), rows, nullptr), i);
            rebuildOperationTables();
        }
    }
    Bytes ourVariables() const { return workingVariables(); }
    Bytes deviceVariables() const { return variablesOf(device); }
    std::vector<wxString> stepNames() const { return undoStepNames(); }

    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eTransport* previousHistory = nullptr;
    eTransport* previousCommands = nullptr;
    size_t sent = 0;
    uint16_t functionBase = 0;
    uint16_t numberBase = 0;
    uint16_t deleted = 0;
};
