// Every reader of a document that comes from outside, fed its own good file and the same file
// nested too deep, holding one very long token, an element of many attributes, a text run of
// many lines, entities that expand or a great many nodes: the good file loads, the others are
// refused with the reader's message, within a second and 256 MB, without a crash.
#include "full/childrenmanager/children_manager.h"
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/logview/log_channels_xml.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "core/device_manager.h"
#include "foundation/build_version.h"
#include "foundation/configuration.h"
#include "platform/folders.h"
#include "ui/element_toolbar.h"
#include "support/heap_peak.h"
#include "support/hostile_xml.h"
#include "support/log_capture.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr size_t MiB = 1048576;

// Where the root element starts, past the declaration, comments and instructions before it.
size_t rootStart(const std::string& text)
{
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0)
            at = text.find("-->", at) + 3;
        else if (text.compare(at, 2, "<?") == 0)
            at = text.find("?>", at) + 2;
        else
            return at;
    }
    return text.size();
}

// The text with before put in front of the root element and more right after its start tag.
std::string insideRoot(const std::string& text, const std::string& more, const std::string& before = "")
{
    const size_t root = rootStart(text);
    const size_t at = text.find('>', root) + 1;
    return text.substr(0, root) + before + text.substr(root, at - root) + more + text.substr(at);
}

struct Variant {
    const char* name;
    std::string inserted;
    std::string beforeRoot;
};

// Entities of entities: the attribute value would grow to 10^8 bytes.
std::string expandingEntities()
{
    std::string subset = "<!DOCTYPE x [<!ENTITY e0 \"" + repeatText("ha", 5) + "\">";
    for (int i = 1; i < 8; ++i)
        subset += "<!ENTITY e" + std::to_string(i) + " \"" + repeatText("&e" + std::to_string(i - 1) + ";", 10) + "\">";
    return subset + "]>";
}

const std::vector<Variant>& hostileVariants()
{
    static const std::vector<Variant> variants = {
        {"300 levels", nestedElements(300, "nest")},
        {"200,000 levels", nestedElements(200000, "nest")},
        {"a 1.5 MiB attribute", "<note text=\"" + std::string(1536 * 1024, 'a') + "\"/>"},
        {"a 1.5 MiB comment", "<!--" + std::string(1536 * 1024, 'c') + "-->"},
        {"a 1.5 MiB text run", "<note>" + std::string(1536 * 1024, 't') + "</note>"},
        {"80,000 attributes on one element", manyAttributes("note", 80000)},
        {"a letter and a MiB of line breaks", "<note>x" + std::string(MiB - 64, '\n') + "</note>"},
        {"entities expanding in an attribute", "<note text=\"&e7;\"/>", expandingEntities()},
        {"600,000 empty elements", repeatText("<n/>", 600000)},
    };
    return variants;
}

struct Reader {
    const char* name;
    std::string good;  // the document the reader accepts
    // Reads the file; true when the reader took it.
    std::function<bool(const std::string& path)> read;
    // What the reader says when it refuses a file, among its log lines and prompts; the
    // settings reader says nothing and keeps its defaults.
    const char* refusal;
};

std::string readSource(const std::string& relative) { return eTestEnv::readFile(eTestEnv::sourceDir() + relative); }

