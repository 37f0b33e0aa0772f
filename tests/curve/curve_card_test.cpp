// The curve editor against the virtual card: what "Flatten above" sends
// (only the changed points, each with its offset), what comes back, and how
// the overclock page's Reset returns every point to 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clocks.h"
#include "curve_dlg.h"
#include "gpu_table.h"
#include "oc_card_win.h"
#include "oc_model.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"
#include "vf_curve_edit.h"
#include "vf_curve_points.h"

using Calls = std::vector<std::string>;

namespace {

class CurveMachine : public testsupport::OwnMachine {
public:
    CurveMachine() : OwnMachine(L"curve-card-test", Scenarios::kBuild, [] { ShutdownNvAPI(); }) {}
};
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new CurveMachine);

void Start()
{
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario("default", &error)) << error;
    ASSERT_GE(InitializeNvAPI(), 1u);
}

Calls CallsSinceMark() { return vgpu::LogSinceMark(vgpu::LogKind::kCalls); }

vfcurve::Curve ReadCurve()
{
    vfcurve::Curve curve;
    EXPECT_TRUE(CCurveDlg::ReadCardCurve(0, &curve));
    return curve;
}

// What the clock-offset worker sends for the editor's changes.
void ApplyChanges(const vfcurve::Editor& editor)
{
    std::vector<VfPointOffset> points;
    for (const auto& [point, offset] : editor.Changed()) points.push_back(VfPointOffset{point, offset});
    EXPECT_EQ(WriteVfCurvePoints(0, 0, points), 0);
}

// The main window's clock-offset operation, run in place.
class InlinePanel : public ocpage::Panel {
public:
    void BeginBusy() override {}
    void ApplyClockOffset(int domain, int offsetMHz) override { SetVfDomainOffset(0, domain, offsetMHz); }
    void StoreLinked(bool) override {}
};

} // namespace

TEST(CurveCard, ReadsTheGraphicsCurveAsTheCardHoldsIt)
{
    Start();
    const vfcurve::Curve curve = ReadCurve();
    // The default card: 127 graphics points from 700 mV / 1200 MHz to 1100 mV / 2850 MHz.
    ASSERT_EQ(curve.Count(), 127);
    EXPECT_EQ(curve.voltageUV.front(), 700000);
    EXPECT_EQ(curve.baseMHz.front(), 1200);
    EXPECT_EQ(curve.voltageUV.back(), 1100000);
    EXPECT_EQ(curve.baseMHz.back(), 2850);
    EXPECT_EQ(curve.minOffsetMHz, -1000);
    EXPECT_EQ(curve.maxOffsetMHz, 1000);
    EXPECT_FALSE(curve.IsCustom());
    // Offsets come from the card, point by point.
    ASSERT_EQ(clientClkVfPointOffset(0, 40, 25), 0);
    EXPECT_EQ(ReadCurve().offsetMHz[40], 25);
    EXPECT_TRUE(ReadCurve().IsCustom());
}

TEST(CurveCard, FlattenAboveOneVoltSendsExactlyTheChangedPoints)
{
    Start();
    // A small overclock already on two points, which the flatten leaves alone.
    ASSERT_EQ(clientClkVfPointOffset(0, 10, 15), 0);
    ASSERT_EQ(clientClkVfPointOffset(0, 11, 15), 0);
    const vfcurve::Curve before = ReadCurve();
    int at = 0;
    while (at < before.Count() && before.voltageUV[at] < 1000000) ++at;
    ASSERT_LT(at, before.Count() - 1);
    const int flatMHz = before.FrequencyMHz(at);

    vfcurve::Editor editor;
    editor.Load(before);
    editor.FlattenAbove(at);
    vgpu::Mark();
    ApplyChanges(editor);

    // Written from the highest voltage down, each point once, nothing else.
    Calls expected;
    for (int k = before.Count() - 1; k > at; --k)
        expected.push_back("gpu0 SetVfPointsControl point=" + std::to_string(k) +
                           " offset_khz=" + std::to_string((flatMHz - before.baseMHz[k]) * 1000));
    EXPECT_EQ(CallsSinceMark(), expected);

    const vfcurve::Curve after = ReadCurve();
    for (int k = 0; k < after.Count(); ++k) {
        if (k <= at) EXPECT_EQ(after.offsetMHz[k], before.offsetMHz[k]) << "point " << k;
        else EXPECT_EQ(after.FrequencyMHz(k), flatMHz) << "point " << k;
    }

    // Applying the same curve again sends nothing.
    editor.Load(after);
    editor.FlattenAbove(at);
    EXPECT_TRUE(editor.Changed().empty());
}

TEST(CurveCard, OverclockPageShowsTheCurveAndItsResetReturnsEveryPointToZero)
{
    Start();
    vfcurve::Editor editor;
    editor.Load(ReadCurve());
    editor.MoveBy(100, 40);
    editor.FlattenAbove(100);
    ApplyChanges(editor);

    ocpage::GpuCard card(0);
    ocpage::PageState s = ocpage::InitialPageState();
    ocpage::RefreshFromCard(card, false, false, &s);
    EXPECT_EQ(ocpage::ValueText(s, ocpage::kGpuClk), L"Curve");
    InlinePanel panel;
    // A Save of something else keeps the curve.
    s[ocpage::kPwrTarget].SetPosition(s[ocpage::kPwrTarget].position - 1);
    ocpage::ApplySettings(card, panel, &s);
    EXPECT_TRUE(ReadCurve().IsCustom());

    ocpage::ResetToDefaults(card, &s);
    ocpage::ApplySettings(card, panel, &s);
    const vfcurve::Curve reset = ReadCurve();
    EXPECT_EQ(reset.offsetMHz, std::vector<int>(127, 0));
    ocpage::RefreshFromCard(card, false, false, &s);
    EXPECT_EQ(ocpage::ValueText(s, ocpage::kGpuClk), L"+0");
}
