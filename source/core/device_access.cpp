// Select after a restart, release helpers, the thread's pause, and the password and key
// exchanges of protected devices.
#include "core/device_access.h"

#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/device_record.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/blowfish.h"
#include "foundation/configuration.h"
#include "foundation/password_digest.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "platform/clock.h"

#include <wx/config.h>

#include <cstring>
#include <memory>

namespace {

// Placeholders: the devices' own values are configured in the settings.
const char* const placeholderHandshakeBlock = "0123456789ABCDEFFEDCBA98765432100F1E2D3C4B5A69788796A5B4C3D2E1F0";
const char* const placeholderHandshakeKey = "243F6A8885A308D313198A2E03707344A4093822299F31D0082EFA98";
const char* const placeholderDeviceKey = "EC4E6C89452821E638D01377BE5466CF34E90C6CC0AC29B7C97C50DD";

// Exactly digits hexadecimal digits from the setting, else the placeholder's.
void hexSetting(const char* name, const char* placeholder, uint8_t* out, size_t bytes)
{
    wxString text;
    theConfiguration.regConfig().Read(name, &text, wxString());
    bool ok = text.length() == 2 * bytes;
    for (size_t i = 0; ok && i < 2 * bytes; ++i)
        ok = hexDigitValue(text[i]) != 0xFF;
    if (!ok)
        text = placeholder;
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(hexDigitValue(text[2 * i]) << 4 | hexDigitValue(text[2 * i + 1]));
    text.Clear();
}

void cipherFromSetting(eBlowfishContext& context, const char* name, const char* placeholder)
{
    uint8_t bytes[4 * blowfishKeyWords];
    hexSetting(name, placeholder, bytes, sizeof bytes);
    uint32_t key[blowfishKeyWords];
    for (int w = 0; w < blowfishKeyWords; ++w)
        key[w] = uint32_t(bytes[4 * w]) << 24 | uint32_t(bytes[4 * w + 1]) << 16 | uint32_t(bytes[4 * w + 2]) << 8 |
                 bytes[4 * w + 3];
    blowfishSetKey(context, key);
    std::memset(bytes, 0, sizeof bytes);
    std::memset(key, 0, sizeof key);
}

bool hostIsLittleEndian()
{
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// A narrow text field of up to 32 bytes, ended by a zero byte.
wxString narrowField(const uint8_t* bytes)
{
    size_t n = 0;
    while (n < 32 && bytes[n])
        ++n;
    const std::string raw(reinterpret_cast<const char*>(bytes), n);
    wxString text(raw.c_str(), wxConvLibc);
    if (text.empty() && n > 0)
        text = wxString(raw.c_str(), wxConvISO8859_1);
    return text;
}

} // namespace

// ---- select after a restart, adapter and thread ------------------------------------------------

bool eCommunication::selectAfterUpgrade(eDeviceRecord& record)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        uint8_t frames[16];
        std::memcpy(frames, record.addressA, 8);
        std::memcpy(frames + 8, record.addressB, 8);
        frames[0] = uint8_t(0xF0 | (record.addressA[0] & 0x0F));
        frames[8] = uint8_t(0x90 | (record.addressB[0] & 0x0F));
        for (int half = 0; half < 2; ++half) {
            const uint8_t* f = frames + 8 * half;
            tracePrintf("sending finalize: %02X %02X %02X %02X  %02X %02X %02X %02X\n", f[0], f[1], f[2], f[3], f[4],
                        f[5], f[6], f[7]);
        }
        if (!active || !active->writeBuffer(packetIdentifier, frames, 16, false)) {
            tracePrintf("Failed to send finalize\n");
        } else {
            uint8_t reply[8];
            int got = 0;
            if (!read(reply, 1, false, 100, &got, nullptr, nullptr, nullptr) || got != 1)
                tracePrintf("Failed to receive finalize reply\n");
            else if (takeSelectReply(reply))
                return true;
        }
        clockSleepMs(50);
    }
    return false;
}

void eCommunication::flushAdapter(bool once)
{
    if (!active)
        return;
    active->flush();
    if (once)
        return;
    clockSleepMs(100);
    active->flush();
}

void eCommunication::pauseCommThread()
{
    if (thread && threadStarted && !thread->IsPaused())
        thread->Pause();
}

void eCommunication::resumeCommThread()
{
    if (thread && threadStarted && thread->IsPaused())
        thread->Resume();
}

// ---- the password's proof and stream value --------------------------------------------------

void eCommunication::clearStreamKey()
{
    std::memset(passwordProof, 0, sizeof passwordProof);
    streamScramble = 0;
}

