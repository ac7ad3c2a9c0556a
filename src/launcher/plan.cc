#include "plan.h"

#include <utility>

#include "file_identity.h"
#include "own_folder.h"
#include "self_guard.h"

Text SettingsPathIn(const Text& app_folder) { return app_folder + Text(kSettingsFileName); }

LaunchPlan PlanForEntry(const Text& app_folder, IniLookup entry, const WCHAR* own_program) {
  LaunchPlan plan;
  if (entry.failure.Failed()) {
    plan.action = LaunchPlan::kReport;
    plan.failure = entry.failure;
    return plan;
  }
  if (entry.value.IsEmpty()) return plan;
  plan.launch = ShellLaunchForCommand(app_folder, entry.value);
  // Starting itself, the launcher would start itself again, without end.
  FileIdentity own;
  bool known = own_program != nullptr ? IdentityOfFile(own_program, own)
                                      : IdentityOfFile(ModulePath().units, own);
  bool itself = known && OpensProgram(plan.launch.file, own);
  plan.action = itself ? LaunchPlan::kItself : LaunchPlan::kLaunch;
  return plan;
}

LaunchPlan PlanLaunch(const Text& app_folder, const WCHAR* own_program) {
  return PlanForEntry(
      app_folder,
      LookUpIniValue(SettingsPathIn(app_folder), Text(kAutorunSection), Text(kOpenKey), Text()),
      own_program);
}
