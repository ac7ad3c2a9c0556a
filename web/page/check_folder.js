// launch-check's own main() on a folder held in memory: the worker's, and
// the tests' under Node. Each run is a fresh instance of the module, with a
// memory and a file system of its own, on the WebAssembly compiled once.
"use strict";

// Where the folder lies in the module's file system: a folder of its own,
// named as the author's, so that the report names it as it is.
const DISC_PARENT = "/disc";

// Runs launch-check with `args` (the folder's path first is added) on
// `entries`, each {path, kind: "file" | "folder", bytes or file}: paths
// relative to the folder, "/" between names; `bytes` a Uint8Array, or `file`
// a File (in a worker), read only when the check reads it, and then once for
// every run (`loaded` keeps what was read). `compiled` is the module's
// WebAssembly, `factory` the module (LaunchCheck). Gives {code, stdout,
// stderr, after}: the exit code, the output bytes, and the folder's entries
// after the run (which --fix changes), each {path, kind, from, changed,
// node}: `from` the entry it was (null for one made), `changed` whether it
// was written; bytesAfter() reads one.
async function runLaunchCheck(factory, compiled, folderName, entries, args, where, loaded) {
  const stdout = [];
  const stderr = [];
  const root = (where || DISC_PARENT) + "/" + folderName;
  const cache = loaded || new Map();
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
      WebAssembly.instantiate(compiled, imports).then((made) => receive(made));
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
            continue;
          }
          fs.mkdirTree(path.slice(0, path.lastIndexOf("/")));
          fs.writeFile(path, new Uint8Array(0));
          givenFile(fs.lookupPath(path).node, entry, cache);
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

// The bytes of an entry given: its own, or its file's, read now, at once.
function bytesOfEntry(entry, cache) {
  if (entry.bytes) return entry.bytes;
  if (!cache.has(entry.path)) {
    cache.set(entry.path, new Uint8Array(new FileReaderSync().readAsArrayBuffer(entry.file)));
  }
  return cache.get(entry.path);
}

// A file node of the module's file system (MEMFS) that stands for `entry`:
// its size known at once, its bytes read when first read; noted as changed
// once written (every write sets its time).
function givenFile(node, entry, cache) {
  let contents = null;
  let changed = false;
  const size = entry.bytes ? entry.bytes.length : entry.file.size;
  Object.defineProperty(node, "contents", {
    configurable: true,
    get: () => {
      if (contents === null) contents = bytesOfEntry(entry, cache).slice();
      return contents;
    },
    set: (bytes) => {
      contents = bytes;
    },
  });
  let usedBytes = size;
  Object.defineProperty(node, "usedBytes", {
    configurable: true,
    get: () => usedBytes,
    set: (count) => {
      usedBytes = count;
    },
  });
  let timestamp = node.timestamp;
  Object.defineProperty(node, "timestamp", {
    configurable: true,
    get: () => timestamp,
    set: (time) => {
      timestamp = time;
      changed = true;
    },
  });
  node.givenAs = entry.path;
  node.wasChanged = () => changed;
}

// The folder's entries after a run, in name order.
function listFolder(fs, root) {
  const found = [];
  const walk = (relative) => {
    const names = fs.readdir(relative ? root + "/" + relative : root).filter(
      (name) => name !== "." && name !== ".."
    );
    names.sort();
    for (const name of names) {
      const path = relative ? relative + "/" + name : name;
      const node = fs.lookupPath(root + "/" + path, { follow: false }).node;
      if (fs.isDir(node.mode)) {
        found.push({ path, kind: "folder" });
        walk(path);
      } else {
        const given = node.givenAs !== undefined;
        found.push({
          path,
          kind: "file",
          from: given ? node.givenAs : null,
          changed: !given || node.wasChanged(),
          node,
        });
      }
    }
  };
  walk("");
  return found;
}

// The bytes of an entry after the run.
function bytesAfter(entry) {
  return entry.node.contents.subarray(0, entry.node.usedBytes);
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) return false;
  }
  return true;
}

// What --fix changed, from the folder before and after it, as steps an
// author takes by hand: renames (an entry under a new name), files made (a
// copy of the launcher, a new autorun.inf), files changed (autorun.inf
// rewritten) and files removed; each made or changed one with its bytes.
// Only what the run wrote is read.
function changesOf(before, after, cache) {
  const files = after.filter((entry) => entry.kind === "file");
  const old = new Map(before.filter((e) => e.kind === "file").map((e) => [e.path, e]));
  const oldBytes = (path) => bytesOfEntry(old.get(path), cache);
  // A file written anew in the place of one (autorun.inf, the old one moved
  // aside to be kept) is that one changed; the old one moved aside is no
  // step of the author's.
  const replaced = new Set(
    files.filter((entry) => entry.from === null && old.has(entry.path)).map((entry) => entry.path)
  );
  const stayed = new Set(files.map((entry) => entry.from).filter((from) => from !== null));
  const renames = files
    .filter((entry) => entry.from !== null && entry.from !== entry.path && !replaced.has(entry.from))
    .map((entry) => ({ from: entry.from, to: entry.path }));
  const changed = files
    .filter((entry) =>
      entry.from === null ? replaced.has(entry.path) : entry.changed && entry.from === entry.path
    )
    .map((entry) => ({ path: entry.path, bytes: bytesAfter(entry).slice() }))
    .filter((entry) => !sameBytes(entry.bytes, oldBytes(entry.path)));
  // A file made with the bytes a changed file had is the old one kept.
  const kept = (bytes) => changed.some((entry) => sameBytes(bytes, oldBytes(entry.path)));
  const made = files
    .filter((entry) => entry.from === null && !replaced.has(entry.path))
    .map((entry) => ({ path: entry.path, bytes: bytesAfter(entry).slice() }))
    .filter((entry) => !kept(entry.bytes));
  return {
    renames,
    made,
    changed,
    removed: [...old.keys()].filter((path) => !stayed.has(path) && !replaced.has(path)),
  };
}

if (typeof module !== "undefined") {
  module.exports = { runLaunchCheck, bytesAfter, changesOf, DISC_PARENT };
}
