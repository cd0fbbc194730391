// The project document: clearing, child lookups, integer variables, and the protected content
// of a reference project kept by a snapshot and put back into a user project by a restore,
// compared as written text.
#include "model/projectitems/adapter_manager.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "foundation/xml_helpers.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<eProjectXmlDocument> parse(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    auto doc = std::make_unique<eProjectXmlDocument>();
    EXPECT_TRUE(doc->Load(in)) << text;
    return doc;
}

std::string written(const wxXmlDocument& doc)
{
    wxStringOutputStream out;
    doc.Save(out, 2);
    return out.GetString().ToStdString();
}

std::string written(const wxXmlNode* node)
{
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(*node));
    std::string text = written(doc);
    return text.substr(text.find('\n') + 1);
}

wxImage smallImage(unsigned char red)
{
    wxImage image(2, 2);
    image.SetRGB(0, 0, red, 0, 0);
    return image;
}

// The element kinds' lists in a project, in kind order.
const char* const kindLists[] = {
    "analogInputs",    "digitalInputs", "canbusMobs",    "canbusInputs",   "canbusKeyboards", "enumerations",
    "timers",          "tables",        "momentarySwitches", "numbers",    "functions",       "wipersModules",
    "blinkersModules", "outputs",       "canbusExports", "dashboardPages", "dashboardAlarms", "groups",
};

// A definition: "general" with plain, supervisor, transient and array variables, "functions"
// with an array of every element kind, and "extra" which no project below holds.
class ProjectDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVariables = g_memoryMap.variables;
        savedScopes = g_memoryMap.scopes;
        savedVersion = g_memoryMap.definitionVersion;
        g_memoryMap.definitionVersion = 84;
        define(nullptr);
    }
    void TearDown() override
    {
        g_memoryMap.variables = savedVariables;
        g_memoryMap.scopes = savedScopes;
        g_memoryMap.definitionVersion = savedVersion;
        g_adapterManager.createAdapters();
    }

    // The definition without the kind whose list is named (none when null), and the element
    // kinds bound to it.
    static void define(const char* lacking)
    {
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
        const int32_t general = g_memoryMap.variables.getCount();
        variable("a");
        variable("pin", supervisorVariableFlag);
        variable("live", 0, true);
        variable("t", supervisorVariableFlag, true);
        array("limits", 3, supervisorVariableFlag);
        array("notes", 2, 0);
        variable("b");
        scope("general", general);
        const int32_t functions = g_memoryMap.variables.getCount();
        for (const char* list : kindLists) {
            if (!lacking || std::string(list) != lacking)
                array(list, 4, 0);
        }
        scope("functions", functions);
        const int32_t extra = g_memoryMap.variables.getCount();
        variable("serial", supervisorVariableFlag);
        scope("extra", extra);
        g_adapterManager.createAdapters();
    }

    static void variable(const char* id, uint8_t flags = 0, bool transient = false)
    {
        eMemoryMapVarEntry v;
        v.id = id;
        v.flags = flags;
        v.transient = transient ? 1 : 0;
        g_memoryMap.addVariable(v);
    }
    // Element 0 carries the length and the flags; the later elements carry neither.
    static void array(const char* name, uint16_t length, uint8_t flags)
    {
        for (uint16_t i = 0; i < length; ++i) {
            eMemoryMapVarEntry v;
            v.id = wxString::Format("%s%u", name, unsigned(i));
            if (i == 0) {
                v.arrayCount = length;
                v.flags = flags;
            }
            g_memoryMap.addVariable(v);
        }
    }
    static void scope(const char* name, int32_t first)
    {
        g_memoryMap.scopes.add(eMemoryMapScope{name, first, g_memoryMap.variables.getCount()});
    }

    eArray<eMemoryMapVarEntry> savedVariables;
    eArray<eMemoryMapScope> savedScopes;
    uint16_t savedVersion = 0;
};

