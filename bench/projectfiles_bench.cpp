// The migration chain from version 1 to 84 beside wxXmlDocument parsing the same text.
// Documents of 2,000, 4,000 and 8,000 elements (lists, programs, pages of widgets, tables), with
// work for every step.
// "x_parse" is the chain's time over the parse's (goal: at most 2); "ns_per_element" shows the
// growth (goal: twice the document, at most 2.2 times the time).
#include "model/projectfiles/migration_chain.h"
#include "foundation/xml_helpers.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <memory>
#include <string>

namespace {
// Generates a version 1 project as text, parses it and runs the migration chain on the result,
// timing the two stages separately. The text is built once per benchmark run, while the tree is
// parsed anew in each iteration, because the chain works on the nodes of the parsed document and
// must start from version 1 content again. That same parse serves as the reference, so both times
// come from the same document in the same iteration. Only the chain's time is reported as the
// iteration time.
std::string versionOneDocument(int elements)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><project version=\"0.001\"><variables>"
                    "<scope id=\"functions\">";
    // Six groups share the count: inputs, exports, mobs, program steps, widgets and tables. With
    // 2000 elements each is 333, and the division drops the remainder.
    const int each = elements / 6;
    s += "<array id=\"canbusInputs\">";
    for (int i = 0; i < each; i++)
        s += "<item><variable id=\"name\" value=\"in" + std::to_string(i) + "\"/><variable id=\"defaultValue\" value=\"" +
             std::to_string(i) + "\"/></item>";
    s += "</array><array id=\"canbusExports\">";
    for (int i = 0; i < each; i++)
        s += "<item><variable id=\"name\" value=\"out" + std::to_string(i) + "\"/></item>";
    s += "</array><array id=\"canbusMobs\">";
    // The type runs from 128 to 255 and then starts over, so the 129th item has 128 again.
    for (int i = 0; i < each; i++)
        s += "<item><variable id=\"name\" value=\"mob" + std::to_string(i) + "\"/><variable id=\"type\" value=\"" +
             std::to_string(128 + i % 128) + "\"/></item>";
    s += "</array><array id=\"canbusKeyboards\"><item><variable id=\"keyboardSize\" value=\"3\"/></item></array>"
         "<array id=\"canbusKeyboardsButtons\">";
    for (int i = 0; i < 12; i++)
        s += "<item><variable id=\"button\" value=\"" + std::to_string(i) + "\"/></item>";
    s += "</array><array id=\"operations\"><item><program>";
    for (int i = 0; i < each; i++)
        s += "<item><variable id=\"type\" value=\"" + std::to_string(i % 20) +
             "\"/><variable id=\"time1\" value=\"5\"/><variable id=\"time2\" value=\"6\"/></item>";
    s += "</program></item></array><array id=\"dashboardPages\">";
    static const char* const widgets[] = {
        "<item type=\"eUIGauge\"><variable id=\"decimalPlaces\" value=\"2\"/><variable id=\"min\" value=\"-10\"/>"
        "<variable id=\"max\" value=\"150\"/><variable id=\"icon\" value=\"4\"/><variable id=\"unit\" value=\"rpm\"/>"
        "<variable id=\"displayValue\" value=\"0\"/></item>",
        "<item type=\"eUIBarGraph\"><variable id=\"width\" value=\"10\"/><variable id=\"height\" value=\"20\"/>"
        "<variable id=\"icon\" value=\"7\"/><variable id=\"unit\" value=\"\"/></item>",
        "<item type=\"eUIGForce\"><variable id=\"posX\" value=\"250\"/><variable id=\"size\" value=\"100\"/>"
        "<variable id=\"posY\" value=\"50\"/></item>",
        "<item type=\"eUIGearIndicator\"><variable id=\"font\" value=\"12\"/><variable id=\"posX\" value=\"100\"/>"
        "<variable id=\"posY\" value=\"100\"/></item>",
        "<item type=\"eUIImage\"><variable id=\"texture\" value=\"40\"/></item>",
    };
    // Ten widgets a page keep the widget total near each: 333 gives 33 pages and 330 widgets, with
    // every one of the five kinds twice on a page.
    for (int p = 0; p < each / 10; p++) {
        s += "<item><variable id=\"backgroundColor\" value=\"123456\"/><layout>";
        for (int w = 0; w < 10; w++)
            s += widgets[w % 5];
        s += "</layout></item>";
    }
    s += "</array></scope><scope id=\"zdx\"><variable id=\"led1_color\" value=\"1\"/><variable id=\"led13_mode\" "
         "value=\"2\"/><variable id=\"cameraTempMin\" value=\"55\"/></scope></variables><tables>";
    s += "<table id=\"shiftLightTable\"><x data=\"1 2\"/><y data=\"3\"/><v data=\"";
    // Writes 63 values, 0 to 62, with a space after all but the last so that the list has no
    // trailing separator.
    for (int i = 0; i < 63; i++)
        s += std::to_string(i) + (i < 62 ? " " : "");
    s += "\"/></table>";
    // Even tables are analogInputs and odd ones tables, so the ids repeat and do not identify a
    // single table.
    for (int i = 0; i < each; i++)
        s += "<table id=\"" + std::string(i % 2 ? "tables" : "analogInputs") +
             "\"><x size=\"4\" data=\"0 A 14 1E\"/><v data=\"1 2 3 4\"/></table>";
    s += "</tables><loggedChannels><channel id=\"rpm\"/></loggedChannels><loggedGroups/></project>";
    return s;
}

// The stream reads straight from text's memory, so text has to live until Load returns; the
// document does not need it afterwards.
std::unique_ptr<wxXmlDocument> parse(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    auto doc = std::make_unique<wxXmlDocument>();
    doc->Load(in);
    return doc;
}

void BM_ChainBesideParse(benchmark::State& state)
{
    static wxInitializer init;
    const int elements = int(state.range(0));
    const std::string text = versionOneDocument(elements);
    double chainSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto doc = parse(text);
        const auto t1 = std::chrono::steady_clock::now();
        // Looking up the three sections falls within the chain's time. The nodes stay owned by
        // doc, which must outlive the call.
        wxXmlNode* root = doc->GetRoot();
        runMigrationChain({findXmlChild(root, "variables"), findXmlChild(root, "tables"),
                           findXmlChild(root, "loggedChannels")},
                          1, 11, 84, true);
        const auto t2 = std::chrono::steady_clock::now();
        parseSeconds += std::chrono::duration<double>(t1 - t0).count();
        chainSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        benchmark::DoNotOptimize(root);
    }
    // Both sums cover the same iterations, so their count cancels out.
    state.counters["x_parse"] = chainSeconds / parseSeconds;
    // For example, 0.5 s over 100 iterations of 2000 elements gives 2500 ns. A doubled document
    // that takes 2.2 times as long raises this figure by 10%.
    state.counters["ns_per_element"] = chainSeconds * 1e9 / double(state.iterations()) / elements;
}
BENCHMARK(BM_ChainBesideParse)->Arg(2000)->Arg(4000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace
