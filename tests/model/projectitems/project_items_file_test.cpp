// A project of the shipped definition with elements of several kinds, as an independent reader
// of the project format sees the saved file, and loaded back.
#include "model/memorymap/memory_map.h"
#include "element_kinds_fixture.h"

#include <memory>
#include <string>

namespace {

// Each array of the "functions" scope: its id and the names of its items.
const char* const listItemNames = R"(
import json, sys
document = json.load(sys.stdin)
functions = [s for s in document["scopes"] if s["id"] == "functions"][0]
for array in functions["arrays"]:
    names = []
    for item in array["items"]:
        name = [m.get("value", "") for m in item.get("members", []) if m["id"] == "name"]
        names.append(name[0] if name else "-")
    print(array["id"] + ":" + ",".join(names))
)";

TEST_F(ElementKinds, ASavedProjectListsTheUsedItemsOfEachKindAndLoadsBack)
{
    loadShipped();
    eCustomAdapter& groups = kind(groupKind);
    ASSERT_EQ(groups.appendItem("lights", 0), 0);
    ASSERT_EQ(kind(tableKind).appendItem("boost", 0), 0);
    ASSERT_EQ(kind(tableKind).appendItem("lambda", 1), 1);
    ASSERT_EQ(kind(digitalInputKind).appendItem("d_inputA", 1), 0);
    ASSERT_EQ(kind(functionKind).appendItem("fan", 0), 0);
    ASSERT_EQ(kind(timerKind).appendItem("delay", 0), 0);
    g_memoryMap.getVar("general", "projectName")->setString(wxString("items"));

    const std::string folder = eTestEnv::freshFolder("items");
    const std::string file = folder + "/items.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    const auto saved = std::make_unique<eConfigImage>(g_memoryMap.working());

    const std::string script = folder + "/names.py";
    eTestEnv::writeFile(script, listItemNames);
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/project_reader.py' '" +
                                file + "' | " + eTestEnv::python() + " '" + script + "'",
                            &out),
              0)
        << out;
    // The scope's own arrays first (all at their defaults; the power outputs, blinkers and
    // wipers modules are no kind of this family; enumeration items and dashboard controls are
    // written under their kinds' elements), then every present kind in kind order with its
    // used items.
    EXPECT_EQ(out, "canbusKeyboardsButtons:\n"
                   "outputs:\n"
                   "blinkersModules:\n"
                   "wipersModules:\n"
                   "switchStates:\n"
                   "analogInputs:\n"
                   "digitalInputs:d_inputA\n"
                   "canbusMobs:\n"
                   "canbusInputs:\n"
                   "canbusKeyboards:\n"
                   "enumerations:\n"
                   "timers:delay\n"
                   "tables:boost,lambda\n"
                   "momentarySwitches:\n"
                   "numbers:\n"
                   "functions:fan\n"
                   "canbusExports:\n"
                   "dashboardPages:\n"
                   "dashboardAlarms:\n"
                   "groups:lights\n");

    // Back to the defaults, then the file.
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    EXPECT_EQ(kind(tableKind).getCount(), 0u);
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    EXPECT_EQ(kind(tableKind).getCount(), 2u);
    EXPECT_EQ(kind(tableKind).getName(1), "lambda");
    EXPECT_EQ(kind(tableKind).getGroup(1), 1);
    EXPECT_TRUE(g_memoryMap.imagesEqual(*saved, g_memoryMap.working()));
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
}

TEST_F(ElementKinds, TheProjectReaderRefusesWhatIsNoProject)
{
    const std::string folder = eTestEnv::freshFolder("notprojects");
    eTestEnv::writeFile(folder + "/other.xml", "<?xml version=\"1.0\"?><layout/>");
    eTestEnv::writeFile(folder + "/broken.xml", "<project><variables>");
    eTestEnv::writeFile(folder + "/ciphered.kvq", "EE\x01\x02");
    for (const char* name : {"other.xml", "broken.xml", "ciphered.kvq", "missing.kvq"}) {
        std::string out;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() +
                                    "/tests/peers/project_reader.py' '" + folder + "/" + name + "' 2>&1",
                                &out),
                  1)
            << name << out;
        EXPECT_NE(out.find("project_reader: "), std::string::npos) << name;
    }
}

} // namespace
