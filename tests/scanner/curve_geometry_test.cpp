// Where the result graph puts its points, grid and labels, and which point
// the pointer hovers: pure functions of the view's size and the curve.
#include "curve_geometry.h"
#include "curve_texts.h"

#include <gtest/gtest.h>

namespace {

using curve::PlotRect;

// A view of 699 x 406 pixels: plot 640 wide and 340 high.
const PlotRect kPlot = curve::PlotRectForClient(699, 406);

// The 699 x 406 view fixes a 40-pixel left margin and a bottom at 366. A 68 x 68 client gives a
// plot of zero width and height, so callers can get an empty plot.
TEST(CurveGeometry, PlotRectLeavesRoomForTheLabels)
{
    EXPECT_EQ(kPlot.left, 40);
    EXPECT_EQ(kPlot.bottom, 366);
    EXPECT_EQ(kPlot.right, 40 + 640);
    EXPECT_EQ(kPlot.top, 366 - 340);
    const PlotRect tiny = curve::PlotRectForClient(68, 68);   // just one 10-pixel step each way
    EXPECT_EQ(tiny.Width(), 0);
    EXPECT_EQ(tiny.Height(), 0);
}

TEST(CurveGeometry, FrequencyPixels)
{
    // FrequencyY takes kHz and a top in MHz. It reduces the share of the top to whole thousandths,
    // rounding down, and then rounds the pixel height up: 3205000 kHz of 3205 MHz is 1000
    // thousandths, the full 340 pixels.
    EXPECT_EQ(curve::FrequencyY(kPlot, 3205000, 3205), kPlot.top);
    EXPECT_EQ(curve::FrequencyY(kPlot, 0, 3205), kPlot.bottom);
    // Exactly half, 500 thousandths, is 170 pixels with nothing to round.
    EXPECT_EQ(curve::FrequencyY(kPlot, 1602500, 3205), kPlot.bottom - 170);
    EXPECT_EQ(curve::FrequencyY(kPlot, 1000000, 3205), kPlot.bottom - 107);   // 312/1000 of 340 = 106.08, up
    EXPECT_EQ(curve::FrequencyY(kPlot, 3204999, 3205), kPlot.bottom - 340);   // 999/1000 of 340 = 339.66, up
    // 3204 kHz is 0 thousandths of 3205000, so the height is 0.
    EXPECT_EQ(curve::FrequencyY(kPlot, 3204, 3205), kPlot.bottom) << "under one thousandth: on the axis";
    // Twice the top gives 2000 thousandths, 680 pixels, which is 340 above the plot's top.
    EXPECT_EQ(curve::FrequencyY(kPlot, 6410000, 3205), kPlot.bottom - 680) << "not clamped";
}

TEST(CurveGeometry, PointsAreSpacedEvenlyByIndexWhateverTheirVoltages)
{
    curve::CurveSamples samples = curve::PlaceholderSamples();
    for (int k = 0; k < curve::kReadPoints; ++k) {
        // Only the index decides x, so these jumps in voltage must leave the spacing unchanged.
        samples.voltageUV[k] = k < 64 ? 700000 : 1000000 + k * 50000;   // very uneven
        samples.baseKHz[k] = 1200000 + k * 10000;
        samples.scannedKHz[k] = samples.baseKHz[k] + 90000;
    }
    const curve::CurvePixels pixels = curve::PlaceCurves(samples, kPlot, 3205);
    // x = left + ceil(640 * floor((k + 1) * 1000 / 128) / 1000)
    EXPECT_EQ(pixels.base[0].x, 40 + 5);      // 7 thousandths: 4.48 up
    EXPECT_EQ(pixels.base[15].x, 40 + 80);    // 125 thousandths
    EXPECT_EQ(pixels.base[63].x, 40 + 320);   // 500 thousandths
    EXPECT_EQ(pixels.base[126].x, 40 + 635);  // 992 thousandths: 634.88 up
    // For k = 127, floor(128 * 1000 / 128) is 1000 thousandths, all 640 pixels.
    EXPECT_EQ(pixels.base[127].x, kPlot.right) << "the last point is placed at the right edge";
    for (int k = 0; k < curve::kReadPoints; ++k) {
        // Both curves share each column; only y differs.
        ASSERT_EQ(pixels.scanned[k].x, pixels.base[k].x);
        ASSERT_EQ(pixels.base[k].y, curve::FrequencyY(kPlot, samples.baseKHz[k], 3205)) << k;
        ASSERT_EQ(pixels.scanned[k].y, curve::FrequencyY(kPlot, samples.scannedKHz[k], 3205)) << k;
        if (k > 0) {
            // Each step is 7 or 8 thousandths, 4.48 or 5.12 pixels. Rounding each position up
            // makes the gaps land between 4 and 6.
            ASSERT_GE(pixels.base[k].x - pixels.base[k - 1].x, 4) << k;
            ASSERT_LE(pixels.base[k].x - pixels.base[k - 1].x, 6) << k;
        }
    }
}

TEST(CurveGeometry, GridAndLabels)
{
    // Columns every 641 / 8 = 80 pixels, rows every 341 / 10 = 34.
    const std::vector<int> columns = curve::GridColumnsX(kPlot);
    // Eight 80-pixel steps give nine lines, the last exactly on the right edge at 640.
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns.front(), kPlot.left);
    EXPECT_EQ(columns.back(), kPlot.left + 640);
    const std::vector<int> rows = curve::GridRowsY(kPlot);
    // Ten 34-pixel steps give eleven rows ending at 340.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front(), kPlot.top);
    EXPECT_EQ(rows.back(), kPlot.top + 340);

