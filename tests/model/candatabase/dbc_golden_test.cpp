// A DBC file of the cases the conversion must keep apart, converted at version 84 and compared
// byte for byte with its CANX file written by hand: neighbouring identifiers sharing 2, 4 or 8
// frames, a block boundary, an extended identifier, a 4-bit multiplexer with blocks of eight
// values. The CANX import then reads the converted file into the project.
#include "model/candatabase/canx_import.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/candatabase/scripted_chooser.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "support/prompt_records.h"

#include <string>
#include <vector>

namespace {

class DbcGolden : public CanKinds {};

TEST_F(DbcGolden, ConversionMatchesTheHandWrittenCanxAndImports)
{
    load(84);
    const std::string folder = eTestEnv::sourceDir() + "/tests/fixtures/dbc_golden";
    const std::string out = eTestEnv::freshFolder("dbc_golden");
    const std::string dbc = out + "/golden.dbc";
    eTestEnv::writeFile(dbc, eTestEnv::readFile(folder + "/golden.dbc"));
    EXPECT_TRUE(convertDbcToCanx(wxString::FromUTF8(dbc), 84));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"OK"}) << "every unit converted";
    testPrompt().clear();
    const std::string canx = out + "/golden.canx";
    EXPECT_EQ(eTestEnv::readFile(canx), eTestEnv::readFile(folder + "/golden.canx"));

    eScriptedChooser::Seen seen;
    const int32_t first = importCanxFile(wxString::FromUTF8(canx), scriptedChooser(seen, {}),
                                         currentCanxImportContext(true));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(mobs().getCount(), 9u);
    EXPECT_EQ(inputs().getCount(), 14u);
    EXPECT_EQ(mobs().getName(6), "Muxed_m=0");
    EXPECT_EQ(mobs().getCanbusId(5), 0x2CFF0001u) << "extended: bit 29";
    EXPECT_EQ(promptMessages(), std::vector<wxString>()) << "nothing skipped or refused";
}

} // namespace
