// CGadget: a top-zone tile that shows one reading of the card in large
// digits, with the reading's icon, name and unit. Double-click or
// right-click opens the reading menu; the tile then tells its parent
// (WM_COMMAND, code kReadingChosen) so that the choice is stored.
//
// The tile keeps a picture of itself without the value (background, icon,
// unit, name), so a new value every second only draws the digits. Its
// window text says what it shows ("GPU TEMPERATURE: 79 'F") for screen
// readers and tests.
#pragma once

#include "gadget_readings.h"
#include "picture_tile.h"

#include <string>

class CGadget : public skin::PictureTile {
public:
    // WM_COMMAND notification code the parent receives (control ID in the
    // low word of wParam) after every reading menu, chosen or not:
    // store GetReading() as this gadget's choice.
    static constexpr int kReadingChosen = 0x0A01;

    CGadget() = default;

    // Placed at the first two numbers of layout key (section, key) (layout
    // file null: the skin's), sized from the background picture ("GadgetBK",
    // built-in "topzone_bg01.png"; missing: size 0, invisible); icons from
    // "Gadget%dIcon"; names from the text file's [Gadget] "Label%02d"
    // (uiFolder null: the skin's). False when the fonts or the window
    // cannot be made.
    bool CreateFromSkin(HWND parent, int id, const wchar_t* layoutFile, const wchar_t* section,
                        const wchar_t* key, const wchar_t* uiFolder, double scale, int fontOffset,
                        int reading, int value);

    // The value of the current reading (for the temperature in degree C);
    // repaints only when it changed.
    void SetValue(int value);
    int GetValue() const { return value_; }
    // Shows reading index (0..19; others are ignored); returns the reading now shown.
    int SetReading(int index);
    int GetReading() const { return reading_; }
    // What the reading menu offers; the main window sets both on every refresh.
    void SetFrameRateMode(bool on) { frameRateMode_ = on; }
    void SetManyFans(bool on) { manyFans_ = on; }
    // Temperature unit ("TemperatureUnit" = 1); redraws when it changes.
    void SetFahrenheit(bool on);
    bool IsFahrenheit() const { return fahrenheit_; }
    // Draws the picture again (after the skin or the unit changed).
    void RebuildPicture();
    // The reading menu at the cursor; the chosen reading is shown and the
    // parent is told (kReadingChosen) in every case. Returns the reading.
    int ChooseReading();
    // A reading's name as shown (the text file's name or the built-in one).
    const std::wstring& ReadingName(int index) const;

protected:
    void DrawOnPicture(HDC tile) const override;   // the value
    bool OnLButtonDblClk(POINT pt, UINT keys) override;
    bool OnRButtonUp(POINT pt, UINT keys) override;

private:
    void UpdateText() const;

    double scale_ = 1.0;
    skin::Font valueFont_, unitFont_, labelFont_;
    std::wstring backgroundPath_;
    std::wstring names_[gadget::kReadingCount];
    std::wstring iconPaths_[gadget::kReadingCount];
    int value_ = 0;
    int reading_ = 0;
    RECT valueRect_{84, 45, 241, 125};
    RECT iconRect_{31, 5, 76, 50};
    RECT unitRect_{262, 98, 330, 124};
    RECT labelRect_{84, 7, 309, 27};
    bool frameRateMode_ = false;
    bool manyFans_ = false;
    bool fahrenheit_ = false;
};
