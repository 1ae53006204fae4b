// Probing the Linux machine for the device facts.
#include "engine/services/DesktopDeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {

namespace {

// Gathers the machine facts once, in the constructor, from the environment, sysconf, uname and a
// few small system files. File text passes through the field splitter or the trimmer, then through
// the number parser and the clamp to int. A source that cannot be read yields empty text, which
// the parsers turn into 0 or an empty string, so construction carries on and picks a fallback
// where it has one.
std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  // Files under /proc report a size of 0, so the text is read into a 1 MiB buffer and cut to the
  // bytes that arrived; anything longer is truncated.
  text.resize(1 << 20);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Calls fn(key, value) for each "key <sep> value" line.
template <class Fn>
void ForEachField(std::string_view text, char separator, Fn fn) {
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline leaves npos here, and the empty view then ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Only the first separator splits the line, so a value may contain more of them; lines without
    // one are skipped.
    auto sep = line.find(separator);
    if (sep == std::string_view::npos) continue;
    fn(Trim(line.substr(0, sep)), Trim(line.substr(sep + 1)));
  }
}

double ParseNumber(std::string_view s) {
  double v = 0;
  // Parsing stops at the first character that is not part of the number, so "16384000 kB" gives
  // 16384000 and the unit needs no stripping.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  (void)ptr;
  return ec == std::errc{} && std::isfinite(v) ? v : 0;
}

int ClampToInt(double v) {
  // Written as a negation so that NaN also gives 0. The upper cap comes before the rounding
  // because casting a value beyond int would not be defined.
  if (!(v > 0)) return 0;
  if (v > 2e9) return 2000000000;
  return static_cast<int>(std::lround(v));
}

}  // namespace

namespace device_probe {

int ParseMemTotalMB(std::string_view meminfo) {
  int mb = 0;
  ForEachField(meminfo, ':', [&](std::string_view key, std::string_view value) {
    // The file counts in kB: 16384000 / 1024 gives 16000 MB.
    if (key == "MemTotal") mb = ClampToInt(ParseNumber(value) / 1024.0);
  });
  return mb;
}

int ParseCpuInfoMHz(std::string_view cpuinfo) {
  double best = 0;
  ForEachField(cpuinfo, ':', [&](std::string_view key, std::string_view value) {
    // Each core has its own line and its current speed varies, so the highest one is kept.
    if (key == "cpu MHz") best = std::max(best, ParseNumber(value));
  });
  return ClampToInt(best);
}

int ParseMaxFreqKHz(std::string_view text) { return ClampToInt(ParseNumber(Trim(text)) / 1000.0); }

std::string ParseOsReleaseName(std::string_view osRelease) {
  std::string pretty, name;
  ForEachField(osRelease, '=', [&](std::string_view key, std::string_view value) {
    // A lone quote character is both front and back of its value; the size check keeps it from
    // being cut to a negative length.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (key == "PRETTY_NAME") pretty = value;
    if (key == "NAME") name = value;
  });
  return pretty.empty() ? name : pretty;
}

}  // namespace device_probe

DesktopDeviceInfo::DesktopDeviceInfo() {
  facts_.systemLanguage = SystemLanguageFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                        std::getenv("LANG"));
  facts_.systemMemorySize = device_probe::ParseMemTotalMB(ReadSmallFile("/proc/meminfo"));
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure; the count then falls back to one processor.
  facts_.processorCount = cpus > 0 ? static_cast<int>(cpus) : 1;
  facts_.processorFrequency = device_probe::ParseMaxFreqKHz(
      ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  // Without a readable cpufreq entry, the fallback is the fastest current core speed, which may be
  // below the rated maximum.
  if (facts_.processorFrequency == 0) {
    facts_.processorFrequency = device_probe::ParseCpuInfoMHz(ReadSmallFile("/proc/cpuinfo"));
  }

  std::string os = "Linux";
  utsname u{};
  if (uname(&u) == 0) os = std::string(u.sysname) + " " + u.release;
  const std::string distro = device_probe::ParseOsReleaseName(ReadSmallFile("/etc/os-release"));
  facts_.operatingSystem = distro.empty() ? os : os + " (" + distro + ")";
  // Trim returns a view into the temporary file text, so it must be copied into a string within
  // this same statement.
  const std::string model(Trim(ReadSmallFile("/sys/devices/virtual/dmi/id/product_name")));
  facts_.deviceModel = model.empty() ? "PC" : model;
}

}  // namespace engine
