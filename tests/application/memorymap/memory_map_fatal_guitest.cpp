/*
 * Checks the calls on the memory map that end the program: a checked variable lookup that fails,
 * and a fatal configuration error. Each test installs an exit handler that throws, so the fatal
 * call unwinds back into the test instead of ending the process. Scripted modal answers read the
 * message box and choose its button. The map, the handlers and the prompts flag are global, so the
 * fixture empties or resets them around each test.
 */
#include "application/memorymap/memory_map.h"
#include "foundation/default_browser.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <vector>

// The fatal paths show message dialogs: they run under a display.
namespace {
class MemoryMapFatal : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
    }
    void TearDown() override
    {
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
        // The handlers must go here: the browser launcher holds a reference to a local of the test
        // body, which no longer exists by now.
        setProcessExitHandler({});
        installBrowserLauncher({});
        setPromptsEnabledFlag(true);
    }
    static void addVar(const wxString& id, int32_t offset)
    {
        eMemoryMapVarEntry v;
        v.id = id;
        v.setTypeName("u8");
        v.offset = offset;
        // The entry points into the working image, so its value lies at base plus offset.
        v.base = g_memoryMap.working().bytes;
        g_memoryMap.addVariable(v);
    }
    static void addScope(const wxString& name, int32_t first, int32_t end)
    {
        g_memoryMap.scopes.add(eMemoryMapScope{name, first, end});
    }
};

TEST_F(MemoryMapFatal, MissingCheckedVariableEndsTheProgram)
{
    addVar("a", 4);
    // The range 0 to 1 takes in the variable at index 0, the one just added.
    addScope("general", 0, 1);
    setProcessExitHandler([](int code) { throw eProcessExit{code}; });
    wxString shown;
    testPrompt().pushModal([&](wxDialog& d) {
        shown = static_cast<wxMessageDialog&>(d).GetMessage();
        // The returned id stands for the button pressed.
        return wxID_OK;
    });
    EXPECT_THROW(g_memoryMap.getVarChecked("general", "x"), eProcessExit);
    EXPECT_NE(shown.Find("getVarChecked(): variable 'x' not found in scope 'general'."), wxNOT_FOUND) << shown;
    testPrompt().pushModal([&](wxDialog& d) {
        shown = static_cast<wxMessageDialog&>(d).GetMessage();
        return wxID_OK;
    });
    // Here the variable exists and the scope doesn't, so the message must name the scope as the
    // missing part.
    EXPECT_THROW(g_memoryMap.getVarChecked("nowhere", "a"), eProcessExit);
    EXPECT_NE(shown.Find("getVarChecked(): scope 'nowhere' not found for variable 'a'."), wxNOT_FOUND) << shown;
    // Comparing addresses shows that the lookup returns the stored entry itself and not a copy.
    EXPECT_EQ(&g_memoryMap.getVarChecked("general", "a"), &g_memoryMap.variables[0]);
}

TEST_F(MemoryMapFatal, FatalConfigurationErrorOffersTheBrowserAndEnds)
{
    std::vector<wxString> opened;
    installBrowserLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    setProcessExitHandler([](int code) { throw eProcessExit{code}; });
    for (int button : {wxID_OK, wxID_CANCEL}) {
        opened.clear();
        long style = 0;
        wxString ok, cancel, caption, message;
        testPrompt().pushModal([&](wxDialog& d) {
            auto& box = static_cast<wxMessageDialog&>(d);
            style = box.GetMessageDialogStyle();
            ok = box.GetOKLabel();
            cancel = box.GetCancelLabel();
            caption = box.GetTitle();
            message = box.GetMessage();
            return button;
        });
        try {
            g_memoryMap.fatalConfigurationError("Definition file missing.");
            // Reached if the call comes back without throwing, which a fatal error must not do.
            ADD_FAILURE() << "returned";
        } catch (const eProcessExit& e) {
            // The cast keeps the low eight bits, so an exit code of -1 counts as 255.
            EXPECT_EQ(uint8_t(e.code), 255);
        }
        EXPECT_EQ(message, "Definition file missing.");
        EXPECT_EQ(caption, productTitle);
        EXPECT_TRUE(style & wxICON_ERROR);
        EXPECT_TRUE(style & wxCANCEL);
        EXPECT_EQ(ok, "Launch browser");
        EXPECT_EQ(cancel, "Quit");
        EXPECT_EQ(opened.size(), button == wxID_OK ? 1u : 0u);
        EXPECT_FALSE(promptsEnabledFlag());
        // The fatal path has left prompts disabled. They are turned on again so that the second
        // button's pass starts from the same state.
        setPromptsEnabledFlag(true);
    }
}
} // namespace
