/*
 * Checks that loading a project whose minimum version is newer than the program is refused with a
 * message that offers to launch the browser. The test writes a changed minimal project, prepares
 * the answer to the box before the load, and then reads what the box recorded.
 */
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "project_fixture.h"
#include "support/prompt_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class ProjectFilesGui : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        folder = eTestEnv::freshFolder("projects_gui");
    }
    std::string path(const char* name) const { return folder + "/" + name; }
    bool load(const std::string& file, eProjectXmlDocument& document)
    {
        return g_memoryMap.loadProjectFile(document, wxString::FromUTF8(file));
    }
    std::string folder;
};

TEST_F(ProjectFilesGui, ANewerProjectOffersTheBrowser)
{
    std::string text = minimalProject;
    // The first 0.050 in the minimal project is its minimum client version. Raising it to 0.085
    // leads to the refusal, to "version 85.0" in the message and to the number 85 below.
    text.replace(text.find("0.050"), 5, "0.085");
    eTestEnv::writeFile(path("newer.kvq"), text);
    ePromptRecord box;
    answerLabelledBox(wxCANCEL, box);
    const wxString& message = box.message;
    const long& style = box.style;
    eProjectXmlDocument document;
    EXPECT_FALSE(load(path("newer.kvq"), document));
    EXPECT_TRUE(message.StartsWith("Newer KestrelDesk software is required\n\nTo open this file you need "
                                   "KestrelDesk version 85.0 or later.\nDownload latest software version from "))
        << message;
    ASSERT_FALSE(box.choices.empty());
    EXPECT_EQ(box.choices[0], "Launch browser");
    EXPECT_EQ(style & wxICON_WARNING, wxICON_WARNING);
    EXPECT_EQ(document.minimumClientNumber, 85);
    EXPECT_EQ(document.projectVersion, 84);
    EXPECT_EQ(testPrompt().count(), 1u);
}

} // namespace
