// tools/sim_bench end to end: its options, the program it runs, KestrelDesk on the bench
// under the display, and the choice `make run` makes with and without an adapter.
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string bench() { return eTestEnv::binDir() + "/sim_bench"; }

// The bit-rate dialog's title as a pattern of xdotool.
const char* const bitRateDialogTitle = "Zentravol Kestrel Desk v2.5            \\(c\\) Zentravol, for Zentravol devices";

// A window's id by its exact title, 0 while there is none (or, with onlyVisible, while it is
// not mapped).
unsigned long findWindow(const std::string& title, bool onlyVisible = false)
{
    std::string out;
    eTestEnv::run(std::string("xdotool search ") + (onlyVisible ? "--onlyvisible " : "") + "--name '^" + title +
                      "$' 2>/dev/null | head -1",
                  &out);
    return std::strtoul(out.c_str(), nullptr, 10);
}

unsigned long waitForWindow(const std::string& title, int seconds, bool onlyVisible = false)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (unsigned long id = findWindow(title, onlyVisible))
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}

// Starts KestrelDesk on the bench as `make run` does (sim_bench --unless-adapter), with its own
// HOME and settings folder; stderr goes to home/bench.log, the exit status to home/status.
void startOnBench(const std::string& home, const std::string& benchOptions)
{
    eTestEnv::run("(cd " + home + " && GDK_BACKEND=x11 HOME=" + home + " XDG_CONFIG_HOME=" + home + "/config " +
                  bench() + " --unless-adapter " + benchOptions + " -- " + eTestEnv::binDir() + "/KestrelDesk 2>" +
                  home + "/bench.log; echo $? > " + home + "/status) >/dev/null 2>&1 &");
}

// Enter takes Auto in the bit-rate dialog (pressed again while the dialog is still there: a key
// that arrives before it takes input is lost); the main window with that title, 0 if none.
unsigned long passTheBitRateDialog(const std::string& home, const std::string& title)
{
    const unsigned long dialog = waitForWindow(bitRateDialogTitle, 30, true);
    EXPECT_NE(dialog, 0u) << eTestEnv::readFile(home + "/bench.log");
    unsigned long window = 0;
    for (int attempt = 0; dialog && attempt < 10 && !window; ++attempt) {
        if (findWindow(bitRateDialogTitle, true) == dialog)
            eTestEnv::run("xdotool windowfocus --sync " + std::to_string(dialog) + " key Return");
        window = waitForWindow(title, 6, true);
    }
    return window;
}

// Waits for the program to end and expects exit status 0.
void expectCleanExit(const std::string& home)
{
    const std::string statusFile = home + "/status";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(statusFile) || eTestEnv::readFile(statusFile).empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the program did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(eTestEnv::readFile(statusFile), "0\n") << eTestEnv::readFile(home + "/bench.log").substr(0, 4000);
}

} // namespace

TEST(SimBench, badOptionsPrintTheUsageAndStartNothing)
{
    const std::string marker = eTestEnv::freshFolder("bench-bad") + "/ran";
    for (const std::string options : {"--rate 300", "--speed 500", "--rate abc", "-x"}) {
        SCOPED_TRACE(options);
        std::string out;
        const int status = eTestEnv::run(bench() + " " + options + " -- touch " + marker + " 2>&1", &out);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find("usage: sim_bench"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(marker));
    }
}

TEST(SimBench, runsTheProgramAtTheAdapterAndReturnsItsStatus)
{
    unsetenv("KORALINK_PORT");
    std::string out;
    const int status = eTestEnv::run(
        bench() + " --rate 125 -- /bin/sh -c 'test -e \"$KORALINK_PORT\" && echo \"port=$KORALINK_PORT\"; exit 7' "
                  "2>/dev/null",
        &out);
    EXPECT_EQ(status, 7);
    EXPECT_NE(out.find("port=/tmp/sim_bench."), std::string::npos) << out;
}

