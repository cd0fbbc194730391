// The parameters file of a parameter block: the document saved (kept under the build
// folder's test-output), loads of real and broken files, the clamps and kept variables, the
// undo step, saves that cannot replace the file, and restore to defaults.
#include "model/configtreestructure/parameters_file.h"
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/undo_history.h"
#include "support/scripted_prompt.h"
#include "support/variables/variables_fixture.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using eVariablesFixture::variable;
using Bytes = std::vector<uint8_t>;

// Each test starts from a newly loaded definition, its "General" block and an empty undo history.
// The tests change the working image through variable(), then save, load or restore the block and
// compare bytes, dirty flags and undo steps.
class ParametersFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        ASSERT_TRUE(eVariablesFixture::load());
        general = eVariablesFixture::block("General");
        ASSERT_NE(general, nullptr);
        folder = eTestEnv::freshFolder("parameters_file");
        // Cleared last, so that nothing done while the definition loaded is left in the history.
        g_undoManager.clear();
    }
    void TearDown() override
    {
        g_undoManager.clear();
        g_configTree.clear();
        eTestDefinition reset;
    }
    // The values the kept file holds.
    static void setValues()
    {
        variable("small")->setRaw(200);
        variable("offsetValue")->setRaw(-1234);
        // Raw values are signed 32 bit numbers, so the largest u32 goes in as -1 and is also saved
        // as "-1".
        variable("big")->setRaw(-1);  // 4294967295
        const uint8_t red[4] = {255, 0, 0, 255};
        variable("tint")->setColor(red);
        variable("title")->setString(wxString("Hello"));
        variable("source")->setRaw(300);
        variable("picture")->setRaw(127);
        // The variable named "id" is a structure. Its fields are described once in the structure
        // and hold no place of their own, so every field access needs the variable's offset. The
        // field "third" is left alone here and is expected in the saved file as 0.
        eMemoryMapVarEntry* s = variable("id");
        eEntryStructure& fix = g_memoryMap.structures[s->structure];
        fix.findField("field")->setRaw(9, s->offset);
        fix.findField("other")->setRaw(1000, s->offset);
        variable("passwordStr")->setString(wxString("abc"));
        variable("locked")->setRaw(7);
    }
    // A copy of the used part of the working image, so it stays as it was while the image changes.
    // Dirty flags are not in these bytes and need checks of their own.
    static Bytes variablesArea()
    {
        const uint8_t* p = g_memoryMap.working().bytes;
        return Bytes(p, p + g_memoryMap.variablesUsed);
    }
    wxString path(const char* name) const { return wxString::FromUTF8((folder + "/" + name).c_str()); }
    // Every call overwrites the same in.kvqp, which is why the expected messages can name that
    // path for any text.
    eParametersLoad loadText(const std::string& text)
    {
        eTestEnv::writeFile(folder + "/in.kvqp", text);
        return loadParametersFile(*general, g_memoryMap, path("in.kvqp"));
    }
    // The file refused with the message, the image and its dirty flags as they were.
    void expectRefusedUnchanged(const std::string& text, const char* message, const Bytes& before)
    {
        // The caller must take the snapshot and set the dirty flag of "offsetValue" to 1
        // beforehand, with "small" still at 0. A load that goes through resets the first flag and
        // marks a changed "small", so both flags as they were show that the refusal came before
        // either step.
        const eParametersLoad r = loadText(text);
        EXPECT_EQ(r.outcome, eParametersLoad::refused);
        EXPECT_EQ(r.message, "File '" + path("in.kvqp") + "' was not loaded: " + message);
        EXPECT_EQ(variablesArea(), before);
        EXPECT_EQ(variable("offsetValue")->dirty, 1);
        EXPECT_EQ(variable("small")->dirty, 0);
    }
    static std::string scoped(const std::string& variables, const char* scope = "fx")
    {
        return std::string("<?xml version=\"1.0\"?><project version=\"1.0\"><variables><scope id=\"") + scope + "\">" +
               variables + "</scope></variables></project>";
    }

    // Not owned by the fixture. A test that loads another definition has to look the block up
    // again, as the pointer was taken from the earlier tree.
    eParamBlock* general = nullptr;
    std::string folder;
};

