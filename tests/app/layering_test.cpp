// The layers of source/: each folder includes only from its own layer and those below it,
// in the library order the build writes (kestrel_layers.txt), and the headless models
// include no window header of the toolkit.
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One finding of checkLayering. The line counts from 1; 0 with an empty include means the finding
// is about the file as a whole.
struct eLayerViolation {
    std::string file;  // relative to source/
    int line = 0;
    std::string include;
    std::string why;
};

// Toolkit headers a model folder may include: the base and XML libraries, and the picture
// classes a model needs for pixels (the texture bank and the dashboard's colours).
const std::set<std::string>& headlessToolkitHeaders()
{
    // Names are compared whole, so a toolkit header a model newly needs is reported until it is
    // listed here.
    static const std::set<std::string> headers = {
        "wx/arrstr.h",   "wx/base64.h",   "wx/buffer.h",    "wx/confbase.h", "wx/config.h",   "wx/crt.h",
        "wx/datetime.h", "wx/defs.h",     "wx/dir.h",       "wx/dynarray.h", "wx/ffile.h",    "wx/file.h",
        "wx/filefn.h",   "wx/fileconf.h", "wx/filename.h",  "wx/hashmap.h",  "wx/intl.h",     "wx/log.h",
        "wx/longlong.h", "wx/mstream.h",  "wx/numformatter.h", "wx/regex.h", "wx/sstream.h",  "wx/stdpaths.h",
        "wx/stopwatch.h", "wx/strconv.h", "wx/stream.h",    "wx/string.h",   "wx/textfile.h", "wx/thread.h",
        "wx/tokenzr.h",  "wx/txtstrm.h",  "wx/uilocale.h",  "wx/utils.h",    "wx/vector.h",   "wx/wfstream.h",
        "wx/wxcrt.h",    "wx/xml/xml.h",  "wx/zipstrm.h",   "wx/zstream.h",  "wx/datstrm.h",  "wx/wxchar.h",
        // picture classes
        "wx/image.h",    "wx/imagpng.h",  "wx/colour.h",
    };
    return headers;
}

// Reads one layer per line and keeps the order, since a layer's position in the result is its
// rank, lowest first. A file that can't be opened gives an empty list.
std::vector<std::string> readLayers(const std::string& path)
{
    std::vector<std::string> layers;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            layers.push_back(line);
    return layers;
}

// The layer a path below source/ belongs to: the longest layer folder it lies in, -1 if none.
int layerOf(const std::vector<std::string>& layers, const std::string& path)
{
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string prefix = layers[i] + "/";
        // The slash in the prefix keeps a layer "ui" from claiming "uikit/a.h". Taking the longest
        // match lets a nested layer win wherever it stands in the list: with "ui" and
        // "ui/elements", "ui/elements/dialog.h" belongs to the second.
        if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > bestLength) {
            best = int(i);
            bestLength = prefix.size();
        }
    }
    return best;
}

// Gives each source file the rank of its layer and compares it with the rank of every quoted
// include; angle-bracket includes are checked only in model folders, against the list above. Files
// are read as text, line by line, so an include inside an inactive #if counts too.
std::vector<eLayerViolation> checkLayering(const fs::path& sourceRoot, const std::vector<std::string>& layers)
{
    // Group 1 is the opening quote or bracket and group 2 the path. Blanks may stand before and
    // after the #, so an indented include is found as well.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<eLayerViolation> found;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".c"))
            files.push_back(entry.path());
    }
    // The directory iterator promises no order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string relative = fs::relative(file, sourceRoot).generic_string();
        const int own = layerOf(layers, relative);
        // Without a rank there is nothing to compare the includes with, so the file is reported
        // once and not opened.
        if (own < 0) {
            found.push_back({relative, 0, {}, "lies in no layer"});
            continue;
        }
        const bool model = relative.compare(0, 6, "model/") == 0;
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, includeLine))
                continue;
            const std::string target = m[2];
            if (m[1] == "<") {
                if (model && target.compare(0, 3, "wx/") == 0 && !headlessToolkitHeaders().count(target))
                    found.push_back({relative, number, target, "window header in a model folder"});
                continue;
            }
            // A target in no layer gets -1, which is never above own, so it passes, as does a
            // target in the file's own layer. In the planted trees core is 2 and ui is 5, so core
            // including ui is reported.
            const int theirs = layerOf(layers, target);
            if (theirs > own)
                found.push_back({relative, number, target, "includes " + layers[size_t(theirs)] + " from " + layers[size_t(own)]});
        }
    }
    return found;
}

// Makes the failure message, one line per finding, such as "core/link.cpp:2: ui/elements/dialog.h:
// includes ui from core".
std::string describe(const std::vector<eLayerViolation>& violations)
{
    std::ostringstream text;
    for (const auto& v : violations)
        text << v.file << ":" << v.line << ": " << v.include << ": " << v.why << "\n";
    return text.str();
}

