#pragma once
// A small configuration for the project tests, placed by hand in the working image:
// scope "general" (projectName, the two password variables, a transient one, plain values,
// an array of 8), scope "functions" (four keypads of a structure with "keyboardSize"), and
// a log map of named, hidden, placeholder, bulk and client-side channels.
#include "model/memorymap/texture_bank.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/build_settings.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstring>
#include <string>
#include <vector>

// The least complete project document.
inline const char* const minimalProject =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<project version=\"0.084\" minimumClientVersion=\"0.050\" clientVersion=\"0.084.5\" platform=\"KESTREL\">"
    "<variables><scope id=\"general\"><variable id=\"brightness\" value=\"7\" type=\"u8\"/></scope></variables>"
    "<tables/><loggedChannels/><loggedGroups/></project>\n";

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        build();
    }
    void TearDown() override { reset(); }

    static void reset()
    {
        eMemoryMap& m = g_memoryMap;
        m.variables.clear();
        m.scopes.clear();
        m.structures.clear();
        m.structureOrder.clear();
        m.tables.clear();
        m.paramLists.clear();
        m.constants.clear();
        m.projectNameVariable = -1;
        m.clearProjectPath();
        m.keptVariables.reset();
        std::memset(m.working().bytes, 0, imageLayout::imageSize);
        std::memset(m.reference().bytes, 0, imageLayout::imageSize);
        g_adapterManager.deleteAdapters();
        setCustomSolutionBuild(false);
        supervisorMode = false;
        testPrompt().clear();
    }

    static void build()
    {
        eMemoryMap& m = g_memoryMap;
        eTestDefinition d(84);
        d.scope("general");
        d.variable("projectName", varTypeString32);
        d.variable("passwordStr", varTypeString16);
        d.variable("passwordEnabled", varTypeBool);
        d.variable("brightness", varTypeU8, 5, 0, 0);
        const int32_t offset = d.variable("offset", varTypeS16);
        m.variables[offset].min = -1000;
        m.variables[offset].max = 1000;
        const int32_t scratch = d.variable("scratch", varTypeU8);
        m.variables[scratch].transient = 1;
        d.array("levels", varTypeU8, 8);
        eEntryStructure keypad;
        keypad.name = "keypad";
        keypad.fields.add(field("keyboardSize", varTypeU16, 2));
        // In use while its group is not 255.
        keypad.fields.add(field("groupId", varTypeU8, 255));
        m.structures.add(keypad);
        m.structureOrder.add(&m.structures[0]);
        d.scope("functions");
        const int32_t keypads = d.array("canbusKeyboards", varTypeStructure, 4);
        for (int i = 0; i < 4; i++) {
            m.variables[keypads + i].structure = 0;
            m.variables[keypads + i].typeName = "keypad";
        }
        d.table("map", varTypeU8, 4, 0);
        d.table("grid", varTypeU16, 3, 2, 0, 2);
        d.table("grid", varTypeU16, 3, 2, 1, 2);
        m.symbolCount = 1;
        m.resetNames();
        ASSERT_TRUE(g_logMap.parseXMLFile(fixture("log0_projects.xml")));
        d.load();
        ASSERT_TRUE(d.layedOut);
        m.resolveProjectNameVariable();
        g_adapterManager.createAdapters();
    }
    static eMemoryMapEntry field(const char* id, int32_t type, int32_t def)
    {
        eMemoryMapEntry f;
        f.id = id;
        f.name = id;
        f.setType(type);
        f.typeName = varTypeInfo(type).name;
        f.defaultValue = def;
        f.min = varTypeInfo(type).minimum;
        f.max = varTypeInfo(type).maximum;
        f.base = g_memoryMap.working().bytes;
        return f;
    }

    static wxString fixture(const char* name)
    {
        return wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/model/projectfiles/fixtures/" + name);
    }
    static eMemoryMapVarEntry& var(const char* id)
    {
        eMemoryMapVarEntry* v = g_memoryMap.getVar("general", id);
        if (!v)
            v = g_memoryMap.getVar("functions", id);
        EXPECT_NE(v, nullptr) << id;
        return *v;
    }
    static std::vector<wxString> messages()
    {
        std::vector<wxString> out;
        for (const ePromptRecord& r : testPrompt().records())
            out.push_back(r.message);
        return out;
    }
    static std::vector<uint8_t> variablesArea()
    {
        const uint8_t* p = g_memoryMap.working().bytes;
        return std::vector<uint8_t>(p, p + 0x80);
    }
};