const char* const referenceProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project version="0.084" minimumClientVersion="0.050">
  <variables>
    <scope id="general">
      <variable id="a" value="1"/>
      <variable id="pin" value="1234"/>
      <variable id="live" value="5"/>
      <array id="limits"><variable id="0" value="10"/><variable id="1" value="20"/></array>
      <array id="notes"><variable id="0" value="n"/></array>
      <variable id="b" value="2"/>
    </scope>
    <scope id="functions">
      <array id="groups">
        <item><variable id="name" value="G1"/><variable id="isProtected" value="1"/></item>
        <item><variable id="name" value="G2"/></item>
        <item><variable id="name" value="G3"/><variable id="isProtected" value="2"/></item>
      </array>
      <array id="canbusMobs">
        <item><variable id="name" value="M1"/><variable id="groupId" value="3"/></item>
        <item><variable id="name" value="M2"/><variable id="groupId" value="2"/></item>
        <item><variable id="name" value="M3"/><variable id="groupId" value="1"/></item>
      </array>
      <array id="canbusInputs">
        <item><variable id="name" value="C1"/><variable id="mobIndex" value="2"/></item>
        <item><variable id="name" value="C2"/><variable id="mobIndex" value="1"/></item>
        <item><variable id="name" value="C3"/></item>
      </array>
      <array id="analogInputs">
        <item><variable id="name" value="A1"/><variable id="groupId" value="1"/></item>
        <item><variable id="name" value="A2"/><variable id="groupId" value="0"/></item>
        <item><variable id="name" value="A3"/></item>
      </array>
      <array id="outputs">
        <item><variable id="name" value="O1"/><variable id="groupId" value="2"/></item>
      </array>
    </scope>
  </variables>
  <tables><table id="x"/></tables>
  <loggedChannels/>
  <loggedGroups/>
</project>
)";

const char* const userProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project version="0.080" minimumClientVersion="0.050">
  <variables>
    <scope id="general">
      <variable id="a" value="100"/>
      <variable id="pin" value="0000"/>
      <variable id="t" value="7"/>
      <array id="limits"><variable id="0" value="99"/></array>
      <variable id="b" value="200"/>
    </scope>
    <scope id="functions">
      <array id="groups">
        <item><variable id="name" value="U1"/></item>
        <item><variable id="name" value="U2"/><variable id="isProtected" value="1"/></item>
        <item><variable id="name" value="U3"/><variable id="isProtected" value="0"/></item>
      </array>
      <array id="canbusMobs">
        <item><variable id="name" value="N1"/><variable id="groupId" value="2"/></item>
        <item><variable id="name" value="N2"/><variable id="groupId" value="3"/></item>
        <item><variable id="name" value="N3"/></item>
      </array>
      <array id="canbusInputs">
        <item><variable id="name" value="D1"/><variable id="mobIndex" value="0"/></item>
        <item><variable id="name" value="D2"/><variable id="mobIndex" value="2"/></item>
        <item><variable id="name" value="D3"/><variable id="mobIndex" value="1"/></item>
      </array>
      <array id="analogInputs">
        <item><variable id="name" value="B1"/><variable id="groupId" value="1"/></item>
        <item><variable id="name" value="B2"/><variable id="groupId" value="2"/></item>
        <item><variable id="name" value="B3"/><variable id="groupId" value="0"/></item>
      </array>
    </scope>
  </variables>
  <tables/>
  <loggedChannels><channel id="c"/></loggedChannels>
  <loggedGroups/>
</project>
)";

TEST_F(ProjectDocument, ANewDocumentAndAClearedOneHaveNoRootAndNoVersions)
{
    eProjectXmlDocument fresh;
    EXPECT_EQ(fresh.GetRoot(), nullptr);
    EXPECT_EQ(fresh.minimumClientNumber, 0xFFFF);
    EXPECT_EQ(fresh.projectVersion, 0xFFFF);
    EXPECT_EQ(fresh.protectedGroupCount, 0);
    EXPECT_EQ(fresh.protectedMobCount, 0);
    EXPECT_TRUE(fresh.keptScopes.empty());

    auto doc = parse(referenceProject);
    doc->images["a.png"] = smallImage(1);
    doc->fileName = "/tmp/a.kvq";
    doc->minimumClientNumber = 50;
    doc->projectVersion = 84;
    doc->protectedGroupCount = 3;
    doc->protectedMobCount = 4;
    doc->keptScopes.push_back({eMemoryMapScope{"general", 0, 1}, doc->GetRoot(), false});
    doc->clear();
    EXPECT_EQ(doc->GetRoot(), nullptr);
    EXPECT_TRUE(doc->images.empty());
    EXPECT_TRUE(doc->fileName.empty());
    EXPECT_EQ(doc->minimumClientNumber, 0xFFFF);
    EXPECT_EQ(doc->projectVersion, 0xFFFF);
    // The counts and the kept scopes stay; their elements went with the tree.
    EXPECT_EQ(doc->protectedGroupCount, 3);
    EXPECT_EQ(doc->protectedMobCount, 4);
    ASSERT_EQ(doc->keptScopes.size(), 1u);
    EXPECT_EQ(doc->keptScopes[0].scope.name, "general");
    EXPECT_EQ(doc->keptScopes[0].element, nullptr);
}

