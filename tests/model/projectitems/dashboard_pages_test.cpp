// The dashboard pages: their share of the control area, their runs kept in step by delete,
// move and duplicate (checked on the simulated device), the project file with each page's
// controls, and the walks over channel references.
#include "model/memorymap/migration_report.h"
#include "model/projectitems/operation_commands.h"
#include "dashboard_fixture.h"

#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Pages from a project's array node: each page is a list of text controls with these text
// lengths (an empty list is an empty page).
void readPages(const std::vector<std::vector<int>>& pagesTexts)
{
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
    wxXmlNode* lastPage = nullptr;
    int page = 0;
    for (const std::vector<int>& texts : pagesTexts) {
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        auto* layout = new wxXmlNode(wxXML_ELEMENT_NODE, "layout");
        item->AddChild(layout);
        wxXmlNode* last = nullptr;
        for (int length : texts) {
            auto* control = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
            control->AddAttribute("type", "eUIText");
            auto* v = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
            v->AddAttribute("id", "text");
            v->AddAttribute("value", wxString(char('A' + page), size_t(length)));
            control->AddChild(v);
            if (last)
                layout->InsertChildAfter(control, last);
            else
                layout->AddChild(control);
            last = control;
        }
        if (lastPage)
            array->InsertChildAfter(item, lastPage);
        else
            array->AddChild(item);
        lastPage = item;
        DashboardKinds::pages().appendItem(wxString::Format("page%i", page), 0);
        page++;
    }
    DashboardKinds::pages().readItemsXml(array, nullptr);
    delete array;
}

// The texts of the run of page k, one per control.
std::vector<std::string> pageTexts(int k)
{
    auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
    eDashboardPageAdapter& p = DashboardKinds::pages();
    p.writeLayoutXml(item, p.getControlsSize(k));
    std::vector<std::string> out;
    for (wxXmlNode* c = item->GetChildren()->GetChildren(); c; c = c->GetNext())
        for (wxXmlNode* v = c->GetChildren(); v; v = v->GetNext())
            if (v->GetAttribute("id", "") == "text")
                out.push_back(v->GetAttribute("value", "").utf8_string());
    delete item;
    return out;
}

// Sets the channel field of every text control of every page.
void setTextChannels(std::initializer_list<uint16_t> perPage)
{
    eDashboardPageAdapter& p = DashboardKinds::pages();
    eMemoryMapEntry* channel = p.controlTypes[uiText].structure->findField("channel");
    int k = 0;
    for (uint16_t code : perPage) {
        int32_t o = p.getControlsSize(k++);
        const int32_t end = p.getRunEnd(o);
        for (; o < end; o += p.getControlSize(o))
            if (p.getControlType(o) == uiText)
                channel->setRaw(code, p.imageOffset(o));
    }
}

class DashboardPages : public DashboardKinds {};

TEST_F(DashboardPages, DetailsShowTheTypeAndTheShareOfTheArea)
{
    define();
    // 10 + 90 bytes: a tenth of the 1,000-byte area.
    readPages({{90}, {}, {1}});
    EXPECT_EQ(pages().getDetailsText(0), "page, usage: 10%");
    field(3, "type")->setRaw(1, pages().getElementData(1));
    field(3, "type")->setRaw(2, pages().getElementData(2));
    EXPECT_EQ(pages().getDetailsText(1), "overlay, usage: 1%");
    EXPECT_EQ(pages().getDetailsText(2), "overlay w/bkg, usage: 2%");
    field(3, "type")->setRaw(7, pages().getElementData(2));
    EXPECT_EQ(pages().getDetailsText(2), "??, usage: 2%");
    EXPECT_EQ(pages().getFormulaText(0), "");
    field(3, "activateChannel")->setRaw(chanX, pages().getElementData(0));
    EXPECT_EQ(pages().getFormulaText(0), "channel: x");
}

