#include "store_keys.h"

#include "card_identity.h"
#include "reg_key.h"
#include "settings_store.h"
#include "settings_text.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace settings {
namespace {

constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_32KEY;

std::atomic<uint64_t> g_opens{0};

// Opens name below parent, or creates it when it cannot be opened.
bool OpenOrCreate(HKEY parent, const wchar_t* name, RegKey& key)
{
    ++g_opens;
    if (RegOpenKeyExW(parent, name, 0, kAccess, key.Receive()) == ERROR_SUCCESS)
        return true;
    ++g_opens;
    return RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                           nullptr, key.Receive(), nullptr) == ERROR_SUCCESS;
}

// The keys of one application (the panel has one; tests use several, one at
// a time), valid for one GPU table.
class KeptKeys {
public:
    LSTATUS OnApp(const wchar_t* company, const wchar_t* app, const KeyWork& work)
    {
        std::lock_guard<std::mutex> hold(lock_);
        return Twice([&] {
            HKEY key = nullptr;
            const LSTATUS opened = AppKey(company, app, key);
            return opened == ERROR_SUCCESS ? work(key) : opened;
        });
    }
    LSTATUS OnGpu(int gpu, const wchar_t* company, const wchar_t* app, const KeyWork& work)
    {
        std::lock_guard<std::mutex> hold(lock_);
        return Twice([&] {
            HKEY key = nullptr;
            const LSTATUS opened = GpuKey(gpu, company, app, key);
            return opened == ERROR_SUCCESS ? work(key) : opened;
        });
    }

private:
    // A key deleted under us (settings removed, a test's clean-up) answers
    // ERROR_KEY_DELETED, and nothing opens below it: the path is opened
    // again, and the work runs once more.
    template <class Run> LSTATUS Twice(const Run& run)
    {
        reused_ = false;
        const LSTATUS status = run();
        if (status != ERROR_KEY_DELETED && !(status == ERROR_OPEN_FAILED && reused_))
            return status;
        Close();
        return run();
    }
    void Close()
    {
        gpuKeys_.clear();
        appKey_.Close();
        company_.clear();
        app_.clear();
    }
    LSTATUS AppKey(const wchar_t* company, const wchar_t* app, HKEY& out)
    {
        if (!company || !app) return ERROR_INVALID_PARAMETER;
        if (company_ != company || app_ != app || generation_ != CardTableGeneration()) {
            Close();
            company_ = company;
            app_ = app;
            generation_ = CardTableGeneration();
        }
        if (appKey_.Get()) {
            reused_ = true;
        } else {
            RegKey software, companyKey;
            ++g_opens;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, kAccess, software.Receive())
                    != ERROR_SUCCESS ||
                !OpenOrCreate(software.Get(), company, companyKey) ||
                !OpenOrCreate(companyKey.Get(), app, appKey_))
                return ERROR_OPEN_FAILED;
        }
        out = appKey_.Get();
        return ERROR_SUCCESS;
    }
    LSTATUS GpuKey(int gpu, const wchar_t* company, const wchar_t* app, HKEY& out)
    {
        HKEY appKey = nullptr;
        const LSTATUS opened = AppKey(company, app, appKey);
        if (opened != ERROR_SUCCESS) return opened;
        auto kept = gpuKeys_.find(gpu);
        if (kept != gpuKeys_.end()) {
            out = kept->second->Get();
            return ERROR_SUCCESS;
        }
        uint32_t deviceId = 0, subSystemId = 0;
        if (ReadCardIdentity(gpu, deviceId, subSystemId) != 0)
            return ERROR_DEV_NOT_EXIST;   // not kept: the next value asks the driver again
        wchar_t pciName[kPciKeyNameCount];
        FormatPciKeyName(deviceId, subSystemId, pciName);
        RegKey pciKey;
        if (!OpenOrCreate(appKey, pciName, pciKey))
            return ERROR_OPEN_FAILED;
        wchar_t indexName[kNumberTextCount];
        FormatIntText(gpu, indexName);
        auto gpuKey = std::make_unique<RegKey>();
        if (!OpenOrCreate(pciKey.Get(), indexName, *gpuKey))
            return ERROR_OPEN_FAILED;
        out = gpuKey->Get();
        gpuKeys_[gpu] = std::move(gpuKey);
        return ERROR_SUCCESS;
    }

    std::mutex lock_;
    std::wstring company_, app_;
    uint32_t generation_ = 0;
    bool reused_ = false;   // this run found the application key open
    RegKey appKey_;
    std::map<int, std::unique_ptr<RegKey>> gpuKeys_;
};

KeptKeys& Kept()
{
    static KeptKeys keys;   // closed by the system at exit, like every handle left
    return keys;
}

} // namespace

uint64_t StoreKeyOpenCount() { return g_opens; }

LSTATUS OnAppKey(const wchar_t* company, const wchar_t* app, const KeyWork& work)
{
    return Kept().OnApp(company, app, work);
}

LSTATUS OnGpuKey(int gpu, const wchar_t* company, const wchar_t* app, const KeyWork& work)
{
    return Kept().OnGpu(gpu, company, app, work);
}

} // namespace settings