// The list is read on the first call and then shared by the tests that check the real tree.
const std::vector<std::string>& buildLayers()
{
    static const std::vector<std::string> layers = readLayers(eTestEnv::buildDir() + "/kestrel_layers.txt");
    return layers;
}

TEST(Layering, TheBuildWritesTheLibraryOrder)
{
    const auto& layers = buildLayers();
    // Stops the test here on a short list, because front() and back() need at least one element.
    ASSERT_GE(layers.size(), 9u);
    EXPECT_EQ(layers.front(), "platform");
    EXPECT_EQ(layers.back(), "app");
    // Gives the rank of a name; a name not in the list gets layers.size(), one past the last
    // layer.
    const auto at = [&](const std::string& name) { return std::find(layers.begin(), layers.end(), name) - layers.begin(); };
    EXPECT_LT(at("core"), at("model/memorymap"));
    EXPECT_LT(at("model/compact"), at("ui"));
    EXPECT_LT(at("ui"), at("compact"));
    EXPECT_LT(at("compact"), at("full"));
    EXPECT_LT(at("full"), at("app"));
}

TEST(Layering, TheTreeIncludesOnlyDownward)
{
    const auto violations = checkLayering(fs::path(eTestEnv::sourceDir()) / "source", buildLayers());
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

// Planted trees: each case writes one file beside a clean one and names what must be found.
struct ePlanted {
    // Also part of the folder name and the name of the test case, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    const char* file;
    const char* text;
    const char* expectedWhy;  // nullptr: nothing found
    // Most cases put a harmless first line before the offending include; a finding about the whole
    // file expects 0.
    int expectedLine = 2;
};

class LayeringPlanted : public ::testing::TestWithParam<ePlanted> {};

TEST_P(LayeringPlanted, FindsWhatWasPlanted)
{
    const ePlanted& c = GetParam();
    const fs::path root = eTestEnv::freshFolder(std::string("layering_") + c.name);
    const std::vector<std::string> layers = {"platform", "foundation", "core", "model/first", "model/second", "ui", "full", "app"};
    // An ofstream creates no folders, so every layer needs its own before the files are written.
    for (const auto& layer : layers)
        fs::create_directories(root / layer);
    // The clean file is part of every tree, so the exact count below also proves that it is not
    // reported. Both streams are temporaries, closed and flushed at the end of their statement,
    // before the check reads the files.
    std::ofstream(root / "foundation/clean.h") << "#pragma once\n#include \"platform/clock.h\"\n#include <wx/string.h>\n";
    std::ofstream(root / c.file) << c.text;

    const auto violations = checkLayering(root, layers);
    if (!c.expectedWhy) {
        EXPECT_TRUE(violations.empty()) << describe(violations);
        return;
    }
    // Must hold before violations[0] is read.
    ASSERT_EQ(violations.size(), 1u) << describe(violations);
    EXPECT_EQ(violations[0].file, c.file);
    EXPECT_EQ(violations[0].line, c.expectedLine);
    EXPECT_EQ(violations[0].why, c.expectedWhy);
}

// The cases come in contrasts: wx/msgdlg.h is refused in model/second but accepted in ui, and
// wx/image.h is accepted in a model where wx/sizer.h is not. The last argument names each test
// after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayeringPlanted,
    ::testing::Values(
        ePlanted{"upward", "core/link.cpp", "#include \"core/link.h\"\n#include \"ui/elements/dialog.h\"\n",
                 "includes ui from core"},
        ePlanted{"model_to_later_model", "model/first/a.cpp", "#include \"core/x.h\"\n#include \"model/second/b.h\"\n",
                 "includes model/second from model/first"},
        ePlanted{"window_header_in_model", "model/second/b.cpp",
                 "#include \"model/first/a.h\"\n#include <wx/msgdlg.h>\n", "window header in a model folder"},
        ePlanted{"sizer_in_model", "model/first/c.h", "#pragma once\n  #  include <wx/sizer.h>\n",
                 "window header in a model folder"},
        ePlanted{"full_to_app", "full/pane.cpp", "#include \"ui/x.h\"\n#include \"app/my_app.h\"\n",
                 "includes app from full"},
        ePlanted{"stray_file", "stray.cpp", "// no layer\n#include \"core/x.h\"\n", "lies in no layer", 0},
        ePlanted{"downward_and_pictures", "model/second/d.cpp",
                 "#include \"model/first/a.h\"\n#include <wx/image.h>\n#include \"platform/clock.h\"\n", nullptr},
        ePlanted{"window_header_in_ui", "ui/w.cpp", "#include \"model/first/a.h\"\n#include <wx/msgdlg.h>\n", nullptr}),
    [](const ::testing::TestParamInfo<ePlanted>& info) { return std::string(info.param.name); });

}  // namespace
