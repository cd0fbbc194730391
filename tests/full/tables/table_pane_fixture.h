/*
 * Builds the working surroundings of a table pane from process-wide objects and takes them down
 * again after each test. SetUp loads the definition, fills the image and sends it to the device,
 * and only then installs the fixture's own uploader and undo transports. From there open() makes a
 * pane in the frame, and comparing ourTables() with deviceTables() shows whether an edit reached
 * the device. The uploader and transports are members of the fixture, so TearDown has to put the
 * earlier ones back before the fixture dies.
 */
#pragma once
// The table pane's fixture: the shipped definition with "Ignition" in three subtables, the
// simulated device connected and holding our image, the uploader and undo transports on it,
// and a shown frame for panes.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/subtables.h"
#include "full/deviceservices/table_transfer.h"
#include "model/logmap/log_map.h"
#include "full/tables/child_table.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/undo_history.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/ui/layout_check.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"
#include "ui/table3d/table3d_tab.h"
#include "ui/table3d/table_uploader.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>


using Bytes = std::vector<uint8_t>;

class TablePane : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // The registry outlives a single test while SetUp runs for each one, so the icons are
        // registered only when none are there yet.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        const wxString shipped = wxString::FromUTF8(eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0_084.xml");
        // Adapters of an earlier definition would point into the one reloaded here.
        g_adapterManager.deleteAdapters();
        g_configTree.clear();
        wxString error;
        // The axes name their channels through the log map: the shipped one, whatever an earlier
        // test loaded.
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(eTestEnv::binDir() + "/Xml/KestrelDesk/log/log0_084.xml")));
        ASSERT_TRUE(g_memoryMap.parseXMLFile(shipped, 84));
        ASSERT_TRUE(g_configTree.parseXMLFile(shipped));
        ASSERT_TRUE(g_memoryMap.layoutVariables(&error));
        ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
        // Points into g_configTree, so it is good only until TearDown clears the tree; the fixture
        // never deletes it.
        ignition = g_configTree.findParamBlock("Engine", "ignitionMap");
        ASSERT_NE(ignition, nullptr);
        ASSERT_EQ(ignition->subTableCount, 3);
        // The subtables lie in consecutive table entries: tableIndex + 0 is the base table, + 1
        // becomes "Wet" and + 2 "Race". Both are filled before the configuration is sent, so the
        // device starts with the same three tables.
        ASSERT_TRUE(g_memoryMap.initSubTable(ignition->tableIndex + 1, "Wet"));
        ASSERT_TRUE(g_memoryMap.initSubTable(ignition->tableIndex + 2, "Race"));
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        rig.comm.setConnected(true);
        // Each of these setters hands back what was installed before, which TearDown needs to
        // restore it.
        previousUploader = setTableUploader(&uploader);
        previousUndoTransport = g_undoManager.setTransport(&rig.transport);
        previousSubtableTransport = setSubtableTransport(&rig.transport);
        // Both histories start empty, so a test's first undo step is its own and not one left by
        // the set-up.
        g_memoryMap.undoManager.clear();
        g_undoManager.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "Table", wxDefaultPosition, wxSize(1000, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->Show();
    }
    void TearDown() override
    {
        // Still null when an assertion ended SetUp early, since gtest runs TearDown after such a
        // failure too.
        if (frame)
            frame->Destroy();
        // Destroy() on a top-level window only queues the deletion. Pumping events lets the frame
        // and its panes go while the uploader, the transports and the tree they may use are still
        // in place.
        eTestEnv::pumpEvents(20);
        setTableUploader(previousUploader);
        g_undoManager.setTransport(previousUndoTransport);
        setSubtableTransport(previousSubtableTransport);
        g_undoManager.clear();
        g_configTree.clear();
        eTestDefinition reset;
        testPrompt().clear();
    }
    // Returns null when the path yields no pane or one of another kind, so callers check the
    // result before using it. A table pane is added to the frame's sizer to fill it, and events
    // are pumped so that it has its size before the test looks at it.
    eChildTable3D* open(const wxString& path = "Engine/ignitionMap")
    {
        eContainerPane* pane = eMainTreeView::createPane(frame, "Table", path);
        auto* table = dynamic_cast<eChildTable3D*>(pane);
        if (table) {
            frame->GetSizer()->Add(table, 1, wxEXPAND);
            frame->Layout();
            eTestEnv::pumpEvents(50);
        }
        return table;
    }
    // Takes 0 to 2 for the three subtables, without a range check, and gives a reference into the
    // live map, so writing through it changes our image.
    eMemoryMapTblEntry& sub(int i) { return g_memoryMap.tables[ignition->tableIndex + i]; }
    Bytes ourTables() const
    {
        const uint8_t* a = g_memoryMap.working().tables();
        // The first two bytes hold the length, high byte first, and count themselves: 0x01 0x20
        // gives 0x120, so 288 bytes are copied from the start of the area.
        return Bytes(a, a + (a[0] << 8 | a[1]));
    }
    Bytes deviceTables() const
    {
        // Cut to the length the device reports as used, so equality with ourTables() needs the
        // same length as well as the same bytes.
        return Bytes(device.image.begin() + eSimDeviceImage::tables,
                     device.image.begin() + eSimDeviceImage::tables + device.tablesUsed());
    }
    static std::vector<std::string> tabNames(eChildTable3D* pane)
    {
        std::vector<std::string> out;
        for (eTab* t : pane->getTabStrip()->getTabs())
            out.push_back(t->getName().utf8_string());
        return out;
    }
    static std::vector<int> subtableIndexes(eChildTable3D* pane)
    {
        std::vector<int> out;
        // The cast is unchecked: it relies on each tab of a table pane carrying an eTable3DTab.
        // The indexes come in strip order, matching tabNames() entry by entry.
        for (eTab* t : pane->getTabStrip()->getTabs())
            out.push_back(std::static_pointer_cast<eTable3DTab>(t->getData())->getSubtableIndex());
        return out;
    }

    eTestImageLogLink logLink;
    // Declared before device and uploader because both are built from it; members are destroyed in
    // reverse order, so the rig also outlives them.
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eDeviceTableUploader uploader{g_memoryMap, rig.comm, rig.transport};
    eTableUploader* previousUploader = nullptr;
    eTransport* previousUndoTransport = nullptr;
    eTransport* previousSubtableTransport = nullptr;
    eParamBlock* ignition = nullptr;
    wxFrame* frame = nullptr;
};