void eCommunication::deriveStreamKey(bool enabled, const uint8_t* password, size_t length)
{
    clearStreamKey();
    if (!enabled || !password || length == 0)
        return;
    uint8_t bytes[16] = {};
    std::memcpy(bytes, password, std::min<size_t>(length, 16));
    uint32_t deviceInput[4] = {};
    if (const eDeviceRecord* record = currentDeviceRecord()) {
        for (int id = 0; id < 2; ++id) {
            uint64_t value = 0;
            for (int i = 0; i < 8; ++i)
                value = value << 8 | record->identity[8 * id + i];
            value &= 0x0FFFFFFFFFFFFFFFull;
            deviceInput[2 * id] = uint32_t(value >> 32);
            deviceInput[2 * id + 1] = uint32_t(value);
        }
    }
    uint32_t block[8];
    const auto [low, high] = passwordDigest(block, bytes, deviceInput);
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 4; ++b)
            passwordProof[4 * w + b] = uint8_t(block[w] >> (24 - 8 * b));
    streamScramble = uint64_t(high) << 32 | low;
    std::memset(bytes, 0, sizeof bytes);
    std::memset(block, 0, sizeof block);
}

// ---- the exchanges ---------------------------------------------------------------------------

void passwordBytes(const wxString& password, uint8_t out[16])
{
    std::memset(out, 0, 16);
    size_t n = 0;
    for (auto it = password.begin(); it != password.end() && n < 16; ++it, ++n) {
        const wxUniChar::value_type c = (*it).GetValue();
        out[n] = c <= 0xFF ? uint8_t(c) : uint8_t('?');
    }
}

bool checkPasswordWithDevice(eCommunication& comm, eTransport& transport, const wxString& password)
{
    uint8_t bytes[16];
    passwordBytes(password, bytes);
    size_t length = 0;
    while (length < 16 && bytes[length])
        ++length;
    comm.deriveStreamKey(true, bytes, length);
    std::memset(bytes, 0, sizeof bytes);
    ePacketBuffer packet;
    packet.beginItem(0xA9);
    packet.addBytes(comm.passwordBlock(), 32);
    packet.endItem();
    const bool ok = transport.sendPacketLocked(packet, 0) && comm.lastAckResult() == 2;
    if (!ok)
        comm.clearStreamKey();
    return ok;
}

bool readCopyrightAndContact(eCommunication& comm, eTransport& transport, wxString& copyright, wxString& contact)
{
    uint8_t texts[64] = {};
    comm.lock();
    const bool ok = transport.requestBuffer(0x49, texts, 0, 64, 64);
    comm.unlock();
    if (!ok) {
        tracePrintf("Failed to receive copyrights/contact\n");
        copyright = contact = "???";
        return false;
    }
    copyright = narrowField(texts);
    contact = narrowField(texts + 32);
    return true;
}

bool sendKeyHandshake(eCommunication& comm, eTransport& transport)
{
    uint8_t block[32];
    hexSetting("keyHandshakeBlock", placeholderHandshakeBlock, block, sizeof block);
    const eDeviceRecord* record = comm.currentDeviceRecord();
    uint8_t address[8] = {};
    if (record)
        std::memcpy(address, record->addressA, 8);
    // Each pair of big-endian words with the address as two big-endian words: bytewise.
    for (size_t i = 0; i < sizeof block; ++i)
        block[i] ^= address[i % 8];
    auto cipher = std::make_unique<eBlowfishContext>();
    cipherFromSetting(*cipher, "keyHandshakeCipherKey", placeholderHandshakeKey);
    blowfishEncryptBuffer(*cipher, block, sizeof block);
    std::memset(cipher.get(), 0, sizeof(eBlowfishContext));
    ePacketBuffer packet;
    packet.beginItem(0xB1);
    packet.addBytes(block, sizeof block);
    packet.endItem();
    std::memset(block, 0, sizeof block);
    return transport.sendPacket(packet, 0) && comm.lastAckResult() == 2;
}

bool checkKeyQuietly(eCommunication& comm, eTransport& transport)
{
    return (comm.flags & 0x40) ? sendKeyHandshake(comm, transport) : true;
}

void deviceCipherContextFromSettings(eBlowfishContext& context)
{
    std::memset(&context, 0, sizeof context);
    cipherFromSetting(context, "deviceCipherKey", placeholderDeviceKey);
}

bool sendDeviceCipherContext(eCommunication& comm, eTransport& transport, eBlowfishContext context)
{
    const bool enable = context.blowfish_isEncrypted;
    // The device reads the words most significant byte first.
    if (hostIsLittleEndian())
        swapBlowfishContext(context);
    auto packet = std::make_unique<ePacketBuffer>();
    packet->beginItem(0xB2);
    packet->addBytes(&context, sizeof context);
    packet->endItem();
    std::memset(&context, 0, sizeof context);
    const bool ok = transport.sendPacketLocked(*packet, 0);
    if (ok) {
        if (comm.isFullFrontEnd())
            comm.updateConnectionStatus(false);
        else
            comm.flags = uint8_t(enable ? comm.flags | 0x40 : comm.flags & ~0x40);
    }
    return ok;
}

bool enableDeviceEncryption(eCommunication& comm, eTransport& transport)
{
    auto context = std::make_unique<eBlowfishContext>();
    deviceCipherContextFromSettings(*context);
    context->blowfish_isEncrypted = true;
    const bool ok = sendDeviceCipherContext(comm, transport, *context);
    std::memset(context.get(), 0, sizeof(eBlowfishContext));
    return ok;
}
