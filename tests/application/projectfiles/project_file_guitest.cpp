/*
 * Writes a project that asks for a newer program than the running one and checks that loading it
 * is refused with a single warning box, whose text, button and style a scripted answer collects
 * before it cancels.
 */
#include "application/memorymap/memory_map.h"
#include "application/projectfiles/project_xml_document.h"
#include "project_fixture.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <string>

namespace {
class ProjectFilesGui : public ProjectFixture {
protected:
    void SetUp() override
    {
        // The base builds the global definitions that loadProjectFile works with, so it runs
        // before anything else.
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
    // The first "0.050" in the text is the minimum client version, and the replacement has the
    // same five characters. The value 0.085 is read as 85, one above the project's own 84.
    text.replace(text.find("0.050"), 5, "0.085");
    eTestEnv::writeFile(path("newer.kvq"), text);
    wxString message, ok;
    long style = 0;
    // The answer must be queued before load(), which opens the box while it runs; the captured
    // locals are still alive then.
    testPrompt().pushModal([&](wxDialog& d) {
        auto& box = static_cast<wxMessageDialog&>(d);
        message = box.GetMessage();
        ok = box.GetOKLabel();
        style = box.GetMessageDialogStyle();
        return wxID_CANCEL;
    });
    eProjectXmlDocument document;
    EXPECT_FALSE(load(path("newer.kvq"), document));
    EXPECT_TRUE(message.StartsWith("Newer KestrelDesk software is required\n\nTo open this file you need "
                                   "KestrelDesk version 85.0 or later.\nDownload latest software version from "))
        << message;
    EXPECT_EQ(ok, "Launch browser");
    EXPECT_EQ(style & wxICON_WARNING, wxICON_WARNING);
    // Both version numbers are filled in although the load was refused.
    EXPECT_EQ(document.minimumClientNumber, 85);
    EXPECT_EQ(document.projectVersion, 84);
    EXPECT_EQ(testPrompt().count(), 1u);
}

} // namespace
