#include "model/service/device_identity_texts.h"

#include "core/device_record.h"
#include "foundation/product.h"

namespace {

unsigned bigEndian16(const uint8_t* b) { return unsigned(b[0]) << 8 | b[1]; }
wxString spacedHex8(const uint8_t* b) { return eDeviceRecord::formatHex8(b, true); }

} // namespace

eDeviceIdentityNumbers deviceIdentityNumbers(const uint8_t identity[64])
{
    eDeviceIdentityNumbers n;
    n.ds = identity[16] & 0x0F;
    n.flags = identity[17];
    n.firmware = bigEndian16(identity + 18);
    n.bootloader = bigEndian16(identity + 20) & 0x0FFF;
    n.crc = bigEndian16(identity + 22);
    return n;
}

wxString deviceTypeText(uint8_t flags, const eFamilyBuild& family)
{
    const bool variant = (flags & 0x02) != 0;
    if (family.kvq)
        return variant ? "KVQ-16DL" : "KVQ-16";
    if (family.zdx)
        return productShortName + (variant ? " 5\"" : " 7\"");
    return productShortName;
}

eDeviceIdentityTexts deviceIdentityTexts(const eDeviceRecord& device, int index, const eFamilyBuild& family)
{
    const uint8_t* identity = device.identity;
    const eDeviceIdentityNumbers n = deviceIdentityNumbers(identity);
    eDeviceIdentityTexts t;
    t.id = wxString::Format("%i", index + 1);
    t.name = device.getNameText();
    t.firmware = (n.flags & 0x01) ? wxString::Format("BL%u", n.bootloader)
                                  : wxString::Format("%u.%u", n.firmware / 10, n.firmware % 10);
    t.crc = wxString::Format("0x%4X", n.crc);
    t.deviceType = deviceTypeText(uint8_t(n.flags), family);
    t.serial = device.getSerialText();
    t.processorId = device.identifierText(1, false) + device.identifierText(2, false);
    t.namePageHex = spacedHex8(identity + 32) + " | " + spacedHex8(identity + 40) + " | " + spacedHex8(identity + 48) +
                    " | " + spacedHex8(identity + 56);
    t.userPageHex = spacedHex8(identity + 24);
    return t;
}
