#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Versions of the outside components the designer relies on, and of any file's version resource.
//
// On this platform the web browser control is the toolkit's web view over WebKitGTK, whose
// version is WebKitGTK's. There is no Flash Player on this platform: its version never reads,
// so it always takes the missing-component path (0.0.0.0, listed as missing, never newer).
class CComponentInfo {
 public:
  enum Component : int { kFlashPlayer = 0, kWebBrowser = 1 };

  virtual ~CComponentInfo() = default;

  // All four outputs become 0 first; false when the component's version cannot be read.
  bool GetFlashPlayerVersion(int* major, int* minor, int* build, int* revision) const;
  bool GetWebBrowserControlVersion(int* major, int* minor, int* build, int* revision) const;
  // True only when the installed version is strictly greater than the given one.
  bool IsFlashPlayerNewerThan(const std::string& version) const;
  bool IsWebBrowserControlNewerThan(const std::string& version) const;

  // The installed version as "%d.%d.%d.%d", "0.0.0.0" when it cannot be read.
  static std::string InstalledVersionText(int component);

  // Where installed versions come from: true and the four numbers when the component is there.
  // Tests replace it; an empty function restores the real one.
  using VersionSource = std::function<bool(int component, uint16_t version[4])>;
  static void SetVersionSource(VersionSource source);
};

// The product version text of a file's version resource: the first translation's
// "ProductVersion" string, else the fixed product version; empty without a translation.
std::string GetProductVersionString(const std::string& path);
// The fixed file version as "%d.%d.%d.%d"; empty when the file has no version resource.
std::string GetFileVersionString(const std::string& path);

// Opening the system's Internet connection settings. This platform has no Internet Options
// control panel: the desktop's network settings stand in (platform::shell::OpenNetworkSettings).
class CInternetOptionsUtil {
 public:
  virtual ~CInternetOptionsUtil() = default;
  // True when a settings program was started; false when the desktop has none.
  static bool ShowInternetOptions(void* parentWindow);
};

#include "foundation/TechSupportRequest.h"

// The document's folder settings that the product block of a support request reports. The
// document installs its implementation at start-up; without one the texts are empty.
class IDocumentFolderSettings {
 public:
  virtual ~IDocumentFolderSettings() = default;
  virtual std::string InstallFolder() const = 0;
  virtual std::string ObjectPluginsFolder() const = 0;
  virtual std::string ActionPluginsFolder() const = 0;
  virtual std::string TransitionsPluginsFolder() const = 0;
  virtual std::string ProjectBaseFolder() const = 0;
  virtual std::string TempFilesFolder() const = 0;
  virtual std::string PrefsFileLocation() const = 0;
};
// Not owned; null removes it.
void SetDocumentFolderSettings(const IDocumentFolderSettings* settings);
const IDocumentFolderSettings* GetDocumentFolderSettings();

// The designer's support request: adds its folders and component versions ("KQW50-Specific").
class CProductTechSupportRequest : public CTechSupportRequest {
 public:
  void AddExtraInfo(CXmlDocument& xml) override;
};