TEST_F(DashboardPages, PageStartsFollowChangesOfTheRunsBeforeThem)
{
    define();
    readPages({{2}, {3}, {4}});
    EXPECT_EQ(pages().getControlsSize(2), 12 + 14);
    EXPECT_EQ(pages().getDetailsText(2), "page, usage: 2%");
    // Runs 0 and 1 exchanged behind the walks' back, as an undone move puts them.
    std::rotate(pages().area(), pages().area() + 12, pages().area() + 26);
    EXPECT_EQ(pages().getControlsSize(1), 14);
    EXPECT_EQ(pages().getControlsSize(3), 26 + 14);
    // A change past the start asked for leaves it; the later ones follow.
    pages().area()[26 + pages().controlTypes[uiText].lengthOffset] = 9;
    EXPECT_EQ(pages().getControlsSize(2), 26);
    EXPECT_EQ(pages().getControlsSize(3), 26 + 20);
}

TEST_F(DashboardPages, ARunChangedInPlaceHasItsNewSizeAtOnce)
{
    define();
    readPages({{2}, {3}, {4}});
    EXPECT_EQ(pages().getPageRunSize(1), 14);
    EXPECT_EQ(pages().getPageRunSize(2), 14);
    // Page 1's own text grows behind the walks' back: the starts before it stay, its end moves.
    pages().area()[12 + pages().controlTypes[uiText].lengthOffset] = 9;
    EXPECT_EQ(pages().getPageRunSize(1), 20);
    EXPECT_EQ(pages().getControlsSize(2), 32);
}

TEST_F(DashboardPages, AnEmptyPageOfALargeAreaShowsItsOnePercent)
{
    define({.controlElements = 512});
    readPages({{}});
    EXPECT_EQ(pages().getControlsCapacity(), 4096);
    EXPECT_EQ(pages().getDetailsText(0), "page, usage: 1%");
}

TEST_F(DashboardPages, SavingWritesEachPageFromWhereThePreviousEnded)
{
    define();
    readPages({{3, 4}, {}, {5}});
    EXPECT_EQ(pageTexts(2), (std::vector<std::string>{"CCCCC"}));
    const std::string folder = eTestEnv::buildDir() + "/test-output/dashboard";
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);
    const std::string file = folder + "/pages.kvq";
    for (int pass = 0; pass < 2; pass++) {
        wxFileOutputStream out(wxString::FromUTF8(file));
        ASSERT_TRUE(g_memoryMap.writeProjectXML(out));
    }
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + file + "' 2>&1", &output), 0) << output;
    // The layouts go into the text as it is written: the bytes are still those the toolkit
    // writes for the document's tree.
    {
        wxFileInputStream in(wxString::FromUTF8(file));
        wxXmlDocument doc(in);
        ASSERT_TRUE(doc.IsOk());
        wxStringOutputStream again;
        ASSERT_TRUE(doc.Save(again, 2));
        EXPECT_EQ(eTestEnv::readFile(file), again.GetString().utf8_string());
    }
    const std::string script = eTestEnv::freshFolder("pages") + "/pages.py";
    eTestEnv::writeFile(script, R"(
import json, sys
document = json.load(sys.stdin)
functions = [s for s in document["scopes"] if s["id"] == "functions"][0]
for array in functions["arrays"]:
    if array["id"] in ("dashboardControls", "enumerationsItems"):
        print("plain", array["id"])
    if array["id"] != "dashboardPages":
        continue
    for page in array["items"]:
        print("page:", " ".join(w["type"] + "/" + ",".join(m["id"] + "=" + m.get("value", "") for m in w.get("members", [])
                                                          if m.get("type") == "stringv") for w in page.get("layout", [])))
)");
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/project_reader.py' '" +
                                file + "' | " + eTestEnv::python() + " '" + script + "'",
                            &output),
              0)
        << output;
    EXPECT_EQ(output, "page: eUIText/text=AAA eUIText/text=AAAA\npage: \npage: eUIText/text=CCCCC\n");

    // Read back into a cleared image: the same runs.
    const std::vector<uint8_t> saved(pages().area(), pages().area() + pages().getControlsSize(3));
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    wxFileInputStream in(wxString::FromUTF8(file));
    wxXmlDocument doc(in);
    ASSERT_TRUE(doc.IsOk());
    eMigrationReport report(2, 84);
    loadVariables(doc, report);
    EXPECT_EQ(report.lines.getCount(), 0);
    EXPECT_EQ(std::vector<uint8_t>(pages().area(), pages().area() + saved.size()), saved);
}

