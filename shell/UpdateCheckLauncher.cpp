/*
 * Decides by day numbers whether the update program is due and starts it without waiting for it.
 * RunIfDue loads the settings through the owner's callback, compares days, records today before a
 * start, and hands the settings back through the save callback whether or not anything ran. The
 * starter is shared by all launchers.
 */
#include "shell/UpdateCheckLauncher.h"

#include <ctime>

#include <wx/utils.h>

#include "foundation/ComponentInfo.h"
#include "platform/profile/Profile.h"

namespace {
CUpdateCheckLauncher::Starter& StarterSlot() {
  static CUpdateCheckLauncher::Starter starter;
  return starter;
}

bool StartDetached(const std::vector<std::string>& argv) {
  if (StarterSlot()) return StarterSlot()(argv);
  std::vector<const char*> args;
  // The pointers refer to argv's strings, which must stay unchanged until wxExecute returns; the
  // array has to end in a null pointer.
  for (const auto& a : argv) args.push_back(a.c_str());
  args.push_back(nullptr);
  return wxExecute(args.data(), wxEXEC_ASYNC) > 0;
}
}  // namespace

// The program path is read once here. Starting from today means that, without a load callback, the
// default interval of 10 days has not yet passed.
CUpdateCheckLauncher::CUpdateCheckLauncher() : m_strProgramPath(ConfiguredProgram()) {
  m_settings.lastCheckDay = GetTodayJulianDay();
}

uint32_t CUpdateCheckLauncher::JulianDayNumber(int month, int day, int year) {
  // January and February count as months 13 and 14 of the year before, so a leap day falls at the
  // end of the counted year: 1 January 2000 becomes month 13 of 1999 and yields 2451545.
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  return static_cast<uint32_t>(day + (153 * month - 457) / 5 + 365 * year + year / 4 -
                               year / 100 + year / 400 + 1721119);
}

uint32_t CUpdateCheckLauncher::GetTodayJulianDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return JulianDayNumber(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

void CUpdateCheckLauncher::SetStarter(Starter starter) { StarterSlot() = std::move(starter); }

std::string CUpdateCheckLauncher::ConfiguredProgram() {
  return platform::profile::GetString("Settings", "UpdateCommand", "");
}

int CUpdateCheckLauncher::LoadSettings() {
  if (loadSettings) m_settings = loadSettings();
  return 1;
}

int CUpdateCheckLauncher::SaveSettings() {
  if (saveSettings) saveSettings(m_settings);
  return 1;
}

std::vector<std::string> CUpdateCheckLauncher::BuildArgv() const {
  if (m_strProgramPath.empty()) return {};
  std::vector<std::string> argv{m_strProgramPath};
  if (m_settings.hideInterface) argv.push_back("/QUIET");
  argv.insert(argv.end(), m_extraArguments.begin(), m_extraArguments.end());
  return argv;
}

int CUpdateCheckLauncher::RunIfDue() {
  const uint32_t today = m_nToday ? m_nToday : GetTodayJulianDay();
  LoadSettings();
  // The signed 64-bit difference keeps a last check in the future negative instead of wrapping to
  // a huge value. With last day 2451545 and interval 10, the check is due from 2451555.
  const bool due = m_settings.enabled &&
                   static_cast<int64_t>(today) - static_cast<int64_t>(m_settings.lastCheckDay) >=
                       m_settings.interval;
  // Without a configured program nothing is due: the day is not advanced either.
  if (due && !m_strProgramPath.empty()) {
    m_settings.lastCheckDay = today;
    StartDetached(BuildArgv());  // a refused start goes unnoticed; the next try is an interval later
  }
  return SaveSettings();
}

int CUpdateCheckLauncher::ShowInternetConnectionSettings(wxWindow* parent) {
  return CInternetOptionsUtil::ShowInternetOptions(parent) ? 1 : 0;
}
