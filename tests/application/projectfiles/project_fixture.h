/*
 * Puts a small hand-made configuration into the global memory map, adapters and log map before
 * each test and empties the map and the adapters afterwards. SetUp runs reset and then build, so a
 * test does not depend on what an earlier one left in those objects. The variables sit at fixed
 * offsets in the working image, which lets a test compare raw bytes as well as values. Tests reach
 * entries through var(), read what the user was told through messages(), and take a copy of the
 * bytes with variablesArea().
 */
#pragma once
// A small configuration for the project tests, placed by hand in the working image:
// scope "general" (projectName, the two password variables, a transient one, plain values,
// an array of 8), scope "functions" (four keypads of a structure with "keyboardSize"), and
// a log map of named, hidden, placeholder, bulk and client-side channels.
#include "application/memorymap/texture_bank.h"
#include "application/logmap/log_map.h"
#include "application/memorymap/memory_map.h"
#include "application/projectfiles/project_xml_document.h"
#include "application/memorymap/element_adapters.h"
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
    // Offsets in the variables area.
    static constexpr int32_t projectNameAt = 0x10;   // string32
    // Leaves 16 bytes, 0x30 to 0x3F, so the flag at 0x40 follows directly. A change to one offset
    // must keep the areas apart, since nothing here checks for overlap.
    static constexpr int32_t passwordAt = 0x30;      // string16
    static constexpr int32_t passwordOnAt = 0x40;    // bool
    static constexpr int32_t brightnessAt = 0x41;    // u8, default 5
    // Two bytes, 0x42 and 0x43, which is why the next variable starts at 0x44.
    static constexpr int32_t offsetAt = 0x42;        // s16, -1000..1000
    static constexpr int32_t scratchAt = 0x44;       // u8, transient
    static constexpr int32_t levelsAt = 0x50;        // 8 x u8
    // Four elements of 4 bytes end at 0x70, inside the 0x80 bytes that variablesArea() copies.
    static constexpr int32_t keypadsAt = 0x60;       // 4 x keypad (4 bytes each)

    void SetUp() override
    {
        reset();
        build();
    }
    void TearDown() override { reset(); }

    // Empties the definitions, both images, the adapters and the recorded prompts, and sets the
    // two global switches back to false. It runs on both sides of a test because all of these
    // outlive the fixture object.
    static void reset()
    {
        eMemoryMap& m = g_memoryMap;
        m.variables.clear();
        m.scopes.clear();
        m.structures.clear();
        m.tables.clear();
        m.paramLists.clear();
        m.constants.clear();
        // An index into the list just emptied, so it has to go back to "none" together with it.
        m.projectNameVariable = -1;
        m.clearProjectPath();
        m.keptVariables.reset();
        std::memset(m.working().bytes, 0, imageLayout::imageSize);
        std::memset(m.reference().bytes, 0, imageLayout::imageSize);
        g_adapterManager.adapters.clear();
        setCustomSolutionBuild(false);
        supervisorMode = false;
        testPrompt().clear();
    }

    // Makes an entry whose limits come from its type and whose data lies in the working image.
    // Callers that need narrower limits, an array or a transient variable change the result before
    // adding it. For a structure's field the offset counts from the start of the element, not from
    // the start of the area.
    static eMemoryMapVarEntry entry(const char* id, int32_t type, int32_t offset, int32_t def = 0)
    {
        eMemoryMapVarEntry v;
        v.id = id;
        v.name = id;
        v.type = type;
        // A type without a name gives an empty text; a string must not be built from a null
        // pointer.
        v.typeName = varTypeInfo(type).name ? varTypeInfo(type).name : "";
        v.min = varTypeInfo(type).minimum;
        v.max = varTypeInfo(type).maximum;
        v.base = g_memoryMap.working().bytes;
        v.offset = offset;
        v.defaultValue = def;
        return v;
    }

    // Adds things in the order they depend on each other: variables before the end of their scope,
    // the structure before the variables that use it, and the adapters after all of them. The
    // ASSERTs leave only this method, but a fatal failure during SetUp also keeps the test body
    // from running.
    static void build()
    {
        eMemoryMap& m = g_memoryMap;
        m.definitionVersion = 84;
        // The end is not known yet; it is filled in once the variables are added. Six single
        // variables and eight levels make it 14, so the next scope runs from 14 up to, but not
        // including, 18.
        eMemoryMapScope general{"general", 0, 0};
        m.addVariable(entry("projectName", varTypeString32, projectNameAt));
        m.addVariable(entry("passwordStr", varTypeString16, passwordAt));
        m.addVariable(entry("passwordEnabled", varTypeBool, passwordOnAt));
        m.addVariable(entry("brightness", varTypeU8, brightnessAt, 5));
        eMemoryMapVarEntry offset = entry("offset", varTypeS16, offsetAt);
        offset.min = -1000;
        offset.max = 1000;
        m.addVariable(offset);
        eMemoryMapVarEntry scratch = entry("scratch", varTypeU8, scratchAt);
        scratch.transient = 1;
        m.addVariable(scratch);
        for (int i = 0; i < 8; i++) {
            eMemoryMapVarEntry e = entry(wxString::Format("levels%i", i).c_str(), varTypeU8, levelsAt + i);
            // Each element is a variable of its own, and only the first carries the length:
            // levels0 has arrayCount 8, while levels1 to levels7 follow it at 0x51 to 0x57.
            if (i == 0)
                e.arrayCount = 8;
            m.addVariable(e);
        }
        general.end = m.variables.getCount();
        m.scopes.add(general);

        eEntryStructure keypad;
        // The fields take bytes 0 to 2, while the elements below are placed 4 bytes apart.
        keypad.name = "keypad";
        keypad.fields.add(entry("keyboardSize", varTypeU16, 0, 2));
        // In use while its group is not 255.
        keypad.fields.add(entry("groupId", varTypeU8, 2, 255));
        m.structures.add(keypad);
        // Laid out before any variable refers to it; the keypads below name it by its index 0.
        ASSERT_TRUE(m.structures[0].layout());
        eMemoryMapScope functions{"functions", m.variables.getCount(), 0};
        for (int i = 0; i < 4; i++) {
            // The fourth element, canbusKeyboards3, lands at 0x60 + 4 * 3 = 0x6C.
            eMemoryMapVarEntry e = entry(wxString::Format("canbusKeyboards%i", i).c_str(), varTypeStructure,
                                         keypadsAt + 4 * i);
            e.structure = 0;
            e.typeName = "keypad";
            if (i == 0)
                e.arrayCount = 4;
            m.addVariable(e);
        }
        functions.end = m.variables.getCount();
        m.scopes.add(functions);
        // Needs the complete variable list, as reset() left the index at -1.
        m.resolveProjectNameVariable();
        for (eMemoryMapVarEntry& v : m.variables)
            v.clear();
        g_adapterManager.createAdapters();

        ASSERT_TRUE(g_logMap.parseXMLFile(fixture("log0_projects.xml")));
        m.working().clearLogFrequencies();
        g_userTextureBank.reset(m.working());
    }

    static wxString fixture(const char* name)
    {
        return wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/application/projectfiles/fixtures/" + name);
    }
    // Looks in "general" first and then in "functions", so an id present in both would give the
    // first. The id must exist in one of them. The result refers to the map's own entry, and a
    // change to it changes the definition for the rest of the test.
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
    // Copies the first 128 bytes, which cover every variable placed above, so the result stays
    // unchanged when the image is modified and can be compared with a later copy.
    static std::vector<uint8_t> variablesArea()
    {
        const uint8_t* p = g_memoryMap.working().bytes;
        return std::vector<uint8_t>(p, p + 0x80);
    }
};
