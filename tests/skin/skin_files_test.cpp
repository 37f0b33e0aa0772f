// The skin readers on a small skin written by the test, and pictures
// flattened onto the key colour, through the real INI and GDI+ calls.
#include "skin_files.h"
#include "skin_image.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::wstring Widen(const char* s)
{
    // Each byte becomes one wide character, which keeps ASCII text unchanged.
    return std::wstring(s, s + strlen(s));
}

// Fixture pictures live beside this test in the source tree.
std::wstring FixturePath(const wchar_t* name)
{
    std::wstring dir = Widen(SKIN_FIXTURES);
    for (auto& c : dir) if (c == L'/') c = L'\\';
    // For example, "/src/tests/skin" becomes "Z:\src\tests\skin".
    if (!dir.empty() && dir[0] == L'\\') dir = L"Z:" + dir;   // a Unix path seen through Wine
    return dir + L"\\" + name;
}

class SkinFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The serial separates fixtures set up within one process run, even if the tick count has
        // not moved.
        static int serial = 0;
        // Wine reuses process IDs: the tick count keeps a folder left by an
        // earlier run from colliding with this one.
        folder_ = std::wstring(temp) + L"skin-test-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++serial) + L"\\";
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        ASSERT_TRUE(SetSkinPathsFromFolder(folder_));
        // The UI folder must exist for the image paths below to point into it; TearDown removes it
        // as folder_ plus "UI".
        ASSERT_TRUE(CreateDirectoryW(GetSkinPaths().uiFolder.c_str(), nullptr));
        // Sections and keys are matched regardless of case in the reads below. Colour reads find
        // Plain under PlainCR and text formats under PlainFT, as the expected values show.
        Write(GetSkinPaths().layoutFile,
              "[DIALOG]\r\nShrink=1600\r\nMargin=-5\r\nControl=269, 466\r\n"
              "[Button]\r\nOdd=12abc, 7\r\nTwo=10, 20\r\nFull=10, 20, 30, 40\r\n"
              "PlainCR=FFFFFF, 0000FF 0x00FF00\r\nPlainFT=5\r\nEmptyFT=\r\nZeroFT=0\r\n"
              "PicN=pic.png\r\nNoPic=\r\n"
              "[Check]\r\nBox=100, 50\r\n");
        // A 300-character value checks that ReadSkinText returns a truncated 259 characters.
        std::string longValue(300, 'x');
        Write(GetSkinPaths().textFile,
              "[Status]\r\nStatus=STATUS PAGE\r\nEmpty=\r\nLong=" + longValue + "\r\n");
    }
    // Files go first, because RemoveDirectoryW removes only empty folders.
    void TearDown() override
    {
        DeleteFileW(GetSkinPaths().layoutFile.c_str());
        DeleteFileW(GetSkinPaths().textFile.c_str());
        RemoveDirectoryW((folder_ + L"UI").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // A failed ASSERT here returns only from Write, not from the calling test.
    static void Write(const std::wstring& path, const std::string& text)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    std::wstring folder_;
};

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SkinFiles, PointsRectanglesAndCheckBoxes)
{
    // Points become one-pixel rectangles. At 1024/1920, 269 × 0.5333 = 143.47 rounds to 143 and
    // 466 gives 248.53, which rounds to 249. The check box grows from 13 to 19 pixels at 1.5 DPI.
    struct Case {
        const char* what;
        RECT got, want;
    } const cases[] = {
        {"point at 0.5333", ReadSkinPoint(L"DIALOG", L"Control", 1024 / 1920.0), {143, 249, 144, 250}},
        {"point 12abc, 7", ReadSkinPoint(L"button", L"ODD", 1.0), {12, 7, 13, 8}},
        {"missing point", ReadSkinPoint(L"Button", L"Nothing", 1.0), {0, 0, 1, 1}},
        {"two-number rectangle", ReadSkinRect(L"Button", L"Two", 1.0), {10, 20, 11, 21}},
        {"rectangle at 0.5", ReadSkinRect(L"Button", L"Full", 0.5), {5, 10, 15, 20}},
        {"missing rectangle", ReadSkinRect(L"Button", L"Nothing", 1.0), {0, 0, 1, 1}},
        {"check box at 144 DPI", ReadSkinCheckBoxRect(L"Check", L"Box", 1.0, 1.5), {94, 47, 113, 66}},
        {"check box at 96 DPI", ReadSkinCheckBoxRect(L"Check", L"Box", 1.0, 1.0), {100, 50, 113, 63}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(c.got, c.want)) << c.what << ": (" << c.got.left << ", " << c.got.top
                                         << ")-(" << c.got.right << ", " << c.got.bottom << ")";
}

TEST_F(SkinFiles, ColoursFormatsNumbersAndTexts)
{
    COLORREF colours[7];
    // Three colours are given; the other four entries come back as black, 0.
    ReadSkinColours(L"Button", L"Plain", colours);
    const COLORREF want[7] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(colours[i], want[i]) << "colour " << i;

    UINT flags = 99;
    EXPECT_TRUE(ReadSkinTextFormat(L"Button", L"Plain", &flags));
    EXPECT_EQ(flags, 0x25u);
    EXPECT_TRUE(ReadSkinTextFormat(L"Button", L"Zero", &flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_FALSE(ReadSkinTextFormat(L"Button", L"Empty", &flags));   // empty: no caption
    EXPECT_FALSE(ReadSkinTextFormat(L"Button", L"Missing", &flags));

    EXPECT_EQ(ReadSkinNumber(L"Shrink"), 1600);
    EXPECT_EQ(ReadSkinNumber(L"Margin"), -5);
    // A missing number reads as 0.
    EXPECT_EQ(ReadSkinNumber(L"Offset"), 0);

    EXPECT_EQ(ReadSkinText(L"Status", L"Status", L"STATUS"), L"STATUS PAGE");
    EXPECT_EQ(ReadSkinText(L"Status", L"Empty", L"default"), L"");   // present and empty
    EXPECT_EQ(ReadSkinText(L"Status", L"Missing", L"default"), L"default");
    // The 300-character value comes back as 259 characters.
    EXPECT_EQ(ReadSkinText(L"Status", L"Long", L"").size(), 259u);

    // A file name is joined to the UI folder; an empty value gives an empty path, which the Or
    // variant replaces with its fallback name.
    EXPECT_EQ(ReadSkinImagePath(L"Button", L"PicN"), folder_ + L"UI\\pic.png");
    EXPECT_EQ(ReadSkinImagePath(L"Button", L"NoPic"), L"");
    EXPECT_EQ(ReadSkinImagePathOr(L"Button", L"NoPic", L"bg.jpg"), folder_ + L"UI\\bg.jpg");
}

TEST_F(SkinFiles, MissingLayoutFileGivesDefaults)
{
    // A copy of the paths is changed and set back, so only the layout file becomes absent.
    SkinPaths paths = GetSkinPaths();
    paths.layoutFile = folder_ + L"absent.cfg";
    SetSkinPaths(paths);
    EXPECT_EQ(ReadSkinNumber(L"Shrink"), 0);
    EXPECT_TRUE(Same(ReadSkinPoint(L"DIALOG", L"Control", 1.0), RECT{0, 0, 1, 1}));
    EXPECT_EQ(ReadSkinImagePath(L"Button", L"PicN"), L"");
}

class SkinImages : public ::testing::Test {
protected:
    // Each test gets its own GDI+ session, which lives until the fixture is destroyed.
    GdiplusSession gdiplus_;
};

TEST_F(SkinImages, PicturesScaleByTruncation)
{
    ASSERT_TRUE(gdiplus_.Ok());
    struct Case {
        double scale;
        int width, height;
    } const cases[] = {{1.0, 100, 51}, {1024 / 1920.0, 53, 27}, {0.5, 50, 25}, {0.001, 0, 0}};
    for (const Case& c : cases) {
        SkinImage image = LoadSkinImage(FixturePath(L"pic100x51.png"), c.scale);
        EXPECT_EQ(image.width, c.width) << c.scale;
        EXPECT_EQ(image.height, c.height) << c.scale;
        EXPECT_EQ(static_cast<bool>(image), c.width > 0);
    }
    SkinImage missing = LoadSkinImage(FixturePath(L"absent.png"), 1.0);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.width, 0);
    EXPECT_FALSE(LoadSkinImage(L"", 1.0));
}

// Windows of the same picture at the same scale share one copy, which goes
// with its last holder.
TEST_F(SkinImages, SharedPictureIsOneCopyPerFileAndScale)
{
    ASSERT_TRUE(gdiplus_.Ok());
    HDC screen = GetDC(nullptr);
    const std::wstring path = FixturePath(L"pic100x51.png");
    // The cache is keyed by both path and scale: a and b share one bitmap, while half gets
    // another.
    auto a = SharedSkinPicture(path, 1.0, screen);
    auto b = SharedSkinPicture(path, 1.0, screen);
    auto half = SharedSkinPicture(path, 0.5, screen);
    ASSERT_TRUE(a && b && half);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), half.get());
    EXPECT_EQ(a->Width(), 100);
    EXPECT_EQ(half->Width(), 50);
    EXPECT_EQ(GetPixel(a->Get(), 0, 0), GetPixel(b->Get(), 0, 0));
    // The weak_ptr watches the shared copy without keeping it alive.
    std::weak_ptr<const skin::BitmapDc> watched = a;
    a.reset();
    EXPECT_FALSE(watched.expired()) << "b still shows it";
    b.reset();
    EXPECT_TRUE(watched.expired());
    // After the last holder let go, the picture is loaded anew, not found in the cache.
    EXPECT_TRUE(SharedSkinPicture(path, 1.0, screen));   // loaded again
    EXPECT_FALSE(SharedSkinPicture(FixturePath(L"absent.png"), 1.0, screen));
    ReleaseDC(nullptr, screen);
}

