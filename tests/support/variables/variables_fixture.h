/*
 * Supplies a project definition as XML text and loads it into g_memoryMap and g_configTree, the
 * two globals that the lookup helpers read. Loading writes the text to a file, has both models
 * parse that file, lays out the variables and builds the default image. The lookups search
 * whatever was loaded last, so they belong after a load that returned true.
 */
#pragma once
// A small definition whose parameter blocks hold one variable of every row kind ("General"),
// rules and assumptions of every kind ("Rules") and a structure with its own rule, loaded
// into the global memory map and configuration tree with a laid-out default image.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "support/test_env.h"

#include <wx/ffile.h>
#include <wx/string.h>

namespace eVariablesFixture {

// The item name "Fixture" and the scope "fx" in this text are repeated in block() and variable();
// changing them here alone makes those lookups miss.
inline const char* definition()
{
    // In "Rules", a gate of 2 meets both the outer condition (ge 1) and the nested one (eq 2),
    // while 3 meets the outer one and the disable rule but not the nested one. The defaults 10 and
    // 20 satisfy the assumption that lo is at most hi. "Broken" refers to the names nothing,
    // missingTarget and ghost, which the text declares nowhere.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
           "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
           "<namesQuota value=\"8K\"/>"
           "<paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/></paramlist>"
           "<paramlist name=\"mode\"><item name=\"Off\" value=\"0\"/><item name=\"On\" value=\"1\"/>"
           "<item name=\"Auto\" value=\"2\"/></paramlist></paramlists>"
           "<structures><struct id=\"eFix\"><variable id=\"field\" type=\"u8\" max=\"200\"/>"
           "<variable id=\"other\" type=\"u16\"/><variable id=\"third\" type=\"u8\"/>"
           "<control arg1=\"field\" cond=\"eq\" arg2=\"1\">other</control></struct></structures>"
           "</memorymap><configuration><item name=\"Fixture\" scope=\"fx\">"
           "<paramblock name=\"General\">"
           "<variable id=\"secret\" type=\"u8\" hidden=\"1\"/>"
           "<variable id=\"label\" type=\"name\"/>"
           "<variable id=\"source\" type=\"channel\"/>"
           "<variable id=\"tenths\" name=\"Tenths\" type=\"u16\" divider=\"10\" max=\"1000\" unit=\"V\"/>"
           "<variable id=\"thousandths\" type=\"u16\" divider=\"1000\"/>"
           "<variable id=\"fine\" type=\"u32\" divider=\"2000000\"/>"
           "<variable id=\"dwellTime\" type=\"u16\" divider=\"1000\"/>"
           "<variable id=\"mask\" type=\"u16\" radix=\"16\"/>"
           "<variable id=\"small\" type=\"u8\" min=\"5\" max=\"255\"/>"
           "<variable id=\"offsetValue\" type=\"s16\"/>"
           "<variable id=\"big\" type=\"u32\"/>"
           "<variable id=\"tint\" type=\"color4\" default=\"#000000FF\"/>"
           "<variable id=\"shade\" type=\"color3\"/>"
           "<variable id=\"title\" type=\"string32\"/>"
           "<variable id=\"picture\" type=\"texture\" max=\"127\"/>"
           "<variable id=\"mode\" type=\"mode\"/>"
           "<variable id=\"id\" type=\"eFix\"/>"
           "<variable id=\"passwordStr\" type=\"string16\"/>"
           "<variable id=\"locked\" type=\"u8\" supervisor=\"1\" default=\"7\"/>"
           "</paramblock>"
           "<paramblock name=\"Rules\" buttonId=\"saveCanxFile\" buttonName=\"Save CANX\">"
           "<variable id=\"gate\" type=\"u8\"/><variable id=\"a1\" type=\"u8\"/><variable id=\"b1\" type=\"u8\"/>"
           "<variable id=\"c1\" type=\"u8\"/><variable id=\"d1\" type=\"u8\"/><variable id=\"e1\" type=\"u8\"/>"
           "<variable id=\"lo\" type=\"u8\" default=\"10\"/><variable id=\"hi\" type=\"u8\" default=\"20\"/>"
           "<control arg1=\"gate\" cond=\"ge\" arg2=\"1\">a1 !b1<control arg1=\"gate\" cond=\"eq\" arg2=\"2\">c1</control>"
           "</control>"
           "<control arg1=\"gate\" cond=\"eq\" arg2=\"3\" type=\"disable\">d1</control>"
           "<assume arg1=\"lo\" arg2=\"hi\" cond=\"le\"/>"
           "</paramblock>"
           "<paramblock name=\"Broken\"><variable id=\"k1\" type=\"u8\"/>"
           "<control arg1=\"nothing\">k1 missingTarget</control><assume arg1=\"k1\" arg2=\"ghost\" cond=\"eq\"/>"
           "</paramblock>"
           "</item></configuration></project>\n";
}

// Loads a definition text of scope "fx" through a file in a fresh folder; false when any
// step fails.
inline bool loadDefinitionText(const char* text, const std::string& folder)
{
    const wxString path = wxString::FromUTF8((eTestEnv::freshFolder(folder) + "/project0_fx.xml").c_str());
    {
        // The inner block closes the file before the parsers open it by path; text still in the
        // write buffer would be missing from what they read.
        wxFFile f(path, "w");
        if (!f.IsOpened() || !f.Write(wxString::FromUTF8(text)))
            return false;
    }
    // A failed write above returns with the earlier tree still in place; from here on a failure
    // leaves that earlier definition gone.
    g_configTree.clear();
    wxString error;
    // The steps run left to right and stop at the first false. Layout needs the parsed variables,
    // and the default image needs their positions. 84 is the version that definition() states in
    // its project element. The text in error stays local, so a caller learns only that loading
    // failed.
    return g_memoryMap.parseXMLFile(path, 84) && g_configTree.parseXMLFile(path) && g_memoryMap.layoutVariables(&error) &&
           g_memoryMap.buildDefaultImage(false);
}

// Loads the definition; false when any step fails.
inline bool load() { return loadDefinitionText(definition(), "variables_fixture"); }

inline eParamBlock* block(const char* name)
{
    // The cast lets a test change the block, and such a change goes into the global tree itself.
    return const_cast<eParamBlock*>(g_configTree.findParamBlock("Fixture", name));
}

inline eMemoryMapVarEntry* variable(const char* id) { return g_memoryMap.getVar("fx", id); }

} // namespace eVariablesFixture
