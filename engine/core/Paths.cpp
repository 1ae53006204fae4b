// XDG base directories and the asset folder lookup.
#include "engine/core/Paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex g_mutex;
fs::path g_dataOverride;
fs::path g_stateOverride;
fs::path g_configOverride;
fs::path g_assetOverride;

fs::path Home()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

// The XDG rule: an unset, empty or relative value means the default.
fs::path XdgDir(const char* var, const char* fallbackUnderHome)
{
    const char* v = std::getenv(var);
    if (v != nullptr && v[0] == '/') {
        return fs::path(v) / "marrowfell";
    }
    return Home() / fallbackUnderHome / "marrowfell";
}

fs::path Overridden(const fs::path& value, const char* var, const char* fallback)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!value.empty()) {
            return value;
        }
    }
    return XdgDir(var, fallback);
}

bool IsDir(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

} // namespace

fs::path Paths::DataDir() { return Overridden(g_dataOverride, "XDG_DATA_HOME", ".local/share"); }
fs::path Paths::StateDir() { return Overridden(g_stateOverride, "XDG_STATE_HOME", ".local/state"); }
fs::path Paths::ConfigDir() { return Overridden(g_configOverride, "XDG_CONFIG_HOME", ".config"); }

fs::path Paths::AssetDir()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_assetOverride.empty()) {
            return g_assetOverride;
        }
    }
    const char* env = std::getenv("MF_ASSET_DIR");
    if (env != nullptr && env[0] != '\0') {
        return env;
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = (exe.parent_path() / ".." / ".." / "data").lexically_normal();
        if (IsDir(beside)) {
            return beside;
        }
    }
#ifdef MF_SOURCE_DIR
    fs::path source = fs::path(MF_SOURCE_DIR) / "data";
    if (IsDir(source)) {
        return source;
    }
#endif
    return "data";
}

void Paths::SetDataDirOverride(const fs::path& dir)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dataOverride = dir;
}

void Paths::SetStateDirOverride(const fs::path& dir)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stateOverride = dir;
}

void Paths::SetConfigDirOverride(const fs::path& dir)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_configOverride = dir;
}

void Paths::SetAssetDir(const fs::path& dir)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_assetOverride = dir;
}

bool Paths::EnsureDir(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    return IsDir(dir);
}

} // namespace engine
