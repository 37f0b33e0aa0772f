// The graphics VF curve as the curve editor changes it, without any window:
// each point's base frequency plus the user's offset, edited by drags, keys,
// "Flatten above", Undo and Reset, always inside the card's offset range and
// never falling as the voltage rises. Frequencies are whole MHz (the base
// frequency's kHz remainder is dropped, as the driver's MHz interface does).
// Portable: no Windows headers.
#pragma once

#include <utility>
#include <vector>

#include "curve_text.h"

namespace vfcurve {

// The editor covers at most this many points of the domain (the scanner's
// drawn points; a profile keeps as many offsets).
constexpr int kMaxPoints = curvetext::kMaxPoints;

// The curve as read from the card.
struct Curve {
    std::vector<int> voltageUV;    // per point, rising
    std::vector<int> baseMHz;      // frequency without offset
    std::vector<int> offsetMHz;    // the offset the point holds
    int minOffsetMHz = 0;          // the domain's range
    int maxOffsetMHz = 0;

    int Count() const { return static_cast<int>(baseMHz.size()); }
    int FrequencyMHz(int k) const { return baseMHz[k] + offsetMHz[k]; }
    // True when the points hold different offsets: the card holds a curve of
    // its own rather than one offset for the whole domain.
    bool IsCustom() const;
    bool RaisesAnyPoint() const;
};

enum class DragMode {
    kPoint,     // the grabbed point alone
    kAll,       // Shift: every point by the same amount
    kRight,     // Ctrl: the grabbed point and every point to its right
};

// One changed point to send: its index in the domain and its new offset.
using PointOffset = std::pair<int, int>;

class Editor {
public:
    // Takes the card's curve; edits are measured against it (Changed()).
    void Load(const Curve& card);
    const Curve& Edited() const { return edited_; }
    const Curve& Card() const { return card_; }

    // A drag of `point` so that its frequency becomes targetMHz (the pointer's
    // height); every move of one drag replaces the previous one, and the
    // whole drag is one step for Undo.
    void BeginDrag(int point);
    void DragTo(int targetMHz, DragMode mode);
    void EndDrag();
    bool Dragging() const { return dragPoint_ >= 0; }

    // Keyboard: the point's offset up or down by deltaMHz (one Undo step).
    void MoveBy(int point, int deltaMHz);
    // Every point right of `point` takes that point's frequency (one Undo step).
    void FlattenAbove(int point);
    // Every offset 0 (one Undo step).
    void Reset();
    // The last step taken back; false when there is none.
    bool Undo();
    bool CanUndo() const { return !undo_.empty(); }

    // The points whose offset differs from the card's, by index.
    std::vector<PointOffset> Changed() const;

private:
    void PushUndo();
    void ClampAndRise(int from);

    Curve card_;
    Curve edited_;
    std::vector<std::vector<int>> undo_;
    std::vector<int> dragStart_;
    int dragPoint_ = -1;
};

} // namespace vfcurve
