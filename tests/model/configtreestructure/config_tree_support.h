/*
 * Writes small XML definitions to a file in a fresh folder and feeds that file to the two parsers,
 * which fill the globals g_memoryMap and g_configTree. A test builds its text with definition(),
 * passes it to load(), then looks at the globals and at the messages the scripted prompt recorded.
 * Because the globals outlive a test, SetUp empties the prompt's records and TearDown empties both
 * models.
 */
#pragma once
// What the configuration tree tests share: a definition written to a file and read by both
// parsers, as the definition loader reads it, and the warnings it gave.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/memory_map.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <string>
#include <vector>

class ConfigTreeTest : public ::testing::Test {
protected:
    wxString path;
    void SetUp() override
    {
        path = wxString::FromUTF8((eTestEnv::freshFolder("configtree") + "/project0_test.xml").c_str());
        testPrompt().clear();
    }
    void TearDown() override
    {
        g_configTree.clear();
        g_memoryMap.resetDefinitions(0);
    }
    void write(const wxString& text)
    {
        // The file is closed when f goes out of scope, so the text is complete on disk before
        // load() lets a parser open it.
        wxFFile f(path, "w");
        f.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text);
    }
    // A memorymap section with the "initMask" list, then the configuration given.
    static wxString definition(const wxString& configuration, const wxString& memorymapExtra = wxString(),
                               bool withInitMask = true)
    {
        const wxString initMask = withInitMask ? "<paramlist name='initMask'><item name='a' value='1'/>"
                                                 "<item name='b' value='4'/></paramlist>"
                                               : "";
        return "<project><memorymap><paramlists>" + initMask +
               "<paramlist name='mode'><item name='Off' value='0'/><item name='On' value='1'/></paramlist>"
               "<paramlist name='bits'><item name='low' value='1'/><item name='high' value='2'/></paramlist>"
               "</paramlists><structures><struct id='eSwitchInput'><variable id='state' type='u8'/></struct>"
               "<struct id='eThing'><variable id='name' type='name'/><variable id='groupId' type='u8'/></struct>"
               "</structures>" +
               memorymapExtra + "</memorymap>" + configuration + "</project>";
    }
    bool load(const wxString& text)
    {
        write(text);
        // The memory map is parsed first, and when it fails the configuration is not tried, so
        // false may come from either parser.
        if (!g_memoryMap.parseXMLFile(path, 84))
            return false;
        return g_configTree.parseXMLFile(path);
    }
    static std::vector<wxString> warnings()
    {
        std::vector<wxString> out;
        for (const ePromptRecord& r : testPrompt().records())
            out.push_back(r.message);
        return out;
    }
    // The range is half open: ids(2, 4) gives the ids of variables 2 and 3, and first equal to end
    // gives an empty list.
    static std::vector<wxString> ids(int32_t first, int32_t end)
    {
        std::vector<wxString> out;
        for (int32_t i = first; i < end; i++)
            out.push_back(g_memoryMap.variables[i].id);
        return out;
    }
    // Null when the child is some other kind of tree node, so check the result before use; child
    // itself is not range checked here.
    static eParamBlock* block(const eTreeGroup* group, int32_t child)
    {
        return dynamic_cast<eParamBlock*>(group->children[child]);
    }
};
