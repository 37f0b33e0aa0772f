// The "/P" command line and the request between two copies: what scripts
// type, what a running panel accepts.
#include "profile_command.h"
#include "profile_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using profilecmd::Kind;
using profilecmd::ParseProfileCommand;

// "/P" and "/G" are taken in either case, joined to or apart from their number, in either order,
// inside quotes, and with a leading zero. "/G99" is accepted here because whether the GPU exists
// is checked later by GpuRange. gpuNumber 0 means no "/G" was given.
TEST(ProfileCommand, AcceptsTheFormsScriptsUse)
{
    struct Case {
        const wchar_t* line;
        int profile;
        int gpuNumber;
    };
    const Case cases[] = {
        {L"/P 2", 2, 0},
        {L"/p 2", 2, 0},
        {L"/P2", 2, 0},
        {L"  /P\t6  ", 6, 0},
        {L"/P 1 /G2", 1, 2},
        {L"/g3 /p 4", 4, 3},
        {L"/P 3 /G99", 3, 99},
        {L"\"/P\" \"5\"", 5, 0},
        {L"/P 02", 2, 0},
    };
    for (const Case& c : cases) {
        const profilecmd::Command command = ParseProfileCommand(c.line);
        EXPECT_EQ(command.kind, Kind::kApply) << c.line;
        EXPECT_EQ(command.profile, c.profile) << c.line;
        EXPECT_EQ(command.gpuNumber, c.gpuNumber) << c.line;
    }
}

TEST(ProfileCommand, LeavesThePanelsOwnSwitchesAlone)
{
    // A word that only begins with "/P" is no profile switch: the panel
    // starts by its own rules.
    for (const wchar_t* line : {L"", L"/A", L"/R /G2", L"/INSTALL", L"/UNINSTALL", L"/G3",
                                L"/A /PX", L"/px", L"/PROFILE 2", L"/P2X /G2"}) {
        // Any of these lines leaves the command kind at kNone, so the panel carries on with its
        // usual start.
        EXPECT_EQ(ParseProfileCommand(line).kind, Kind::kNone) << line;
    }
    // A null command line is treated like an empty one.
    EXPECT_EQ(ParseProfileCommand(nullptr).kind, Kind::kNone);
    // "/?" asks for usage even after "/P 9", which on its own would be an error.
    EXPECT_EQ(ParseProfileCommand(L"/?").kind, Kind::kUsage);
    EXPECT_EQ(ParseProfileCommand(L"/P 9 /?").kind, Kind::kUsage);
}

// Each error quotes the word at fault. A letter is quoted upper-cased ("x" as "X"). A number of
// four digits is refused as no profile number. "/G" must name 1 to 99. Extra words and repeated
// options are refused rather than ignored.
TEST(ProfileCommand, BadArgumentsSayWhatIsWrong)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* mentions;
    };
    const Case cases[] = {
        {L"/P 9", L"There is no profile 9"},
        {L"/P 0", L"There is no profile 0"},
        {L"/P x", L"\"X\" is not a profile number"},
        {L"/P -1", L"\"-1\" is not a profile number"},
        {L"/P", L"/P needs a profile number"},
        {L"/P /G2", L"/P needs a profile number"},
        {L"/P 1234", L"is not a profile number"},
        {L"/P 2 /G0", L"\"/G0\" does not name a GPU"},
        {L"/P 2 /G100", L"\"/G100\" does not name a GPU"},
        {L"/P 2 /Gx", L"does not name a GPU"},
        {L"/P 2 /A", L"Unknown option \"/A\""},
        {L"/P 2 3", L"Unknown option \"3\""},
        {L"/P 2 /PX", L"Unknown option \"/PX\""},
        {L"/P 2 /P 3", L"Give /P only once"},
        {L"/P 2 /G1 /G2", L"Give /G only once"},
    };
    for (const Case& c : cases) {
        const profilecmd::Command command = ParseProfileCommand(c.line);
        EXPECT_EQ(command.kind, Kind::kError) << c.line;
        EXPECT_NE(command.error.find(c.mentions), std::wstring::npos)
            << c.line << " gave: " << std::string(command.error.begin(), command.error.end());
    }
}

// A 500-character word is quoted only in part, so the message stays under 100 characters.
TEST(ProfileCommand, QuotesALongBadWordOnlyInPart)
{
    const std::wstring junk(500, L'z');
    const profilecmd::Command command = ParseProfileCommand((L"/P " + junk).c_str());
    ASSERT_EQ(command.kind, Kind::kError);
    EXPECT_LT(command.error.size(), 100u);
}

