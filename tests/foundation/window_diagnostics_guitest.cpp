#include "foundation/window_diagnostics.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <filesystem>
#include <string>

class eDiagnosticsMainFrame : public wxFrame {
public:
    eDiagnosticsMainFrame() : wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(320, 200)) {}
};

class eDiagnosticsDialog : public wxDialog {
public:
    explicit eDiagnosticsDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "dialog") {}
};

namespace {

// Width and height from the PNG header (signature, then the IHDR chunk).
bool pngSize(const std::string& bytes, unsigned& width, unsigned& height)
{
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(bytes[at])) << 24) | (unsigned(uint8_t(bytes[at + 1])) << 16) |
               (unsigned(uint8_t(bytes[at + 2])) << 8) | unsigned(uint8_t(bytes[at + 3]));
    };
    width = be32(16);
    height = be32(20);
    return true;
}

std::string workingFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class WindowDiagnostics : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new eDiagnosticsMainFrame;
        frame->SetClientSize(320, 200);
        frame->Show();
        eTestEnv::pumpEvents(100);
    }
    void TearDown() override
    {
        frame->Destroy();
        eTestEnv::pumpEvents(20);
    }
    eDiagnosticsMainFrame* frame = nullptr;
};

} // namespace

TEST_F(WindowDiagnostics, ClassPathOfNestedWindows)
{
    eDiagnosticsDialog dialog(frame);
    wxTextCtrl* text = new wxTextCtrl(&dialog, wxID_ANY, "x");
    EXPECT_EQ(windowClassPath(text), "eDiagnosticsMainFrame.eDiagnosticsDialog.wxTextCtrl");
    EXPECT_EQ(windowClassPath(&dialog), "eDiagnosticsMainFrame.eDiagnosticsDialog");
    EXPECT_EQ(windowClassPath(frame), "eDiagnosticsMainFrame");  // top level: no dot
    EXPECT_EQ(windowClassPath(nullptr), "");
}

TEST_F(WindowDiagnostics, FocusedWindowIsDescribed)
{
    wxTextCtrl* text = new wxTextCtrl(frame, wxID_ANY, "x");
    frame->Raise();
    text->SetFocus();
    eTestEnv::pumpEvents(100);
    if (wxWindow::FindFocus() != text)
        GTEST_SKIP() << "the display gave the focus elsewhere";
    EXPECT_EQ(describeFocusedWindow(), "eDiagnosticsMainFrame.wxTextCtrl");
}

TEST(WindowExportName, LocalTimeStamp)
{
    EXPECT_EQ(defaultPngFileName(wxDateTime(17, wxDateTime::Dec, 2026, 9, 5)), "20261217_0905");
    EXPECT_EQ(defaultPngFileName(wxDateTime(1, wxDateTime::Jan, 2027, 23, 59)), "20270101_2359");
}

TEST_F(WindowDiagnostics, ExportSavesAPictureOfTheWindowsSize)
{
    const std::string cwd = workingFolder();
    const std::string dir = eTestEnv::freshFolder("png-export");
    const std::string path = dir + "/window.png";
    testPrompt().pushText(path);
    exportWindowToPng(frame, frame);

    ASSERT_EQ(testPrompt().count(), 1u);
    const ePromptRecord asked = testPrompt().last();
    EXPECT_EQ(asked.kind, "file");
    EXPECT_EQ(asked.message, "Export window to PNG");
    EXPECT_EQ(asked.caption, "PNG files *.png|*.png");  // the script records the wildcard there
    EXPECT_TRUE(asked.style & wxFD_SAVE);
    EXPECT_TRUE(asked.style & wxFD_OVERWRITE_PROMPT);
    // The scripted dialog cannot move the working folder; the real one would with this flag.
    EXPECT_FALSE(asked.style & wxFD_CHANGE_DIR);

    unsigned width = 0, height = 0;
    ASSERT_TRUE(pngSize(eTestEnv::readFile(path), width, height));
    EXPECT_EQ(int(width), frame->GetSize().x);
    EXPECT_EQ(int(height), frame->GetSize().y);
    wxImage image(path, wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(image.IsOk());
    EXPECT_EQ(workingFolder(), cwd);
}

TEST_F(WindowDiagnostics, CancelledExportDoesNothing)
{
    const std::string cwd = workingFolder();
    testPrompt().pushText("");
    exportWindowToPng(frame, frame);
    EXPECT_EQ(testPrompt().count(), 1u);  // only the file dialog
    EXPECT_EQ(workingFolder(), cwd);
}

TEST_F(WindowDiagnostics, FailedSaveIsReported)
{
    const std::string path = eTestEnv::freshFolder("png-fail") + "/missing/folder/window.png";
    testPrompt().pushText(path);
    exportWindowToPng(frame, frame);
    ASSERT_EQ(testPrompt().count(), 2u);
    const ePromptRecord box = testPrompt().last();
    EXPECT_EQ(box.kind, "message");
    EXPECT_TRUE(box.message.Contains("Cannot save the PNG file."));
    EXPECT_TRUE(box.message.Contains(wxString::FromUTF8(path)));
    EXPECT_FALSE(std::filesystem::exists(path));
}
