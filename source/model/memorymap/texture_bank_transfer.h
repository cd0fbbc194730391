#pragma once
// The packed user texture bank to the connected display device: one packet a chunk of at most
// 3840 bytes (item 172: the chunk's offset, its bytes), the last one also carrying item 173,
// all on packet channel 0.
#include <cstdint>
#include <functional>

struct eConfigImage;
class eTransport;
class ePacketBuffer;
class wxWindow;

constexpr uint32_t userBankChunkSize = 3840;
constexpr int userBankChannel = 0;

using eBankPacketSender = std::function<bool(ePacketBuffer& packet)>;
using eBankProgress = std::function<void(uint32_t sent)>;

// The image's recorded bank (its length bounded by the textures area) through send; stops at
// the first refused packet. A length of 0 sends nothing and succeeds.
bool sendUserBankChunks(const eConfigImage& image, const eBankPacketSender& send, const eBankProgress& progress = {});
// Whether the packet carries a chunk of the bank (its first item is 172): such packets go on
// the bank's channel.
bool isUserBankPacket(const ePacketBuffer& packet);
// The packet loop alone, under the caller's adapter lock, with a progress dialog while the
// main frame exists.
bool sendUserBankPackets(const eConfigImage& image, wxWindow* parent);
bool sendUserBankPackets(const eConfigImage& image, wxWindow* parent, eTransport& transport);
// Not connected: false, nothing shown. Otherwise the loop under the adapter lock; a failure
// shows "Texture buffer send fail!".
bool sendUserBank(const eConfigImage& image, wxWindow* parent);
bool sendUserBank(const eConfigImage& image, wxWindow* parent, eTransport& transport);
