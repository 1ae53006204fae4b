// DeviceInfo: facts about the machine the game runs on.
//
// Contract:
// - platform "Linux"; systemLanguage from the locale (English when unset or unlisted);
//   memory in MB; processorFrequency in MHz (0 when unknown); graphicsMemorySize in MB (0 until
//   the renderer knows it).
// - Screen size and DPI are set by the app (window or headless screen); targetFrameRate is the
//   frame-rate cap the game asks for (-1: no cap), read by the frame loop.
// - The desktop implementation probes /proc and sysfs once; the recording one holds the facts a
//   test gives it.
#pragma once
#include <string>

#include "engine/services/SystemLanguage.h"

namespace engine {

struct DeviceFacts {
  std::string platform = "Linux";
  std::string operatingSystem;  // e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))"
  std::string deviceModel;      // e.g. the board's product name, or "PC"
  SystemLanguage systemLanguage = SystemLanguage::English;
  int systemMemorySize = 0;    // MB
  int graphicsMemorySize = 0;  // MB
  int processorCount = 0;
  int processorFrequency = 0;  // MHz
  int screenWidth = 0;
  int screenHeight = 0;
  float screenDpi = 0;
  int targetFrameRate = -1;
};

class DeviceInfo {
 public:
  virtual ~DeviceInfo() = default;

  const DeviceFacts& facts() const { return facts_; }
  const std::string& platform() const { return facts_.platform; }
  const std::string& operatingSystem() const { return facts_.operatingSystem; }
  const std::string& deviceModel() const { return facts_.deviceModel; }
  SystemLanguage systemLanguage() const { return facts_.systemLanguage; }
  int systemMemorySize() const { return facts_.systemMemorySize; }
  int graphicsMemorySize() const { return facts_.graphicsMemorySize; }
  int processorCount() const { return facts_.processorCount; }
  int processorFrequency() const { return facts_.processorFrequency; }
  int screenWidth() const { return facts_.screenWidth; }
  int screenHeight() const { return facts_.screenHeight; }
  float screenDpi() const { return facts_.screenDpi; }
  int targetFrameRate() const { return facts_.targetFrameRate; }

  void SetScreen(int width, int height, float dpi);
  void SetGraphicsMemorySize(int megabytes);
  // Values below 1 other than -1 mean "no cap" and read back as -1.
  void SetTargetFrameRate(int framesPerSecond);

 protected:
  DeviceFacts facts_;
};

}  // namespace engine