TEST_F(DashboardPages, ChannelWalksVisitEveryPageAtItsOwnOffset)
{
    define();
    readPages({{1, 2}, {}, {3}, {4}});
    setTextChannels({chanX, chanNone, chanX, chanY});
    uint8_t flags[elementChannelLimit] = {};
    flags[chanX] = 1;
    std::vector<wxString> list;
    pages().listChannelReferences(list, {true, false, false, false}, flags);
    EXPECT_EQ(list, (std::vector<wxString>{"page page2: UIText.channel"}));
    list.clear();
    pages().listChannelReferences(list, {}, flags);
    EXPECT_EQ(list, (std::vector<wxString>{"page page0: UIText.channel", "page page0: UIText.channel",
                                           "page page2: UIText.channel"}));

    // Appended behind what the list holds; names are ISO-8859-1 in the image.
    field(3, "name")->setString(wxString::FromUTF8("Öl °C"), pages().getElementData(2));
    list.assign(1, "kept");
    pages().listChannelReferences(list, {true, true}, flags);
    EXPECT_EQ(list, (std::vector<wxString>{"kept", wxString::FromUTF8("page Öl °C: UIText.channel")}));
    field(3, "name")->setString(wxString("page2"), pages().getElementData(2));

    std::vector<wxString> used;
    int32_t counter = 0;
    pages().collectChannelUsage(used, counter, varTypeChannel, chanX);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(used, (std::vector<wxString>{"page page0", "page page2"}));

    ePacketBuffer packet;
    EXPECT_TRUE(pages().swapChannelsInControls(packet, chanX, chanY));
    EXPECT_GT(packet.payloadLength(), 0u);
    counter = 0;
    used.clear();
    pages().collectChannelUsage(used, counter, varTypeChannel, chanY);
    EXPECT_EQ(used, (std::vector<wxString>{"page page0", "page page2"}));
    // Channel 4 (now y's references) deleted: they become none, channel 5 moves down to 4.
    packet.clear();
    EXPECT_TRUE(pages().remapChannelsAfterDelete(packet, chanX, 1, chanX, 6));
    counter = 0;
    used.clear();
    pages().collectChannelUsage(used, counter, varTypeChannel, chanX);
    EXPECT_EQ(used, (std::vector<wxString>{"page page0", "page page2"}));
    counter = 0;
    used.clear();
    pages().collectChannelUsage(used, counter, varTypeChannel, chanNone);
    EXPECT_EQ(used, (std::vector<wxString>{"page page3"}));
    packet.clear();
    EXPECT_FALSE(pages().swapChannelsInControls(packet, 100, 101));
    EXPECT_EQ(packet.payloadLength(), 0u);
}

class DashboardPageCommands : public DashboardCommands {};

