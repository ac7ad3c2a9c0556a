#include "plan.h"

#include "file_identity.h"
#include "self_guard.h"

Text SettingsPathIn(const Text& app_folder) { return app_folder + Text(kSettingsFileName); }

LaunchPlan PlanForEntry(const FolderName& app_folder, IniLookup entry, const WCHAR* own_program) {
  LaunchPlan plan;
  if (entry.failure.Failed()) {
    plan.action = LaunchPlan::kReport;
    plan.failure = entry.failure;
    return plan;
  }
  if (entry.value.IsEmpty()) return plan;
  plan.launch = ShellLaunchForCommand(app_folder.ansi, entry.value);
  // Starting itself, the launcher would start itself again, without end.
  FileIdentity own;
  // When `own_program` cannot be identified there is nothing to compare with, so the plan stays
  // kLaunch.
  bool itself = IdentityOfFile(own_program, own) && OpensProgram(app_folder, plan.launch.file, own);
  plan.action = itself ? LaunchPlan::kItself : LaunchPlan::kLaunch;
  return plan;
}

LaunchPlan PlanLaunch(const FolderName& app_folder, const WCHAR* own_program) {
  Text section(kAutorunSection), key(kOpenKey), none;
  if (!app_folder.IsWide()) {
    return PlanForEntry(app_folder,
                        LookUpIniValue(SettingsPathIn(app_folder.ansi), section, key, none),
                        own_program);
  }
  WidePath settings = WideJoin(app_folder.wide, kSettingsFileName, app_folder.code_page);
  return PlanForEntry(app_folder, LookUpIniValue(settings.units, section, key, none), own_program);
}