// The range is half-open. gpuNumber 0 covers indexes 0 up to the count (0..3). GPU number 2 is
// index 1 alone (1..2). A number past the machine's GPUs fails, and so does any request on a
// machine with no GPUs.
TEST(ProfileCommand, GpuRangeCoversOneOrEveryGpu)
{
    profilecmd::Command command;
    command.kind = Kind::kApply;
    command.profile = 1;
    int first = -1, end = -1;
    ASSERT_TRUE(profilecmd::GpuRange(command, 3, &first, &end));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 3);
    command.gpuNumber = 2;
    ASSERT_TRUE(profilecmd::GpuRange(command, 3, &first, &end));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(end, 2);
    command.gpuNumber = 4;
    EXPECT_FALSE(profilecmd::GpuRange(command, 3, &first, &end));
    command.gpuNumber = 0;
    EXPECT_FALSE(profilecmd::GpuRange(command, 0, &first, &end));
}

// A request that is valid for a machine of 2 GPUs, which each case below changes in one field.
profilerequest::Request GoodRequest()
{
    profilerequest::Request request{};
    request.version = profilerequest::kVersion;
    request.senderPid = 42;
    request.cookie = 7;
    request.profile = 2;
    request.gpuNumber = 1;
    return request;
}

// Fields outside their fixed ranges are kMalformed: version, profile 1..6, GPU 0..99. kNoSuchGpu
// is kept for a GPU number in range but past the 2 GPUs given. An accepted request must come out
// byte for byte as it went in.
TEST(ProfileRequest, ChecksEveryFieldBeforeUse)
{
    using namespace profilerequest;
    struct Case {
        const char* what;
        void (*change)(Request&);
        Answer answer;
    };
    const Case cases[] = {
        {"good", [](Request&) {}, kAccepted},
        {"every GPU", [](Request& r) { r.gpuNumber = 0; }, kAccepted},
        {"profile 6", [](Request& r) { r.profile = 6; }, kAccepted},
        {"version", [](Request& r) { r.version = 2; }, kMalformed},
        {"profile 0", [](Request& r) { r.profile = 0; }, kMalformed},
        {"profile 7", [](Request& r) { r.profile = 7; }, kMalformed},
        {"negative GPU", [](Request& r) { r.gpuNumber = -1; }, kMalformed},
        {"GPU 100", [](Request& r) { r.gpuNumber = 100; }, kMalformed},
        {"GPU beyond the machine", [](Request& r) { r.gpuNumber = 3; }, kNoSuchGpu},
    };
    for (const Case& c : cases) {
        Request request = GoodRequest();
        c.change(request);
        Request out{};
        EXPECT_EQ(CheckRequest(kCopyDataTag, &request, sizeof request, 2, &out), c.answer) << c.what;
        if (c.answer == kAccepted) {
            EXPECT_EQ(std::memcmp(&out, &request, sizeof out), 0) << c.what;
        }
    }
}

// The tag and the size must match exactly, so a payload one byte short or four bytes long is
// refused, and so is null data. A machine with 0 GPUs refuses even a well-formed request as
// kNoSuchGpu.
TEST(ProfileRequest, RefusesWrongSizeTagAndEmptyMachines)
{
    using namespace profilerequest;
    const Request request = GoodRequest();
    Request out{};
    EXPECT_EQ(CheckRequest(kCopyDataTag + 1, &request, sizeof request, 2, &out), kMalformed);
    EXPECT_EQ(CheckRequest(kCopyDataTag, &request, sizeof request - 1, 2, &out), kMalformed);
    EXPECT_EQ(CheckRequest(kCopyDataTag, nullptr, sizeof request, 2, &out), kMalformed);
    std::vector<unsigned char> longer(sizeof request + 4, 0);
    std::memcpy(longer.data(), &request, sizeof request);
    EXPECT_EQ(CheckRequest(kCopyDataTag, longer.data(), longer.size(), 2, &out), kMalformed);
    EXPECT_EQ(CheckRequest(kCopyDataTag, &request, sizeof request, 0, &out), kNoSuchGpu);
    // A payload at an odd address is read as well.
    std::vector<unsigned char> odd(sizeof request + 1, 0);
    std::memcpy(odd.data() + 1, &request, sizeof request);
    // The payload starts one byte into the buffer, and its cookie must still come through intact.
    EXPECT_EQ(CheckRequest(kCopyDataTag, odd.data() + 1, sizeof request, 2, &out), kAccepted);
    EXPECT_EQ(out.cookie, 7u);
}

} // namespace