TEST_F(ParametersFile, SavedDocumentHoldsEveryVariableButThePassword)
{
    setValues();
    const std::string kept = eTestEnv::buildDir() + "/test-output/parameters_file";
    std::filesystem::create_directories(kept);
    const wxString savedPath = wxString::FromUTF8((kept + "/saved.kvqp").c_str());
    ASSERT_EQ(saveParametersFile(*general, g_memoryMap, savedPath), eSaveResult::ok);
    std::string lint;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + kept + "/saved.kvqp'", &lint), 0) << lint;
    const std::string text = eTestEnv::readFile(kept + "/saved.kvqp");
    // Plain text is searched here, so the indentation of two spaces per level counts too. The tint
    // shows how a colour becomes a number: bytes 255, 0, 0, 255 with the first one lowest are
    // 0xFF0000FF, which is -16776961 as a signed 32 bit value.
    for (const char* line :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<project version=\"1.0\">\n  <variables>\n    <scope id=\"fx\">",
          "<variable id=\"small\" value=\"200\" type=\"u8\"/>", "<variable id=\"offsetValue\" value=\"-1234\" type=\"s16\"/>",
          "<variable id=\"big\" value=\"-1\" type=\"u32\"/>", "<variable id=\"tint\" value=\"-16776961\" type=\"color4\"/>",
"<variable id=\"title\" value=\"Hello\" type=\"string32\"/>",
          "<variable id=\"source\" value=\"300\" type=\"channel\"/>",
          "<variable id=\"picture\" value=\"127\" type=\"texture\"/>", "<variable id=\"id\" type=\"eFix\">"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Neither the name nor the value of the password may appear, and "abc" is looked for
    // separately in case the value were written under another name.
    EXPECT_EQ(text.find("passwordStr"), std::string::npos);
    EXPECT_EQ(text.find("abc"), std::string::npos);

    wxXmlDocument document;
    ASSERT_TRUE(document.Load(savedPath));
    // wxXmlDocument drops text nodes of only white space by default, so the first child is the
    // element and not the indentation before it.
    const wxXmlNode* variables = document.GetRoot()->GetChildren();
    ASSERT_EQ(variables->GetName(), "variables");
    const wxXmlNode* scope = variables->GetChildren();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->GetNext(), nullptr);
    std::vector<wxString> ids;
    const wxXmlNode* structure = nullptr;
    for (const wxXmlNode* v = scope->GetChildren(); v; v = v->GetNext()) {
        ids.push_back(v->GetAttribute("id"));
        if (v->GetAttribute("id") == "id")
            structure = v;
    }
    // The whole list is compared in order, so a missing, doubled or moved variable fails, as does
    // an added one. "locked" is among them: it is saved, although a load does not take its value
    // back.
    EXPECT_EQ(ids, (std::vector<wxString>{"secret", "label", "source", "tenths", "thousandths", "fine", "dwellTime",
                                          "mask", "small", "offsetValue", "big", "tint", "shade", "title", "picture",
                                          "mode", "id", "locked"}));
    ASSERT_NE(structure, nullptr);
    // A structure carries its values only in its child elements; a value attribute on the
    // structure itself would have no meaning.
    EXPECT_FALSE(structure->HasAttribute("value"));
    std::vector<std::pair<wxString, wxString>> fields;
    for (const wxXmlNode* f = structure->GetChildren(); f; f = f->GetNext())
        fields.emplace_back(f->GetAttribute("id"), f->GetAttribute("value"));
    EXPECT_EQ(fields, (std::vector<std::pair<wxString, wxString>>{{"field", "9"}, {"other", "1000"}, {"third", "0"}}));
}

TEST_F(ParametersFile, ClearedThenLoadedGivesTheSameImageInOneUndoStep)
{
    setValues();
    // The password is left out of the file, so a load cannot bring it back. Emptying it before the
    // snapshot keeps it from making the two images differ.
    variable("passwordStr")->setString(wxString());  // not in the file
    const Bytes saved = variablesArea();
    ASSERT_EQ(saveParametersFile(*general, g_memoryMap, path("p.kvqp")), eSaveResult::ok);
    restoreParameterDefaults(*general, g_memoryMap);
    const Bytes cleared = variablesArea();
    // If the restore had changed nothing, the comparison after the load would hold even for a load
    // that did nothing.
    ASSERT_NE(cleared, saved);
    // Counted after the restore, which records a step of its own. Steps are numbered from 0, so
    // the old count is also the index of the step the load adds.
    const int steps = g_undoManager.stepCount();
    const eParametersLoad r = loadParametersFile(*general, g_memoryMap, path("p.kvqp"));
    EXPECT_EQ(r.outcome, eParametersLoad::loaded);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(variablesArea(), saved);
    ASSERT_EQ(g_undoManager.stepCount(), steps + 1);
    EXPECT_EQ(g_undoManager.stepName(steps), "Loading variables from file " + path("p.kvqp"));
    EXPECT_EQ(variable("small")->dirty, 1);
    // "locked" is kept by the restore and by the load alike, so its 7 is in all the images and its
    // flag stays 0.
    EXPECT_EQ(variable("locked")->dirty, 0);
    // One undo takes back every variable of the load together and ends at the cleared image, not
    // at the one that was saved.
    g_undoManager.undo();
    EXPECT_EQ(variablesArea(), cleared);
}

