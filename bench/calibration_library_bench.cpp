// Loading a calibration library of about 1 MB holding every group (eCalibrationManager::
// initialize) beside `xmllint --noout` on the same file. "x_reference" is our time over
// xmllint's; goal: within 3.
#include "model/calibrationmanager/calibration_manager.h"
#include "reference_command.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Empty until prepare() has made its temporary directory; later calls see it set and return at
// once, as the benchmark library may enter the function more than once.
std::string folder;

// Entries of every group, repeated until the file passes 1 MB.
bool prepare()
{
    if (!folder.empty())
        return true;
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kestrel-calbench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    folder = pattern;
    // mkdir makes one level at a time, so the parent comes first. Its results are not looked at: a
    // missing directory shows when fopen fails.
    mkdir((folder + "/Xml").c_str(), 0777);
    mkdir((folder + "/Xml/KestrelDesk").c_str(), 0777);
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<calibrations>\n";
    // The size is tested before each round, so the text ends up to one round past 1,048,576 bytes.
    // The round's number goes into every name, which keeps names distinct within a group.
    for (int n = 0; body.size() < (size_t(1) << 20); ++n) {
        const std::string i = std::to_string(n);
        body += " <coils><coil name=\"coil " + i + "\"><v data=\"A0 82 68 56 48 3E 38 32 2E 2A 28 26\"/></coil></coils>\n";
        body += " <injectors><injector name=\"injector " + i +
                "\"><v data=\"BB8 A28 898 708 5DC 514 44C 3E8 384 352 320 2EE\"/></injector></injectors>\n";
        body += " <mafSensors><sensor name=\"maf " + i +
                "\"><v data=\"0 64 C8 12C 190 1F4 258 2BC 320 384 3E8 44C 4B0 514 578 5DC 640 6A4 708 76C\"/></sensor></mafSensors>\n";
        body += " <pressureSensors><sensor name=\"p " + i +
                "\"><v temp1=\"128\" temp2=\"1152\" value1=\"0\" value2=\"2560\"/></sensor></pressureSensors>\n";
        body += " <tempSensors><sensor name=\"t " + i +
                "\"><v temp1=\"-40\" temp2=\"20\" temp3=\"120\" value1=\"75000\" value2=\"2500\" value3=\"115\"/></sensor></tempSensors>\n";
    }
    body += "</calibrations>\n";
    std::FILE* f = std::fopen((folder + "/Xml/KestrelDesk/sensors.xml").c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(body.data(), 1, body.size(), f) == body.size();
    std::fclose(f);
    return written;
}

// Times initialize alone: the manager is built before the clock starts and destroyed after the
// time is taken.
void BM_InitializeOneMegabyteLibrary(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("cannot write the library file");
        return;
    }
    // Holds back wxWidgets log messages until the function returns.
    wxLogNull quiet;
    double seconds = 0;
    for (auto _ : state) {
        eCalibrationManager manager;
        const auto t0 = std::chrono::steady_clock::now();
        manager.initialize(wxString::FromUTF8(folder));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        benchmark::DoNotOptimize(manager.coils.getCount());
    }
    // Run once, after the loop, so the command's time stays out of the measured iterations. The
    // file must still be there.
    const double reference = referenceCommandSeconds("xmllint --noout '" + folder + "/Xml/KestrelDesk/sensors.xml'");
    // Mean seconds per load over the command's seconds: 0.030 against 0.010 gives 3. A reference
    // of zero or less gives 0 instead of a division.
    state.counters["x_reference"] = reference > 0 ? seconds / double(state.iterations()) / reference : 0;
}
// With manual time the library takes its figures from SetIterationTime, so every iteration has to
// call it.
BENCHMARK(BM_InitializeOneMegabyteLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
