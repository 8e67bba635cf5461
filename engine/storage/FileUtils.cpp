/*
 * Keeps the program's files in one writable directory, finds assets along a list of folders, and
 * reads and writes whole files. The instance works out the writable path lazily: the setters only
 * store a choice and clear created_, and getWritablePath then builds the default if need be and
 * makes the folders. Names are checked by isValidFileName before they are joined to a directory,
 * whereas the static helpers take full paths as given. Writes go through a temporary file and a
 * rename, so a reader of the path finds either the old content or the new.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {

// Makes each level in turn, since mkdir creates one at a time: "/a/b/" calls it for "/a/" and then
// "/a/b/". A level that exists is no failure.
bool makeDirectories(const std::string& dir) {
    std::string partial;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        partial += dir[i];
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    // EEXIST is also what mkdir gives when a plain file has the name, so the result is settled by
    // looking at what is there.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    // write may take fewer bytes than asked, so the rest is offered again; a size of 0 succeeds
    // without touching data.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void (*g_beforeRename)() = nullptr;

}  // namespace

void FileUtils::setBeforeRenameHookForTesting(void (*hook)()) {
    g_beforeRename = hook;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setWritablePath(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    writable_ = std::move(dir);
    // An empty dir undoes the choice, and the next getWritablePath builds the default again.
    chosen_ = !writable_.empty();
    created_ = false;
}

void FileUtils::setApplicationName(std::string name) {
    application_ = std::move(name);
    if (!chosen_) {
        writable_.clear();
        created_ = false;
    }
}

const std::string& FileUtils::getWritablePath() {
    if (writable_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base;
        if (xdg && xdg[0] == '/') {
            base = xdg;
        } else if (home && home[0]) {
            base = std::string(home) + "/.local/share";
        } else {
            base = "/tmp";
        }
        writable_ = base + "/" + application_ + "/";
    }
    if (!created_) {
        // On failure created_ stays false, so each later call tries again; the path is returned
        // either way.
        created_ = makeDirectories(writable_);
        if (!created_) ENGINE_ERROR("cannot create the writable directory %s", writable_.c_str());
    }
    return writable_;
}

bool FileUtils::isValidFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files, while "a..b" passes.
    // A separator is refused by not being among the characters listed below.
    if (name.empty() || name.size() > 128 || name[0] == '.' || name[0] == ' ') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

Bytes FileUtils::readWritableFile(std::string_view name) {
    Bytes out;
    if (!isValidFileName(name)) {
        ENGINE_WARN("refused file name \"%.*s\"", static_cast<int>(name.size()), name.data());
        return out;
    }
    readFile(getWritablePath() + std::string(name), out);
    return out;
}

bool FileUtils::writeWritableFile(std::string_view name, const void* data, std::size_t size) {
    bool ok = false;
    if (isValidFileName(name)) {
        ok = writeFileAtomic(getWritablePath() + std::string(name), data, size);
    } else {
        ENGINE_WARN("refused file name \"%.*s\"", static_cast<int>(name.size()), name.data());
    }
    trace::Event("file.write")
        .str("name", name)
        .integer("bytes", static_cast<long long>(size))
        .flag("ok", ok);
    return ok;
}

void FileUtils::addAssetSearchPath(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    assetPaths_.push_back(std::move(dir));
}

void FileUtils::clearAssetSearchPaths() {
    assetPaths_.clear();
}

std::string FileUtils::fullPathForAsset(std::string_view name) const {
    if (!isValidFileName(name)) return {};
    for (const auto& dir : assetPaths_) {
        std::string path = dir + std::string(name);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

bool FileUtils::readFile(const std::string& path, Bytes& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::uint8_t buf[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::readRegularFile(const std::string& path, std::size_t maxBytes, Bytes& out,
                                std::string& error) {
    out.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    if (std::uint64_t(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    if (!readFile(path, out)) {
        error = std::strerror(errno);
        return false;
    }
    // Checked again on the bytes read, as the file may have grown since stat.
    if (out.size() > maxBytes) {
        out.clear();
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    return true;
}

bool FileUtils::isWritableTarget(const std::string& path) {
    struct stat st {};
    // Only a path that does not exist counts as free; another stat error, such as a folder that
    // may not be searched, refuses the write.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool FileUtils::writeFileAtomic(const std::string& path, const void* data, std::size_t size) {
    if (!isWritableTarget(path)) {
        ENGINE_ERROR("cannot write %s: something other than a regular file is there", path.c_str());
        return false;
    }
    // Beside the target, since rename cannot move a file to another file system.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        ENGINE_ERROR("cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, static_cast<const std::uint8_t*>(data), size) && ::fsync(fd) == 0;
    // Saved now, because close and unlink below may overwrite errno before the message is logged.
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && g_beforeRename) g_beforeRename();
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ENGINE_ERROR("cannot write %s: %s", path.c_str(), std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    // For "/d/a.png" dir is "/d/"; a path without a slash gives an empty dir, hence ".". The new
    // file is already in place, so failing here does not change the result.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
