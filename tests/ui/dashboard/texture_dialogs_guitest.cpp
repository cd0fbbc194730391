// The texture selector and the texture editor under Xvfb: importing PNG files into the user
// bank, replacing and deleting slots, the editor's rows and limits, and both layouts.
#include "ui/dashboard/edit_texture_dialog.h"
#include "ui/dashboard/texture_selector_dialog.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "foundation/build_settings.h"
#include "foundation/dialog_sizing.h"
#include "support/heap_peak.h"
#include "support/hostile_pictures.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/propertygrid/property_grid.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the texture selector and the texture editor on generated PNG files and checks the user
// bank, the list and the messages. In the selector tests a queued path answers the file dialog and
// a queued handler then acts on the editor, so both are set up before the action that opens them.
// Other tests build the editor directly and call chooseImageFirst before changing its rows. The
// bank, the remembered selector choice and the prompt are shared between tests, and the fixture
// resets them.
std::string picture(const std::string& name, int w, int h, bool alpha)
{
    wxImage image(w, h);
    // The colours run from 0 to 255 across the picture; the lower limit of 1 on the divisor keeps
    // a picture one pixel wide or high from dividing by zero.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.SetRGB(x, y, uint8_t(x * 255 / std::max(w - 1, 1)), uint8_t(y * 255 / std::max(h - 1, 1)), 90);
    if (alpha) {
        image.InitAlpha();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                image.SetAlpha(x, y, uint8_t((x + y) & 0xFF));
    }
    // The same name is written over, so a loop may ask for "icon.png" again with another size.
    const std::string path = eTestEnv::tempRoot() + "/" + name;
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    return path;
}

// Begins with the user bank reset from the working memory map and with textures and icons both
// shown, because a former test may have changed either global.
class TextureDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        g_userTextureBank.reset(g_memoryMap.working());
        g_textureSelectorChoice = showBothId;
    }
    void TearDown() override
    {
        // Cleared before initDpiScale, which would otherwise work out the scale from the override
        // again.
        clearDisplayOverride();
        initDpiScale();
        g_userTextureBank.reset(g_memoryMap.working());
        testPrompt().clear();
    }
    // Reads the texts from the list control itself, so it checks what the user sees, in display
    // order.
    static std::vector<wxString> rows(eTextureSelectorDialog& d)
    {
        std::vector<wxString> out;
        for (long i = 0; i < d.list->GetItemCount(); i++)
            out.push_back(d.list->GetItemText(i));
        return out;
    }
    // The next editor: shown, checked, photographed, then driven.
    static void driveEditor(std::function<void(eEditTextureDialog&)> drive, const std::string& screenshot = "")
    {
        // The handler runs after driveEditor has returned, when the caller opens the editor, so
        // drive and the screenshot name are captured by copy.
        testPrompt().pushModal([drive, screenshot](wxDialog& d) {
            // Without a button press the editor counts as cancelled.
            d.SetReturnCode(wxID_CANCEL);
            d.Show();
            eTestEnv::pumpEvents(120);
            EXPECT_LAYOUT_OK(&d);
            if (!screenshot.empty())
                eTestEnv::saveScreenshot(&d, screenshot);
            drive(static_cast<eEditTextureDialog&>(d));
            const int code = d.GetReturnCode();
            d.Hide();
            return code;
        });
    }
    // Goes through the grid, as typing would, so that the dialog reacts to the change. The
    // assertion only leaves this helper; the calling test carries on.
    static void change(eEditTextureDialog& d, ePropertyDescriptor& row, const wxVariant& value)
    {
        ASSERT_NE(row.property, nullptr) << row.label;
        d.grid->ChangePropertyValue(row.property, value);
    }
    // Calls the handler directly, so it also works on an editor that was never run as a modal
    // dialog.
    static void clickOk(eEditTextureDialog& d)
    {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(d.okButton);
        d.onOk(event);
    }
};

