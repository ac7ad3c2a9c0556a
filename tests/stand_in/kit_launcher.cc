#include "kit_launcher.h"

namespace {

struct KitLauncherPlan {
  bool set = false;
  std::string path;
};

KitLauncherPlan& Plan() {
  static KitLauncherPlan plan;
  return plan;
}

}  // namespace

void SetHostKitLauncher(const std::string& path) { Plan() = {true, path}; }

void ResetHostKitLauncher() { Plan() = KitLauncherPlan(); }

// KitLauncher is C++: it is wrapped by its mangled name, which these two
// take as their symbols. Where no test set it, the host's own, which looks
// beside the test program.
std::string RealKitLauncher() __asm__("__real__Z11KitLauncherB5cxx11v");
std::string WrappedKitLauncher() __asm__("__wrap__Z11KitLauncherB5cxx11v");
std::string WrappedKitLauncher() { return Plan().set ? Plan().path : RealKitLauncher(); }
