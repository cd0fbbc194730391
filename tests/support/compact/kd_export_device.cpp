#include "support/compact/kd_export_device.h"

#include "support/scripted_prompt.h"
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

std::string kdCrlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::vector<std::vector<std::string>> kdHtmlRows(const std::string& html)
{
    std::vector<std::vector<std::string>> rows;
    const std::string open = "<TD> <P> <FONT size=\"2\"> ", close = " </FONT> <P> </TD>";
    std::istringstream in(html);
    bool inRow = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "\t<TR VALIGN=TOP>" || line == "<TR VALIGN=TOP>") {
            rows.emplace_back();
            inRow = true;
            continue;
        }
        const size_t start = line.find(open), end = line.rfind(close);
        if (inRow && start != std::string::npos && end != std::string::npos && end >= start + open.size())
            rows.back().push_back(line.substr(start + open.size(), end - start - open.size()));
        if (line.find("</TR>") != std::string::npos) {
            inRow = false;
            if (!rows.empty() && rows.back().empty())
                rows.pop_back();
        }
    }
    return rows;
}

std::vector<std::string> kdShownMessages()
{
    std::vector<std::string> texts;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            texts.push_back(std::string(r.message.utf8_str()));
    return texts;
}

std::unique_ptr<eKDDevice> kdReadyDevice(const eKDDescriptorBuilder& b)
{
    wxString error;
    auto d = kdCheckedDevice(b.build(), error);
    EXPECT_TRUE(d) << error;
    if (!d)
        return std::make_unique<eKDDevice>();
    d->applyDefaults();
    d->state = kdStateOkay;
    d->online = false;
    return d;
}
