#pragma once
// Where pictures and other assets are looked up, and where the game writes its files.
// Names are looked up in the file utilities' asset search path, then in the assets folder
// set here (default "assets/"), then in the writable directory (the file utilities' one);
// an absolute path is used as it is.
#include <string>

namespace engine {

void setAssetsDirectory(const std::string& dir);
const std::string& getAssetsDirectory();
// Sets the file utilities' writable directory ("" is ignored).
void setWritableDirectory(const std::string& dir);
// Ends with '/'.
const std::string& getWritablePath();

enum class AssetLocation { None, Assets, Writable, Absolute };
// The full path of `name` and where it was found (None: nowhere; the path is then empty).
std::string resolveAssetPath(const std::string& name, AssetLocation* where = nullptr);
bool fileExists(const std::string& path);

}  // namespace engine