TEST(SimBench, makeRunChoosesTheAdapterWhenDiscoveryFindsOne)
{
    // sysfs trees: one with the adapter's USB device and its tty, one without.
    const fs::path with = eTestEnv::freshFolder("sysfs-adapter");
    const fs::path without = eTestEnv::freshFolder("sysfs-none");
    for (const fs::path& root : {with, without}) {
        fs::create_directories(root / "class" / "tty");
        fs::create_directories(root / "bus" / "usb" / "devices");
    }
    const fs::path usb = with / "devices" / "pci0000:00" / "usb1" / "1-1";
    fs::create_directories(usb / "1-1:1.0" / "tty" / "ttyACM0");
    eTestEnv::writeFile((usb / "idVendor").string(), "0483\n");
    eTestEnv::writeFile((usb / "idProduct").string(), "5740\n");
    eTestEnv::writeFile((usb / "product").string(), "ZENTRAVOL Koralink\n");
    fs::create_directory_symlink("../../../devices/pci0000:00/usb1/1-1", with / "bus" / "usb" / "devices" / "1-1");
    fs::create_directories(with / "class" / "tty" / "ttyACM0");
    fs::create_directory_symlink("../../../devices/pci0000:00/usb1/1-1/1-1:1.0",
                                 with / "class" / "tty" / "ttyACM0" / "device");

    struct eCase {
        const char* name;
        fs::path root;
        const char* expected;
    };
    const eCase cases[] = {
        {"adapter present", with, "port=none"},
        {"no adapter", without, "port=/tmp/sim_bench."},
    };
    unsetenv("KORALINK_PORT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        const int status =
            eTestEnv::run("KORALINK_SYSFS_ROOT=" + c.root.string() + " " + bench() +
                              " --unless-adapter -- /bin/sh -c 'echo \"port=${KORALINK_PORT:-none}\"' 2>/dev/null",
                          &out);
        EXPECT_EQ(status, 0);
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

TEST(SimBench, kestrelDeskFindsTheBenchAt250AndReleasesTheDeviceOnClose)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    unsetenv("KORALINK_PORT");
    const std::string folder = eTestEnv::freshFolder("bench-run");
    const std::string log = folder + "/bench.log";
    const std::string busLog = folder + "/bus.log";
    const std::string statusFile = folder + "/status";
    eTestEnv::run("(GDK_BACKEND=x11 " + bench() + " --rate 250 --bus-log " + busLog + " -- " + eTestEnv::binDir() +
                  "/KestrelDesk 2>" + log + "; echo $? > " + statusFile + ") >/dev/null 2>&1 &");

    const std::string dialogTitle = bitRateDialogTitle;
    const unsigned long dialog = waitForWindow(dialogTitle, 30);
    ASSERT_NE(dialog, 0u) << eTestEnv::readFile(log);
    // Enter takes the default choice, Auto. A key that arrives before the dialog takes input
    // is lost, so it is pressed again while the dialog is still there.
    unsigned long window = 0;
    for (int attempt = 0; attempt < 10 && !window; ++attempt) {
        if (findWindow(dialogTitle) == dialog)
            eTestEnv::run("xdotool windowfocus --sync " + std::to_string(dialog) + " key Return");
        window = waitForWindow("Zentravol Kestrel Desk: 250 kbps", 6);
    }
    ASSERT_NE(window, 0u) << eTestEnv::readFile(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(eXDisplay::screenshot(window, "sim_bench_kestrel_desk_250"));
    ASSERT_TRUE(eXDisplay::askToClose(window));

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(statusFile) || eTestEnv::readFile(statusFile).empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the program did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(eTestEnv::readFile(statusFile), "0\n") << eTestEnv::readFile(log).substr(0, 4000);
    // Frames go to the bus log only; stderr keeps the bench's own lines.
    const std::string frames = eTestEnv::readFile(busLog);
    EXPECT_NE(frames.find("adapter  0x032 [8] F0 FF FF FF 00 00 00 00"), std::string::npos) << "release frame";
    const std::string errors = eTestEnv::readFile(log);
    EXPECT_NE(errors.find("sim_bench: adapter at 250 kbit/s"), std::string::npos) << errors.substr(0, 4000);
    EXPECT_NE(errors.find("sim_bench: bus frames go to " + busLog), std::string::npos);
    EXPECT_EQ(errors.find(" 0x032 [8]"), std::string::npos) << "no frame on stderr";
}

// Without devices the adapter is alone on its bus: autodetection finds no rate, the bit-rate
// dialog comes back (with its failure line) instead of a window at 1 Mbit/s.
TEST(SimBench, withoutDevicesAutodetectionFailsAndTheDialogComesBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    unsetenv("KORALINK_PORT");
    const std::string folder = eTestEnv::freshFolder("bench-empty");
    const std::string log = folder + "/bench.log";
    startOnBench(folder, "--no-devices");

    const std::string dialogTitle = bitRateDialogTitle;
    const unsigned long dialog = waitForWindow(dialogTitle, 30, true);
    ASSERT_NE(dialog, 0u) << eTestEnv::readFile(log);
    // Enter takes Auto; pressed again while the dialog still waits for input.
    bool left = false;
    for (int attempt = 0; attempt < 10 && !left; ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(dialog) + " key Return");
        for (int i = 0; i < 20 && !left; ++i) {
            left = findWindow(dialogTitle, true) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_TRUE(left) << "the dialog never took Enter";
    const unsigned long again = waitForWindow(dialogTitle, 60, true);
    ASSERT_NE(again, 0u) << "the bit-rate dialog did not come back: " << eTestEnv::readFile(log);
    EXPECT_EQ(findWindow("Zentravol Kestrel Desk: .*"), 0u) << "no window at any rate";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(eXDisplay::screenshot(again, "sim_bench_empty_bus_autodetection_failed"));
    EXPECT_TRUE(eXDisplay::askToClose(again));

    expectCleanExit(folder);
}

// A newcomer's direct CSV trace on the bench, the program started as `make run` starts it: the
// settings ask for CSV written directly, "&Start trace" records into the named file, and
// Python's csv module reads it while it still grows; "&Stop trace" ends it.
TEST(SimBench, aDirectCsvTraceIsReadByPythonWhileItRecords)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    unsetenv("KORALINK_PORT");
    const std::string home = eTestEnv::freshFolder("bench-trace");
    fs::create_directories(home + "/config/ZENTRAVOL");
    eTestEnv::writeFile(home + "/config/ZENTRAVOL/KESTREL.conf", "traceExtension=1\ntraceSaveMethod=1\n");
    startOnBench(home, "--rate 500 --bus-log " + home + "/bus.log");
    const unsigned long window = passTheBitRateDialog(home, "Zentravol Kestrel Desk: 500 kbps");
    ASSERT_NE(window, 0u) << eTestEnv::readFile(home + "/bench.log");

    // "&Start trace", then the name without extension in the file dialog.
    const std::string trace = home + "/newcomer";
    unsigned long save = 0;
    for (int attempt = 0; attempt < 5 && !save; ++attempt) {
        eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+s");
        save = waitForWindow("Save trace file", 5, true);
    }
    ASSERT_NE(save, 0u) << "no file dialog";
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(save) + " key ctrl+a type --delay 10 '" + trace + "'");
    eTestEnv::run("xdotool key Return");

    const std::string reader = home + "/read_trace.py";
    eTestEnv::writeFile(reader, "import csv, sys\n"
                                "rows = list(csv.reader(open(sys.argv[1], newline=''), delimiter=';'))\n"
                                "head = rows.index(['Number', 'Offset[ms]', 'Type', 'ID(hex)', 'DLC', 'Data0(hex)',\n"
                                "    'Data1(hex)', 'Data2(hex)', 'Data3(hex)', 'Data4(hex)', 'Data5(hex)',\n"
                                "    'Data6(hex)', 'Data7(hex)'])\n"
                                "data = rows[head + 1:]\n"
                                "whole = data if not data or len(data[-1]) == 13 else data[:-1]\n"
                                "assert all(len(r) == 13 and r[2] == 'Rx' for r in whole), 'a short row'\n"
                                "assert [int(r[0]) for r in whole] == list(range(len(whole))), 'numbering'\n"
                                "print('rows=%d logger=%d' % (len(whole), sum(r[3] == '1C0' for r in whole)))\n");
    const std::string csvPath = trace + ".csv";
    auto readRows = [&](std::string& out) {
        return eTestEnv::run(eTestEnv::python() + " " + reader + " " + csvPath + " 2>&1", &out);
    };
    // Flushed every 5 s while it records: two reads 6 s apart see it grow.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(csvPath) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(fs::exists(csvPath)) << "written in place under its own name";
    std::this_thread::sleep_for(std::chrono::seconds(6));
    std::string first, second;
    EXPECT_EQ(readRows(first), 0) << first;
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_EQ(readRows(second), 0) << second;
    const long firstRows = std::strtol(first.c_str() + first.find("rows=") + 5, nullptr, 10);
    const long secondRows = std::strtol(second.c_str() + second.find("rows=") + 5, nullptr, 10);
    EXPECT_GT(firstRows, 100) << first;
    EXPECT_GT(secondRows, firstRows) << second;
    EXPECT_EQ(second.find("logger=0"), std::string::npos) << "the logger's frames 1C0 are in it: " << second;
    EXPECT_TRUE(eXDisplay::screenshot(window, "sim_bench_direct_csv_trace"));

    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key alt+s");  // "&Stop trace"
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto stopped = fs::file_size(csvPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(fs::file_size(csvPath), stopped) << "the trace ended";
    EXPECT_TRUE(eXDisplay::askToClose(window));

    expectCleanExit(home);
}

// The newcomer's upgrade, the program started as `make run` starts it: the logger row, "&Upgrade",
// the local package the bench build wrote, Start; then the logger's first tool. The controls
// are reached at their places in the window (design pixels at DPI 1.0, as the layout puts them).
TEST(SimBench, theLoggerUpgradesToTheBenchPackageAndRunsATool)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    unsetenv("KORALINK_PORT");
    const std::string home = eTestEnv::freshFolder("bench-upgrade");
    const std::string package = eTestEnv::binDir() + "/bench/Logger_53_2.package";
    ASSERT_TRUE(fs::exists(package)) << "built with the bench";
    startOnBench(home, "--rate 500");
    const unsigned long window = passTheBitRateDialog(home, "Zentravol Kestrel Desk: 500 kbps");
    ASSERT_NE(window, 0u) << eTestEnv::readFile(home + "/bench.log");
    const std::string w = std::to_string(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Row 1 (Logger, after Gauge) is activated, then "&Upgrade".
    eTestEnv::run("xdotool mousemove --window " + w + " 60 85 click --repeat 2 --delay 80 1");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string box = "Zentravol Kestrel Desk";  // the title of every message box
    EXPECT_EQ(findWindow(box, true), 0u) << "no message on selection";
    eTestEnv::run("xdotool mousemove --window " + w + " 740 170 click 1");
    const unsigned long wizard = waitForWindow("Upgrade wizard", 10, true);
    ASSERT_NE(wizard, 0u) << "Upgrade is enabled for the logger";
    const std::string u = std::to_string(wizard);
    eTestEnv::run("xdotool mousemove --window " + u + " 26 84 click 1");  // "Select file from local computer"
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eTestEnv::run("xdotool windowfocus --sync " + u + " key alt+n");
    const unsigned long chooser = waitForWindow("Select package", 10, true);
    ASSERT_NE(chooser, 0u) << "package mode asks for a package";
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + "; sleep 0.3; xdotool key ctrl+l; sleep 0.5; "
                  "xdotool key ctrl+a type --delay 10 '" + package + "'; sleep 0.5; xdotool key Return");
    const auto chosen = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (findWindow("Select package", true) && std::chrono::steady_clock::now() < chosen)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(findWindow("Select package", true), 0u);
    eTestEnv::run("xdotool mousemove --window " + u + " 541 448 click 1");  // Start
    const auto programmed = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (findWindow("Upgrade wizard", true) && std::chrono::steady_clock::now() < programmed)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(findWindow("Upgrade wizard", true), 0u) << "the wizard ended";
    // The programming progress box goes away by itself; a failure box would stay.
    const auto done = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    while (findWindow(box, true) && std::chrono::steady_clock::now() < done)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(findWindow(box, true), 0u) << "no box left after the upgrade";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(eXDisplay::screenshot(window, "sim_bench_logger_upgraded"));

    // "Tools...", the first tool (Calibrate): its result box.
    eTestEnv::run("xdotool mousemove --window " + w + " 211 638 click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    eTestEnv::run("xdotool key Down Return");
    const unsigned long result = waitForWindow(box, 20, true);
    ASSERT_NE(result, 0u) << "the tool ran and showed its result";
    EXPECT_TRUE(eXDisplay::screenshot(window, "sim_bench_logger_tool"));
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(result) + " key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(eXDisplay::askToClose(window));

    expectCleanExit(home);
}
