// Commands 8338 and 8339 sent to the frame on the bench's device: the calibration summary and
// its dump in the per-user folder; the restore asked first and refused with No.
#include "full/mdi/main_menus.h"
#include "core/comm_thread.h"
#include "support/ui/full_front_end.h"

#include <wx/msgdlg.h>

#include <filesystem>

namespace {

class eCalibrationCommands : public eFullFrontEnd {
protected:
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
};

} // namespace

TEST_F(eCalibrationCommands, readAndRestoreFromTheFrame)
{
    start();
    theCommunication.commTimer()->Stop();
    EXPECT_EQ(cmdReadCalibration, 8338);
    EXPECT_EQ(cmdRestoreCalibration, 8339);
    testPrompt().pushButton(wxOK);
    command(cmdReadCalibration);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_TRUE(testPrompt().last().message.StartsWith("Device calibration retrieved (HW1), but found 6 error(s).\n\n"))
        << testPrompt().last().message;
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_ERROR);
    EXPECT_TRUE(std::filesystem::exists(user("KVQ_CALIBRATION/Bench device.csv")));

    testPrompt().clear();
    const size_t applied = rig->device.appliedPayloads.size();
    testPrompt().pushButton(wxNO);
    command(cmdRestoreCalibration);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Are you sure to restore Calibration Data to default.");
    EXPECT_EQ(rig->device.appliedPayloads.size(), applied);
}
