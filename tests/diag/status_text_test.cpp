// How the GPU layer names a failed call in the log: the wrapper's name from
// its signature text, and the meaning of the statuses it knows.
#include <gtest/gtest.h>

#include "nv_status_text.h"

#include <string>

TEST(StatusText, WrapperNameFromItsSignature)
{
    const struct {
        const char* signature;
        const char* name;
    } cases[] = {
        {"int __cdecl GetFullNameNvAPI(int,wchar_t *)", "GetFullNameNvAPI"},
        {"unsigned int __cdecl InitializeNvAPI(void)", "InitializeNvAPI"},
        {"int * __cdecl Table(int)", "Table"},
        {"bool __cdecl scan::Driver::Start(int)", "Start"},
        {"GetIllumZones", "GetIllumZones"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        char out[32] = "stale";
        gpurec::WrapperName(c.signature, out, sizeof out);
        EXPECT_STREQ(out, c.name) << (c.signature ? c.signature : "null");
    }
    char small[4];
    gpurec::WrapperName("int __cdecl GetFullNameNvAPI(int)", small, sizeof small);
    EXPECT_STREQ(small, "Get");
}

TEST(StatusText, KnownStatusesHaveAMeaningOthersNone)
{
    EXPECT_STREQ(gpurec::NvStatusMeaning(-104), "not supported");
    EXPECT_STREQ(gpurec::NvStatusMeaning(-217), "GPU in debug mode");
    EXPECT_STREQ(gpurec::NvStatusMeaning(-9), "record version refused");
    EXPECT_EQ(gpurec::NvStatusMeaning(0), nullptr);
    EXPECT_EQ(gpurec::NvStatusMeaning(-5), nullptr);
}
