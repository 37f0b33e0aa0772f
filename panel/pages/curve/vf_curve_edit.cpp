/*
 * Keeps two copies of the curve: the card's, as loaded, and the edited one, whose offsets every
 * action changes and then passes through ClampAndRise. Each action first pushes the edited offsets
 * onto the undo stack, and pops that entry again when nothing changed. A drag is BeginDrag, any
 * number of DragTo calls, then EndDrag. Each DragTo restarts from the offsets saved at BeginDrag,
 * so only the latest pointer height counts. The other actions do nothing while a drag is open.
 */
#include "vf_curve_edit.h"

#include <algorithm>

namespace vfcurve {

bool Curve::IsCustom() const
{
    // not_equal_to finds the first pair of neighbours that differ. An empty curve, a one-point
    // curve or one with every offset equal is therefore not custom.
    return std::adjacent_find(offsetMHz.begin(), offsetMHz.end(), std::not_equal_to<int>()) != offsetMHz.end();
}

bool Curve::RaisesAnyPoint() const
{
    return std::any_of(offsetMHz.begin(), offsetMHz.end(), [](int offset) { return offset > 0; });
}

void Editor::Load(const Curve& card)
{
    card_ = card;
    edited_ = card;
    undo_.clear();
    dragStart_.clear();
    dragPoint_ = -1;
}

void Editor::PushUndo() { undo_.push_back(edited_.offsetMHz); }

// Every offset back inside the card's range; then, from `from` on, a point
// below its left neighbour takes the neighbour's frequency (as far as its
// range lets it), so the curve never falls as the voltage rises.
void Editor::ClampAndRise(int from)
{
    Curve& c = edited_;
    for (int& offset : c.offsetMHz) offset = std::clamp(offset, c.minOffsetMHz, c.maxOffsetMHz);
    // Each point is compared with its already corrected left neighbour, so a raise carries
    // rightwards. Example: frequencies 900, 1000, 950 give point 2 the offset 1000 minus its base,
    // unless that passes maxOffsetMHz.
    for (int k = std::max(from, 1); k < c.Count(); ++k) {
        if (c.FrequencyMHz(k) < c.FrequencyMHz(k - 1))
            c.offsetMHz[k] = std::min(c.maxOffsetMHz, c.FrequencyMHz(k - 1) - c.baseMHz[k]);
    }
}

void Editor::BeginDrag(int point)
{
    if (point < 0 || point >= edited_.Count()) return;
    PushUndo();
    dragStart_ = edited_.offsetMHz;
    dragPoint_ = point;
}

void Editor::DragTo(int targetMHz, DragMode mode)
{
    if (dragPoint_ < 0) return;
    // Example: base 1500, start offset 20 and target 1600 give 100 - 20 = 80, added to every point
    // in the range.
    const int delta = (targetMHz - edited_.baseMHz[dragPoint_]) - dragStart_[dragPoint_];
    edited_.offsetMHz = dragStart_;
    int first = dragPoint_;
    int last = dragPoint_;
    if (mode == DragMode::kAll) first = 0;
    if (mode != DragMode::kPoint) last = edited_.Count() - 1;
    for (int k = first; k <= last; ++k) edited_.offsetMHz[k] += delta;
    ClampAndRise(first);
}

void Editor::EndDrag()
{
    // A drag that changed nothing leaves no step to undo.
    if (dragPoint_ >= 0 && edited_.offsetMHz == dragStart_) undo_.pop_back();
    dragPoint_ = -1;
    dragStart_.clear();
}

void Editor::MoveBy(int point, int deltaMHz)
{
    if (point < 0 || point >= edited_.Count() || Dragging()) return;
    BeginDrag(point);
    // If clamping leaves the offset where it was, EndDrag drops the undo entry that BeginDrag
    // pushed.
    DragTo(edited_.FrequencyMHz(point) + deltaMHz, DragMode::kPoint);
    EndDrag();
}

void Editor::FlattenAbove(int point)
{
    if (point < 0 || point >= edited_.Count() || Dragging()) return;
    PushUndo();
    const int flatMHz = edited_.FrequencyMHz(point);
    for (int k = point + 1; k < edited_.Count(); ++k) edited_.offsetMHz[k] = flatMHz - edited_.baseMHz[k];
    ClampAndRise(point + 1);
    // Compared with the entry just pushed: a flatten that changed nothing leaves no undo step.
    if (edited_.offsetMHz == undo_.back()) undo_.pop_back();
}

void Editor::Reset()
{
    if (Dragging()) return;
    PushUndo();
    std::fill(edited_.offsetMHz.begin(), edited_.offsetMHz.end(), 0);
    ClampAndRise(0);
    if (edited_.offsetMHz == undo_.back()) undo_.pop_back();
}

bool Editor::Undo()
{
    if (undo_.empty() || Dragging()) return false;
    edited_.offsetMHz = undo_.back();
    undo_.pop_back();
    return true;
}

std::vector<PointOffset> Editor::Changed() const
{
    std::vector<PointOffset> changed;
    for (int k = 0; k < edited_.Count(); ++k)
        if (edited_.offsetMHz[k] != card_.offsetMHz[k]) changed.emplace_back(k, edited_.offsetMHz[k]);
    return changed;
}

} // namespace vfcurve
