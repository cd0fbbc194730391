#include "support/compact/kd_export_device.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstring>

eKDExportDevice::eKDExportDevice(const eKDDescriptorBuilder& builder, const wxString& typeName)
    : owned(std::make_unique<eKDDevice>())
{
    const std::vector<uint8_t> bytes = builder.build();
    std::memcpy(owned->descriptor.data(), bytes.data(), std::min(bytes.size(), owned->descriptor.size()));
    owned->descriptorLength = int(bytes.size());
    wxString error;
    EXPECT_TRUE(owned->checkDescriptor(error)) << error;
    owned->applyDefaults();
    owned->typeName = typeName;
    owned->setState(kdStateOkay);
    owned->parseDescriptor(descriptor);
    for (int i = 0; i < 256; ++i)
        descriptor.conditionResults[i] = 1;
    applyRoles();
}

void eKDExportDevice::setVariable(const std::string& name, int32_t value)
{
    for (unsigned i = descriptor.firstTopLevelVariable; i < descriptor.header->variableCount; ++i) {
        const eKDVariableEntry& v = descriptor.variables[i];
        if (v.nameText() == wxString::FromUTF8(name)) {
            owned->setVariableValue(v, value, 0);
            applyRoles();
            return;
        }
    }
    ADD_FAILURE() << "no variable " << name;
}

void eKDExportDevice::applyRoles()
{
    descriptor.reset();
    for (unsigned i = descriptor.firstTopLevelVariable; i < descriptor.header->variableCount; ++i) {
        const eKDVariableEntry& v = descriptor.variables[i];
        if (v.isHeading())
            continue;
        const int kind = v.role >> 4, s = v.role & 15;
        const int32_t value = owned->getVariableValue(v, 0);
        switch (kind) {
        case 1: descriptor.canGroup = uint8_t(value); break;
        case 3: descriptor.frameIdOffset[s] = uint8_t(value); break;
        case 4: descriptor.frameSlotValue[s] = uint8_t(value); break;
        case 2:
        case 6:
        case 7:
            descriptor.frameBaseId[s] = value;
            descriptor.frameName[s] = v.nameText();
            break;
        default: break;
        }
    }
}

std::string kdExportOutputPath(const std::string& name)
{
    const std::string folder = eTestEnv::buildDir() + "/test-output/exporters";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder + "/" + name;
}
