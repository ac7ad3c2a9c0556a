// launch-check's own main() on a folder held in memory: the worker's, and
// the tests' under Node. Each run is a fresh instance of the module, with a
// memory and a file system of its own, on the WebAssembly compiled once.
"use strict";

// Where the folder lies in the module's file system: a folder of its own,
// named as the author's, so that the report names it as it is.
const DISC_PARENT = "/disc";

// Runs launch-check with `args` (the folder's path first is added) on
// `entries`, each {path, kind: "file" | "folder", bytes}: paths relative to
// the folder, "/" between names. `compiled` is the module's WebAssembly,
// `factory` the module (LaunchCheck). Gives {code, stdout, stderr, after}:
// the exit code, the output bytes, and the folder's entries after the run
// (which --fix changes), in the same form.
async function runLaunchCheck(factory, compiled, folderName, entries, args, where) {
  const stdout = [];
  const stderr = [];
  const root = (where || DISC_PARENT) + "/" + folderName;
  let fs = null;
  const instance = await factory({
    noInitialRun: true,
    // The module ends its run; it never ends the page or Node.
    quit: (status, toThrow) => {
      throw toThrow;
    },
    print: () => {},
    printErr: () => {},
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance));
      return {};
    },
    preRun: [
      (m) => {
        fs = m.FS;
        fs.init(null, (c) => c !== null && stdout.push(c), (c) => c !== null && stderr.push(c));
        fs.mkdirTree(root);
        for (const entry of entries) {
          const path = root + "/" + entry.path;
          if (entry.kind === "folder") {
            fs.mkdirTree(path);
          } else {
            fs.mkdirTree(path.slice(0, path.lastIndexOf("/")));
            fs.writeFile(path, entry.bytes);
          }
        }
      },
    ],
  });
  let code;
  try {
    code = instance.callMain([root, ...args]);
  } catch (e) {
    if (e && typeof e.status === "number") {
      code = e.status;
    } else {
      throw e;
    }
  }
  return {
    code,
    stdout: Uint8Array.from(stdout),
    stderr: Uint8Array.from(stderr),
    after: listFolder(fs, root),
  };
}

// The folder's entries, as runLaunchCheck takes them, in name order.
function listFolder(fs, root) {
  const found = [];
  const walk = (relative) => {
    const names = fs.readdir(relative ? root + "/" + relative : root).filter(
      (name) => name !== "." && name !== ".."
    );
    names.sort();
    for (const name of names) {
      const path = relative ? relative + "/" + name : name;
      const stat = fs.lstat(root + "/" + path);
      if (fs.isDir(stat.mode)) {
        found.push({ path, kind: "folder" });
        walk(path);
      } else {
        found.push({ path, kind: "file", bytes: fs.readFile(root + "/" + path) });
      }
    }
  };
  walk("");
  return found;
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) return false;
  }
  return true;
}

// What --fix changed, from the folder before and after it, as steps an
// author takes by hand: renames (a file gone, the same bytes under a new
// name), files new (a copy of the launcher, a new autorun.inf), files
// changed (autorun.inf rewritten) and files removed.
function changesOf(before, after) {
  const files = (list) => new Map(list.filter((e) => e.kind === "file").map((e) => [e.path, e]));
  const old = files(before);
  const now = files(after);
  const gone = [...old.keys()].filter((path) => !now.has(path));
  const made = [...now.keys()].filter((path) => !old.has(path));
  const renames = [];
  for (const path of gone.slice()) {
    const match = made.find((m) => sameBytes(now.get(m).bytes, old.get(path).bytes));
    if (match === undefined) continue;
    renames.push({ from: path, to: match });
    gone.splice(gone.indexOf(path), 1);
    made.splice(made.indexOf(match), 1);
  }
  const changed = [...now.keys()].filter(
    (path) => old.has(path) && !sameBytes(old.get(path).bytes, now.get(path).bytes)
  );
  // A file made with the bytes a changed file had is the old one kept: a
  // step for no one.
  const kept = (path) =>
    changed.some((c) => sameBytes(now.get(path).bytes, old.get(c).bytes));
  return {
    renames,
    made: made.filter((path) => !kept(path)).map((path) => now.get(path)),
    changed: changed.map((path) => now.get(path)),
    removed: gone,
  };
}

if (typeof module !== "undefined") {
  module.exports = { runLaunchCheck, listFolder, changesOf, DISC_PARENT };
}
