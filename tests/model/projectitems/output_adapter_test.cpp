// The loaded project's power outputs (the power family's kinds on the shipped definition) as
// the AS variant's conversion reads and writes them: a low-side pin dropped and a max current
// lowered in the image itself, the report naming both; other outputs kept.
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_tables.h"
#include "model/projectitems/output_adapter.h"
#include "foundation/build_settings.h"

#include <string>

namespace {

class ProjectOutputs : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        load(84);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(g_adapterManager.adapters[outputKind]->present);
    }
    void TearDown() override
    {
        CanKinds::TearDown();
        adapterFamilyBits = elementFamilyBits();
    }
    static int32_t stored(const char* name, uint8_t pin1, uint8_t pin2, uint16_t maxCurrent)
    {
        eCustomAdapter& outputs = *g_adapterManager.adapters[outputKind];
        const int32_t i = outputs.appendItem(name, 0);
        eOutputSettings s = getOutputSettings(i);
        s.output1 = pin1;
        s.output2 = pin2;
        s.maxCurrent = maxCurrent;
        writeOutputSettings(i, s);
        rebuildOperationTables();
        return i;
    }
};

TEST_F(ProjectOutputs, TheConversionAdaptsTheProjectsOwnRecords)
{
    const int32_t lamp = stored("o_lamp", 17, 1, 100);
    const int32_t fan = stored("o_fan", 6, 7, 400);
    const int32_t pump = stored("o_pump", 2, 0, 200);
    EXPECT_EQ(projectOutputs().getOutputCount(), 3);
    EXPECT_EQ(g_memoryMap.createConversionReport().ToStdString(),
              "The features specific to KVQ-16 AS version have been modified:\n"
              "\n\t- output o_lamp: low-side pin L1 has been dropped"
              "\n\t- output o_fan: max current 40A has been lowered to 30A");
    EXPECT_EQ(getOutputSettings(lamp).output1, 1);
    EXPECT_EQ(getOutputSettings(lamp).output2, 0);
    EXPECT_EQ(getOutputSettings(fan).maxCurrent, 300);
    EXPECT_EQ(getOutputSettings(pump).output1, 2);
    EXPECT_EQ(getOutputSettings(pump).maxCurrent, 200);
    EXPECT_EQ(getOutputName(fan), "o_fan");
}

} // namespace
