// What a profile shows: gadget choices and the picture with its default
// fall-backs, and the profile buttons' choice with its busy rule.
#include "profile_rig.h"

#include "profile_values.h"

#include "skin_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace profiles::test {
namespace {

// A skin folder of the test's own with a layout file of the given text.
class SkinFolder {
public:
    // Makes a temporary skin folder with a UI subfolder, writes the given layout text into its
    // Mirvale.cfg and points the skin lookup at the folder through SetSkinPaths. If the file
    // cannot be opened, no layout is written but the folder is still registered.
    explicit SkinFolder(const char* layout)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the folder name keeps two test processes running at once out of each
        // other's folders.
        folder_ = std::wstring(temp) + L"profiles-skin-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        CreateDirectoryW((folder_ + L"UI").c_str(), nullptr);
        SkinPaths paths;
        paths.programFolder = folder_;
        paths.uiFolder = folder_ + L"UI\\";
        paths.layoutFile = paths.uiFolder + L"Mirvale.cfg";
        paths.textFile = paths.uiFolder + L"Mirvale.loc";
        FILE* file = _wfopen(paths.layoutFile.c_str(), L"wb");
        if (file) {
            std::fputs(layout, file);
            std::fclose(file);
        }
        SetSkinPaths(paths);
    }
    // The layout file is deleted first, because RemoveDirectoryW removes only empty folders.
    ~SkinFolder()
    {
        DeleteFileW((folder_ + L"UI\\Mirvale.cfg").c_str());
        RemoveDirectoryW((folder_ + L"UI").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // The path a UI picture is expected at, used to build the expected values.
    std::wstring Ui(const wchar_t* name) const { return folder_ + L"UI\\" + name; }

private:
    std::wstring folder_;
};

// The default scenario's card is vendor 10DE, device 2782.
const char kWithCard[] = "[Photo]\r\nPhoto0=photo0.png\r\n[PhotoList]\r\n10DE2782=rtx.png\r\n";
// Lists a picture only for a different device, so the default card falls back to Photo0.
const char kOtherCard[] = "[Photo]\r\nPhoto0=photo0.png\r\n[PhotoList]\r\n10DE1B80=gtx.png\r\n";
// Has neither Photo0 nor a picture list, so no default exists at all.
const char kNoDefaults[] = "[Photo]\r\nPhoto=24, 112, 244, 332\r\n";

TEST(ProfilePhoto, StoredPictureElseTheDefaults)
{
    // 3 + 196 + 4 makes 203 characters, which still shows; 3 + 252 + 4 makes 259, which the reader
    // cannot take, so the default is used.
    const std::wstring longPath = L"C:\\" + std::wstring(196, L'p') + L".png";   // 203 characters
    const std::wstring tooLong = L"C:\\" + std::wstring(252, L'p') + L".png";   // 259 characters
    const struct {
        const char* what;
        const char* layout;
        std::wstring stored;                // empty: none
        bool storedShows;
        const wchar_t* shown;               // UI file, or null: the stored path; "" unchanged
    } cases[] = {
        {"stored", kWithCard, L"C:\\pictures\\me.png", true, nullptr},
        {"stored, longer than 128 characters", kWithCard, longPath, true, nullptr},
        {"the card's own picture", kWithCard, L"", true, L"rtx.png"},
        {"no picture for the card: Photo0", kOtherCard, L"", true, L"photo0.png"},
        {"stored file gone: the default", kWithCard, L"C:\\gone.png", false, L"rtx.png"},
        {"stored path beyond the reader: the default", kOtherCard, tooLong, true, L"photo0.png"},
        {"no default at all: unchanged", kNoDefaults, L"", true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig("default");
        SkinFolder skin(c.layout);
        // An empty stored path writes nothing, so the profile has no Photo value.
        if (!c.stored.empty())
            rig.SetValue(0, L"UserMode2Photo", c.stored);
        // Listing the path as unshowable makes ShowPicture refuse it, so LoadProfilePhoto must
        // fall back.
        if (!c.storedShows)
            rig.host.unshowable.insert(c.stored);
        // "before" is a marker that shows whether anything was displayed at all.
        rig.host.picture = L"before";
        rig.profiles.LoadProfilePhoto(2);
        // A null shown expects the stored path, an empty one expects the marker unchanged, and
        // anything else expects that file in the UI folder.
        const std::wstring expected = c.shown == nullptr ? c.stored
                                      : *c.shown == 0    ? L"before"
                                                         : skin.Ui(c.shown);
        EXPECT_EQ(rig.host.picture, expected);
    }
}

TEST(ProfilePhoto, ChoiceResetAndRestoreAreStoredInTheCurrentProfile)
{
    Rig rig("default");
    SkinFolder skin(kOtherCard);
    // Making profile 3 active and current sends every later choice into UserMode3Photo.
    rig.SetValue(0, L"UserModeActive", L"3");
    rig.profiles.ApplyActiveProfiles(false);
    ASSERT_EQ(rig.profiles.CurrentProfile(), 3);

    // dialogOk starts false, so the dialog counts as cancelled and nothing is stored.
    EXPECT_FALSE(rig.profiles.ChoosePhoto()) << "cancelled";
    EXPECT_EQ(rig.Value(0, L"UserMode3Photo"), L"<missing>");
    rig.host.dialogOk = true;
    rig.host.dialogFile = L"C:\\pictures\\cat.jpg";
    EXPECT_TRUE(rig.profiles.ChoosePhoto());
    EXPECT_EQ(rig.host.picture, L"C:\\pictures\\cat.jpg");
    EXPECT_EQ(rig.Value(0, L"UserMode3Photo"), L"C:\\pictures\\cat.jpg");

    // Refused: nothing shown or stored.
    rig.host.unshowable.insert(L"C:\\notes.txt");
    EXPECT_FALSE(rig.profiles.StorePhotoChoice(L"C:\\notes.txt"));
    // This path has 3 + 260 + 4 = 267 characters.
    EXPECT_FALSE(rig.profiles.StorePhotoChoice(L"C:\\" + std::wstring(260, L'x') + L".png"));
    EXPECT_FALSE(rig.profiles.StorePhotoChoice(L""));
    // None of the three refusals replaced the earlier choice.
    EXPECT_EQ(rig.Value(0, L"UserMode3Photo"), L"C:\\pictures\\cat.jpg");

    // Reset falls back to photo.jpg, Restore All to Photo0.
    EXPECT_TRUE(rig.profiles.ResetPhoto());
    EXPECT_EQ(rig.Value(0, L"UserMode3Photo"), skin.Ui(L"photo.jpg"));
    // Restore takes Photo0, then both stores it and shows it.
    EXPECT_TRUE(rig.profiles.RestoreDefaultPhoto());
    EXPECT_EQ(rig.Value(0, L"UserMode3Photo"), skin.Ui(L"photo0.png"));
    EXPECT_EQ(rig.host.picture, skin.Ui(L"photo0.png"));
}

TEST(ProfilePhoto, ResetTakesTheCardsOwnPictureFirst)
{
    Rig rig("default");
    SkinFolder skin(kWithCard);
    // No profile was chosen, so profile 1 is current and receives the card's own picture.
    EXPECT_TRUE(rig.profiles.ResetPhoto());
    EXPECT_EQ(rig.Value(0, L"UserMode1Photo"), skin.Ui(L"rtx.png"));
}

TEST(ProfileGadgets, StoredChoiceElseDefault)
{
    const struct {
        const wchar_t* stored;   // null: missing
        int reading;
        const wchar_t* gadgetValue;
    } cases[] = {
        {L"12", 12, L"12"},
        {L"0", 0, L"0"},
        {L"19", 19, L"19"},
        {nullptr, 7, L"7"},    // gadget 3's default
        {L"57", 7, L"7"},      // no such reading
        {L"-1", 7, L"7"},
        {L"abc", 0, L"0"},     // unparsable counts as 0
    };
    // Gadget 3 of profile 4 accepts readings 0 to 19. Out-of-range values, 57 and -1, take the
    // default 7, while "abc" parses as 0, which is valid. The plain Gadget3 value must match
    // whatever reading was applied.
    for (const auto& c : cases) {
        // Each wide character is narrowed by a plain cast, which holds for these ASCII texts.
        SCOPED_TRACE(c.stored ? std::string(c.stored, c.stored + wcslen(c.stored)) : "missing");
        Rig rig("default");
        if (c.stored)
            rig.SetValue(0, L"UserMode4Gadget3", c.stored);
        rig.profiles.LoadProfileGadgets(4);
        EXPECT_EQ(rig.host.gadgets[3], c.reading);
        EXPECT_EQ(rig.Value(0, L"Gadget3"), c.gadgetValue);
    }
}

TEST(ProfileGadgets, MissingOnesGetTheirDefaultsInOrder)
{
    Rig rig("default");
    rig.profiles.LoadProfileGadgets(1);
    // Equality with the list also proves that loading the gadgets made no driver calls.
    rig.host.Flush();
    const std::vector<std::string> expected = {
        "Gadget 1 0", "Gadget 2 6", "Gadget 3 7", "Gadget 4 8",
        "Gadget 5 3", "Gadget 6 11", "Gadget 7 9", "Gadget 8 10",
    };
    EXPECT_EQ(rig.host.record, expected);
    EXPECT_EQ(rig.Value(0, L"Gadget6"), L"11");
}

TEST(ProfileSelect, IgnoredWhileBusy)
{
    Rig rig("default");
    rig.host.busy = true;
    rig.profiles.SelectProfile(3);
    rig.host.Flush();
    // While busy, the whole selection is ignored: no window requests, no driver calls and no
    // stored active profile.
    EXPECT_EQ(rig.host.record, std::vector<std::string>{});
    EXPECT_EQ(rig.profiles.CurrentProfile(), 1);
    EXPECT_EQ(rig.Value(0, L"UserModeActive"), L"<missing>");
}

TEST(ProfileSelect, MarksDisablesAppliesThenShows)
{
    Rig rig("default");
    SkinFolder skin(kWithCard);
    // Offsets are only noted, not applied, so no driver lines fall between the entries of the
    // expected tail.
    rig.host.runClockOffsets = false;
    rig.profiles.SelectProfile(4);
    rig.host.Flush();

    const std::vector<std::string>& r = rig.host.record;
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], "MarkChosenProfile 4");
    EXPECT_EQ(r[1], "DisableProfileButtons");
    EXPECT_EQ(r[2], "PostBusyBegin");
    // Only the first three and the last 11 entries are checked, so entries in between may vary.
    const std::vector<std::string> tail(r.end() - 11, r.end());
    const std::wstring rtx = skin.Ui(L"rtx.png");
    const std::string picture = "ShowPicture " + std::string(rtx.begin(), rtx.end());
    const std::vector<std::string> expectedTail = {
        "ApplyClockOffset 0 4 0 nosave", "ApplyClockOffset 0 0 0 nosave",
        "Gadget 1 0", "Gadget 2 6", "Gadget 3 7", "Gadget 4 8", "Gadget 5 3", "Gadget 6 11", "Gadget 7 9",
        "Gadget 8 10", picture,
    };
    // Memory (domain 4) goes before graphics (domain 0), then gadgets 1 to 8 in order, then the
    // card's picture.
    EXPECT_EQ(tail, expectedTail);
    EXPECT_EQ(rig.profiles.CurrentProfile(), 4);
    EXPECT_EQ(rig.Value(0, L"UserModeActive"), L"4");

    rig.Mark();
    // Profile numbers 0 and 7 lie outside the accepted range, so neither leaves any record.
    rig.profiles.SelectProfile(0);
    rig.profiles.SelectProfile(7);
    rig.host.Flush();
    EXPECT_EQ(rig.host.record, std::vector<std::string>{});
}

TEST(ProfileSelect, GpuChangeAppliesOnlyTheSelectedGpu)
{
    Rig rig("multi");
    rig.host.runClockOffsets = false;
    rig.SetValue(0, L"UserModeActive", L"3");
    rig.SetValue(1, L"UserModeActive", L"5");
    rig.SetValue(1, L"UserMode5CClkDelta2", L"75");
    rig.host.selected = 1;
    // With GPU 1 selected, only its active profile 5 is applied, which is 75 MHz on graphics and 0
    // on memory.
    rig.profiles.ApplyActiveProfiles(false);
    rig.host.Flush();

    std::vector<std::string> offsets;
    for (const std::string& line : rig.host.record)
        if (line.rfind("ApplyClockOffset", 0) == 0)
            offsets.push_back(line);
    EXPECT_EQ(offsets, (std::vector<std::string>{"ApplyClockOffset 1 4 0 nosave", "ApplyClockOffset 1 0 75 nosave"}));
    EXPECT_EQ(rig.profiles.CurrentProfile(), 5);
    EXPECT_EQ(rig.host.chosen, 5);
    // GPU 0's active profile is left as it was.
    EXPECT_EQ(rig.Value(0, L"UserModeActive"), L"3");
}

} // namespace
} // namespace profiles::test
