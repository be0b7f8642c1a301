#include "platform/sysutils/safe_replace.h"

#include "platform/sysutils/exceptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkstemp fills the last six characters of the name with letters and digits.
constexpr std::string_view TempSuffix = "XXXXXX";

struct Location {
    std::string directory;
    std::string name;
};

// Where the file really lives: through a symbolic link if the path is one, so that
// the rename replaces the file the link leads to and not the link.
Location RealLocation(const std::string& path) {
    std::string target = path;
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(path.c_str(), nullptr), &std::free);
        if (resolved)
            target = resolved.get();
    }
    const std::string::size_type slash = target.rfind('/');
    if (slash == std::string::npos)
        return {".", target};
    return {slash == 0 ? "/" : target.substr(0, slash), target.substr(slash + 1)};
}

// A hidden name that says whose temporary file it is, so that a sweep can find
// leftovers without touching anything else in the directory.
std::string TempPrefix(const Location& file) {
    return "." + file.name + ".tmp.";
}

std::string Join(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The temporary file until it has been renamed: closed and removed on every way
// out that does not reach the rename.
class TempFile {
public:
    TempFile(const std::string& pathTemplate, const std::string& reportPath)
        : path_(pathTemplate), fd_(::mkostemp(path_.data(), O_CLOEXEC)) {
        if (fd_ < 0)
            throw EFCreateError(reportPath, errno);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!renamed_)
            ::unlink(path_.c_str());
    }

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

    // The file's data, flushed to the disk. A failed fsync is never retried: the
    // kernel may already have dropped the pages it could not write.
    void WriteAll(std::initializer_list<std::string_view> pieces) {
        for (std::string_view bytes : pieces) {
            while (!bytes.empty()) {
                const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    throw EWriteError();
                bytes.remove_prefix(static_cast<std::size_t>(put));
            }
        }
        if (::fsync(fd_) != 0)
            throw EWriteError();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw EWriteError();
    }

    void MarkRenamed() { renamed_ = true; }

private:
    std::string path_;
    int fd_;
    bool renamed_ = false;
};

// Makes the rename itself survive a crash. It has already taken effect, so a
// failure here is not reported: the caller could only repeat a finished change.
void SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

void ReplaceFileContents(const std::string& path, std::initializer_list<std::string_view> pieces) {
    const Location file = RealLocation(path);
    const std::string target = Join(file.directory, file.name);

    struct stat old;
    if (::stat(target.c_str(), &old) != 0)
        throw EFCreateError(path, errno);

    TempFile temp(Join(file.directory, TempPrefix(file) + std::string(TempSuffix)), path);
    // Another user's file rewritten by root stays theirs; anyone else can't give a
    // file away, and then the new file is simply their own.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        [[maybe_unused]] const int refused = ::fchown(temp.Fd(), old.st_uid, old.st_gid);
    }
    if (::fchmod(temp.Fd(), old.st_mode & 07777) != 0)
        throw EFCreateError(path, errno);

    temp.WriteAll(pieces);
    if (::rename(temp.Path().c_str(), target.c_str()) != 0)
        throw EFCreateError(path, errno);
    temp.MarkRenamed();
    SyncDirectory(file.directory);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    ReplaceFileContents(path, {bytes});
}

void RemoveStaleTempFiles(const std::string& path) {
    const Location file = RealLocation(path);
    const std::string prefix = TempPrefix(file);

    const int dirFd = ::open(file.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + TempSuffix.size() && name.starts_with(prefix))
            (void)::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}
