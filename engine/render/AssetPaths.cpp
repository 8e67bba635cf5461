/*
 * Turns an asset name into a full path and tells the caller which kind of place it came from. The
 * assets folder is kept here in a process-wide string, while the writable directory is held by
 * FileUtils. Lookups join folder and name by plain concatenation, so both setters pass the folder
 * through withSlash() first.
 */
#include "engine/render/AssetPaths.h"

#include <sys/stat.h>

#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
std::string g_assets = "assets/";

std::string withSlash(const std::string& dir) {
    // Empty stays empty, so that an empty folder gives names relative to the working directory and
    // not to the root "/".
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}
}  // namespace

void setAssetsDirectory(const std::string& dir) {
    g_assets = withSlash(dir);
}
const std::string& getAssetsDirectory() {
    return g_assets;
}
void setWritableDirectory(const std::string& dir) {
    if (!dir.empty()) FileUtils::getInstance().setWritablePath(withSlash(dir));
}
const std::string& getWritablePath() {
    return FileUtils::getInstance().getWritablePath();
}

bool fileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolveAssetPath(const std::string& name, AssetLocation* where) {
    auto set = [&](AssetLocation l) {
        if (where) *where = l;
    };
    set(AssetLocation::None);
    if (name.empty()) return {};
    if (name.front() == '/') {
        if (!fileExists(name)) return {};
        const std::string& w = getWritablePath();
        // A plain prefix test: with "/data/" as the writable directory, "/data/a.png" is Writable,
        // while "/database/a.png" is Absolute, because the trailing slash is part of the prefix.
        bool writable = !w.empty() && name.compare(0, w.size(), w) == 0;
        set(writable ? AssetLocation::Writable : AssetLocation::Absolute);
        return name;
    }
    // A name that climbs out of its folder is not looked up.
    if (name.find("..") != std::string::npos) return {};
    std::string path = FileUtils::getInstance().fullPathForAsset(name);
    if (!path.empty()) {
        set(AssetLocation::Assets);
        return path;
    }
    path = g_assets + name;
    if (fileExists(path)) {
        set(AssetLocation::Assets);
        return path;
    }
    const std::string& writable = getWritablePath();
    if (!writable.empty()) {
        path = writable + name;
        if (fileExists(path)) {
            set(AssetLocation::Writable);
            return path;
        }
    }
    return {};
}

}  // namespace engine
