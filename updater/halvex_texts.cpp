/*
 * Holds every text the updater shows and builds the texts that carry numbers. Fixed texts are wide
 * constant arrays. The builders join literal pieces into std::wstring, using VersionText and
 * MajorVersion for firmware codes and std::to_wstring for plain counts. StatusText looks a status
 * number up in a fixed table, so the table's order is the status numbering. kDialogTitle and
 * kMutexName also work as identifiers: the startup code finds a running copy's window by the title
 * and keeps to one copy through the mutex name, so changing either text changes that behaviour.
 */
#include "halvex_texts.h"

#include "firmware_images.h"

namespace halvex {

const wchar_t kDialogTitle[] = L"Firmware Upgrade";
const wchar_t kMutexName[] = L"Halvex";
const wchar_t kCurrentVersionLabel[] = L"Current F/W version :";
const wchar_t kNewVersionLabel[] = L"New F/W version :";
const wchar_t kNoDevice[] = L"No device is found";
const wchar_t kNotAvailable[] = L"N/A";
const wchar_t kPressStart[] =
    L"Press \"Start\" to upgrade F/W.   (Please make sure\n there are no applications running in your device.)";
const wchar_t kStartCaption[] = L"Start";
const wchar_t kDoneCaption[] = L"Done";
const wchar_t kInformationCaption[] = L"Information";
const wchar_t kWarningCaption[] = L"!!! WARRNING !!!";
const wchar_t kCloseToolsText[] =
    L" Please close ALL of the graphic card tools or utility!\n\n Example: Morxa Ombravane, Dravenor Kestrovan \n"
    L"  TechPowerUp GPU-Z ...etc.";
const wchar_t kFailureBoxText[] = L"F/W upgrade Failed! \nPlease power cycling your system then retry again!";
const wchar_t kSuccessBoxText[] = L"F/W Upgrade Successful!";
const wchar_t kAboutMenuText[] = L"&About Halvex...";
const wchar_t kAboutText[] = L"Halvex\nLighting controller firmware upgrade";
const wchar_t kBusyClosingText[] =
    L"The F/W upgrade is in progress.\nPlease wait until it has finished before closing.";

const wchar_t kOtherFamilyCaption[] = L"Another controller family";
const wchar_t kCancelCaption[] = L"Cancel";
const wchar_t kStoppingText[] = L"Stopping the upgrade... Nothing has been written.";
const wchar_t kCannotStopText[] =
    L"The controller's firmware is being erased and written.\nThe upgrade can no longer be stopped: please wait "
    L"until it has finished.";

std::wstring UpToDateText(int code)
{
    return L"The F/W is up to date (version " + VersionText(code) + L"):\nthere is nothing to upgrade.";
}

// The table is indexed by status number, so an entry inserted anywhere but the end shifts the text
// of every later status.
const wchar_t* StatusText(int status)
{
// The two shared tails are joined to each line by literal concatenation at compile time. They are
// undefined right after the table, so they reach no other code.
#define HALVEX_WAIT_LINE L"This may take more than one minute.\nDo not interrupt your device while upgrade is in progress."
#define HALVEX_RETRY_LINE L" \nPlease power cycling your system then retry again!"
    static const wchar_t* const kTexts[] = {
        L"Please wait... " HALVEX_WAIT_LINE,
        L"Erase F/W... " HALVEX_WAIT_LINE,
        L"Programming F/W... " HALVEX_WAIT_LINE,
        L"Verifing F/W... " HALVEX_WAIT_LINE,
        L"Verifing checksum... " HALVEX_WAIT_LINE,
        L"F/W upgrade scuccessful!\nPlease restart your system!",
        nullptr,
        L"F/W upgrade Failed!" HALVEX_RETRY_LINE,
        L"Erase Failed!" HALVEX_RETRY_LINE,
        L"Programming Failed!" HALVEX_RETRY_LINE,
        L"Verifing Failed!" HALVEX_RETRY_LINE,
        L"Verifing checksum Failed!" HALVEX_RETRY_LINE,
        L"F/W upgrade done!\nPlease power cycling your system!",
        L"F/W upgrade stopped. Nothing was written:\nthe controller keeps its present firmware.",
    };
#undef HALVEX_WAIT_LINE
#undef HALVEX_RETRY_LINE
    // The bound comes from the table's own size of 14 entries. Status 14 or -1 therefore returns
    // null, just as the null entry 6 does.
    if (status < 0 || status >= static_cast<int>(sizeof kTexts / sizeof kTexts[0]))
        return nullptr;
    return kTexts[status];
}

std::wstring ConfirmText(int presentVersion, int imageVersion)
{
    return L"Are you sure want to upgrade F/W from " + VersionText(presentVersion) + L" to " +
           VersionText(imageVersion) + L"?\n";
}

std::wstring EnterAttemptText(int attempt, int attempts)
{
    return L"Entering update mode, attempt " + std::to_wstring(attempt) + L" of " + std::to_wstring(attempts) +
           L".\nNothing is written yet: Cancel stops it.";
}

// The controller's family is the major part of its code, while imageNumber serves both as the /F
// number and as the image's family. For imageNumber 2 the text names "/F2" and "family 2".
std::wstring OtherFamilyText(int code, int imageNumber)
{
    const std::wstring family = std::to_wstring(MajorVersion(code));
    const std::wstring imageFamily = std::to_wstring(imageNumber);
    return L"This card's lighting controller is of family " + family + L" (F/W " + VersionText(code) +
           L"), but the image chosen with /F" + imageFamily + L" is made for family " + imageFamily +
           L" controllers.\n\nWriting it erases the controller's own firmware, and the controller may not run "
           L"again.\n\nWrite the family " + imageFamily + L" image to the family " + family +
           L" controller anyway?";
}

std::wstring UnfinishedOfferText(int gpuNumber, int imageVersion)
{
    return L"The last firmware upgrade of graphics card " + std::to_wstring(gpuNumber) +
           L" did not finish: its lighting controller is waiting in update mode without firmware.\n\n"
           L"Finish the upgrade with F/W " + VersionText(imageVersion) + L" now?";
}

std::wstring FinishUpdateText(int imageVersion)
{
    return L"Press \"Start\" to finish the upgrade with F/W " + VersionText(imageVersion) +
           L".\n(The last upgrade of this card did not finish.)";
}

// gpuNumber is printed as given, both in the text and in the quoted option. The count picks
// singular or plural: (3, 1) gives "Graphics card 3 is not found ("/G3"). This system has 1 card."
std::wstring NoSuchGpuText(int gpuNumber, int gpuCount)
{
    return L"Graphics card " + std::to_wstring(gpuNumber) + L" is not found (\"/G" + std::to_wstring(gpuNumber) +
           L"\").\nThis system has " + std::to_wstring(gpuCount) + (gpuCount == 1 ? L" card." : L" cards.");
}

} // namespace halvex