TEST_F(ProjectDocument, FindsTheLastDirectChildOfThatNameAndId)
{
    auto doc = parse(R"(<r>
      <variable id="x" value="1"/>
      <array id="x" value="2"/>
      <variable id="x" value="3"/>
      <variable value="4"/>
      <variable id="x2" value="5"/>
      <item><variable id="y" value="6"/></item>
    </r>)");
    const wxXmlNode* root = doc->GetRoot();
    auto valueOf = [](const wxXmlNode* node) { return node ? node->GetAttribute("value") : wxString("none"); };
    EXPECT_EQ(valueOf(findChildByTagAndId(root, "variable", "x")), "3");
    EXPECT_EQ(valueOf(findChildByTagAndId(root, "array", "x")), "2");
    EXPECT_EQ(valueOf(findChildByTagAndId(root, "variable", "")), "4");
    EXPECT_EQ(valueOf(findChildByTagAndId(root, "variable", "X")), "none");
    EXPECT_EQ(valueOf(findChildByTagAndId(root, "variable", "y")), "none");  // not a direct child
    EXPECT_EQ(valueOf(findChildByTagAndId(nullptr, "variable", "x")), "none");
}

TEST_F(ProjectDocument, ReadsAndSetsIntegerVariables)
{
    auto doc = parse(R"(<r>
      <variable id="digits" value="12ab"/>
      <variable id="letters" value="x"/>
      <variable id="negative" value="-3"/>
      <variable id="huge" value="99999999999"/>
      <variable id="empty" value=""/>
      <variable id="noValue"/>
      <array id="list" value="8"/>
      <variable id="twice" value="1"/>
      <variable id="twice" value="2"/>
    </r>)");
    wxXmlNode* root = doc->GetRoot();
    const struct {
        const char* element;
        const char* id;
        int32_t expected;
    } cases[] = {
        {"variable", "digits", 12}, {"variable", "letters", 0},  {"variable", "negative", -3},
        {"variable", "huge", 2147483647}, {"variable", "empty", 0}, {"variable", "noValue", 0},
        {"variable", "missing", 0}, {"array", "list", 8},       {"variable", "twice", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readIntVariable(root, c.element, c.id), c.expected) << c.id;
    EXPECT_EQ(readIntVariable(nullptr, "variable", "digits"), 0);

    EXPECT_TRUE(setIntVariable(root, "twice", -7));
    EXPECT_FALSE(setIntVariable(root, "missing", 1));
    EXPECT_FALSE(setIntVariable(root, "list", 1));  // arrays are not variables
    EXPECT_EQ(findChildByTagAndId(root, "variable", "missing"), nullptr);
    EXPECT_EQ(written(root), R"(<r>
  <variable id="digits" value="12ab"/>
  <variable id="letters" value="x"/>
  <variable id="negative" value="-3"/>
  <variable id="huge" value="99999999999"/>
  <variable id="empty" value=""/>
  <variable id="noValue"/>
  <array id="list" value="8"/>
  <variable id="twice" value="-7"/>
  <variable id="twice" value="-7"/>
</r>
)");
}

TEST_F(ProjectDocument, SnapshotKeepsTheProtectedContentOfTheReference)
{
    auto reference = parse(referenceProject);
    reference->images["ref.png"] = smallImage(1);
    reference->fileName = "default.kvq";
    reference->minimumClientNumber = 50;
    reference->projectVersion = 84;

    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    EXPECT_EQ(kept.protectedGroupCount, 2);
    EXPECT_EQ(kept.protectedMobCount, 2);
    EXPECT_EQ(kept.fileName, "default.kvq");
    EXPECT_EQ(kept.minimumClientNumber, 50);
    EXPECT_EQ(kept.projectVersion, 84);
    ASSERT_EQ(kept.images.size(), 1u);
    EXPECT_EQ(kept.images.begin()->first, "ref.png");

    // Plain variables and arrays go, transient ones are never selected; unprotected groups,
    // elements outside the kept groups and inputs of dropped message objects go, the rest are
    // renumbered; a kind the definitions do not offer ("outputs") is left alone.
    EXPECT_EQ(written(kept), R"(<?xml version="1.0" encoding="UTF-8"?>
<project version="0.084" minimumClientVersion="0.050">
  <variables>
    <scope id="general">
      <variable id="pin" value="1234"/>
      <variable id="live" value="5"/>
      <array id="limits">
        <variable id="0" value="10"/>
        <variable id="1" value="20"/>
      </array>
    </scope>
    <scope id="functions">
      <array id="groups">
        <item>
          <variable id="name" value="G1"/>
          <variable id="isProtected" value="1"/>
        </item>
        <item>
          <variable id="name" value="G3"/>
          <variable id="isProtected" value="2"/>
        </item>
      </array>
      <array id="canbusMobs">
        <item>
          <variable id="name" value="M1"/>
          <variable id="groupId" value="2"/>
        </item>
        <item>
          <variable id="name" value="M3"/>
          <variable id="groupId" value="1"/>
        </item>
      </array>
      <array id="canbusInputs">
        <item>
          <variable id="name" value="C1"/>
          <variable id="mobIndex" value="1"/>
        </item>
        <item>
          <variable id="name" value="C3"/>
        </item>
      </array>
      <array id="analogInputs">
        <item>
          <variable id="name" value="A1"/>
          <variable id="groupId" value="1"/>
        </item>
      </array>
      <array id="outputs">
        <item>
          <variable id="name" value="O1"/>
          <variable id="groupId" value="2"/>
        </item>
      </array>
    </scope>
  </variables>
</project>
)");

    // One kept entry per scope of the memory map, in its order; "extra" has no element.
    ASSERT_EQ(kept.keptScopes.size(), 3u);
    EXPECT_EQ(kept.keptScopes[0].scope.name, "general");
    EXPECT_EQ(kept.keptScopes[0].element, findChildByTagAndId(findXmlChild(kept.GetRoot(), "variables"), "scope", "general"));
    EXPECT_FALSE(kept.keptScopes[0].isFunctions);
    EXPECT_TRUE(kept.keptScopes[1].isFunctions);
    EXPECT_NE(kept.keptScopes[1].element, nullptr);
    EXPECT_EQ(kept.keptScopes[2].scope.name, "extra");
    EXPECT_EQ(kept.keptScopes[2].element, nullptr);

    // The source is copied, not changed.
    EXPECT_EQ(written(*reference), written(*parse(referenceProject)));
}

TEST_F(ProjectDocument, RestorePutsTheReferenceContentInPlaceOfTheUsersOwn)
{
    auto reference = parse(referenceProject);
    reference->images["ref.png"] = smallImage(1);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    reference.reset();  // the snapshot holds copies of its own

    auto target = parse(userProject);
    target->images["user.png"] = smallImage(2);
    kept.restoreVariables(*target);

    ASSERT_EQ(target->images.size(), 1u);
    EXPECT_EQ(target->images.begin()->first, "ref.png");
    EXPECT_EQ(target->images.begin()->second.GetRed(0, 0), 1);

    // Reference groups first, the user's unprotected ones after them from 3; the user's
    // protected group U2 goes with its elements (N1, B2); message objects of the reference
    // first, the user's from 2, inputs renumbered or gone (D1 named the dropped N1); an element
    // in group 0 stays; supervisor variables come from the reference, transient ones stay.
    EXPECT_EQ(written(*target), R"(<?xml version="1.0" encoding="UTF-8"?>
<project version="0.080" minimumClientVersion="0.050">
  <variables>
    <scope id="general">
      <variable id="a" value="100"/>
      <variable id="t" value="7"/>
      <variable id="b" value="200"/>
      <variable id="pin" value="1234"/>
      <variable id="live" value="5"/>
      <array id="limits">
        <variable id="0" value="10"/>
        <variable id="1" value="20"/>
      </array>
    </scope>
    <scope id="functions">
      <array id="groups">
        <item>
          <variable id="name" value="G1"/>
          <variable id="isProtected" value="1"/>
        </item>
        <item>
          <variable id="name" value="G3"/>
          <variable id="isProtected" value="2"/>
        </item>
        <item>
          <variable id="name" value="U1"/>
        </item>
        <item>
          <variable id="name" value="U3"/>
          <variable id="isProtected" value="0"/>
        </item>
      </array>
      <array id="canbusMobs">
        <item>
          <variable id="name" value="M1"/>
          <variable id="groupId" value="2"/>
        </item>
        <item>
          <variable id="name" value="M3"/>
          <variable id="groupId" value="1"/>
        </item>
        <item>
          <variable id="name" value="N2"/>
          <variable id="groupId" value="4"/>
        </item>
        <item>
          <variable id="name" value="N3"/>
        </item>
      </array>
      <array id="canbusInputs">
        <item>
          <variable id="name" value="C1"/>
          <variable id="mobIndex" value="1"/>
        </item>
        <item>
          <variable id="name" value="C3"/>
        </item>
        <item>
          <variable id="name" value="D2"/>
          <variable id="mobIndex" value="3"/>
        </item>
        <item>
          <variable id="name" value="D3"/>
          <variable id="mobIndex" value="2"/>
        </item>
      </array>
      <array id="analogInputs">
        <item>
          <variable id="name" value="A1"/>
          <variable id="groupId" value="1"/>
        </item>
        <item>
          <variable id="name" value="B1"/>
          <variable id="groupId" value="3"/>
        </item>
        <item>
          <variable id="name" value="B3"/>
          <variable id="groupId" value="0"/>
        </item>
      </array>
    </scope>
  </variables>
  <tables/>
  <loggedChannels>
    <channel id="c"/>
  </loggedChannels>
  <loggedGroups/>
</project>
)");
}

TEST_F(ProjectDocument, SnapshotFailsOnAMissingPart)
{
    const char* const parts[] = {"variables", "tables", "loggedChannels", "loggedGroups"};
    for (const char* missing : parts) {
        std::string text = "<project>";
        for (const char* part : parts) {
            if (part != missing)
                text += std::string("<") + part + "/>";
        }
        text += "</project>";
        auto source = parse(text);
        eProjectXmlDocument kept;
        kept.keptScopes.push_back({eMemoryMapScope{"old", 0, 0}, nullptr, false});
        kept.protectedGroupCount = 5;
        EXPECT_FALSE(kept.snapshotVariables(*source)) << missing;
        EXPECT_TRUE(kept.keptScopes.empty()) << missing;
        EXPECT_EQ(kept.protectedGroupCount, 0) << missing;
        // The copy made so far stays, parts and all.
        EXPECT_EQ(written(kept), written(*source)) << missing;
    }

    eProjectXmlDocument empty;
    empty.images["e.png"] = smallImage(3);
    eProjectXmlDocument kept;
    EXPECT_FALSE(kept.snapshotVariables(empty));
    EXPECT_EQ(kept.GetRoot(), nullptr);
    EXPECT_EQ(kept.images.size(), 1u);
}

TEST_F(ProjectDocument, RestoreIntoATargetWithoutVariablesOnlyReplacesImages)
{
    auto reference = parse(referenceProject);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>\n  <tables/>\n</project>\n";
    auto target = parse(text);
    target->images["user.png"] = smallImage(2);
    kept.restoreVariables(*target);
    EXPECT_TRUE(target->images.empty());
    EXPECT_EQ(written(*target), text);

    eProjectXmlDocument noRoot;
    kept.restoreVariables(noRoot);
    EXPECT_EQ(noRoot.GetRoot(), nullptr);
}

// 300 groups, 300 message objects with their groups, inputs naming positions around 255.
std::string manyGroupsProject(bool groupsProtected)
{
    std::string text = "<project><variables><scope id=\"functions\"><array id=\"groups\">";
    for (int i = 1; i <= 300; ++i)
        text += "<item><variable id=\"name\" value=\"g" + std::to_string(i) + "\"/><variable id=\"isProtected\" value=\"" +
                (groupsProtected ? "1" : "0") + "\"/></item>";
    text += "</array><array id=\"canbusMobs\">";
    for (int i = 1; i <= 300; ++i)
        text += "<item><variable id=\"groupId\" value=\"" + std::to_string(i) + "\"/></item>";
    text += "</array><array id=\"canbusInputs\">";
    for (int k : {0, 254, 255, 256})
        text += "<item><variable id=\"mobIndex\" value=\"" + std::to_string(k) + "\"/></item>";
    text += "</array></scope></variables><tables/><loggedChannels/><loggedGroups/></project>";
    return text;
}

std::vector<wxString> listValues(const wxXmlNode* functions, const char* list, const char* member)
{
    std::vector<wxString> values;
    const wxXmlNode* array = findChildByTagAndId(functions, "array", list);
    for (const wxXmlNode* item = array ? array->GetChildren() : nullptr; item; item = item->GetNext()) {
        const wxXmlNode* v = findChildByTagAndId(item, "variable", member);
        values.push_back(v ? v->GetAttribute("value") : wxString("-"));
    }
    return values;
}

wxXmlNode* functionsOf(const wxXmlDocument& doc)
{
    return findChildByTagAndId(findXmlChild(doc.GetRoot(), "variables"), "scope", "functions");
}

TEST_F(ProjectDocument, GroupsFromThe256thOnAreRemovedInBothModes)
{
    auto reference = parse(manyGroupsProject(true));
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    EXPECT_EQ(kept.protectedGroupCount, 255);
    EXPECT_EQ(kept.protectedMobCount, 255);
    const wxXmlNode* functions = kept.keptScopes[1].element;
    std::vector<wxString> names = listValues(functions, "groups", "name");
    ASSERT_EQ(names.size(), 255u);
    EXPECT_EQ(names.front(), "g1");
    EXPECT_EQ(names.back(), "g255");
    std::vector<wxString> groupIds = listValues(functions, "canbusMobs", "groupId");
    ASSERT_EQ(groupIds.size(), 255u);
    EXPECT_EQ(groupIds.back(), "255");
    // Inputs naming 0 and 254 stay; 255 names a dropped message object, 256 lies past the table.
    EXPECT_EQ(listValues(functions, "canbusInputs", "mobIndex"), (std::vector<wxString>{"0", "254"}));

    // Restoring 300 unprotected groups after 255 kept ones: 255 of them stay, numbered from 256.
    auto target = parse(manyGroupsProject(false));
    kept.restoreVariables(*target);
    const wxXmlNode* restored = functionsOf(*target);
    names = listValues(restored, "groups", "name");
    ASSERT_EQ(names.size(), 510u);
    EXPECT_EQ(names[254], "g255");
    EXPECT_EQ(names[255], "g1");
    EXPECT_EQ(names[509], "g255");
    groupIds = listValues(restored, "canbusMobs", "groupId");
    ASSERT_EQ(groupIds.size(), 510u);
    EXPECT_EQ(groupIds[255], "256");
    EXPECT_EQ(groupIds[509], "510");
}

TEST_F(ProjectDocument, InputsNamingNoKeptMessageObjectAreRemoved)
{
    // Message object 0 kept (group 1), 1 dropped (group 2 unprotected), 2 kept.
    const std::string text = R"(<project><variables><scope id="functions">
      <array id="groups">
        <item><variable id="isProtected" value="1"/></item><item/>
      </array>
      <array id="canbusMobs">
        <item><variable id="groupId" value="1"/></item>
        <item><variable id="groupId" value="2"/></item>
        <item><variable id="groupId" value="1"/></item>
      </array>
      <array id="canbusInputs">
        <item><variable id="name" value="negative"/><variable id="mobIndex" value="-1"/></item>
        <item><variable id="name" value="high"/><variable id="mobIndex" value="256"/></item>
        <item><variable id="name" value="dropped"/><variable id="mobIndex" value="1"/></item>
        <item><variable id="name" value="missing"/></item>
        <item><variable id="name" value="second"/><variable id="mobIndex" value="2"/></item>
        <item><variable id="name" value="notNumber"/><variable id="mobIndex" value="x"/></item>
      </array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto reference = parse(text);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    EXPECT_EQ(kept.protectedMobCount, 2);
    const wxXmlNode* functions = kept.keptScopes[1].element;
    EXPECT_EQ(listValues(functions, "canbusInputs", "name"),
              (std::vector<wxString>{"missing", "second", "notNumber"}));
    // A missing index counts as 0 and keeps its text; a present one is rewritten.
    EXPECT_EQ(listValues(functions, "canbusInputs", "mobIndex"), (std::vector<wxString>{"-", "1", "0"}));

    // The first message object dropped: the input without an index goes too.
    const std::string second = R"(<project><variables><scope id="functions">
      <array id="groups"><item/></array>
      <array id="canbusMobs"><item><variable id="groupId" value="1"/></item></array>
      <array id="canbusInputs"><item><variable id="name" value="missing"/></item></array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto unprotected = parse(second);
    ASSERT_TRUE(kept.snapshotVariables(*unprotected));
    EXPECT_EQ(kept.protectedGroupCount, 0);
    EXPECT_EQ(kept.protectedMobCount, 0);
    EXPECT_TRUE(listValues(kept.keptScopes[1].element, "canbusInputs", "name").empty());
}

TEST_F(ProjectDocument, WithNothingProtectedARestoreRenumbersTheUsersGroups)
{
    const std::string plain = R"(<project><variables><scope id="functions">
      <array id="groups"><item><variable id="name" value="R"/></item></array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto reference = parse(plain);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    EXPECT_TRUE(listValues(kept.keptScopes[1].element, "groups", "name").empty());

    const std::string user = R"(<project><variables><scope id="functions">
      <array id="groups">
        <item><variable id="name" value="P"/><variable id="isProtected" value="1"/></item>
        <item><variable id="name" value="Q"/></item>
        <item><variable id="name" value="S"/></item>
      </array>
      <array id="numbers">
        <item><variable id="name" value="inP"/><variable id="groupId" value="1"/></item>
        <item><variable id="name" value="inS"/><variable id="groupId" value="3"/></item>
        <item><variable id="name" value="inQ"/><variable id="groupId" value="2"/></item>
        <item><variable id="name" value="top"/></item>
        <item><variable id="name" value="far"/><variable id="groupId" value="300"/></item>
      </array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto target = parse(user);
    kept.restoreVariables(*target);
    const wxXmlNode* functions = functionsOf(*target);
    EXPECT_EQ(listValues(functions, "groups", "name"), (std::vector<wxString>{"Q", "S"}));
    EXPECT_EQ(listValues(functions, "numbers", "name"), (std::vector<wxString>{"inS", "inQ", "top"}));
    EXPECT_EQ(listValues(functions, "numbers", "groupId"), (std::vector<wxString>{"2", "1", "-"}));
}

TEST_F(ProjectDocument, ScopesWithoutAnElementAndKindsTheDefinitionsLack)
{
    // Version 40: enumerations (from 50) and timers (from 49) are not offered, so their lists
    // are neither filtered nor inserted.
    g_memoryMap.definitionVersion = 40;
    g_adapterManager.createAdapters();
    const std::string reference = R"(<project><variables>
      <scope id="functions">
        <array id="groups"><item><variable id="isProtected" value="1"/></item></array>
        <array id="enumerations"><item><variable id="name" value="e0"/></item></array>
        <array id="numbers"><item><variable id="name" value="n1"/><variable id="groupId" value="1"/></item></array>
      </scope>
    </variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto source = parse(reference);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*source));
    ASSERT_EQ(kept.keptScopes.size(), 3u);
    EXPECT_EQ(kept.keptScopes[0].element, nullptr);  // no "general" in the reference
    EXPECT_EQ(kept.keptScopes[2].element, nullptr);
    EXPECT_EQ(listValues(kept.keptScopes[1].element, "enumerations", "name"), (std::vector<wxString>{"e0"}));

    const std::string user = R"(<project><variables>
      <scope id="functions">
        <array id="groups"/>
        <array id="enumerations"><item><variable id="name" value="u0"/><variable id="groupId" value="9"/></item></array>
        <array id="numbers"/>
      </scope>
      <scope id="extra"><variable id="serial" value="77"/><variable id="other" value="1"/></scope>
    </variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto target = parse(user);
    kept.restoreVariables(*target);
    const wxXmlNode* functions = functionsOf(*target);
    EXPECT_EQ(listValues(functions, "enumerations", "name"), (std::vector<wxString>{"u0"}));
    EXPECT_EQ(listValues(functions, "numbers", "name"), (std::vector<wxString>{"n1"}));
    EXPECT_EQ(listValues(functions, "groups", "isProtected"), (std::vector<wxString>{"1"}));
    // The reference had no "extra": its supervisor variable is taken out and nothing comes back.
    const wxXmlNode* extra = findChildByTagAndId(findXmlChild(target->GetRoot(), "variables"), "scope", "extra");
    EXPECT_EQ(written(extra), "<scope id=\"extra\">\n  <variable id=\"other\" value=\"1\"/>\n</scope>\n");
}