TEST_F(ParametersFile, LoadsOnlyWhatTheFileNamesWithinLimits)
{
    // These start values differ from what a wrong load would leave: 44 has to survive because the
    // file does not name "tenths", 7 because "locked" is not loaded, while "before" has to give
    // way to "0".
    variable("tenths")->setRaw(44);
    variable("title")->setString(wxString("before"));
    variable("locked")->setRaw(7);
    variable("offsetValue")->dirty = 1;  // loads start from clean flags
    // The id names the variable to look at afterwards, which need not be the one in the element:
    // the last row loads an unknown id and checks that "tenths" kept its 44. The raw number is
    // compared only where text is null.
    struct Case {
        const char* id;
        const char* element;
        int32_t raw;
        const char* text;
    };
    const Case cases[] = {
        {"small", "<variable id=\"small\" value=\"255\" type=\"u8\"/>", 255, nullptr},      // at its max
        {"mode", "<variable id=\"mode\" value=\"2\"/>", 2, nullptr},
        {"mask", "<variable id=\"mask\"/>", 0, nullptr},                                  // no value: 0
        {"title", "<variable id=\"title\"/>", 0, "0"},                                    // a text "0"
        {"big", "<variable id=\"big\" value=\"-1\"/>", -1, nullptr},                         // 4294967295
        {"locked", "<variable id=\"locked\" value=\"3\"/>", 7, nullptr},                    // supervisor: kept
        {"tenths", "<variable id=\"unknownThing\" value=\"3\"/>", 44, nullptr},
    };
    // All rows go into one file and one load, so the unknown id and the supervisor variable also
    // show that they do not stop their neighbours from loading.
    std::string elements;
    for (const Case& c : cases)
        elements += c.element;
    // Not 0 beforehand, so that the 0 expected for an element without a value can only come from
    // the load.
    variable("mask")->setRaw(0x1234);
    variable("thousandths")->setRaw(0);
    const eParametersLoad r = loadText(scoped(elements));
    EXPECT_EQ(r.outcome, eParametersLoad::loaded);
    for (const Case& c : cases) {
        eMemoryMapVarEntry* v = variable(c.id);
        if (c.text)
            EXPECT_EQ(v->getValueString(), c.text) << c.id;
        else
            EXPECT_EQ(v->getRaw(), c.raw) << c.id;
    }
    // After a load the flags tell what that load changed: 1 for "small", 0 for the variables the
    // file does not name, and 0 for "offsetValue" although it was 1 before.
    EXPECT_EQ(variable("small")->dirty, 1);
    EXPECT_EQ(variable("thousandths")->dirty, 0);
    EXPECT_EQ(variable("tenths")->dirty, 0);
    EXPECT_EQ(variable("offsetValue")->dirty, 0);
}

