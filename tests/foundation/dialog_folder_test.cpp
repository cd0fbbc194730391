/*
 * Follows the start folder for file dialogs from its default, through a chosen file and a
 * cancelled dialog, to the fallback for a folder that no longer exists.
 */
#include "foundation/dialog_folder.h"

#include "platform/folders.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

// The folder is state shared by the whole process, so the first expectation holds only while
// nothing has called follow() before.
TEST(DialogFolder, StartsInThePerUserFolderAndFollowsTheChosenFile)
{
    EXPECT_EQ(eDialogFolder::current(), eFolders::perUserFolder());
    EXPECT_TRUE(wxDirExists(eFolders::perUserFolder()));

    const std::string chosen = eTestEnv::freshFolder("dialog-folder");
    eDialogFolder::follow(wxString::FromUTF8(chosen + "/picture.png"));
    EXPECT_EQ(eDialogFolder::current(), wxString::FromUTF8(chosen));

    eDialogFolder::follow("");  // a cancelled dialog changes nothing
    EXPECT_EQ(eDialogFolder::current(), wxString::FromUTF8(chosen));

    eDialogFolder::follow("/nonexistent-kestrel/folder/x.png");  // gone: back to the per-user folder
    EXPECT_EQ(eDialogFolder::current(), eFolders::perUserFolder());
}
