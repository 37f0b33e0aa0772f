// Whether the user's everyday programs (no administrator rights) can change
// the panel's program: replace the executable, add files beside it, or move
// its folder. The logon task runs the panel at the highest run level only
// when they cannot: otherwise any of them could have its own code elevated
// at every logon.
#pragma once

#include <windows.h>

#include <string>

// True unless it is shown that a standard user can change neither exePath,
// nor its folder, nor rename any folder above it (as under Program Files).
// A check that cannot be made counts as changeable.
bool IsChangeableByStandardUsers(const std::wstring& exePath);

// The parts of that check, for tests: a token with the rights of the user's
// everyday programs (the caller closes it), and whether `token` is granted
// any of `rights` by `descriptor`.
HANDLE OpenStandardUserToken();
bool GrantsAnyOf(PSECURITY_DESCRIPTOR descriptor, HANDLE token, ACCESS_MASK rights);
