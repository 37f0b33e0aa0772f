// Small owners for GDI objects, device contexts and kernel handles: each
// frees what it holds exactly once, on reset or destruction. Not copyable;
// movable where a factory hands one out. In a counting build each owner
// keeps its tally in owner_counts.h up to date.
#pragma once

#include <windows.h>

#include <utility>

#include "owner_counts.h"

namespace skin {

// A GDI object (bitmap, font, brush, pen); DeleteObject on release.
template <typename H>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(H handle) : handle_(handle) { if (handle_) CountOwned(Owned::kGdiObject, 1); }
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    GdiObject& operator=(GdiObject&& o) noexcept
    {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Hands the object on: its new owner frees it.
    H Release()
    {
        if (handle_) CountOwned(Owned::kGdiObject, -1);
        return std::exchange(handle_, nullptr);
    }
    void Reset(H handle = nullptr)
    {
        if (handle_) {
            DeleteObject(handle_);
            CountOwned(Owned::kGdiObject, -1);
        }
        handle_ = handle;
        if (handle_) CountOwned(Owned::kGdiObject, 1);
    }

private:
    H handle_ = nullptr;
};

using Bitmap = GdiObject<HBITMAP>;
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;

// Selects an object into a DC for one scope and puts the previous one back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() { if (previous_) SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// SaveDC / RestoreDC around a drawing step.
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDcState() { if (saved_) RestoreDC(dc_, saved_); }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC dc_;
    int saved_;
};

// GetDC / ReleaseDC of a window (null: the screen).
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) { if (dc_) CountOwned(Owned::kDc, 1); }
    ~WindowDc()
    {
        if (!dc_) return;
        ReleaseDC(hwnd_, dc_);
        CountOwned(Owned::kDc, -1);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint / EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return dc_; }
    const RECT& Dirty() const { return ps_.rcPaint; }

private:
    HWND hwnd_;
    HDC dc_;
    PAINTSTRUCT ps_{};
};

// A memory DC with one owned bitmap selected into it: the old bitmap is put
// back before the bitmap and the DC are deleted.
class BitmapDc {
public:
    BitmapDc() = default;
    ~BitmapDc() { Reset(); }
    BitmapDc(const BitmapDc&) = delete;
    BitmapDc& operator=(const BitmapDc&) = delete;

    // A new DC compatible with reference, holding bitmap (taken over).
    bool Attach(HDC reference, Bitmap bitmap, int width, int height)
    {
        Reset();
        if (!bitmap) return false;
        dc_ = CreateCompatibleDC(reference);
        if (!dc_) return false;
        CountOwned(Owned::kDc, 1);
        bitmap_ = std::move(bitmap);
        previous_ = SelectObject(dc_, bitmap_.Get());
        width_ = width;
        height_ = height;
        return true;
    }
    // A new DC with a fresh bitmap compatible with reference.
    bool Create(HDC reference, int width, int height)
    {
        if (width <= 0 || height <= 0) return false;
        return Attach(reference, Bitmap(CreateCompatibleBitmap(reference, width, height)),
                      width, height);
    }
    void Reset()
    {
        if (dc_) {
            if (previous_) SelectObject(dc_, previous_);
            DeleteDC(dc_);
            CountOwned(Owned::kDc, -1);
        }
        bitmap_.Reset();
        dc_ = nullptr;
        previous_ = nullptr;
        width_ = height_ = 0;
    }
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    Bitmap bitmap_;
    int width_ = 0, height_ = 0;
};

// A memory DC compatible with reference, with a bitmap it does not own
// selected into it (to draw from a picture); the old bitmap is put back
// before the DC is deleted.
class BorrowedBitmapDc {
public:
    BorrowedBitmapDc(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference))
    {
        if (!dc_) return;
        CountOwned(Owned::kDc, 1);
        previous_ = SelectObject(dc_, bitmap);
    }
    ~BorrowedBitmapDc()
    {
        if (!dc_) return;
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
        CountOwned(Owned::kDc, -1);
    }
    BorrowedBitmapDc(const BorrowedBitmapDc&) = delete;
    BorrowedBitmapDc& operator=(const BorrowedBitmapDc&) = delete;
    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// A pop-up menu; DestroyMenu on release.
class PopupMenu {
public:
    PopupMenu() : menu_(CreatePopupMenu()) { if (menu_) CountOwned(Owned::kMenu, 1); }
    ~PopupMenu()
    {
        if (!menu_) return;
        DestroyMenu(menu_);
        CountOwned(Owned::kMenu, -1);
    }
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    HMENU Get() const { return menu_; }
    explicit operator bool() const { return menu_ != nullptr; }

private:
    HMENU menu_;
};

// A kernel handle; CloseHandle on release. Null and INVALID_HANDLE_VALUE are empty.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : handle_(h) { if (Holds(handle_)) CountOwned(Owned::kKernelHandle, 1); }
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept
    {
        if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, nullptr); }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return Holds(handle_); }
    void Reset(HANDLE h = nullptr)
    {
        if (Holds(handle_)) {
            CloseHandle(handle_);
            CountOwned(Owned::kKernelHandle, -1);
        }
        handle_ = h;
        if (Holds(handle_)) CountOwned(Owned::kKernelHandle, 1);
    }

private:
    static bool Holds(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }
    HANDLE handle_ = nullptr;
};

} // namespace skin