TEST_F(DashboardPageCommands, DeletingAPageMovesTheLaterRunsUp)
{
    readPages({{2}, {3, 4}, {5}});
    start();
    ASSERT_TRUE(pages().deleteItems(1, 1, nullptr));
    EXPECT_EQ(pages().getCount(), 2u);
    EXPECT_EQ(pages().getName(1), "page2");
    EXPECT_EQ(pages().getControlsSize(1), 12);
    EXPECT_EQ(pageTexts(1), (std::vector<std::string>{"CCCCC"}));
    // As the project writer calls it: page 0, then page 1 from where page 0 ended.
    std::vector<wxString> texts;
    for (int k = 0; k < 2; k++) {
        auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "item");
        pages().writeItemsXml(item, k);
        for (wxXmlNode* c = item->GetChildren()->GetChildren(); c; c = c->GetNext())
            for (wxXmlNode* v = c->GetChildren(); v; v = v->GetNext())
                if (v->GetAttribute("id", "") == "text")
                    texts.push_back(v->GetAttribute("value", ""));
        delete item;
    }
    EXPECT_EQ(texts, (std::vector<wxString>{"AA", "CCCCC"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(DashboardPageCommands, MovingAPageDownSwapsTheRunsOnTheDeviceToo)
{
    readPages({{2, 3}, {4}});
    start();
    ASSERT_TRUE(pages().moveDown(0, nullptr));
    EXPECT_EQ(pages().getName(0), "page1");
    EXPECT_EQ(pageTexts(0), (std::vector<std::string>{"BBBB"}));
    EXPECT_EQ(pageTexts(1), (std::vector<std::string>{"AA", "AAA"}));
    const std::vector<int> codes = sentCodes();
    // The elements' bytes, then the runs.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x9C), 2);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(DashboardPageCommands, DuplicatingAPageCopiesItsRunBehindTheUsedOnes)
{
    readPages({{2}, {200, 200, 200}, {3}});
    start();
    // Its 630 bytes would not fit the 344 left.
    EXPECT_EQ(pages().duplicatePage(1), -1);
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Too many controls. Not able to duplicate."}));
    EXPECT_EQ(pages().getCount(), 3u);

    EXPECT_EQ(pages().duplicateItem(2), 3);
    EXPECT_EQ(pages().getCount(), 4u);
    EXPECT_EQ(pages().getName(3), "page3");
    EXPECT_EQ(pageTexts(3), (std::vector<std::string>{"CCC"}));
    EXPECT_EQ(g_undoManager.stepName(0), "Duplicate Page");
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(DashboardPageCommands, ANewPageGetsAnEmptyRunAndEditingOpensNoDialog)
{
    readPages({{2}});
    start();
    EXPECT_EQ(pages().showItemDialog(false, 0, "Edit Page"), itemDialogCancel);
    EXPECT_TRUE(pages().editItem(0));
    ASSERT_EQ(pages().newItem(0), 1);
    EXPECT_EQ(pages().getCount(), 2u);
    EXPECT_EQ(pages().getPageRunSize(1), 6);
    EXPECT_EQ(pages().getControlType(pages().getControlsSize(1)), 0);
    EXPECT_TRUE(pages().isLastControl(pages().getControlsSize(1)));
    EXPECT_EQ(g_undoManager.stepName(0), "Add Page");
    EXPECT_EQ(deviceVariables(), ourVariables());
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
}
} // namespace

TEST_F(DashboardPageCommands, ChannelsMovedByElementCommandsCarryThePagesReferences)
{
    readPages({{1}, {2}, {3, 4}});
    setTextChannels({chanX, chanY, chanNone});
    start();
    const auto pagesNaming = [](uint16_t channel) {
        std::vector<wxString> used;
        int32_t counter = 0;
        pages().collectChannelUsage(used, counter, varTypeChannel, channel);
        return used;
    };
    // A family of two one-channel elements at x: they exchange places, and so do the pages'
    // references to them.
    ePacketBuffer packet;
    swapChannelReferences(packet, chanX, 0, 1);
    sendCommandPacketLocked(packet);
    EXPECT_EQ(pagesNaming(chanX), (std::vector<wxString>{"page page1"}));
    EXPECT_EQ(pagesNaming(chanY), (std::vector<wxString>{"page page0"}));
    EXPECT_EQ(deviceVariables(), ourVariables());

    // Back, then the first element deleted: page 0's reference to it becomes no channel,
    // page 1's to the second element moves down with it; page 2's stays.
    swapChannelReferences(packet, chanX, 0, 1);
    sendCommandPacketLocked(packet);
    rewireChannelsAfterDelete(packet, 0, 1, chanX, 2);
    sendCommandPacketLocked(packet);
    EXPECT_EQ(pagesNaming(chanX), (std::vector<wxString>{"page page1"}));
    EXPECT_TRUE(pagesNaming(chanY).empty());
    EXPECT_EQ(pagesNaming(chanNone), (std::vector<wxString>{"page page0", "page page2"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
}
