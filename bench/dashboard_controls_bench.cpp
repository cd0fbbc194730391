// A full control area of 64 pages (1,280 records of texts and gauges): listing the channel
// references to one channel, rewiring and swapping channels, and the details texts of every page,
// each beside one plain pass that reads every record's type and length bytes; the layout XML
// of all pages written and read back as the project save and load do it, beside
// `xmllint --noout` on the same document.
// "x_reference" is our time over the reference's (goals: walks within 3, XML within 2).
#include "fuzz/dashboard_fuzz_definition.h"
#include "reference_command.h"
#include "core/packet_buffer.h"
#include "model/memorymap/migration_report.h"
#include "foundation/guarded_xml.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace dashboardFuzz;

namespace {
constexpr int pageCount = 64;
constexpr int recordsPerPage = 20;
const std::string folder = "/tmp/kestrel_dashboard_controls_bench";

// Loaded once: the definition and the area filled page by page, texts and gauges alternating.
bool prepare()
{
    static const bool ready = [] {
        static wxInitializer init;
        static eSilentPrompt prompt;
        setTraceMuted(true);
        installPrompt(&prompt);
        define(pageCount, 2048, 16);
        eDashboardPageAdapter& p = pages();
        int32_t o = 0;
        for (int k = 0; k < pageCount; k++) {
            p.appendItem(wxString::Format("pg_%i", k), 0);
            for (int r = 0; r < recordsPerPage; r++) {
                const int type = r % 2 ? 3 : 2;
                const eControlType& t = p.controlTypes[size_t(type)];
                p.initControl(o, type);
                t.structure->findField("channel")->setRaw(4 + r % 8, p.imageOffset(o));
                // Texts of one letter; gauges without gradient and label.
                p.area()[o + t.lengthOffset] = uint8_t(type == 2 ? 1 : 0);
                if (type == 2)
                    p.area()[o + t.size] = uint8_t('a' + r % 26);
                if (r == recordsPerPage - 1)
                    p.setLastControlFlag(o);
                o += p.getControlSize(o);
            }
        }
        std::system(("mkdir -p " + folder).c_str());
        return p.getControlsSize(pageCount) == o && o <= p.getControlsCapacity();
    }();
    return ready;
}

// The reference: one pass over the records, their type and length bytes only.
int32_t plainPass()
{
    const eDashboardPageAdapter& p = pages();
    const uint8_t* a = p.area();
    const int32_t capacity = p.getControlsCapacity();
    int32_t o = 0;
    int32_t records = 0;
    int32_t pagesSeen = 0;
    while (o + 6 <= capacity && pagesSeen < pageCount) {
        const uint8_t type = a[o + 4];
        const uint8_t flags = a[o + 5];
        const eControlType& t = p.controlTypes[type < p.controlTypes.size() ? type : 0];
        int32_t size = t.size;
        for (int k = 0; k < t.variableCount; k++)
            size += a[o + t.lengthOffset + k];
        o += size + (size & 1);
        records++;
        if (flags & 1)
            pagesSeen++;
    }
    return records;
}

double referencePassSeconds()
{
    double best = 1e9;
    for (int i = 0; i < 50; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainPass());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

template <typename Work> void walkBenchmark(benchmark::State& state, Work work)
{
    if (!prepare()) {
        state.SkipWithError("the control area could not be filled");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    state.counters["x_reference"] = seconds / double(state.iterations()) / referencePassSeconds();
}

void BM_ListChannelReferences(benchmark::State& state)
{
    // A deleted element's channel that one control in eight refers to.
    std::vector<uint8_t> flags(elementChannelLimit, 0);
    flags[4] = 1;
    walkBenchmark(state, [&] {
        std::vector<wxString> list;
        pages().listChannelReferences(list, {}, flags.data());
        benchmark::DoNotOptimize(list.data());
    });
}
BENCHMARK(BM_ListChannelReferences)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Channels past every reference: the walk and the field checks, nothing queued.
void BM_RewireChannelsAfterDelete(benchmark::State& state)
{
    walkBenchmark(state, [] {
        ePacketBuffer packet;
        pages().remapChannelsAfterDelete(packet, 900, 1, 900, 100);
    });
}
BENCHMARK(BM_RewireChannelsAfterDelete)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SwapChannels(benchmark::State& state)
{
    walkBenchmark(state, [] {
        ePacketBuffer packet;
        pages().swapChannelsInControls(packet, 901, 902);
    });
}
BENCHMARK(BM_SwapChannels)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DetailsOfAllPages(benchmark::State& state)
{
    walkBenchmark(state, [] {
        for (int k = 0; k < pageCount; k++)
            benchmark::DoNotOptimize(pages().getDetailsText(k));
    });
}
BENCHMARK(BM_DetailsOfAllPages)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The layouts of all pages as the project save and load reach them: written into the project
// document by the project writer, and read back from that document's bytes through the guarded
// loader and the project's variables reader. The project holds little else (the pages'
// elements, the empty enumerations), so the reference parses the same layouts.
std::string projectText()
{
    wxMemoryOutputStream out;
    if (!g_memoryMap.writeProjectXML(out))
        return {};
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    return std::string(static_cast<const char*>(buffer->GetBufferStart()), size_t(out.GetSize()));
}

bool readProjectText(const std::string& text)
{
    wxXmlDocument doc;
    if (!loadGuardedXml(doc, text.data(), text.size()))
        return false;
    wxXmlNode* variables = doc.GetRoot()->GetChildren();
    while (variables && variables->GetName() != "variables")
        variables = variables->GetNext();
    eMigrationReport report(2, 84);
    g_memoryMap.loadProjectVariables(variables, &report, true);
    return variables && report.lines.getCount() == 0;
}

void BM_LayoutXmlWriteAndRead(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("the control area could not be filled");
        return;
    }
    const std::vector<uint8_t> area(pages().area(), pages().area() + pages().getControlsSize(pageCount));
    const std::string file = folder + "/layouts.xml";
    {
        const std::string text = projectText();
        wxFileOutputStream out(wxString::FromUTF8(file));
        out.Write(text.data(), text.size());
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool read = readProjectText(projectText());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!read)
            state.SkipWithError("the project written could not be read back");
        seconds += s;
        state.SetIterationTime(s);
    }
    if (pages().getControlsSize(pageCount) != int32_t(area.size()) ||
        std::memcmp(area.data(), pages().area(), area.size()) != 0)
        state.SkipWithError("the control area read back differs from the one written");
    // The tool's own start is much of its time: "x_parse" compares with what it takes beyond
    // checking a one-element document.
    const std::string tiny = folder + "/tiny.xml";
    {
        wxFileOutputStream out(wxString::FromUTF8(tiny));
        out.Write("<a/>\n", 5);
    }
    const double reference = referenceCommandSeconds("xmllint --noout '" + file + "'");
    const double start = referenceCommandSeconds("xmllint --noout '" + tiny + "'");
    const double ours = seconds / double(state.iterations());
    state.counters["x_reference"] = ours / reference;
    state.counters["x_parse"] = reference > start ? ours / (reference - start) : 0;
}
BENCHMARK(BM_LayoutXmlWriteAndRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
