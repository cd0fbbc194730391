#pragma once
// A compact device in state "okay" for the exporters, built from a descriptor builder, with the
// CAN values the main window derives from its variables:
//
//     eKDDescriptorBuilder b;
//     b.add(eKDVar::u16("Base id", 0).withRole(0x20).withDefault(0x100));   // slot 0 base
//     b.addChannel(eKDChan::u16("rpm", 0, 0));
//     eKDExportDevice d(b, "Unit");        // defaults applied, roles applied, all conditions true
//     d.setCondition(3, false);
//     exportDBC(d.device(), d.descriptor, path, nullptr);
//
// Roles of top-level variables (role byte, high nibble / low nibble s): 1 canGroup, 3
// frameIdOffset[s], 4 the per-slot byte, 2, 6 and 7 frameBaseId[s] and frameName[s].
#include "model/compact/kd_descriptor.h"
#include "model/compact/kd_device.h"
#include "support/compact/kd_descriptor_builder.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class eKDExportDevice {
public:
    explicit eKDExportDevice(const eKDDescriptorBuilder& builder, const wxString& typeName = "Unit");

    eKDDevice& device() { return *owned; }
    // Sets a variable (top-level, by name) and applies the roles again.
    void setVariable(const std::string& name, int32_t value);
    void applyRoles();
    void setCondition(uint8_t index, bool value) { descriptor.conditionResults[index] = value; }

    eKDDescriptor descriptor;

private:
    std::unique_ptr<eKDDevice> owned;
};

// A device in state 8 with the builder's descriptor and its default image, not on a bus (an
// empty device, and a failure, when the descriptor check refuses it).
std::unique_ptr<eKDDevice> kdReadyDevice(const eKDDescriptorBuilder& builder);

// <build>/test-output/exporters/<name>, the folder made when missing.
std::string kdExportOutputPath(const std::string& name);

// Line feeds as CR LF, as the text exports write them.
std::string kdCrlf(const std::string& text);
// Cells of the HTML rows "<TR VALIGN=TOP>" that are not header rows, in page order.
std::vector<std::vector<std::string>> kdHtmlRows(const std::string& html);
// Texts of the message boxes the test prompt recorded.
std::vector<std::string> kdShownMessages();
