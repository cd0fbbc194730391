// Keeps the textures, a packed bank and the system bank sources in test-output/textures and
// has an outside reader (numpy, zlib, crcmod, gcc) check them from the formats alone.
#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "ui/emulator/system_bank_builder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
// The stream is a temporary that closes with the statement, so the bytes are on disk before the
// outside reader starts.
void writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

TEST(TextureOutputs, AnOutsideReaderAgreesWithEveryFile)
{
    wxInitAllImageHandlers();
    const std::string folder = eTestEnv::buildDir() + "/test-output/textures";
    // Not emptied first: the project the GUI test keeps lies beside these files.
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "'"), 0);

    // 40 x 25 pixels, every one its own colour, alpha varying.
    wxImage source(40, 25);
    // Gives the image an alpha channel, which the per-pixel calls below need.
    source.SetAlpha();
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 40; x++) {
            // Red reaches 39 * 6 = 234 and green 24 * 10 = 240, so neither wraps and the two alone
            // tell the pixels apart. Blue and alpha do wrap at 256.
            source.SetRGB(x, y, uint8_t(x * 6), uint8_t(y * 10), uint8_t((x * y * 7) % 256));
            source.SetAlpha(x, y, uint8_t((x * 7 + y * 30) % 256));
        }
    ASSERT_TRUE(source.SaveFile(folder + "/source.png", wxBITMAP_TYPE_PNG));
    for (const char* tag : {"L1", "L2", "L4", "L8", "565", "1555", "PAL8"}) {
        const uint8_t code = textureFormatFromTag(tag);
        std::vector<uint8_t> bytes(textureByteSize(40, 25, code));
        eTextureRect rect;
        convertImageToTexture(bytes.data(), uint32_t(bytes.size()), rect, source, code, 0);
        writeBytes(folder + "/" + tag + ".bin", bytes.data(), bytes.size());
        // Decoded from the very bytes just written, so the reader can hold the .png against the
        // .bin of the same tag and judge both directions of the conversion.
        wxImage decoded = decodeTexture(bytes.data(), uint32_t(bytes.size()), 40, 25, code);
        ASSERT_TRUE(decoded.SaveFile(folder + "/" + tag + ".png", wxBITMAP_TYPE_PNG)) << tag;
    }

    // A bank of four slots.
    auto image = std::make_unique<eConfigImage>();
    // The bank is global, so it is emptied before use and again after packing.
    g_userTextureBank.reset(*image);
    // Slots 0, 2, 5 and 29 leave gaps and include the last slot, so offsets must be right across
    // empty entries. The formats differ from slot to slot as well.
    g_userTextureBank.putTexture(0, &source, "a.png", 2, 0);
    g_userTextureBank.putTexture(2, &source, "logo.bmp.png", 16, 0);
    g_userTextureBank.putTexture(5, &source, "b.png", 7, 0);
    g_userTextureBank.putTexture(29, &source, "last.png", 17, 1);
    ASSERT_TRUE(g_userTextureBank.pack(*image));
    // The packed bank sits inside the configuration image; textureBankSize bounds the copy to the
    // bank itself.
    writeBytes(folder + "/bank.bin", image->bytes + 0x12C80, image->textureBankSize);
    g_userTextureBank.reset(*image);

    // The system bank over one picture of ours and the definition's lists left empty.
    auto savedTextures = g_memoryMap.textures;
    // Both lists are restored before the reader runs, so a failing reader does not leave them
    // empty for later tests.
    auto savedIcons = g_memoryMap.icons;
    g_memoryMap.textures.clear();
    g_memoryMap.icons.clear();
    const std::string resources = folder + "/Resources";
    wxFileName::Mkdir(resources + "/Bitmaps/Dashboard/system", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_TRUE(source.SaveFile(resources + "/Bitmaps/Dashboard/system/tire.png", wxBITMAP_TYPE_PNG));
    eSystemTextureBankBuilder builder;
    builder.addAll(resources);
    builder.compress();
    EXPECT_TRUE(builder.writeSystemBankHeader(folder + "/"));
    EXPECT_TRUE(builder.writeSystemBankSource(folder + "/"));
    g_memoryMap.textures = savedTextures;
    g_memoryMap.icons = savedIcons;

    // The reader's error output is joined to its normal output, so a failure message shows why it
    // stopped.
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/texture_reader.py' '" +
                                folder + "' 2>&1",
                            &out),
              0)
        << out;
    // The whole text is compared, so a check that was skipped or run out of order fails too. The
    // bank names come in slot order.
    EXPECT_EQ(out, "source ok\n"
                   "L1.bin ok\nL1.png ok\nL2.bin ok\nL2.png ok\nL4.bin ok\nL4.png ok\nL8.bin ok\nL8.png ok\n"
                   "565.bin ok\n565.png ok\n1555.bin ok\n1555.png ok\nPAL8.bin ok\nPAL8.png ok\n"
                   "bank crc ok\nbank header ok\nbank zlib ok\nbank offsets ok\n"
                   "bank names a.png logo.bmp.png b.png last.png\n"
                   "system crlf ok\nsystem syntax ok\nsystem array ok\n");
}
}  // namespace