TEST_F(ProjectDocument, AKindWhoseArrayTheDefinitionLacksIsLeftAlone)
{
    // Version 84 offers numbers, but this definition has no "numbers0".
    define("numbers");
    const std::string reference = R"(<project><variables><scope id="functions">
      <array id="groups"><item><variable id="isProtected" value="1"/></item></array>
      <array id="numbers">
        <item><variable id="name" value="n1"/><variable id="groupId" value="1"/></item>
        <item><variable id="name" value="n5"/><variable id="groupId" value="5"/></item>
      </array>
      <array id="analogInputs">
        <item><variable id="name" value="a1"/><variable id="groupId" value="1"/></item>
        <item><variable id="name" value="a5"/><variable id="groupId" value="5"/></item>
      </array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto source = parse(reference);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*source));
    EXPECT_EQ(kept.protectedGroupCount, 1);
    const wxXmlNode* functions = kept.keptScopes[1].element;
    EXPECT_EQ(listValues(functions, "analogInputs", "name"), (std::vector<wxString>{"a1"}));
    EXPECT_EQ(listValues(functions, "numbers", "name"), (std::vector<wxString>{"n1", "n5"}));
    EXPECT_EQ(listValues(functions, "numbers", "groupId"), (std::vector<wxString>{"1", "5"}));

    const std::string user = R"(<project><variables><scope id="functions">
      <array id="groups"/>
      <array id="numbers"><item><variable id="name" value="u3"/><variable id="groupId" value="3"/></item></array>
      <array id="analogInputs"><item><variable id="name" value="b0"/><variable id="groupId" value="0"/></item></array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto target = parse(user);
    kept.restoreVariables(*target);
    const wxXmlNode* restored = functionsOf(*target);
    EXPECT_EQ(listValues(restored, "analogInputs", "name"), (std::vector<wxString>{"a1", "b0"}));
    EXPECT_EQ(listValues(restored, "numbers", "name"), (std::vector<wxString>{"u3"}));
    EXPECT_EQ(listValues(restored, "numbers", "groupId"), (std::vector<wxString>{"3"}));
}