TEST_F(TextureDialogs, SelectorImportsReplacesAndDeletesUserTextures)
{
    const std::string first = picture("first.png", 40, 30, true);
    const std::string second = picture("second.png", 50, 20, false);
    const std::string third = picture("third.png", 24, 24, true);
    eTextureSelectorDialog d(nullptr, "Texture Selector");
    d.initSelection(0, false);
    d.Show();
    eTestEnv::pumpEvents(120);
    EXPECT_EQ(rows(d), (std::vector<wxString>{"None", "<Add custom texture>", "<Add custom icon>"}));
    EXPECT_TRUE(d.showBoth->GetValue());
    // The OK button names the action of the selected row, so its label must follow the selection.
    d.selectRow(d.rowOf(addCustomTextureId));
    EXPECT_EQ(d.okButton->GetLabel(), "Add texture");
    d.selectRow(d.rowOf(addCustomIconId));
    EXPECT_EQ(d.okButton->GetLabel(), "Add icon");

    // Two textures in palette format: slot 29, then 28.
    for (const std::string& path : {first, second}) {
        // The path answers the file dialog, the handler drives the editor that follows, and
        // activateRow sets off both.
        testPrompt().pushText(path);
        driveEditor([](eEditTextureDialog& e) {
            EXPECT_EQ(e.GetTitle(), "Add Custom Texture");
            change(e, e.formatRow, long(16));
            EXPECT_EQ(e.format, 16);
            clickOk(e);
        }, path == first ? "texture_editor_add" : "");
        d.activateRow(d.rowOf(addCustomTextureId));
    }
    // Free slots are taken from the top down, so the first picture is in 29 and the second in 28.
    EXPECT_FALSE(g_userTextureBank.isSlotEmpty(29));
    EXPECT_FALSE(g_userTextureBank.isSlotEmpty(28));
    EXPECT_EQ(g_userTextureBank.names[29], "first.png");
    // The top byte of typeOffset holds the format, here the 16 chosen in the editor.
    EXPECT_EQ(g_userTextureBank.directory[29].typeOffset >> 24, 16u);
    EXPECT_EQ(g_userTextureBank.directory[29].w, 40);
    EXPECT_EQ(g_userTextureBank.directory[28].h, 20);
    // The list follows the slot order, so the picture added second, in slot 28, comes first.
    EXPECT_EQ(rows(d), (std::vector<wxString>{"None", "second.png", "first.png", "<Add custom texture>",
                                              "<Add custom icon>"}));
    // The last one added is selected and described.
    EXPECT_EQ(d.currentId, 38);
    // 1,000 pixels and the 1,024-byte palette.
    EXPECT_EQ(d.details->GetLabel(), "Usage: 2.0 kB, Size: 50x20, Format: Indexed RGBA8, File: second.png");
    EXPECT_LAYOUT_OK(&d);
    eTestEnv::saveScreenshot(&d, "texture_selector_two_added");

    // Replace the first.
    d.selectRow(d.rowOf(39));
    // Row 39 is slot 29: the ids of user textures are their slot numbers plus 10.
    testPrompt().pushText(third);
    driveEditor([](eEditTextureDialog& e) {
        EXPECT_EQ(e.GetTitle(), "Replace Custom Texture");
        clickOk(e);
    });
    d.replaceSelected();
    EXPECT_TRUE(d.bankChanged);
    // Replacing writes to the same slot, so the new name and width appear in 29 and no other slot
    // is taken.
    EXPECT_EQ(g_userTextureBank.names[29], "third.png");
    EXPECT_EQ(g_userTextureBank.directory[29].w, 24);

    // Delete the second: asked, No keeps it, Yes removes it and selects None.
    d.selectRow(d.rowOf(38));
    // Queued before deleteSelected, which asks its question during the call.
    testPrompt().pushButton(wxNO);
    d.deleteSelected();
    EXPECT_FALSE(g_userTextureBank.isSlotEmpty(28));
    testPrompt().pushButton(wxYES);
    d.deleteSelected();
    EXPECT_EQ(testPrompt().last().message, "Do you want to delete selected texture?");
    // No is the default button, so pressing Enter does not delete.
    EXPECT_TRUE(testPrompt().last().style & wxNO_DEFAULT);
    EXPECT_TRUE(g_userTextureBank.isSlotEmpty(28));
    EXPECT_EQ(d.currentId, 0);
    EXPECT_EQ(d.details->GetLabel(), "Usage: 0.0 kB, 0 files selected");
    // The dialog was opened on id 0, so deleting id 38 does not count as deleting the initial
    // texture.
    EXPECT_FALSE(d.initialDeleted);
    EXPECT_EQ(rows(d), (std::vector<wxString>{"None", "third.png", "<Add custom texture>", "<Add custom icon>"}));
    d.Hide();
}

