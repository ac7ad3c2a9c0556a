// The state folder on the host, as the XDG base directories place it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "journal.h"

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  FileError error;
  // A relative value counts as unset: XDG_STATE_HOME=state falls through to $HOME/.local/state,
  // and when HOME is relative too there is no state folder.
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else if (home != nullptr && home[0] == '/') {
    folder = JoinPath(home, ".local");
    if (!MakeFolder(folder, error)) return "";
    folder = JoinPath(folder, "state");
  } else {
    return "";
  }
  if (!MakeFolder(folder, error)) return "";
  folder = JoinPath(folder, "launch");
  return MakeFolder(folder, error) ? folder : "";
}

FileState ForThisUserAlone() {
  FileState state;
  state.mode = S_IFREG | 0600;
  // The effective user, not the real one, owns the files a process makes.
  state.owner = static_cast<uint32_t>(geteuid());
  state.group = static_cast<uint32_t>(getegid());
  return state;
}