TEST_F(ParametersFile, BrokenAndForeignFilesChangeNothing)
{
    setValues();
    const Bytes before = variablesArea();
    const int steps = g_undoManager.stepCount();
    // Every scope opened is closed again, so the text is well formed and its depth of 400 is the
    // only reason to refuse it.
    std::string deep = "<project><variables>";
    for (int i = 0; i < 400; i++)
        deep += "<scope id=\"fx\">";
    for (int i = 0; i < 400; i++)
        deep += "</scope>";
    deep += "</variables></project>";
    struct Case {
        const char* name;
        std::string text;
        eParametersLoad::eOutcome outcome;
        const char* message;
    };
    // The outcomes tell how far the reading came: not a usable document, a document without a
    // variables node under the root, or a variables node with nothing in it for this block. The
    // text cut at 60 characters ends inside the scope tag, after "<scop".
    const Case cases[] = {
        {"other scope", scoped("<variable id=\"small\" value=\"1\"/>", "elsewhere"), eParametersLoad::noVariables,
         "No variables found in file '%s'."},
        {"no variable of the block", scoped("<variable id=\"zz\" value=\"1\"/>"), eParametersLoad::noVariables,
         "No variables found in file '%s'."},
        {"no variables node", "<project><scope id=\"fx\"/></project>", eParametersLoad::noVariablesNode,
         "'variables' node not found"},
        {"not XML", "this is not a parameters file", eParametersLoad::unreadable, "Failed to load file '%s'"},
        {"cut short", scoped("<variable id=\"small\" value=\"1\"/>").substr(0, 60), eParametersLoad::unreadable,
         "Failed to load file '%s'"},
        {"empty", "", eParametersLoad::unreadable, "Failed to load file '%s'"},
        {"too deep", deep, eParametersLoad::unreadable, "Failed to load file '%s'"},
    };
    for (const Case& c : cases) {
        const eParametersLoad r = loadText(c.text);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        wxString expected(c.message);
        // The path is put in after the row is chosen, since the folder is known only at run time.
        // A message without "%s" stays as it is.
        expected.Replace("%s", path("in.kvqp"));
        EXPECT_EQ(r.message, expected) << c.name;
        EXPECT_EQ(variablesArea(), before) << c.name;
    }
    // Counted once for all the rows above: a load that changes nothing must not leave an empty
    // step to undo.
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    // A file that is not there at all.
    EXPECT_EQ(loadParametersFile(*general, g_memoryMap, path("missing.kvqp")).outcome, eParametersLoad::unreadable);
}

