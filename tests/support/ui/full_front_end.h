#pragma once
// The full front end started as the program starts it, on the bench's device, for the tests of
// the main frame and its commands.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "app/my_app.h"
#include "core/log/log_store.h"
#include "core/communication.h"
#include "support/core/bench_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/shipped_firmware_seed.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

// The full front end started as the program starts it, with the bench's device on the bus
// and the per-user folder in a fresh temporary folder.
class eFullFrontEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents = eTestEnv::freshFolder("full-front-end");
        previousDocuments = getenv("KESTREL_DOCUMENTS_DIR");
        setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
        // The bench's device (serial 1234-5673) is known already: no naming dialog at start.
        std::filesystem::create_directories(documents + "/KestrelDesk");
        eTestEnv::writeFile(documents + "/KestrelDesk/devices.xml",
                            "<devices version=\"1.0\"><device deviceID=\"1234-5673\" deviceName=\"Bench\" "
                            "upgradePromptDesk=\"\"/></devices>\n");
        seedShippedFirmware();
        // The panes' refresh as at program start, whatever a test before left.
        theChildrenManager.setRefreshEnabled(true);
        rig = std::make_unique<eBenchDeviceRig>(theCommunication);
        // The adapter is chosen before start-up, so that start-up finds it open.
        theCommunication.connectAdapter();
    }

    void start(const std::vector<const char*>& extra = {})
    {
        wxArrayString args;
        args.Add("KestrelDeskFull");
        for (const char* a : extra)
            args.Add(a);
        // The bench's device starts in factory state: the checks after connecting ask, and
        // "Restore to default" (preselected without a quick save) is taken.
        testPrompt().pushModal([](wxDialog&) { return int(wxID_OK); });
        ASSERT_TRUE(MyApp::runStartUp(args, 0));
        frame = mainFrame();
        ASSERT_NE(frame, nullptr);
        eTestEnv::pumpEvents(100);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        EXPECT_EQ(testPrompt().records()[0].kind, "modal");
        testPrompt().clear();
    }

    void TearDown() override
    {
        if (mainFrame()) {
            mainFrame()->Close(true);
            eTestEnv::pumpEvents(50);
        }
        frame = nullptr;
        // The frame's log target went with it: the toolkit's own would show later tests'
        // messages as boxes once the next frame starts.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        theCommunication.setConnected(false);
        // A stream lost in one test is not the next one's.
        theCommunication.setLogStreamLost(false);
        theCommunication.clearDeviceList();
        rig.reset();
        // Back to no adapter, as the other tests of this program expect ("Work offline").
        testPrompt().pushButton(wxCANCEL);
        theCommunication.connectAdapter();
        g_memoryMap.projectPath.clear();
        MyApp::releaseLocale();
        std::setlocale(LC_ALL, "C");
        std::set_new_handler(nullptr);
        setenv("KESTREL_DOCUMENTS_DIR", previousDocuments.c_str(), 1);
    }

    std::string user(const std::string& name) const { return documents + "/KestrelDesk/" + name; }

    // The menu command run on the frame, then the first pane of that class that passes the test.
    template <class Pane>
    Pane* paneFromMenu(int command, const std::function<bool(const Pane&)>& which = {})
    {
        wxCommandEvent event(wxEVT_MENU, command);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(100);
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectAllPanes(panes);
        for (eContainerPane* p : panes)
            if (auto* pane = dynamic_cast<Pane*>(p); pane && (!which || which(*pane)))
                return pane;
        return nullptr;
    }

    std::string documents;
    std::string previousDocuments;
    std::unique_ptr<eBenchDeviceRig> rig;
    JqtFrame* frame = nullptr;
};

// The full front end with an event loop standing in for the program's, so that the refresh
// timer posts (it does only while a loop runs); the store's samples go with the test.
class eLiveFullFrontEnd : public eFullFrontEnd {
protected:
    void startLoop()
    {
        loop = std::make_unique<wxGUIEventLoop>();
        active = std::make_unique<wxEventLoopActivator>(loop.get());
    }
    void TearDown() override
    {
        active.reset();
        loop.reset();
        eFullFrontEnd::TearDown();
        theLogStore.clear();
    }
    std::unique_ptr<wxGUIEventLoop> loop;
    std::unique_ptr<wxEventLoopActivator> active;
};
