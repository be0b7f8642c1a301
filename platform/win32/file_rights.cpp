// SPDX-License-Identifier: GPL-3.0-or-later
// File rights on Windows, by owners and DACLs. A file made in C:\result takes
// the folder's ACL, but for one made private (file_open.cpp); the group's share
// is the folder's to give, so nothing is given; a copy of the log takes the
// log's DACL, never more. An owner may write the log when it is the account,
// SYSTEM or the administrators, or when the log's DACL lets it write by an entry
// for that owner or for a group every account of the machine is in; rights it
// has by other groups aren't seen, and its file is refused.
#include "platform/sysutils/file_rights.h"

#include "platform/win32/account.h"
#include "platform/win32/file_handle.h"

#include <aclapi.h>

namespace {

constexpr ACCESS_MASK WriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER |
                                    DELETE | GENERIC_WRITE | GENERIC_ALL;

// A file's owner and DACL, freed with it.
class Security {
public:
    Security(int fd, SECURITY_INFORMATION what) {
        const HANDLE file = HandleOf(fd);
        if (file == INVALID_HANDLE_VALUE ||
            ::GetSecurityInfo(file, SE_FILE_OBJECT, what, &owner_, nullptr, &dacl_, nullptr,
                              &descriptor_) != ERROR_SUCCESS)
            descriptor_ = nullptr;
    }
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;
    ~Security() { ::LocalFree(descriptor_); }

    bool Read() const { return descriptor_ != nullptr; }
    PSID Owner() const { return owner_; }
    PACL Dacl() const { return dacl_; }

    // Calls `each` with the SID of every entry that allows writing.
    template <typename Each> void ForEachWriter(Each each) const {
        ACL_SIZE_INFORMATION size{};
        if (dacl_ == nullptr || !::GetAclInformation(dacl_, &size, sizeof size, AclSizeInformation))
            return;
        for (DWORD i = 0; i != size.AceCount; ++i) {
            void* entry = nullptr;
            if (!::GetAce(dacl_, i, &entry))
                continue;
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
                continue;
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            if ((allowed->Mask & WriteRights) != 0)
                each(static_cast<PSID>(&allowed->SidStart));
        }
    }

private:
    PSID owner_ = nullptr;
    PACL dacl_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

bool IsMachine(PSID sid) {
    return ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

bool IsEveryAccount(PSID sid) {
    return ::IsWellKnownSid(sid, WinWorldSid) || ::IsWellKnownSid(sid, WinAuthenticatedUserSid) ||
           ::IsWellKnownSid(sid, WinBuiltinUsersSid);
}

} // namespace

void ShareWithDirectoryGroup(int /*dir*/, int /*file*/) {}

void ShareLike(int made, int like) {
    const Security log(like, DACL_SECURITY_INFORMATION);
    const HANDLE file = HandleOf(made);
    if (log.Read() && log.Dacl() != nullptr && file != INVALID_HANDLE_VALUE)
        ::SetSecurityInfo(file, SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                          nullptr, log.Dacl(), nullptr);
}

bool OwnerMayWrite(int file, int target) {
    const Security copy(file, OWNER_SECURITY_INFORMATION);
    if (!copy.Read() || copy.Owner() == nullptr)
        return false;
    if (IsAccount(copy.Owner()) || IsMachine(copy.Owner()))
        return true;
    const Security log(target, DACL_SECURITY_INFORMATION);
    bool may = false;
    log.ForEachWriter([&](PSID writer) {
        may = may || IsEveryAccount(writer) || ::EqualSid(writer, copy.Owner());
    });
    return may;
}

bool OwnedByAccountAlone(int fd) {
    const Security file(fd, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
    // A null DACL lets everyone write.
    if (!file.Read() || !IsAccount(file.Owner()) || file.Dacl() == nullptr)
        return false;
    bool alone = true;
    file.ForEachWriter([&](PSID writer) {
        alone = alone && (IsAccount(writer) || IsMachine(writer) ||
                          ::IsWellKnownSid(writer, WinCreatorOwnerRightsSid));
    });
    return alone;
}

bool GroupMayWrite(int /*fd*/) {
    return false;
}

int SetFileMode(int /*fd*/, int /*mode*/) {
    return 0;
}

bool OwnerAccountMayWrite(int file, int target) {
    return OwnerMayWrite(file, target);
}