TEST_F(TextureDialogs, DeletingTheInitialTextureSetsTheFlag)
{
    const std::string path = picture("initial.png", 16, 16, true);
    const wxImage image(path, wxBITMAP_TYPE_PNG);
    // Filled before the selector is built, so that it has a texture to open on.
    g_userTextureBank.putTexture(4, &image, path, 3, 1);
    g_userTextureBank.pack(g_memoryMap.working());
    eTextureSelectorDialog d(nullptr, "Texture Selector");
    // Id 14 is slot 4 plus 10.
    d.initSelection(14, false);
    // Asks the list control for its selected row, which could differ from the dialog's own
    // currentId.
    EXPECT_EQ(d.idAtRow(d.list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)), 14);
    testPrompt().pushButton(wxYES);
    d.deleteSelected();
    EXPECT_TRUE(d.initialDeleted);
    EXPECT_EQ(d.currentId, 0);
    // Only user slots have Replace and Delete: on None both do nothing.
    d.selectRow(0);
    // An unchanged count shows that neither call asked a question or opened a file dialog.
    const size_t before = testPrompt().count();
    d.deleteSelected();
    d.replaceSelected();
    EXPECT_EQ(testPrompt().count(), before);
}

TEST_F(TextureDialogs, BankChangesNeedSupervisorModeWhereTheBuildAsksForIt)
{
    const std::string path = picture("guarded.png", 16, 16, true);
    const wxImage image(path, wxBITMAP_TYPE_PNG);
    g_userTextureBank.putTexture(2, &image, path, 3, 1);
    g_userTextureBank.pack(g_memoryMap.working());
    // This is a global switch, on only while the two guarded actions run.
    setCustomSolutionBuild(true);
    supervisorMode = false;
    eTextureSelectorDialog d(nullptr, "Texture Selector");
    d.initSelection(12, false);
    d.deleteSelected();
    d.activateRow(d.rowOf(addCustomTextureId));
    // Switched back before the checks, since a failed ASSERT leaves the test at once and would
    // leave the switch on for later ones.
    setCustomSolutionBuild(false);
    const auto records = testPrompt().records();
    // One warning for deleting and one for adding; a delete question or file dialog would have
    // added a record.
    ASSERT_EQ(records.size(), 2u);
    for (const ePromptRecord& r : records) {
        EXPECT_EQ(r.message, "This operation requires SUPERVISOR mode.");
        EXPECT_TRUE(r.style & wxICON_WARNING);
    }
    EXPECT_FALSE(g_userTextureBank.isSlotEmpty(2));
}

TEST_F(TextureDialogs, IconsOnlyDisablesTheChoiceAndKeepsTheRemembered)
{
    // Differs from the fixture's choice, so the check after the block can tell whether the
    // icons-only dialog overwrote it.
    g_textureSelectorChoice = showTexturesId;
    {
        eTextureSelectorDialog d(nullptr, "Texture Selector");
        d.initSelection(0, true);
        EXPECT_TRUE(d.showIcons->GetValue());
        EXPECT_FALSE(d.showTextures->IsEnabled());
        EXPECT_FALSE(d.showIcons->IsEnabled());
        EXPECT_FALSE(d.showBoth->IsEnabled());
        EXPECT_EQ(rows(d), (std::vector<wxString>{"None", "<Add custom icon>"}));
    }
    // Checked after the block, when the first dialog has been destroyed and can no longer store
    // its choice.
    EXPECT_EQ(g_textureSelectorChoice, showTexturesId);
    eTextureSelectorDialog d(nullptr, "Texture Selector");
    d.initSelection(0, false);
    EXPECT_TRUE(d.showTextures->GetValue());
    EXPECT_EQ(rows(d), (std::vector<wxString>{"None", "<Add custom texture>"}));
}

TEST_F(TextureDialogs, SelectorLayoutAtBothScales)
{
    for (unsigned dpi : {96u, 144u}) {
        // Must come before the dialog is built, which is why each scale gets a dialog of its own.
        useScreenDpi(dpi);
        eTextureSelectorDialog d(nullptr, "Texture Selector");
        d.initSelection(0, false);
        d.Show();
        eTestEnv::pumpEvents(150);
        EXPECT_LAYOUT_OK(&d);
        eTestEnv::saveScreenshot(&d, dpi == 96 ? "texture_selector_dpi100" : "texture_selector_dpi150");
        d.Hide();
    }
}

