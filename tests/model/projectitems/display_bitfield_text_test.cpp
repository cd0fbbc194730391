// The display's texts of enumeration values, as its drawing layer asks the project's
// enumerations for them.
#include "dashboard_fixture.h"
#include "ui/emulator/ft812_pc.h"

#include <cstring>
#include <string>

namespace {
class DisplayBitfieldText : public DashboardKinds {};

TEST_F(DisplayBitfieldText, TheDrawingLayerGetsTheEnumerationsTexts)
{
    define({.items = 32});
    makeEnumerations({{0, 3}, {0, 1}});
    enums().setBitfield(0, true);
    enums().setItemText(0, "low");
    enums().setItemText(1, "high");
    enums().setDefaultText(0, "clear");
    char buffer[bitfieldTextSize + 8];
    // Bits 0 and 3 set: both texts, one space between.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(formatEnumerationBitfield(buffer, 0x9, 0), 8);
    EXPECT_EQ(std::string(buffer, 9), "low high#");
    // No bit of an item: the default text.
    ASSERT_EQ(formatEnumerationBitfield(buffer, 0x4, 0), 5);
    EXPECT_EQ(std::string(buffer, 5), "clear");
    // Not a bit field: the text of the value, zero-padded to the stored 16 bytes.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(formatEnumerationBitfield(buffer, 1, 1), 16);
    EXPECT_EQ(std::string(buffer, 17), std::string("t1") + std::string(14, '\0') + "#");
}
} // namespace