std::vector<Reader> readers()
{
    const std::string definition = readSource("/resources/Xml/KestrelDesk/project/project0_084.xml");
    std::vector<Reader> list;
    list.push_back({"definition: memory map", definition,
                    [](const std::string& path) {
                        return g_memoryMap.parseXMLFile(wxString::FromUTF8(path), 84) &&
                               g_memoryMap.structures.getCount() > 0;
                    },
                    "is corrupted! eMemoryMap::parseXMLFile aborted"});
    list.push_back({"definition: configuration tree", definition,
                    [definition](const std::string& path) {
                        // The tree takes its variables from the memory map of the good file.
                        const std::string good = eTestEnv::tempRoot() + "/reader-good-definition.xml";
                        eTestEnv::writeFile(good, definition);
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
                        eConfiguration settings(nullptr);
                        eFolders::ensureFolder(eFolders::perUserFolder());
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
    list.push_back({"devices",
                    "<?xml version=\"1.0\"?>\n<devices><device deviceID=\"17\" deviceName=\"Bench\"/></devices>\n",
                    [](const std::string& path) {
                        eFolders::ensureFolder(eFolders::perUserFolder());
                        eTestEnv::writeFile(eDeviceManager::registryPath().utf8_string(), eTestEnv::readFile(path));
                        eDeviceManager devices;
                        return devices.initialize() && devices.getDeviceName("17") == "Bench";
                    },
                    "eDeviceManager initialization aborted"});
    list.push_back({"log channels",
                    "<?xml version=\"1.0\"?>\n<LogChannelsConfiuguration version=\"1.0\"></LogChannelsConfiuguration>\n",
                    [](const std::string& path) {
                        eLogMap map;
                        return loadLogChannels(map, wxString::FromUTF8(path));
                    },
                    ""});
    list.push_back({"build version", "<b><type value=\"final\" version=\"7\"/></b>",
                    [](const std::string& path) {
                        theBuildVersion.loadFrom(wxString::FromUTF8(path));
                        return theBuildVersion.finalBuild;
                    },
                    "could not be loaded"});
    return list;
}

// The longest wait between the ticks of a 20 ms timer while the work runs in the event loop.
double longestTimerGap(const std::function<void()>& work)
{
    using clock = std::chrono::steady_clock;
    wxTimer timer;
    clock::time_point last = clock::now();
    double longest = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const clock::time_point now = clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    });
    bool done = false;
    timer.Start(20);
    last = clock::now();
    wxTheApp->CallAfter([&] {
        work();
        done = true;
    });
    const clock::time_point until = clock::now() + std::chrono::seconds(60);
    while (!done && clock::now() < until)
        eTestEnv::pumpEvents(5);
    eTestEnv::pumpEvents(60);  // the ticks after it
    timer.Stop();
    return longest;
}

// The empty text: nothing shown in a box.
bool saidSomewhere(const eLogCapture& log, const char* text)
{
    if (!*text)
        return testPrompt().count() == 0;
    for (const auto& record : log.records)
        if (record.second.find(text) != std::string::npos)
            return true;
    for (const ePromptRecord& prompt : testPrompt().records())
        if (prompt.message.utf8_string().find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(OutsideXmlReaders, EachRefusesTheDeepAndTheLongFile)
{
    const std::string folder = eTestEnv::freshFolder("outside-xml");
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        const std::string goodPath = folder + "/good.xml";
        eTestEnv::writeFile(goodPath, reader.good);
        testPrompt().clear();
        EXPECT_TRUE(reader.read(goodPath));
        for (const Variant& variant : hostileVariants()) {
            SCOPED_TRACE(variant.name);
            const std::string path = folder + "/hostile.xml";
            eTestEnv::writeFile(path, insideRoot(reader.good, variant.inserted, variant.beforeRoot));
            testPrompt().clear();
            eLogCapture log;
            const eHeapPeak heap;
            bool read = true;
            double seconds = 0;
            // The program stays responsive: its timer ticks on while the file is read.
            const double gap = longestTimerGap([&] {
                const auto start = std::chrono::steady_clock::now();
                read = reader.read(path);
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            EXPECT_FALSE(read);
            EXPECT_TRUE(saidSomewhere(log, reader.refusal)) << reader.refusal;
            // The toolkit took 10 s and more on most of these, and gigabytes on some.
            EXPECT_LT(seconds, 1.0);
            EXPECT_LT(gap, 0.2);
            EXPECT_LT(heap.growth(), uint64_t(256) * MiB);
        }
    }
    testPrompt().clear();
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
    wxRemoveFile(eDeviceManager::registryPath());
}

// A megabyte in one attribute, one text run or one comment is within the bounds: every reader
// takes its good file with it in well under a second (the toolkit's loader alone took over one).
TEST(OutsideXmlReaders, EachReadsAMegabyteTokenInUnderASecond)
{
    const std::string folder = eTestEnv::freshFolder("outside-xml-megabyte");
    const std::vector<Variant> variants = {
        {"a 1 MB attribute", "<note text=\"" + std::string(1000000, 'a') + "\"/>", ""},
        {"a 1 MB text run", "<note>" + std::string(1000000, 't') + "</note>", ""},
        {"a 1 MB comment", "<!--" + std::string(1000000, 'c') + "-->", ""},
    };
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        for (const Variant& variant : variants) {
            SCOPED_TRACE(variant.name);
            const std::string path = folder + "/megabyte.xml";
            eTestEnv::writeFile(path, insideRoot(reader.good, variant.inserted, variant.beforeRoot));
            testPrompt().clear();
            const eHeapPeak heap;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(reader.read(path));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_LT(seconds, 1.0);
            EXPECT_LT(heap.growth(), uint64_t(256) * MiB);
        }
    }
    testPrompt().clear();
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
    wxRemoveFile(eDeviceManager::registryPath());
}

// A small archive whose project entry inflates to a document of 64 MiB of empty elements, or
// to a letter followed by a MiB of line breaks: refused as corrupted before any tree is built.
TEST(OutsideXmlReaders, CompressedProjectsThatInflateIntoHostileDocumentsAreRefused)
{
    const std::string folder = eTestEnv::freshFolder("outside-xml-project");
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"0.084\" "
                             "minimumClientVersion=\"0.050\"><variables/><tables/><loggedChannels/><loggedGroups/>";
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"64 MiB of empty elements", repeatText("<a/>", (64 * MiB - 256) / 4)},
        {"a letter and a MiB of line breaks", "<note>x" + std::string(MiB - 64, '\n') + "</note>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/hostile.kvqt";
        {
            wxFileOutputStream file(wxString::FromUTF8(path));
            wxZipOutputStream zip(file, 9);
            ASSERT_TRUE(zip.PutNextEntry("project.KESTREL"));
            const std::string document = head + c.body + "</project>\n";
            ASSERT_LE(document.size(), 64 * MiB);
            zip.Write(document.data(), document.size());
            ASSERT_TRUE(zip.Close());
        }
        EXPECT_LT(eTestEnv::readFile(path).size(), 160u * 1024u);
        testPrompt().clear();
        eLogCapture log;
        eProjectXmlDocument document;
        const eHeapPeak heap;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(g_memoryMap.loadProjectFile(document, wxString::FromUTF8(path)));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(saidSomewhere(log, "Opened file has corrupted structure and cannot be loaded!"));
        EXPECT_EQ(document.GetRoot(), nullptr);
        EXPECT_LT(seconds, 1.0);
        EXPECT_LT(heap.growth(), uint64_t(256) * MiB);
    }
    testPrompt().clear();
}
