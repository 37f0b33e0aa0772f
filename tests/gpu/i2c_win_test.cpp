// Register transfers on the virtual card's I2C bus.
#include <gtest/gtest.h>

#include "gpu_table.h"
#include "i2c.h"
#include "virtual_card.h"

TEST(GpuI2C, TransfersReachTheControllerAsRecorded) {
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.led.kind", "current");
    const uint8_t colour[3] = {0x11, 0x22, 0x33};
    MarkLogs();
    EXPECT_EQ(I2CWriteNvAPI(0, colour, 0x92, 0x6C, 1, 3, 1), 1);
    uint8_t back[3] = {};
    EXPECT_EQ(I2CReadNvAPI(0, back, 0x92, 0x6C, 1, 3, 1), 1);
    EXPECT_EQ(back[0], 0x11);
    EXPECT_EQ(back[2], 0x33);
    // The register pointer stays: a read without a register address goes on.
    EXPECT_EQ(I2CReadNvAPI(0, nullptr, 0x92, 0x6C, 1, 0, 1), 1);
    EXPECT_EQ(I2CReadNvAPI(0, back, 0x92, 0, 0, 1, 1), 1);
    EXPECT_EQ(back[0], 0x11);
    std::vector<std::string> log = I2cLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[0].find("port=1 addr=0x92 write reg=6C len=3 data=11 22 33 status=0"), std::string::npos) << log[0];
    EXPECT_NE(log[2].find("read reg=6C len=0"), std::string::npos) << log[2];
    EXPECT_NE(log[3].find("read reg= len=1"), std::string::npos) << log[3];

    // Port 0 is not the controller's: the record says no port, and the bus
    // does not answer. No device at 0x10 on this card.
    EXPECT_EQ(I2CReadNvAPI(0, back, 0x92, 0x6C, 1, 3, 0), 0);
    EXPECT_EQ(I2CReadNvAPI(0, back, 0x10, 0x00, 1, 1, 1), 0);
    // A register address wider than the 32-bit word is refused before the driver.
    MarkLogs();
    EXPECT_EQ(I2CWriteNvAPI(0, colour, 0x92, 0x6C, 5, 3, 1), 0);
    EXPECT_TRUE(I2cLog().empty());
    // An index without a GPU reaches the driver with an empty handle and fails there.
    EXPECT_EQ(I2CReadNvAPI(4, back, 0x92, 0x6C, 1, 3, 1), 0);
}
