// The desktop DeviceInfo: probes the locale, /proc/meminfo, /proc/cpuinfo, sysfs and
// /etc/os-release once at construction. The parsers are exposed for tests.
#pragma once
#include <string_view>

#include "engine/services/DeviceInfo.h"

namespace engine {

class DesktopDeviceInfo final : public DeviceInfo {
 public:
  DesktopDeviceInfo();
};

namespace device_probe {
// MemTotal of /proc/meminfo in MB, 0 when absent.
int ParseMemTotalMB(std::string_view meminfo);
// The highest "cpu MHz" of /proc/cpuinfo, rounded, 0 when absent.
int ParseCpuInfoMHz(std::string_view cpuinfo);
// A sysfs cpuinfo_max_freq text (kHz) in MHz, 0 when unreadable.
int ParseMaxFreqKHz(std::string_view text);
// PRETTY_NAME (else NAME) of /etc/os-release, unquoted; "" when absent.
std::string ParseOsReleaseName(std::string_view osRelease);
}  // namespace device_probe

}  // namespace engine
