// TrialBox: "Keep these settings?" after a Save on the overclock page, while
// the user tries new settings. A plain modeless dialog (template 151) with a
// countdown of kTrialSeconds: Keep ends the trial; Revert, closing the box or
// the end of the countdown hands the revert to the owner, which is asked
// again every few hundred milliseconds until it could do it (a busy period
// may still run).
#pragma once

#include "plain_box.h"

class TrialBox : public PlainBox {
public:
    static constexpr int kTemplateId = 151;
    static constexpr int kTextId = 1003;
    static constexpr int kTrialSeconds = 15;

    class Owner {
    public:
        virtual ~Owner() = default;
        // The previous settings back; false when that cannot happen yet.
        virtual bool RevertTrial() = 0;
    };

    TrialBox() = default;

    // Shows the box over the panel and starts the countdown (again).
    void StartTrial(HWND panel, Owner* owner);
    // Ends a trial without reverting (the page reverts or is going away).
    void EndTrial();
    bool Running() const { return owner_ != nullptr; }

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override { EndTrial(); }
    void OnCancel() override { Revert(); }

private:
    void Tick();
    void Revert();
    void ShowCountdown();

    Owner* owner_ = nullptr;
    int secondsLeft_ = 0;
    bool reverting_ = false;
};
