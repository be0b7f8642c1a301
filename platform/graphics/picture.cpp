#include "platform/graphics/picture.h"

#include "platform/graphics/graphic_formats.h"
#include "platform/sysutils/exceptions.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path as the user should see it in an error: expanded against the current
// directory, with "." and ".." taken out.
std::string FullPath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { ::close(fd_); }
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads the whole file. A shared lock admits other readers and refuses a writer
// that locks the file; a directory can be opened on POSIX but is not a file.
// Every failure, open or read, is reported as the file not opening.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(FullPath(path), errno);
    const FileHandle file(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw EFOpenError(FullPath(path), errno);
    if (S_ISDIR(info.st_mode))
        throw EFOpenError(FullPath(path), EISDIR);
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        throw EFOpenError(FullPath(path), errno);

    std::vector<std::uint8_t> bytes;
    if (S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(FullPath(path), errno);
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

} // namespace

void TPicture::LoadFromFile(const std::string& path) {
    // The format is settled before the file is touched, so an unknown extension
    // is reported even for a file that doesn't exist.
    std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(FileExtension(path));
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    graphic->LoadFromBytes(bytes);
    graphic_ = std::move(graphic);
}

void TPicture::LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes) {
    std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(extension);
    graphic->LoadFromBytes(bytes);
    graphic_ = std::move(graphic);
}

const QImage& TPicture::Image() const {
    static const QImage empty;
    return graphic_ ? graphic_->Image() : empty;
}
