/*
 * Writes the parts of a configuration image to separate files that share a path prefix, and reads
 * them back into another image. Saving leaves the password out of the file but not out of the
 * image in memory. Loading treats each file on its own: a bad one is reported and its part of the
 * target left alone, while the others are still read.
 */
#include "model/memorymap/memory_map.h"
#include "project_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

namespace {
class ImageParts : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Not a folder but the start of each file name, giving for example aaa_names.bin.
        prefix = eTestEnv::freshFolder("image_parts") + "/aaa_";
    }
    static long sizeOf(const std::string& path)
    {
        // A file that does not exist gives -1, which no expected length can equal.
        struct stat st{};
        return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
    }
    std::string prefix;
};

TEST_F(ImageParts, SixFilesOfTheirLengthsWithoutThePassword)
{
    var("passwordStr").setString(wxString("hunter2"));
    var("passwordEnabled").setRaw(1);
    var("brightness").setRaw(42);
    const eConfigImage& image = g_memoryMap.working();
    g_memoryMap.saveImageParts(image, wxString::FromUTF8(prefix));
    EXPECT_EQ(sizeOf(prefix + "variables.bin"), long(g_memoryMap.variableQuota));
    EXPECT_EQ(sizeOf(prefix + "tables.bin"), long(image.tablesSize()));
    EXPECT_EQ(sizeOf(prefix + "channelsFreq.bin"), 4096);
    EXPECT_EQ(sizeOf(prefix + "groupFreq.bin"), 128);
    EXPECT_EQ(sizeOf(prefix + "names.bin"), long(image.namesSize()));
    EXPECT_EQ(sizeOf(prefix + "textures.bin"), long(image.textureBankSize));
    const std::string variables = eTestEnv::readFile(prefix + "variables.bin");
    EXPECT_EQ(variables.find("hunter2"), std::string::npos);
    // The variables file starts at the image's first byte, so a variable's offset is also its
    // position in the file. The cast keeps a signed char from changing the comparison.
    EXPECT_EQ(uint8_t(variables[size_t(var("brightness").offset)]), 42);
    // The image itself keeps its password.
    EXPECT_EQ(var("passwordStr").getValueString(), "hunter2");
    EXPECT_TRUE(testPrompt().records().empty());
}

TEST_F(ImageParts, AMissingOrOversizedFileIsReportedAndTheRestRead)
{
    var("brightness").setRaw(42);
    g_memoryMap.fillChannelFrequency(7, 2);
    g_memoryMap.saveImageParts(g_memoryMap.working(), wxString::FromUTF8(prefix));
    auto target = std::make_unique<eConfigImage>();
    // A filler that none of the saved values checked here use, so bytes still at 0xAB afterwards
    // were not written by the load.
    std::memset(target->bytes, 0xAB, imageLayout::imageSize);
    std::remove((prefix + "names.bin").c_str());
    // One byte over the limit of 128. Had the load cut the file to size instead of refusing it,
    // groupRate would show 1 and not 0xAB.
    eTestEnv::writeFile(prefix + "groupFreq.bin", std::string(129, '\x01'));
    g_memoryMap.loadImageParts(*target, wxString::FromUTF8(prefix));
    const std::vector<ePromptRecord> r = testPrompt().records();
    ASSERT_EQ(r.size(), 2u);
    // Reports come in the order the parts are read, with groupFreq ahead of names.
    EXPECT_EQ(r[0].message.utf8_string(), "File '" + prefix + "groupFreq.bin' too big (size: 129, max: 128).");
    EXPECT_EQ(r[1].message.utf8_string(), "File '" + prefix + "names.bin' could not be opened.");
    EXPECT_EQ(target->bytes[var("brightness").offset], 42);
    EXPECT_EQ(target->channelRate(7)[0], 2);
    EXPECT_EQ(target->groupRate(0)[0], 0xAB);
    EXPECT_EQ(target->names()[0], 0xAB);
}
} // namespace