// A value the variable's row would not take refuses the whole file, its line named; nothing
// of the working copy changes, no undo step is recorded and no flag is touched.
TEST_F(ParametersFile, ValuesPastTheirLimitsOrListRefuseTheFile)
{
    setValues();
    // Set for expectRefusedUnchanged, which expects this flag to be still 1 after each refusal.
    variable("offsetValue")->dirty = 1;
    const Bytes before = variablesArea();
    const int steps = g_undoManager.stepCount();
    struct Case {
        const char* name;
        std::string variables;
        const char* message;
    };
    const std::string good = "\n<variable id=\"small\" value=\"6\"/>";
    // The number is judged as written, before it is cut to the variable's type: 99999 in 16 bits
    // would become 34463 and look valid. For a u32 the range reaches from -2147483648 to
    // 4294967295, because saved files hold the signed form; 4294967296 is the first value past it.
    // "12ab" is refused and not read as 12, and several faults are listed in the order of the
    // file.
    const Case cases[] = {
        {"list value outside its list", good + "\n<variable id=\"mode\" value=\"99\"/>",
         "1 value does not fit its variable.\nline 3: mode 99 is not one of its 3 choices"},
        {"over the definition's max", "\n<variable id=\"tenths\" value=\"1001\"/>",
         "1 value does not fit its variable.\nline 2: tenths 1001 is outside 0..1000"},
        {"under the definition's min", "\n<variable id=\"small\" value=\"4\"/>",
         "1 value does not fit its variable.\nline 2: small 4 is outside 5..255"},
        {"past its type, which would wrap", "\n<variable id=\"thousandths\" value=\"99999\"/>",
         "1 value does not fit its variable.\nline 2: thousandths 99999 is outside 0..65535"},
        {"past a u32", "\n<variable id=\"big\" value=\"4294967296\"/>", "1 value does not fit its variable.\nline 2: big 4294967296 is outside -2147483648..4294967295"},
        {"not a number", "\n<variable id=\"mask\" value=\"12ab\"/>",
         "1 value does not fit its variable.\nline 2: mask '12ab' is not a whole number"},
        {"texture past its limit", "\n<variable id=\"picture\" value=\"300\"/>",
         "1 value does not fit its variable.\nline 2: picture 300 is outside 0..255"},
        {"two at once", "\n<variable id=\"mode\" value=\"-1\"/>\n<variable id=\"small\" value=\"999\"/>",
         "2 values do not fit their variables.\nline 2: mode -1 is not one of its 3 choices\nline 3: small 999 is outside "
         "5..255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one snapshot, so a value that slipped in with one row would make the
        // later ones fail as well.
        expectRefusedUnchanged(scoped(c.variables), c.message, before);
    }
    EXPECT_EQ(g_undoManager.stepCount(), steps);
}

// A structure variable's fields are checked as their rows would check them: numbers against
// their limits and type, lists against their items, array items one by one, and fields whose
// limit is another field against that one as the file leaves it. A refused file changes
// nothing; a sound one loads value for value.
TEST_F(ParametersFile, StructureFieldsPastTheirLimitsListOrPartnerRefuseTheFile)
{
    std::string text = eVariablesFixture::definition();
    const std::string third = "<variable id=\"third\" type=\"u8\"/>";
    ASSERT_NE(text.find(third), std::string::npos);
    // The new fields join the structure right after "third". "low" has "high" as its max and
    // "high" has "low" as its min, so the limit of each is a value in the image and not a fixed
    // number.
    text.replace(text.find(third), third.size(),
                 third + "<variable id=\"kind\" type=\"mode\"/>"
                         "<variable id=\"low\" type=\"u16\" max=\"high\" default=\"10\"/>"
                         "<variable id=\"high\" type=\"u16\" min=\"low\" default=\"20\"/>"
                         "<array id=\"slot\" type=\"u8\" max=\"9\" count=\"3\"/>");
    ASSERT_TRUE(eVariablesFixture::loadDefinitionText(text.c_str(), "parameters_structures"));
    // The pointer from SetUp belongs to the definition that was just replaced, so the block is
    // looked up anew before any load uses it.
    general = eVariablesFixture::block("General");
    ASSERT_NE(general, nullptr);
    eMemoryMapVarEntry* id = variable("id");
    ASSERT_NE(id, nullptr);
    eEntryStructure& fix = g_memoryMap.structures[id->structure];
    // Reads a field of the variable "id" from the current image on each call, so it gives the new
    // values after a load.
    auto field = [&](const char* name) { return fix.findField(name)->getRaw(id->offset); };
    // The defaults have to be in the image already, as the rows on the pair compare with the kept
    // 10 and 20.
    ASSERT_EQ(field("high"), 20);
    variable("offsetValue")->dirty = 1;
    const Bytes before = variablesArea();
    const int steps = g_undoManager.stepCount();
    // "small" on line 2, the structure's element on line 3, its fields from line 4 on.
    auto file = [](const std::string& fields) {
        return scoped("\n<variable id=\"small\" value=\"6\"/>\n<variable id=\"id\" type=\"eFix\">" + fields +
                      "\n</variable>");
    };
    struct Case {
        const char* name;
        std::string fields;
        const char* message;
    };
    const Case cases[] = {
        {"over its max", "\n<variable id=\"field\" value=\"201\"/>",
         "1 value does not fit its variable.\nline 4: id.field 201 is outside 0..200"},
        {"past its type", "\n<variable id=\"field\" value=\"9\"/>\n<variable id=\"other\" value=\"70000\"/>",
         "1 value does not fit its variable.\nline 5: id.other 70000 is outside 0..65535"},
        {"outside its list", "\n<variable id=\"kind\" value=\"7\"/>",
         "1 value does not fit its variable.\nline 4: id.kind 7 is not one of its 3 choices"},
        {"not a number", "\n<variable id=\"third\" value=\"x1\"/>",
         "1 value does not fit its variable.\nline 4: id.third 'x1' is not a whole number"},
        {"an array item", "\n<array id=\"slot\">\n<item value=\"1\"/>\n<item value=\"12\"/>\n</array>",
         "1 value does not fit its variable.\nline 6: id.slot1 12 is outside 0..9"},
        {"low above the high kept", "\n<variable id=\"low\" value=\"30\"/>",
         "1 value does not fit its variable.\nline 4: id.low 30 is above high 20"},
        {"high below the low kept", "\n<variable id=\"high\" value=\"5\"/>",
         "1 value does not fit its variable.\nline 4: id.high 5 is below low 10"},
        {"both given, once named", "\n<variable id=\"low\" value=\"5\"/>\n<variable id=\"high\" value=\"3\"/>",
         "1 value does not fit its variable.\nline 4: id.low 5 is above high 3"},
        {"two at once", "\n<variable id=\"kind\" value=\"-1\"/>\n<variable id=\"field\" value=\"999\"/>",
         "2 values do not fit their variables.\nline 4: id.kind -1 is not one of its 3 choices\nline 5: id.field 999 "
         "is outside 0..200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedUnchanged(file(c.fields), c.message, before);
    }
    EXPECT_EQ(g_undoManager.stepCount(), steps);

    // Within every limit: loaded as given, the pair raised together.
    const eParametersLoad r =
        loadText(file("\n<variable id=\"field\" value=\"200\"/>\n<variable id=\"kind\" value=\"2\"/>"
                      "\n<variable id=\"low\" value=\"40\"/>\n<variable id=\"high\" value=\"50\"/>"
                      "\n<array id=\"slot\">\n<item value=\"1\"/>\n<item value=\"9\"/>\n</array>"));
    EXPECT_EQ(r.outcome, eParametersLoad::loaded) << r.message;
    EXPECT_EQ(field("field"), 200);
    EXPECT_EQ(field("kind"), 2);
    EXPECT_EQ(field("low"), 40);
    EXPECT_EQ(field("high"), 50);
    // Array items are reached as fields of their own, named by the array's id and the index.
    EXPECT_EQ(field("slot0"), 1);
    EXPECT_EQ(field("slot1"), 9);
    // The same "small" that the refused files carried is taken now, so it was the structure's
    // fields that held it back.
    EXPECT_EQ(variable("small")->getRaw(), 6);
}

TEST_F(ParametersFile, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    ASSERT_EQ(saveParametersFile(*general, g_memoryMap, path("old.kvqp")), eSaveResult::ok);
    const std::string old = eTestEnv::readFile(folder + "/old.kvqp");
    // The working copy now differs from old.kvqp, so a save that touched that file would show in
    // the final comparison.
    variable("small")->setRaw(99);
    // Root writes into read-only folders: a folder that is not there refuses the temporary file
    // for every user, a folder in the file's place refuses the rename.
    EXPECT_EQ(saveParametersFile(*general, g_memoryMap, path("absent/kept.kvqp")), eSaveResult::cannotCreate);
    // The folder in the file's place is not empty, and "inside" must still be there afterwards:
    // the save may not remove what stands in its way to make room.
    std::filesystem::create_directories(folder + "/dir.kvqp/inside");
    EXPECT_EQ(saveParametersFile(*general, g_memoryMap, path("dir.kvqp")), eSaveResult::cannotCreate);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/dir.kvqp/inside"));
    EXPECT_EQ(eTestEnv::readFile(folder + "/old.kvqp"), old);
}

TEST_F(ParametersFile, RestoreClearsTheBlockButSupervisorVariables)
{
    setValues();
    // A value other than 0, so that keeping it can be told from clearing it.
    variable("locked")->setRaw(9);
    const int steps = g_undoManager.stepCount();
    restoreParameterDefaults(*general, g_memoryMap);
    // Restoring writes 0 without asking the limits: "small" ends at 0 although a loaded file may
    // not give it less than 5.
    EXPECT_EQ(variable("small")->getRaw(), 0);
    EXPECT_EQ(variable("title")->getValueString(), "");
    EXPECT_EQ(variable("big")->getRaw(), 0);
    EXPECT_EQ(variable("locked")->getRaw(), 9);
    EXPECT_EQ(variable("small")->dirty, 1);
    EXPECT_EQ(variable("locked")->dirty, 0);
    // The whole block is restored in a single step, named after the block, so one undo can bring
    // it back.
    ASSERT_EQ(g_undoManager.stepCount(), steps + 1);
    EXPECT_EQ(g_undoManager.stepName(steps), "Restore to defaults General");
}

TEST(ParametersFileNames, SafeNamesAndFilter)
{
    EXPECT_EQ(parametersFileFilter(), "Parameters files (*.kvqp)|*.kvqp");
    // Characters that do not belong in a file name become "_" one for one, so "x:y*?" gives
    // "x_y__". A leading dot is replaced too, which keeps the file from being hidden. An empty
    // name and ".." leave nothing usable and fall back to "parameters".
    const std::pair<const char*, const char*> cases[] = {
        {"General", "General.kvqp"}, {"a/b", "a_b.kvqp"},       {"..", "parameters.kvqp"},
        {"", "parameters.kvqp"},     {".hidden", "_hidden.kvqp"}, {"x:y*?", "x_y__.kvqp"}};
    for (const auto& [block, file] : cases)
        EXPECT_EQ(parametersFileName(block), file) << block;
}

} // namespace
