// The user's own folder below a temporary folder that every user shares, such as /tmp: one
// user's leftover text file there can neither block another user's run nor be read by them.
#ifndef LINTARK_PLATFORM_POSIX_PRIVATE_FOLDER_H_
#define LINTARK_PLATFORM_POSIX_PRIVATE_FOLDER_H_

#include <sys/types.h>

#include <string>

namespace lintark {

/// "<shared>/lintark-<user>/", made with mode 0700, or the folder already there when it is a
/// folder of `user`'s own and no link (group and others then lose any rights it had). When
/// something else holds that name (a link, a file, another user's folder), it is left alone
/// and a new folder of the user's own, "<shared>/lintark-<user>.XXXXXX/", is made instead,
/// with `fresh` (when given) set: the caller removes it when the run ends. Empty when no folder
/// can be made, with errno telling why.
std::string PrivateTemporaryFolder(const std::string& shared, uid_t user, bool* fresh = nullptr);

}  // namespace lintark

#endif  // LINTARK_PLATFORM_POSIX_PRIVATE_FOLDER_H_
