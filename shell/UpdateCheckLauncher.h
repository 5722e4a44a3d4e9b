#pragma once
// Starts the separate update program when the user's update interval has passed. The program
// is the setting "UpdateCommand" (section "Settings"); with none configured the check is off.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

class CUpdateCheckLauncher {
 public:
  // Starts a program from its argument vector without waiting; tests replace it.
  using Starter = std::function<bool(const std::vector<std::string>& argv)>;

  CUpdateCheckLauncher();
  virtual ~CUpdateCheckLauncher() = default;

  // The four "Updates" preferences; whoever owns the preferences loads and stores them.
  struct Settings {
    int enabled = 1;
    int interval = 10;
    int hideInterface = 0;
    uint32_t lastCheckDay = 0;
  };
  std::function<Settings()> loadSettings;
  std::function<void(const Settings&)> saveSettings;

  int LoadSettings();
  int SaveSettings();
  // Starts the update program when it is due; returns SaveSettings' result.
  int RunIfDue();
  // The argument vector RunIfDue starts; empty when no program is configured.
  std::vector<std::string> BuildArgv() const;

  // Opens the desktop's network connection settings over parent (the Updates preferences'
  // connection button); 1 when a settings program was started, 0 when the desktop has none.
  int ShowInternetConnectionSettings(wxWindow* parent);

  static uint32_t JulianDayNumber(int month, int day, int year);
  static uint32_t GetTodayJulianDay();
  static void SetStarter(Starter starter);  // empty restores the real one
  // The configured update program; empty when updates are not configured.
  static std::string ConfiguredProgram();

  std::string m_strProgramPath;
  std::vector<std::string> m_extraArguments;
  Settings m_settings;
  // Today, for tests; 0 means the real date.
  uint32_t m_nToday = 0;
};
