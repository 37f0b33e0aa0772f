// Filling a driver record with version fallback: the record is zero-filled,
// stamped with the newest version word and handed to the driver; while the
// driver answers "version refused" the next older word is tried. Portable.
#pragma once

#include <cstdint>
#include <cstring>

#include "nv_status.h"

namespace gpurec {

// Zero-fills a record (every record is plain data).
template <class Rec>
void ZeroRecord(Rec* rec) {
    std::memset(static_cast<void*>(rec), 0, sizeof(Rec));
}

// call(rec) returns the driver status. prepare(rec), when given, sets input
// fields after the version word on each try. Returns the last status;
// *usedVersion (optional) receives the word the driver accepted.
template <class Rec, class Call, class Prepare>
NvStatus QueryWithFallback(Rec* rec, const uint32_t* versions, int versionCount, Call call, Prepare prepare,
                           uint32_t* usedVersion = nullptr) {
    NvStatus status = kNvIncompatibleVersion;
    for (int i = 0; i < versionCount; ++i) {
        ZeroRecord(rec);
        rec->version = versions[i];
        prepare(rec);
        status = call(rec);
        if (status != kNvIncompatibleVersion) {
            if (usedVersion)
                *usedVersion = versions[i];
            return status;
        }
    }
    return status;
}

template <class Rec, class Call>
NvStatus QueryWithFallback(Rec* rec, const uint32_t* versions, int versionCount, Call call,
                           uint32_t* usedVersion = nullptr) {
    return QueryWithFallback(
        rec, versions, versionCount, call, [](Rec*) {}, usedVersion);
}

} // namespace gpurec