TEST_F(ProjectDocument, WithoutGroupsInTheDefinitionNoGroupIsKeptOrRead)
{
    define("groups");
    const std::string reference = R"(<project><variables><scope id="functions">
      <array id="groups"><item><variable id="name" value="G1"/><variable id="isProtected" value="1"/></item></array>
      <array id="analogInputs">
        <item><variable id="name" value="a0"/><variable id="groupId" value="0"/></item>
        <item><variable id="name" value="a1"/><variable id="groupId" value="1"/></item>
      </array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto source = parse(reference);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*source));
    EXPECT_EQ(kept.protectedGroupCount, 0);
    const wxXmlNode* functions = kept.keptScopes[1].element;
    EXPECT_EQ(listValues(functions, "groups", "name"), (std::vector<wxString>{"G1"}));
    EXPECT_TRUE(listValues(functions, "analogInputs", "name").empty());

    // The user's list stays as it is, and only elements of group 0 name no group.
    const std::string user = R"(<project><variables><scope id="functions">
      <array id="groups"><item><variable id="name" value="U1"/><variable id="isProtected" value="1"/></item></array>
      <array id="analogInputs">
        <item><variable id="name" value="b1"/><variable id="groupId" value="1"/></item>
        <item><variable id="name" value="b0"/><variable id="groupId" value="0"/></item>
      </array>
    </scope></variables><tables/><loggedChannels/><loggedGroups/></project>)";
    auto target = parse(user);
    kept.restoreVariables(*target);
    const wxXmlNode* restored = functionsOf(*target);
    EXPECT_EQ(listValues(restored, "groups", "name"), (std::vector<wxString>{"U1"}));
    EXPECT_EQ(listValues(restored, "analogInputs", "name"), (std::vector<wxString>{"b0"}));
}

