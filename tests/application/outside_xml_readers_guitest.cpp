// Every reader of a document that comes from outside, fed its own good file and the same file
// nested too deep or holding one very long token: the good file loads, the others are refused
// with the reader's message, quickly and without a crash.
#include "application/childrenmanager/children_manager.h"
#include "application/configtreestructure/config_tree_structure.h"
#include "application/logmap/log_map.h"
#include "application/memorymap/memory_map.h"
#include "application/projectfiles/project_xml_document.h"
#include "foundation/build_version.h"
#include "foundation/configuration.h"
#include "platform/folders.h"
#include "ui/element_toolbar.h"
#include "support/hostile_xml.h"
#include "support/log_capture.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// The text with more inserted right after the root element's start tag.
std::string insideRoot(const std::string& text, const std::string& more)
{
    // Moves at past whole comments and <? ... ?> blocks to the end of the first ordinary tag,
    // which is the root's. With "<b><type .../></b>" the first '<' is at 0 and its '>' at 2, so at
    // ends as 3 and the insertion lands behind "<b>". The text needs a root with separate start
    // and end tags and no '>' inside its attribute values.
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            // Jumps over the whole comment, since a '<' or '>' written inside it would otherwise
            // be taken for the root's tag.
            at = text.find("-->", at) + 3;
        } else if (text.compare(at, 2, "<?") == 0) {
            at = text.find("?>", at) + 2;
        } else {
            at = text.find('>', at) + 1;
            break;
        }
    }
    return text.substr(0, at) + more + text.substr(at);
}

// One way of spoiling a good document: the label shown in a failure's trace, and the markup put
// inside the root.
struct Variant {
    const char* name;
    std::string inserted;
};

const std::vector<Variant>& hostileVariants()
{
    // Built once and kept, because the test asks for the list again for every reader and three of
    // the strings are over 1.5 million characters long (1536 * 1024 = 1,572,864).
    static const std::vector<Variant> variants = {
        {"300 levels", nestedElements(300, "nest")},
        {"200,000 levels", nestedElements(200000, "nest")},
        {"a 1.5 MiB attribute", "<note text=\"" + std::string(1536 * 1024, 'a') + "\"/>"},
        {"a 1.5 MiB comment", "<!--" + std::string(1536 * 1024, 'c') + "-->"},
        {"a 1.5 MiB text run", "<note>" + std::string(1536 * 1024, 't') + "</note>"},
    };
    return variants;
}

// One reader under test. The same good text serves as the file that must load and as the base of
// each spoiled file, so a refusal can only come from what was inserted.
struct Reader {
    const char* name;
    std::string good;  // the document the reader accepts
    // Reads the file; true when the reader took it.
    std::function<bool(const std::string& path)> read;
    // What the reader says when it refuses a file, among its log lines and prompts; the
    // settings reader says nothing and keeps its defaults.
    const char* refusal;
};

// The relative path must begin with a slash, as it is appended directly to the source folder.
std::string readSource(const std::string& relative) { return eTestEnv::readFile(eTestEnv::sourceDir() + relative); }

