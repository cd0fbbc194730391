#include "foundation/text_export.h"

#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <string>
#include <vector>

namespace {

std::string arrayText(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = eTestEnv::freshFolder("carray") + "/out.h";
    {
        wxFFile file(path, "wb");
        EXPECT_TRUE(file.IsOpened());
        writeBytesAsCArray(file, name, bytes.data(), uint32_t(bytes.size()));
    }
    return eTestEnv::readFile(path);
}

} // namespace

TEST(CArrayExport, ThreeBytes)
{
    EXPECT_EQ(arrayText("logo", {1, 2, 255}), "const uint8_t logo[3] = {\n\t1,2,255\n};\n");
}

TEST(CArrayExport, EmptyGivesHeaderAndClosingLine)
{
    EXPECT_EQ(arrayText("none", {}), "const uint8_t none[0] = {\n};\n");
}

TEST(CArrayExport, LinesOf32)
{
    std::vector<uint8_t> bytes(33);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    std::string expected = "const uint8_t b[33] = {\n\t";
    for (int i = 0; i < 32; ++i)
        expected += std::to_string(i) + ",";
    expected += "\n\t32\n};\n";
    EXPECT_EQ(arrayText("b", bytes), expected);

    // Exactly 64: two full lines, the last without a comma.
    std::vector<uint8_t> full(64, 7);
    const std::string text = arrayText("c", full);
    EXPECT_NE(text.find(",7,\n\t7,"), std::string::npos);
    EXPECT_NE(text.find(",7\n};\n"), std::string::npos);
}

TEST(CArrayExport, CompilesAndHoldsTheBytes)
{
    for (size_t count : {size_t(1), size_t(31), size_t(32), size_t(33), size_t(100), size_t(1000)}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = uint8_t(i * 37 + 11);
        const std::string dir = eTestEnv::freshFolder("carray-gcc");
        {
            wxFFile file(dir + "/data.h", "wb");
            ASSERT_TRUE(file.IsOpened());
            file.Write(wxString("#include <stdint.h>\n"));
            writeBytesAsCArray(file, "payload", bytes.data(), uint32_t(count));
        }
        eTestEnv::writeFile(dir + "/main.c",
                            "#include <stdio.h>\n#include \"data.h\"\n"
                            "int main(void) { printf(\"%u\", (unsigned)sizeof payload);\n"
                            "  for (unsigned i = 0; i < sizeof payload; ++i) printf(\" %u\", payload[i]);\n"
                            "  return 0; }\n");
        std::string out;
        ASSERT_EQ(eTestEnv::run("cd " + dir + " && gcc -std=c11 -Wall -Werror -o prog main.c 2>&1", &out), 0) << out;
        ASSERT_EQ(eTestEnv::run(dir + "/prog", &out), 0);
        std::string expected = std::to_string(count);
        for (uint8_t b : bytes)
            expected += " " + std::to_string(b);
        EXPECT_EQ(out, expected);
    }
}

TEST(FixedPoint, Table)
{
    const struct {
        int32_t value;
        uint8_t decimals;
        const char* text;
    } cases[] = {
        {1234, 0, "1234"}, {1234, 1, "123.4"}, {1234, 2, "12.34"}, {1234, 3, "1.234"}, {1234, 7, "1.234"},
        {-5, 1, "-0.5"},   {-5, 0, "-5"},      {0, 2, "0.00"},     {-1, 3, "-0.001"}, {255, 255, "0.255"},
        {INT32_MIN, 0, "-2147483648"},          {INT32_MAX, 2, "21474836.47"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " / " << int(c.decimals));
        EXPECT_EQ(formatFixedPoint(c.value, c.decimals).utf8_string(), c.text);
    }
}

TEST(FileExtension, Table)
{
    const struct {
        const char* path;
        const char* extension;
        const char* result;
    } cases[] = {
        {"/home/u/a/b.txt", "xml", "/home/u/a/b.xml"},
        {"/home/u/a/b.txt", "", "/home/u/a/b"},
        {"/home/u/a/b", "xml", "/home/u/a/b.xml"},
        {"/home/u/a/b.tar.gz", "zip", "/home/u/a/b.tar.zip"},
        {"/home/u/a.d/b", "kvq", "/home/u/a.d/b.kvq"},
        {"b.txt", "csv", "b.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(changeFileExtension(c.path, c.extension).utf8_string(), c.result);
    }
}
