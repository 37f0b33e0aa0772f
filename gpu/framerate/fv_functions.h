// The SDK's functions as our client holds them once resolved through
// fv_QueryInterface. Portable: the monitor runs on this table, so tests can
// hand it the SDK's behaviour directly or a scripted fake.
#pragma once

#include "fv_abi.h"

struct FvFunctions {
    fv::GetVersionFn getVersion;
    fv::OpenSessionFn openSession;
    fv::CloseSessionFn closeSession;
    fv::SubscribeFn subscribe;
    fv::UnsubscribeFn unsubscribe;
    fv::PollFn poll;
    fv::FetchFn fetch;
    fv::GetMetricCountFn getMetricCount;
    fv::GetMetricInfoFn getMetricInfo;
    fv::GetAdapterCountFn getAdapterCount;
    fv::GetStatusTextFn getStatusText;
    fv::SetPollIntervalFn setPollInterval;
    fv::GetPollIntervalFn getPollInterval;
    fv::PauseFn pause;
    fv::ResumeFn resume;
    fv::GetSubscriptionFn getSubscription;
};

// Resolves all sixteen functions; false (and *out cleared) when any is missing.
bool ResolveFvFunctions(fv::QueryInterfaceFn query, FvFunctions* out);