TEST_F(TextureDialogs, EditorNeedsAPictureFirst)
{
    eEditTextureDialog d(nullptr, "Add Custom Texture", true, 0);
    EXPECT_FALSE(d.okButton->IsEnabled());
    // An empty path plays the part of a cancelled file dialog, and chooseImageFirst returns false.
    testPrompt().pushText("");
    EXPECT_FALSE(d.chooseImageFirst());
    EXPECT_EQ(testPrompt().last().kind, "file");
    EXPECT_EQ(testPrompt().last().message, "Open image file");
    EXPECT_EQ(testPrompt().last().caption, "Image file (*.png;*.jpg;*.bmp)|*.png;*.jpg;*.bmp");

    const std::string broken = eTestEnv::tempRoot() + "/broken.png";
    // The name passes the file filter but the content is no picture, so the failure comes from
    // loading.
    eTestEnv::writeFile(broken, "not a picture at all");
    testPrompt().pushText(broken);
    d.chooseImageFirst();
    const auto records = testPrompt().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().message, "File load failed.");
    EXPECT_EQ(records.back().caption, "Zentravol Kestrel Desk");
    EXPECT_FALSE(d.okButton->IsEnabled());
    EXPECT_FALSE(d.result.IsOk());
}

// Pictures with lying headers of each format: refused with their size before a pixel is
// decoded, or read sound, within a second and 256 MB; a refusal leaves nothing to accept.
TEST_F(TextureDialogs, EditorMeasuresPicturesBeforeDecodingThem)
{
    const std::string folder = eTestEnv::freshFolder("editor-pictures");
    for (const eHostilePicture::Case& c : eHostilePicture::cases()) {
        // Adds the name of the case to a failure message, as the checks are the same for the whole
        // table.
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.file;
        eTestEnv::writeFile(path, c.bytes);
        eEditTextureDialog d(nullptr, "Add Custom Texture", true, 0);
        // The counts below are for one picture, so records of the case before must go.
        testPrompt().clear();
        testPrompt().pushText(path);
        // Measuring starts after the file is written and the dialog built, so growth covers the
        // choosing and loading alone.
        const eHeapPeak heap;
        const auto start = std::chrono::steady_clock::now();
        const bool chosen = d.chooseImageFirst();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);
        EXPECT_LT(heap.growth(), 256u * 1048576u);
        // The result tells that a file was chosen, not that it loaded: it is true for refused
        // pictures too, and the OK button tells the two apart.
        EXPECT_TRUE(chosen);
        const auto records = testPrompt().records();
        // An empty message marks a picture that must load; the others add a message after the file
        // dialog, which makes two records.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(records.size(), 1u); // the file dialog alone
            EXPECT_TRUE(d.okButton->IsEnabled());
            EXPECT_EQ(d.width, c.width);
            EXPECT_EQ(d.height, c.height);
            EXPECT_TRUE(d.result.IsOk());
        } else {
            ASSERT_EQ(records.size(), 2u);
            EXPECT_EQ(records.back().message, c.message);
            EXPECT_EQ(records.back().caption, "Zentravol Kestrel Desk");
            EXPECT_FALSE(d.okButton->IsEnabled());
            EXPECT_FALSE(d.loaded.IsOk());
            EXPECT_FALSE(d.result.IsOk());
        }
    }
}

TEST_F(TextureDialogs, EditorIconsResizeToSixtyFour)
{
    struct Case {
        int w, h;
        bool resize;
    };
    // One picture already has the icon size; the other is too wide, too low and not square.
    for (const Case c : {Case{64, 64, false}, Case{100, 50, true}}) {
        eEditTextureDialog d(nullptr, "Add Custom Icon", false, 0);
        testPrompt().pushText(picture("icon.png", c.w, c.h, true));
        ASSERT_TRUE(d.chooseImageFirst());
        EXPECT_EQ(d.resizeEnabled, c.resize) << c.w;
        ASSERT_NE(d.enabledRow.property, nullptr);
        // The resize row is locked in both cases: its value follows from the picture's size and
        // the user cannot change it.
        EXPECT_FALSE(d.enabledRow.property->IsEnabled()) << c.w;
        EXPECT_EQ(d.grid->GetPropertyValue(d.enabledRow.property).GetBool(), c.resize) << c.w;
        EXPECT_FALSE(d.formatRow.property->IsEnabled());
        EXPECT_EQ(d.format, 2);
        EXPECT_EQ(d.result.GetWidth(), 64) << c.w;
        EXPECT_EQ(d.result.GetHeight(), 64) << c.w;
        // Format 2 takes half a byte a pixel: 64 * 64 / 2 = 2048 bytes, whatever the size of the
        // source.
        EXPECT_EQ(d.neededBytes, 64 * 64 / 2);
    }
}