std::vector<Reader> readers()
{
    const std::string definition = readSource("/resources/Xml/KestrelDesk/project/project0_084.xml");
    std::vector<Reader> list;
    list.push_back({"definition: memory map", definition,
                    [](const std::string& path) {
                        // Asking for structures as well as the return value makes a load that
                        // succeeds but brings nothing count as a failure. The && keeps structures
                        // left from an earlier good load from hiding a refusal.
                        return g_memoryMap.parseXMLFile(wxString::FromUTF8(path), 84) &&
                               g_memoryMap.structures.getCount() > 0;
                    },
                    "is corrupted! eMemoryMap::parseXMLFile aborted"});
    // The definition is captured by value because the lambda is called after readers() has
    // returned and its locals are gone.
    list.push_back({"definition: configuration tree", definition,
                    [definition](const std::string& path) {
                        // The tree takes its variables from the memory map of the good file.
                        const std::string good = eTestEnv::tempRoot() + "/reader-good-definition.xml";
                        eTestEnv::writeFile(good, definition);
                        // The map gets the good file even when path is a spoiled one, so the
                        // refusal has to come from the tree. Should the map fail here on a spoiled
                        // run, the false result alone would pass, but the tree's own message would
                        // be absent and the test would still fail.
                        if (!g_memoryMap.parseXMLFile(wxString::FromUTF8(good), 84))
                            return false;
                        return g_configTree.parseXMLFile(wxString::FromUTF8(path)) && g_configTree.getCount() > 0;
                    },
                    "is corrupted! eConfigTreeStructure::parseXMLFile aborted"});
    list.push_back({"log map", readSource("/resources/Xml/KestrelDesk/log/log0_084.xml"),
                    [](const std::string& path) {
                        return g_logMap.parseXMLFile(wxString::FromUTF8(path)) && g_logMap.entries.getCount() > 0;
                    },
                    "eLogMap::parseXMLFile aborted"});
    list.push_back({"project",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"0.084\" "
                    "minimumClientVersion=\"0.050\"><variables/><tables/><loggedChannels/><loggedGroups/></project>\n",
                    [](const std::string& path) {
                        // A new document for each call, so a projectVersion of 84 (from "0.084")
                        // cannot be left over from the good file.
                        eProjectXmlDocument document;
                        return g_memoryMap.loadProjectFile(document, wxString::FromUTF8(path)) &&
                               document.projectVersion == 84;
                    },
                    "Opened file has corrupted structure and cannot be loaded!"});
    list.push_back({"desktops", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\"><desktops/></layout>\n",
                    [](const std::string& path) { return theChildrenManager.loadDesktops(wxString::FromUTF8(path)); },
                    "Failed to load desktop template"});
    list.push_back({"settings",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration version=\"1.0\"><config "
                    "colorScheme=\"2\"/></Configuration>\n",
                    [](const std::string& path) {
                        // load() gives no result that is used here, so success is read from a
                        // value: the good file sets colorScheme to 2, and a new object that keeps
                        // its defaults must show something else.
                        eConfiguration settings(nullptr);
                        eFolders::ensureFolder(eFolders::perUserFolder());
                        // This reader opens its own fixed path and not the one it is given, so the
                        // content is copied there first; the folder has to exist before that.
                        eTestEnv::writeFile(settings.configPath().utf8_string(), eTestEnv::readFile(path));
                        settings.load();
                        return settings.colorScheme == 2;
                    },
                    ""});
    list.push_back({"parameters file", "<?xml version=\"1.0\"?>\n<element version=\"0.084\"><variable id=\"a\" value=\"1\"/></element>\n",
                    [](const std::string& path) {
                        wxXmlDocument document;
                        return parametersFile::load(wxString::FromUTF8(path), document);
                    },
                    ""});
    list.push_back({"build version", "<b><type value=\"final\" version=\"7\"/></b>",
                    [](const std::string& path) {
                        // The object is global and the good file has already set finalBuild, so
                        // loadFrom has to drop the flag itself when it refuses a file; otherwise
                        // the spoiled runs would return true.
                        theBuildVersion.loadFrom(wxString::FromUTF8(path));
                        return theBuildVersion.finalBuild;
                    },
                    "could not be loaded"});
    return list;
}

// The empty text: nothing shown in a box.
bool saidSomewhere(const eLogCapture& log, const char* text)
{
    // With no message to look for, the check turns round: a single recorded prompt makes it fail,
    // and the log is not looked at.
    if (!*text)
        return testPrompt().count() == 0;
    // Some readers report in the log and others in a box, so a match in either place is enough.
    for (const auto& record : log.records)
        if (record.second.find(text) != std::string::npos)
            return true;
    for (const ePromptRecord& prompt : testPrompt().records())
        if (prompt.message.utf8_string().find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

// Runs eight readers over one good and five spoiled files each, that is 8 loads and 40 refusals.
// The checks inside the loop are EXPECTs, so one failing pair does not stop the others, and the
// two traces name the reader and the variant.
TEST(OutsideXmlReaders, EachRefusesTheDeepAndTheLongFile)
{
    const std::string folder = eTestEnv::freshFolder("outside-xml");
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        const std::string goodPath = folder + "/good.xml";
        eTestEnv::writeFile(goodPath, reader.good);
        testPrompt().clear();
        // The good file goes first: without this check, a reader that refused everything would
        // pass all its spoiled cases.
        EXPECT_TRUE(reader.read(goodPath));
        for (const Variant& variant : hostileVariants()) {
            SCOPED_TRACE(variant.name);
            const std::string path = folder + "/hostile.xml";
            eTestEnv::writeFile(path, insideRoot(reader.good, variant.inserted));
            // Prompts are dropped and a new log capture is made for each variant, so a message
            // from the previous refusal cannot satisfy this one.
            testPrompt().clear();
            eLogCapture log;
            EXPECT_FALSE(reader.read(path));
            EXPECT_TRUE(saidSomewhere(log, reader.refusal)) << reader.refusal;
        }
    }
    // The readers fill global objects, which are emptied here for the tests that follow. The tree
    // goes before the memory map from which it takes its variables.
    testPrompt().clear();
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
}
