// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/account.h"

#include <sddl.h>

// Reads the user SID out of the process's token as raw bytes, which the text form and the
// comparison both start from; each call asks the token afresh. A failure at any step gives an
// empty result, and the comparison then answers false.
std::vector<unsigned char> AccountSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size))
        user.clear();
    ::CloseHandle(token);
    if (user.empty())
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    const auto* bytes = static_cast<const unsigned char*>(sid);
    // The SID lies inside the buffer `user`, so its bytes are copied out before that buffer is
    // freed.
    return std::vector<unsigned char>(bytes, bytes + ::GetLengthSid(sid));
}

std::wstring AccountSidText() {
    std::vector<unsigned char> sid = AccountSid();
    wchar_t* text = nullptr;
    if (sid.empty() || !::ConvertSidToStringSidW(sid.data(), &text))
        return {};
    std::wstring result(text);
    ::LocalFree(text);
    return result;
}

bool IsAccount(PSID sid) {
    std::vector<unsigned char> own = AccountSid();
    return !own.empty() && sid != nullptr && ::EqualSid(own.data(), sid);
}
