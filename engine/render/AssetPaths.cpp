#include "engine/render/AssetPaths.h"

#include <sys/stat.h>

namespace engine {
namespace {
std::string g_assets = "assets/";
std::string g_writable;

std::string withSlash(const std::string& dir) {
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
    g_writable = withSlash(dir);
}
const std::string& getWritablePath() {
    return g_writable;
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
        bool writable = !g_writable.empty() && name.compare(0, g_writable.size(), g_writable) == 0;
        set(writable ? AssetLocation::Writable : AssetLocation::Absolute);
        return name;
    }
    // A name that climbs out of its folder is not looked up.
    if (name.find("..") != std::string::npos) return {};
    std::string path = g_assets + name;
    if (fileExists(path)) {
        set(AssetLocation::Assets);
        return path;
    }
    if (!g_writable.empty()) {
        path = g_writable + name;
        if (fileExists(path)) {
            set(AssetLocation::Writable);
            return path;
        }
    }
    return {};
}

}  // namespace engine
