// The GPU names the menu and the header show, and the tray tip.
#include "panel_labels.h"

#include <gtest/gtest.h>

using panellabels::GpuLabel;
using panellabels::TrayTip;

TEST(PanelLabels, IdenticalCardsAreNumberedOthersKeepTheirName)
{
    const std::vector<std::wstring> names = {L"NVIDIA GeForce RTX 4070 Ti", L"NVIDIA GeForce RTX 4060",
                                             L"NVIDIA GeForce RTX 4070 Ti", L""};
    const struct {
        int gpu;
        const wchar_t* label;
    } cases[] = {
        {0, L"#1 NVIDIA GeForce RTX 4070 Ti"},
        {1, L"NVIDIA GeForce RTX 4060"},
        {2, L"#3 NVIDIA GeForce RTX 4070 Ti"},
        {3, L"GPU #4"},   // no name from the driver
        {4, L""},         // no such GPU
        {-1, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(GpuLabel(names, c.gpu), c.label) << c.gpu;
    EXPECT_EQ(GpuLabel({L"NVIDIA GeForce RTX 4070 Ti"}, 0), L"NVIDIA GeForce RTX 4070 Ti");
}

TEST(PanelLabels, TrayTipTellsProfileAndTemperatureInThePanelsUnit)
{
    EXPECT_EQ(TrayTip(2, L"Silent Mode", true, 41, false), L"Kestrovan\nProfile 2: Silent Mode\nGPU 41 \u00B0C");
    // 26 C is 79 F, as the gadgets convert it.
    EXPECT_EQ(TrayTip(6, L"Profile 03", true, 26, true), L"Kestrovan\nProfile 6: Profile 03\nGPU 79 \u00B0F");
    // A failed read is no temperature.
    EXPECT_EQ(TrayTip(1, L"", false, 0, false), L"Kestrovan\nProfile 1\nGPU -- \u00B0C");
    EXPECT_LE(TrayTip(1, std::wstring(300, L'x'), true, 50, false).size(), 127u);
}
