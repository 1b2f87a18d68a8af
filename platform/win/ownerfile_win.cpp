/*
 * Creates or opens a file so that only the current user has any access to it. The access list is
 * built from the process token's user SID and passed as the security descriptor of CreateFileW, so
 * a newly created file starts restricted. It is then applied again as a protected list, so an
 * existing file drops inherited entries. The list is freed with LocalFree on every path.
 */
#include "platform/ownerfile.h"

#include "platform/win/widetext.h"

#include <aclapi.h>
#include <string>
#include <vector>
#include <windows.h>

namespace platform {

namespace {

bool fail(std::string *error, const std::string &text)
{
    if (error)
        *error = text;
    return false;
}

std::string errorText(const std::string &what, DWORD code)
{
    return what + " failed, error " + std::to_string(code);
}

// The access list that grants the current user everything and nobody else anything; freed by
// the caller with LocalFree.
DWORD ownerOnlyAcl(PACL *acl)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return GetLastError();
    DWORD size = 0;
    // The first call only reports the size the TokenUser data needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // One byte at least keeps data() valid when no size came back; the second call then fails and
    // its error is returned.
    std::vector<unsigned char> buffer(size ? size : 1);
    const BOOL read = GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    // Read before CloseHandle, which may change the last error.
    const DWORD readError = GetLastError();
    CloseHandle(token);
    if (!read)
        return readError;
    EXPLICIT_ACCESSW access = {};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid);
    return SetEntriesInAclW(1, &access, nullptr, acl);
}

} // namespace

bool makeOwnerOnlyFile(const std::string &path, std::string *error)
{
    PACL acl = nullptr;
    const DWORD aclResult = ownerOnlyAcl(&acl);
    if (aclResult != ERROR_SUCCESS)
        return fail(error, errorText("building the access list for " + path, aclResult));

    // A new file is created with the list already in place.
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    SECURITY_ATTRIBUTES attributes = {};
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;
    const std::wstring wide = wideFromUtf8(path);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    HANDLE file =
        CreateFileW(wide.c_str(), READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    &attributes, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_ALWAYS in the call above opens an existing file and creates a missing one; the access
    // asked for is only reading and rewriting its security.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        LocalFree(acl);
        return fail(error, errorText("opening " + path, code));
    }
    // Pipes, consoles and devices also open by name; only a file on disk goes on.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        LocalFree(acl);
        return fail(error, path + ": not a regular file");
    }
    // An existing file loses what it inherited from its folder.
    const DWORD set =
        SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, acl, nullptr);
    CloseHandle(file);
    LocalFree(acl);
    if (set != ERROR_SUCCESS)
        return fail(error, errorText("restricting " + path, set));
    // On success a caller's error text is emptied.
    if (error)
        error->clear();
    return true;
}

} // namespace platform
