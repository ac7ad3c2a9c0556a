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

// KitLauncher is C++: it is wrapped by its mangled name. Where no test set
// it, the host's own, which looks beside the test program.
extern "C" std::string __real__Z11KitLauncherB5cxx11v();
extern "C" std::string __wrap__Z11KitLauncherB5cxx11v() {
  return Plan().set ? Plan().path : __real__Z11KitLauncherB5cxx11v();
}
