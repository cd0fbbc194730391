// KestrelDeskFull-zdx as a process on tools/sim_bench --full: the project tree's Import tool
// opens a DBC file, two signals are ticked at their boxes, the import makes their message
// object, and the project saved through File > Save as holds it.
#include "support/shipped_firmware_seed.h"
#include "support/program_windows.h"
#include "support/test_env.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace eProgramWindows;

// The program is seen from outside: windows are found by title, mouse and keys go through xdotool,
// and results are read from disk. A step waits for its window to appear or vanish before the next
// one acts, because input sent too early would miss it; fixed sleeps cover redrawing, which gives
// nothing to wait for. The saved project is then printed by a small Python script and searched as
// text, and the run ends with the exit status found in the bench folder.
TEST(DbcImportProcess, importedSignalsAreInTheSavedProject)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under Xvfb";
    // A launched process inherits this environment, so a port set in the calling shell has to go
    // before the launch.
    unsetenv("KORALINK_PORT");
    seedShippedFirmware();
    const std::string folder = benchHome("dbc-import-process");
    const std::string dbc = folder + "/engine.dbc";
    // Both signals are exactly 16 bits wide, so no width question comes up between the chooser and
    // the dialog.
    eTestEnv::writeFile(dbc, "VERSION \"\"\n\nBU_: ECU\n\n"
                             "BO_ 1536 Engine: 8 ECU\n"
                             " SG_ Rpm : 0|16@1+ (1,0) [0|16000] \"rpm\" ECU\n"
                             " SG_ Boost : 16|16@1+ (0.01,0) [0|3] \"bar\" ECU\n");
    launchOnBench(folder, "KestrelDeskFull-zdx", 150);
    const std::string log = folder + "/bench.log";

    const unsigned long window = frameAfterRestore();
    ASSERT_NE(window, 0u) << tail(eTestEnv::readFile(log));
    // The click on the Import tool uses fixed coordinates that hold for this window size alone.
    eTestEnv::run("xdotool windowsize --sync " + std::to_string(window) + " 1000 700");
    eTestEnv::run("xdotool windowmove --sync " + std::to_string(window) + " 0 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    eXDisplay::screenshot(window, "dbc_import_process_window");

    // The tree's Import tool, at its place in the 1000 x 700 window.
    const std::string importTool = "647 132";
    eTestEnv::run("xdotool mousemove --window " + std::to_string(window) + " " + importTool + " click 1");
    const unsigned long chooser = waitForWindowMatching("^Open CANX/DBC file$", 20);
    ASSERT_NE(chooser, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Ctrl+L opens the location field of the GTK file chooser, which takes a full path whatever
    // folder is shown.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(chooser) + " key ctrl+l");
    eTestEnv::run("xdotool type --delay 20 '" + dbc + "'");
    ASSERT_TRUE(typeUntilGone(chooser, "^Open CANX/DBC file$", "key Return"));

    const unsigned long dialog = waitForWindowMatching("^Import DBC file: ", 20);
    ASSERT_NE(dialog, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // Both signals ticked at their boxes, then OK.
    const std::string d = std::to_string(dialog);
    // Coordinates count from the dialog's corner, and the two rows lie 23 pixels apart. A change
    // to the dialog's layout moves these points; a missed box would show up later, as an input
    // absent from the XML.
    eTestEnv::run("xdotool mousemove --window " + d + " 47 315 click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    eTestEnv::run("xdotool mousemove --window " + d + " 47 338 click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    eXDisplay::screenshot(dialog, "dbc_import_process_dialog");
    eTestEnv::run("xdotool mousemove --window " + d + " 709 1027 click 1");
    ASSERT_TRUE(waitFor([&] { return windowMatching("^Import DBC file: ") == 0; }, 20))
        << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    eXDisplay::screenshot(window, "dbc_import_process_tree");

    // File > Save project as...
    const std::string project = folder + "/imported.kvq";
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+shift+s");
    const unsigned long save = waitForWindowMatching("^Save Project$", 20);
    ASSERT_NE(save, 0u) << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Selecting the proposed name first makes the typed path replace it instead of being added to
    // it.
    eTestEnv::run("xdotool windowfocus --sync " + std::to_string(save) + " key ctrl+a");
    eTestEnv::run("xdotool type --delay 20 '" + project + "'");
    ASSERT_TRUE(typeUntilGone(save, "^Save Project$", "key Return"));
    // A file can exist before anything is written to it, so its size is checked too; the sleep
    // after this gives the rest of the write time to finish.
    ASSERT_TRUE(waitFor([&] { return fs::exists(project) && fs::file_size(project) > 0; }, 20))
        << tail(eTestEnv::readFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The project as another program reads it: the archive's project document.
    const std::string script = folder + "/read.py";
    // The script prints the members one after another, so the searches below run over their joined
    // text. 'replace' keeps bytes that are not UTF-8 from ending it with an error.
    eTestEnv::writeFile(script, "import sys, zipfile\n"
                                "z = zipfile.ZipFile(sys.argv[1])\n"
                                "for n in z.namelist():\n"
                                "    sys.stdout.write(z.read(n).decode('utf-8', 'replace'))\n");
    std::string xml;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + script + " '" + project + "'", &xml), 0) << xml;
    // One message object "Engine" on 0x600 (1536), and the two signals as its CAN inputs.
    const size_t mobs = xml.find("<array id=\"canbusMobs\" type=\"eCanbusMob\">");
    const size_t inputs = xml.find("<array id=\"canbusInputs\" type=\"eCanbusInput\">");
    ASSERT_NE(mobs, std::string::npos) << xml.substr(0, 2000);
    ASSERT_NE(inputs, std::string::npos);
    // This relies on the inputs array coming after the objects array in the document: the
    // difference of the two positions is the length of the part.
    const std::string mobPart = xml.substr(mobs, inputs - mobs);
    const size_t engine = mobPart.find("<variable id=\"name\" value=\"Engine\" type=\"name\"/>");
    ASSERT_NE(engine, std::string::npos) << mobPart;
    // The search starts at the name, so an identifier placed before it does not count; with the
    // check for one object below, the match belongs to Engine.
    EXPECT_NE(mobPart.find("<variable id=\"canbusID\" value=\"1536\" type=\"canbusid32\"/>", engine),
              std::string::npos)
        << mobPart;
    // The second search starts one character past the first "<item>", so a hit would mean a second
    // object.
    EXPECT_EQ(mobPart.find("<item>", mobPart.find("<item>") + 1), std::string::npos) << "one object";
    const std::string inputPart = xml.substr(inputs, xml.find("</array>", inputs) - inputs);
    EXPECT_NE(inputPart.find("<variable id=\"name\" value=\"Rpm\" type=\"name\"/>"), std::string::npos);
    EXPECT_NE(inputPart.find("<variable id=\"name\" value=\"Boost\" type=\"name\"/>"), std::string::npos);
    const std::string kept = eTestEnv::buildDir() + "/test-output/dbc_import_process";
    fs::create_directories(kept);
    // Without overwrite_existing, copy_file would throw on the second run, when the copy is
    // already there.
    fs::copy_file(project, kept + "/imported.kvq", fs::copy_options::overwrite_existing);
    eTestEnv::writeFile(kept + "/project.xml", xml);

    ASSERT_TRUE(eXDisplay::askToClose(window));
    const unsigned long close = waitForWindowMatching("^Zentravol Kestrel Desk$", 20);
    ASSERT_NE(close, 0u) << tail(eTestEnv::readFile(log));
    EXPECT_TRUE(typeUntilGone(close, "^Zentravol Kestrel Desk$", "key Return"));
    // An empty status text means that the program has not ended yet.
    ASSERT_TRUE(waitFor([&] { return !eTestEnv::readFile(folder + "/status").empty(); }, 30));
    EXPECT_EQ(eTestEnv::readFile(folder + "/status"), "0\n") << tail(eTestEnv::readFile(log));
}