TEST_F(TextureDialogs, EditorFormatLimitsChannelAndProportions)
{
    const std::string wide = picture("wide.png", 600, 100, false);
    eEditTextureDialog d(nullptr, "Add Custom Texture", true, 0);
    testPrompt().pushText(wide);
    ASSERT_TRUE(d.chooseImageFirst());
    // No alpha: grayscale, not to be changed.
    EXPECT_EQ(d.sourceChannel, 0);
    EXPECT_FALSE(d.channelRow.property->IsEnabled());
    EXPECT_EQ(d.hasAlphaText, "No");
    EXPECT_EQ(d.width, 600);
    // Format 7 allows a width of 511, so a picture 600 wide must be refused.
    change(d, d.formatRow, long(7));
    // Shown first, because the check after the refused OK is that the dialog is still open.
    d.Show();
    eTestEnv::pumpEvents(50);
    clickOk(d);
    EXPECT_EQ(testPrompt().last().message,
              "Dimensions of the image (600 x 100) are too large. Max 511 x 512 for this format.\nUse the Resize option.");
    EXPECT_TRUE(d.IsShown());
    EXPECT_FALSE(d.accepted);
    // The same picture passes in format 2 without resizing and needs 600 * 100 / 2 = 30000 bytes.
    change(d, d.formatRow, long(2));
    clickOk(d);
    EXPECT_TRUE(d.accepted);
    EXPECT_EQ(d.neededBytes, 600 * 100 / 2);

    // A picture with alpha leaves the channel as chosen and enabled; proportions follow the width.
    eEditTextureDialog t(nullptr, "Add Custom Texture", true, 0);
    testPrompt().pushText(picture("photo.png", 300, 200, true));
    ASSERT_TRUE(t.chooseImageFirst());
    EXPECT_EQ(t.sourceChannel, 1);
    EXPECT_TRUE(t.channelRow.property->IsEnabled());
    // Resizing has to be on before a new width can affect the result.
    change(t, t.enabledRow, true);
    EXPECT_TRUE(t.resizeEnabled);
    // Half of the width 300, so the height follows from 200 to 100.
    change(t, t.newWidthRow, long(150));
    EXPECT_EQ(t.newHeight, 100);
    EXPECT_EQ(t.result.GetWidth(), 150);
    EXPECT_EQ(t.result.GetHeight(), 100);
    // In proportion the height would be 200 / 300 = 0.67; it becomes 1, as a picture cannot have
    // height 0.
    change(t, t.newWidthRow, long(1));
    EXPECT_EQ(t.newHeight, 1);
}

TEST_F(TextureDialogs, EditorTooBigForTheBankKeepsTheDialog)
{
    // A bank with only a little room: replacing gives back the replaced texture's bytes.
    eEditTextureDialog d(nullptr, "Replace Custom Texture", true, 0);
    // Set by hand in place of filling a bank. Even at half a byte a pixel the picture below needs
    // 100 * 100 / 2 = 5000 bytes.
    d.availableBytes = 1000;
    testPrompt().pushText(picture("big.png", 100, 100, true));
    ASSERT_TRUE(d.chooseImageFirst());
    change(d, d.formatRow, long(7));
    clickOk(d);
    EXPECT_EQ(testPrompt().last().message,
              "Image is too big to fit into the bank.\nTry different format or use Resize option.");
    // The refusal leaves the editor unaccepted, so the user can still change the format or the
    // size.
    EXPECT_FALSE(d.accepted);
}

TEST_F(TextureDialogs, EditorLayoutAtBothScales)
{
    const std::string path = picture("layout.png", 120, 80, true);
    for (unsigned dpi : {96u, 144u}) {
        useScreenDpi(dpi);
        eEditTextureDialog d(nullptr, "Add Custom Texture", true, 0);
        testPrompt().pushText(path);
        ASSERT_TRUE(d.chooseImageFirst());
        // Turns resizing on, so the layout is checked with its rows in use.
        change(d, d.enabledRow, true);
        // Only queued here; runModal below shows the dialog, which is then checked, photographed
        // and cancelled.
        driveEditor([](eEditTextureDialog& e) { clickButton(e.cancelButton); },
                    dpi == 96 ? "texture_editor_dpi100" : "texture_editor_dpi150");
        EXPECT_EQ(d.runModal(450, -1), wxID_CANCEL);
    }
}

} // namespace