    const int labelPoints[] = {0, 15, 31, 47, 63, 79, 95, 111, 126};
    // Columns 1 to 7 label point 16c - 1. The last column labels point 126, not 127.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(curve::VoltageLabelPoint(c), labelPoints[c]) << c;
    // Row r reads top - r * step: 3205 - 10 * 320 = 5.
    EXPECT_EQ(curve::FrequencyLabelMHz(0, 3205, 320), 3205);
    EXPECT_EQ(curve::FrequencyLabelMHz(1, 3205, 320), 2885);
    EXPECT_EQ(curve::FrequencyLabelMHz(10, 3205, 320), 5);
    // Microvolts become millivolts, right-aligned in four places. Frequency labels use three
    // places.
    EXPECT_EQ(curve::VoltageLabel(1050000), L"1050");
    EXPECT_EQ(curve::VoltageLabel(0), L"   0");
    EXPECT_EQ(curve::FrequencyLabel(5), L"  5");
}

TEST(CurveHover, FirstDrawnPointWithin2PixelsElseTheLastOneStays)
{
    curve::CurvePixels pixels{};
    // With points 3 pixels apart, one pointer position can lie within 2 pixels of two points.
    for (int k = 0; k < curve::kReadPoints; ++k) pixels.scanned[k] = curve::Point{100 + 3 * k, 50};
    // Point 127 is moved far away, so the 1000 case can only match it.
    pixels.scanned[127] = curve::Point{1000, 50};
    struct Case {
        int pointerX, current, hovered;
    };
    const Case cases[] = {
        {100, -1, 0},
        {98, -1, 0},           // 2 pixels left still hovers
        {97, -1, -1},          // 3 pixels: nothing near, none before either
        {97, 40, 40},          // nothing near: the last hovered stays
        {104, -1, 1},          // 103 and 106 are both near: the first wins
        {105, 7, 1},
        {100 + 3 * 126, -1, 126},
        {1000, 5, 5},          // point 127 is not drawn and never hovered
    };
    // Points are checked in index order and the first within 2 pixels wins. When none is near, the
    // current choice is kept.
    for (const Case& c : cases)
        EXPECT_EQ(curve::ChooseHoveredPoint(pixels, c.pointerX, c.current), c.hovered) << c.pointerX;
}

TEST(CurveTexts, ResultAndReadout)
{
    EXPECT_EQ(curve::ResultText(87, 600),
              L"GPU Clock +87 MHz (Average), Memory Clock +600 MHz. The setting applied.");
    EXPECT_EQ(curve::ResultText(0, 0), L"GPU Clock +0 MHz (Average), Memory Clock +0 MHz. The setting applied.");
    // The readout turns microvolts to millivolts and kHz to MHz. The gain is overclock minus
    // default, padded to three places.
    EXPECT_EQ(curve::HoverReadout(850000, 1905000, 2025000),
              L"GPU voltage: 850mV default: 1905MHz overclock: 2025MHz (+120MHz)\n");
    EXPECT_EQ(curve::HoverReadout(750000, 1500000, 1500000),
              L"GPU voltage: 750mV default: 1500MHz overclock: 1500MHz (+  0MHz)\n")
        << "a point without gain reads +0";
}

} // namespace
