#pragma once
// Files: the per-user writable directory, whole-file reads and atomic whole-file writes, and
// the asset search path.
//
// Only plain file names reach a path: a name is letters, digits, space, '.', '_' and '-', at
// most 128 characters, not starting with '.' and holding no separator, so no name taken from
// outside input can leave the directory it is meant for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

class FileUtils {
  public:
    static FileUtils& getInstance();

    // The writable directory (ends with '/'): the one set with setWritablePath (the
    // program's `--data DIR`), else $XDG_DATA_HOME/<application>/ or
    // $HOME/.local/share/<application>/. Created on first use.
    const std::string& getWritablePath();
    void setWritablePath(std::string dir);
    // The folder name under the XDG data directory (default "popcorn"); a directory chosen
    // with setWritablePath stays.
    void setApplicationName(std::string name);

    static bool isValidFileName(std::string_view name);

    // Reads a file of the writable directory; a missing or unreadable file, or an invalid
    // name, reads as empty.
    Bytes readWritableFile(std::string_view name);
    // Writes a file of the writable directory atomically (temporary file, flushed to disk,
    // renamed over the old one). Returns false, leaving the old file, on any failure.
    bool writeWritableFile(std::string_view name, const void* data, std::size_t size);

    // Asset lookup by bare file name through the search path (first hit wins).
    void addAssetSearchPath(std::string dir);
    void clearAssetSearchPaths();
    // The full path of an existing asset, or empty.
    std::string fullPathForAsset(std::string_view name) const;

    // Whole-file helpers on full paths.
    static bool readFile(const std::string& path, Bytes& out);
    // Reads a file named by outside input (a program's option): it must be a regular file
    // of at most `maxBytes` (a device or a FIFO is never opened). False with `error` set.
    static bool readRegularFile(const std::string& path, std::size_t maxBytes, Bytes& out,
                                std::string& error);
    // Whether a file may be written at `path`: nothing is there yet, or a regular file is
    // (a directory, device, FIFO or socket is never written over).
    static bool isWritableTarget(const std::string& path);
    // Every file the game keeps (settings, the photograph, posters, documents) is written
    // through this: the bytes go to "<path>.tmp", which is flushed to disk (fsync), closed
    // and renamed over `path`, each step checked. On any failure (a full disk included)
    // `path` keeps its old content, the temporary file is removed and a line is logged.
    // Refuses a target that isWritableTarget refuses (with a log line).
    static bool writeFileAtomic(const std::string& path, const void* data, std::size_t size);

    // Tests only: runs after the temporary file is on disk and before the rename.
    static void setBeforeRenameHookForTesting(void (*hook)());

  private:
    FileUtils() = default;
    std::string writable_;
    std::string application_ = "popcorn";
    bool created_ = false;
    bool chosen_ = false;  // set with setWritablePath
    std::vector<std::string> assetPaths_;
};

}  // namespace engine