TEST_F(ProjectDocument, RestoreAfterAClearOfTheKeptDocumentReadsNoFreedTree)
{
    auto reference = parse(referenceProject);
    eProjectXmlDocument kept;
    ASSERT_TRUE(kept.snapshotVariables(*reference));
    kept.clear();
    auto target = parse(userProject);
    kept.restoreVariables(*target);
    const wxXmlNode* general = findChildByTagAndId(findXmlChild(target->GetRoot(), "variables"), "scope", "general");
    EXPECT_EQ(findChildByTagAndId(general, "variable", "pin"), nullptr);
    EXPECT_NE(findChildByTagAndId(general, "variable", "a"), nullptr);
}

TEST_F(ProjectDocument, CopiesGoAfterOrInFrontOfTheTargetsChildren)
{
    auto doc = parse("<r><t><x/><y/></t><e/><s><a/><b><c/></b></s></r>");
    wxXmlNode* root = doc->GetRoot();
    wxXmlNode* t = findXmlChild(root, "t");
    wxXmlNode* e = findXmlChild(root, "e");
    const wxXmlNode* s = findXmlChild(root, "s");
    prependChildCopies(t, s);
    appendChildCopies(t, s);
    prependChildCopies(e, s);
    EXPECT_EQ(written(root), R"(<r>
  <t>
    <a/>
    <b>
      <c/>
    </b>
    <x/>
    <y/>
    <a/>
    <b>
      <c/>
    </b>
  </t>
  <e>
    <a/>
    <b>
      <c/>
    </b>
  </e>
  <s>
    <a/>
    <b>
      <c/>
    </b>
  </s>
</r>
)");
    EXPECT_EQ(findXmlChild(e, "b")->GetParent(), e);

    // Onto itself: one copy of each child there is, after or in front of them (2, 4, 8).
    auto self = parse("<r><s><a/><b/></s></r>");
    wxXmlNode* s2 = findXmlChild(self->GetRoot(), "s");
    appendChildCopies(s2, s2);
    prependChildCopies(s2, s2);
    std::string pairs;
    for (int i = 0; i < 4; ++i)
        pairs += "  <a/>\n  <b/>\n";
    EXPECT_EQ(written(s2), "<s>\n" + pairs + "</s>\n");
}

}  // namespace
