#include "foundation/build_version.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <string>

namespace {

struct VersionCase {
    const char* name;
    const char* content;  // nullptr: no file
    bool experimental, prerelease, finalBuild;
    const char* typeText;
    const char* suffix;
    const char* programVersion;
    const char* message;  // nullptr: no box
};

const VersionCase versionCases[] = {
    {"final", R"(<b><type value="final" version="7"/></b>)", false, false, true, "final", "", "2.5", nullptr},
    {"finalCapital", R"(<b><type value="Final" version="3"/></b>)", false, false, true, "Final", "", "2.5", nullptr},
    {"rc", R"(<b><type value="rc" version="2"/></b>)", false, true, false, "rc", " rc2", "2.5 beta", nullptr},
    {"rcCapitalNoVersion", R"(<b><type value="RC1"/></b>)", false, true, false, "RC1", " RC1", "2.5 beta", nullptr},
    {"beta", R"(<b><type value="beta" version="3"/></b>)", false, true, false, "beta", " beta3", "2.5 beta", nullptr},
    {"alpha", R"(<b><type value="alphaX"/></b>)", true, false, false, "alphaX", " alphaX", "2.5 exp", nullptr},
    {"exp", R"(<b><type value="exp"/></b>)", true, false, false, "exp", " exp", "2.5 exp", nullptr},
    {"noAttributes", R"(<b><type/></b>)", true, false, false, "exp", " exp", "2.5 exp", nullptr},
    {"betax", R"(<b><type value="betax" version="1"/></b>)", true, false, false, "betax", " betax1", "2.5 exp",
     "buildVersion.xml: attribute 'value' of node 'type' not recognized: can be 'exp', 'alpha', 'beta', 'rcX' or "
     "'final'."},
    {"typeNotDirectChild", R"(<b><x><type value="final"/></x></b>)", true, false, false, "", " ", "2.5 exp",
     "buildVersion.xml: node 'type' not found."},
    {"typeWrongCase", R"(<b><Type value="final"/></b>)", true, false, false, "", " ", "2.5 exp",
     "buildVersion.xml: node 'type' not found."},
    {"firstTypeCounts", R"(<b><other/><type value="beta"/><type value="final"/></b>)", false, true, false, "beta",
     " beta", "2.5 beta", nullptr},
    {"malformed", R"(<b><type value="final"></b>)", true, false, false, "", " ", "2.5 exp", "could not be loaded"},
    {"empty", "", true, false, false, "", " ", "2.5 exp", "could not be loaded"},
    {"missing", nullptr, true, false, false, "", " ", "2.5 exp", "could not be loaded"},
};

class BuildVersionFile : public ::testing::TestWithParam<VersionCase> {};

} // namespace

TEST_P(BuildVersionFile, FlagsSuffixAndMessage)
{
    const VersionCase& c = GetParam();
    std::string folder = eTestEnv::freshFolder(std::string("buildVersion-") + c.name);
    std::string path = folder + "/buildVersion.xml";
    if (c.content)
        eTestEnv::writeFile(path, c.content);

    theBuildVersion.loadFrom(wxString::FromUTF8(path));
    EXPECT_EQ(theBuildVersion.experimental, c.experimental);
    EXPECT_EQ(theBuildVersion.prerelease, c.prerelease);
    EXPECT_EQ(theBuildVersion.finalBuild, c.finalBuild);
    EXPECT_EQ(int(theBuildVersion.experimental) + int(theBuildVersion.prerelease) + int(theBuildVersion.finalBuild),
              1);
    EXPECT_EQ(theBuildVersion.typeText, wxString::FromUTF8(c.typeText));
    EXPECT_EQ(theBuildVersion.getSuffix(), wxString::FromUTF8(c.suffix));
    EXPECT_EQ(formatProgramVersion(), wxString::FromUTF8(c.programVersion));

    if (!c.message) {
        EXPECT_EQ(testPrompt().count(), 0u);
        return;
    }
    ASSERT_EQ(testPrompt().count(), 1u);
    ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.kind, "message");
    EXPECT_EQ(box.caption, "Zentravol Kestrel Desk");
    EXPECT_EQ(box.style, wxOK | wxICON_WARNING);
    EXPECT_NE(box.message.Find(wxString::FromUTF8(c.message)), wxNOT_FOUND) << box.message;
    if (std::string(c.message) == "could not be loaded")
        EXPECT_EQ(box.message, "File '" + wxString::FromUTF8(path) + "' could not be loaded.");
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildVersionFile, ::testing::ValuesIn(versionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildVersionFile, UnknownTypeKeepsItsTexts)
{
    std::string path = eTestEnv::freshFolder("buildVersion-unknown") + "/buildVersion.xml";
    eTestEnv::writeFile(path, R"(<root><type value="Nightly" version="42"/></root>)");
    theBuildVersion.loadFrom(wxString::FromUTF8(path));
    EXPECT_TRUE(theBuildVersion.experimental);
    EXPECT_EQ(theBuildVersion.typeText, "Nightly");
    EXPECT_EQ(theBuildVersion.versionText, "42");
    EXPECT_EQ(theBuildVersion.getSuffix(), " Nightly42");
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "buildVersion.xml: attribute 'value' of node 'type' not recognized: can be "
                                           "'exp', 'alpha', 'beta', 'rcX' or 'final'.");
}

TEST(BuildVersionFile, ShippedFileIsAFinalBuild)
{
    EXPECT_TRUE(eBuildVersion::defaultPath().EndsWith("/Xml/KestrelDesk/buildVersion.xml"));
    theBuildVersion.load();
    EXPECT_TRUE(theBuildVersion.finalBuild);
    EXPECT_EQ(theBuildVersion.getSuffix(), "");
    EXPECT_EQ(formatProgramVersion(), "2.5");
    EXPECT_EQ(testPrompt().count(), 0u);
    std::string out;
    EXPECT_EQ(eTestEnv::run("xmllint --noout " + eTestEnv::binDir() + "/Xml/KestrelDesk/buildVersion.xml", &out), 0)
        << out;
}
