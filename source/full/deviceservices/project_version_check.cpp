#include "full/deviceservices/project_version_check.h"

#include "full/deviceservices/firmware_advice.h"
#include "full/deviceservices/frame_upgrade_host.h"
#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"

eFirmwareAdviceHost mainFrameAdviceHost()
{
    eFirmwareAdviceHost host;
    JqtFrame* frame = mainFrame();
    host.frame = frame;
    host.startFirmwareUpgrade = [](const wxString& fileName) {
        eFrameUpgradeHost* upgrades = frameUpgradeHost();
        return upgrades && upgrades->startFirmwareUpgrade(fileName);
    };
    host.setConfigurationVersion = [](uint16_t version) {
        JqtFrame* f = mainFrame();
        return f && f->setConfigurationVersion(version, 255);
    };
    host.loadDesktops = [] {
        if (JqtFrame* f = mainFrame())
            f->loadDesktops();
    };
    return host;
}

bool checkProjectFirmwareConfiguration(eCommunication& comm, const eProjectXmlDocument& document, wxWindow* parent)
{
    eFirmwareAdviceHost host = mainFrameAdviceHost();
    if (parent)
        host.frame = parent;
    const JqtFrame* frame = mainFrame();
    eFirmwareAdvice advice(comm, g_memoryMap, host, frame ? frame->family() : programFamilyBuild());
    return advice.checkProjectFirmwareConfiguration(document.projectVersion);
}
