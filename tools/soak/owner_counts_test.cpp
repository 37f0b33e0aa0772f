// The long run's counters: the owners' tallies of a counting build follow
// what each owner takes, hands on and frees, and the process counts the
// probe reads from the panel follow real objects.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "process_counts_win.h"
#include "win_owners.h"

namespace {

// The tally of kind published by this process, or -1000 when the mapping cannot be read; -1000
// fails the ASSERT_GE on the base and matches no base + n check.
long Tally(skin::Owned kind)
{
    skin::OwnerCounts counts{};
    if (!soak::ReadOwnerCounts(GetCurrentProcessId(), counts)) return -1000;
    return counts.counts[static_cast<int>(kind)];
}

TEST(OwnerCounts, GdiObjectsCountedThroughMovesHandOnAndReset)
{
    skin::CountOwned(skin::Owned::kGdiObject, 0);   // the mapping exists from here
    const long base = Tally(skin::Owned::kGdiObject);
    ASSERT_GE(base, 0) << "the tallies' mapping cannot be read";
    {
        skin::Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
        // A pen made from null owns nothing, so the tally stays at base + 1 with only the brush
        // counted.
        skin::Pen none(nullptr);
        EXPECT_EQ(Tally(skin::Owned::kGdiObject), base + 1);
        skin::Brush moved(std::move(brush));
        skin::Brush assigned;
        // Move construction and move assignment each leave one owner of the handle, so the tally
        // must not change.
        assigned = std::move(moved);
        EXPECT_EQ(Tally(skin::Owned::kGdiObject), base + 1) << "a move counted twice or lost";
        // Reset frees the old brush and takes the new one: net zero.
        assigned.Reset(CreateSolidBrush(RGB(4, 5, 6)));   // one freed, one taken
        EXPECT_EQ(Tally(skin::Owned::kGdiObject), base + 1);
        // Release gives up ownership without freeing, so the tally drops while the brush still
        // exists; the test deletes it itself.
        HBRUSH handedOn = assigned.Release();
        EXPECT_EQ(Tally(skin::Owned::kGdiObject), base);
        DeleteObject(handedOn);
        skin::Font font(CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma"));
        EXPECT_EQ(Tally(skin::Owned::kGdiObject), base + 1);
    }
    // Leaving the scope destroys every owner; only font and the empty or moved-from ones remain,
    // and the tally is back at base.
    EXPECT_EQ(Tally(skin::Owned::kGdiObject), base);
}

TEST(OwnerCounts, DcsMenusAndHandlesCountedUntilFreed)
{
    skin::CountOwned(skin::Owned::kDc, 0);
    const long dcs = Tally(skin::Owned::kDc);
    const long gdi = Tally(skin::Owned::kGdiObject);
    const long menus = Tally(skin::Owned::kMenu);
    const long handles = Tally(skin::Owned::kKernelHandle);
    {
        skin::WindowDc screen(nullptr);
        skin::BitmapDc back;
        ASSERT_TRUE(back.Create(screen.Get(), 16, 16));
        // Creating a second time frees the first DC, so back adds one DC to the +3 below, not two.
        ASSERT_TRUE(back.Create(screen.Get(), 32, 32));   // the first one freed
        skin::Bitmap picture(CreateCompatibleBitmap(screen.Get(), 4, 4));
        skin::BorrowedBitmapDc borrowed(screen.Get(), picture.Get());
        // The three DCs are the window DC, back and borrowed.
        EXPECT_EQ(Tally(skin::Owned::kDc), dcs + 3);
        EXPECT_EQ(Tally(skin::Owned::kGdiObject), gdi + 2);
        skin::PopupMenu menu;
        EXPECT_EQ(Tally(skin::Owned::kMenu), menus + 1);
        skin::UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // Neither INVALID_HANDLE_VALUE nor the moved-from event adds to the tally, so kernel
        // handles rise by one only.
        skin::UniqueHandle invalid(INVALID_HANDLE_VALUE);
        skin::UniqueHandle moved(std::move(event));
        EXPECT_EQ(Tally(skin::Owned::kKernelHandle), handles + 1);
        back.Reset();
        EXPECT_EQ(Tally(skin::Owned::kDc), dcs + 2);
    }
    // After the scope every kind must be back at its starting tally.
    EXPECT_EQ(Tally(skin::Owned::kDc), dcs);
    EXPECT_EQ(Tally(skin::Owned::kGdiObject), gdi);
    EXPECT_EQ(Tally(skin::Owned::kMenu), menus);
    EXPECT_EQ(Tally(skin::Owned::kKernelHandle), handles);
}

TEST(ProcessCounts, GdiTableAndHandleScanFollowRealObjects)
{
    const DWORD pid = GetCurrentProcessId();
    // The three rights are what CountGdiObjects and CountKernelHandles need.
    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE,
                              FALSE, pid);
    ASSERT_NE(self, nullptr);
    // Warm-up: the process's first GDI call sets up its stock objects, and
    // Wine starts threads of its own with the first thread of ours.
    DeleteObject(CreateSolidBrush(0));
    // This thread is joined before the baselines, so threads Wine starts with it are already in
    // threadsBefore.
    HANDLE first = CreateThread(nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 0, nullptr);
    ASSERT_NE(first, nullptr);
    WaitForSingleObject(first, 10000);
    CloseHandle(first);
    const soak::GdiCounts before = soak::CountGdiObjects(self, pid);
    const long handlesBefore = soak::CountKernelHandles(self);
    const long threadsBefore = soak::CountThreads(pid);
    ASSERT_GE(before.total, 0) << "the GDI handle table cannot be read";

    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 10; ++i) brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    std::vector<HANDLE> events;
    for (int i = 0; i < 5; ++i) events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The thread blocks on events[0], so it is still alive when the threads are counted.
    HANDLE thread = CreateThread(nullptr, 0, [](void* e) -> DWORD {
        WaitForSingleObject(static_cast<HANDLE>(e), INFINITE);
        return 0;
    }, events[0], 0, nullptr);

    const soak::GdiCounts during = soak::CountGdiObjects(self, pid);
    // Ten brushes and one pen make 11.
    EXPECT_EQ(during.total, before.total + 11);
    EXPECT_EQ(during.byType[0x10], before.byType[0x10] + 11);   // brushes and pens share a type byte
    // Five events plus the thread handle CreateThread returned.
    EXPECT_EQ(soak::CountKernelHandles(self), handlesBefore + 6);   // five events, one thread
    EXPECT_EQ(soak::CountThreads(pid), threadsBefore + 1);

    // The thread is released and joined before its event is closed.
    SetEvent(events[0]);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    for (HANDLE e : events) CloseHandle(e);
    for (HBRUSH b : brushes) DeleteObject(b);
    DeleteObject(pen);
    EXPECT_EQ(soak::CountGdiObjects(self, pid).total, before.total);
    EXPECT_EQ(soak::CountKernelHandles(self), handlesBefore);
    CloseHandle(self);
}

} // namespace