TEST_F(SkinImages, TransparencyIsFlattenedOntoTheKeyColour)
{
    ASSERT_TRUE(gdiplus_.Ok());
    SkinImage image = LoadSkinImage(FixturePath(L"alpha4x1.png"), 1.0);
    ASSERT_TRUE(image);
    ASSERT_EQ(image.width, 4);

    // A one-row 32-bit RGB DIB comes back in blue, green, red, spare order, which the rgb lambda
    // reorders.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    unsigned char pixels[16] = {};
    HDC screen = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetDIBits(screen, image.bitmap.Get(), 0, 1, pixels, &info, DIB_RGB_COLORS), 1);
    DeleteDC(screen);
    auto rgb = [&](int i) { return RGB(pixels[i * 4 + 2], pixels[i * 4 + 1], pixels[i * 4]); };
    EXPECT_EQ(rgb(0), RGB(255, 0, 0));       // opaque stays
    EXPECT_EQ(rgb(1), RGB(0, 0, 12));        // transparent becomes the key colour
    // Half-transparent white over the key RGB(0, 0, 12) gives red about 255 / 2 = 128 and blue
    // about (255 + 12) / 2 = 134.
    const COLORREF half = rgb(2);            // half transparent white, blended with the key
    EXPECT_NEAR(GetRValue(half), 128, 3);
    EXPECT_NEAR(GetBValue(half), 134, 3);
    EXPECT_EQ(rgb(3), RGB(20, 200, 40));
}

} // namespace
