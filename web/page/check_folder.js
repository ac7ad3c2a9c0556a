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
// a File (in a worker), of which only what the check reads is read, when it
// reads it, and nothing is kept once the run is over; or neither, for a file
// the page has not taken from the browser yet: should the check ask for its
// size or its bytes, its path is added to `needed`, and the run is worth
// nothing (the caller runs it again with the file given). `carried` are files
// the page carries, put where the check finds them: {path, bytes}, each path
// absolute (/kit/launch.exe, /code-pages/932.bin). `compiled` is the
// module's WebAssembly, `factory` the module (LaunchCheck). Gives {code,
// stdout, stderr, after}: the exit code, the output bytes, and the folder's
// entries after the run (which --fix changes), each {path, kind, from,
// changed, node}: `from` the entry it was (null for one made), `changed`
// whether it was written; bytesAfter() reads one.
async function runLaunchCheck(factory, compiled, folderName, entries, args, where, carried, needed) {
  const root = (where || DISC_PARENT) + "/" + folderName;
  const run = await runModule(factory, compiled, [root, ...args], (fs) => {
    fs.mkdirTree(root);
    for (const file of carried || []) {
      fs.mkdirTree(file.path.slice(0, file.path.lastIndexOf("/")));
      fs.writeFile(file.path, file.bytes);
    }
    for (const entry of entries) {
      const path = root + "/" + entry.path;
      if (entry.kind === "folder") {
        fs.mkdirTree(path);
        continue;
      }
      fs.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      fs.writeFile(path, new Uint8Array(0));
      givenFile(fs.lookupPath(path).node, entry, needed);
    }
  });
  return { code: run.code, stdout: run.stdout, stderr: run.stderr, after: listFolder(run.fs, root) };
}

// One run of a program's main() (launch-check's, launch-stamp's): a fresh
// instance of the module `factory` on the WebAssembly `compiled`, its file
// system laid out by `prepare(fs)` first. Gives {code, stdout, stderr, fs}:
// the exit code, the output bytes, and the file system as the run left it.
async function runModule(factory, compiled, args, prepare) {
  const stdout = [];
  const stderr = [];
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
        prepare(fs);
      },
    ],
  });
  let code;
  try {
    code = instance.callMain(args);
  } catch (e) {
    if (e && typeof e.status === "number") {
      code = e.status;
    } else {
      throw e;
    }
  }
  return { code, stdout: Uint8Array.from(stdout), stderr: Uint8Array.from(stderr), fs };
}

const utf8 = new TextDecoder("utf-8");

// A run's exit code and its words, decoded.
function saidBy(run) {
  return { code: run.code, stdout: utf8.decode(run.stdout), stderr: utf8.decode(run.stderr) };
}

// `length` bytes of an entry given, from `position`: its own, or its
// file's, read now.
function bytesOfEntry(entry, position, length) {
  if (entry.bytes) return entry.bytes.subarray(position, position + length);
  const part = entry.file.slice(position, position + length);
  return new Uint8Array(new FileReaderSync().readAsArrayBuffer(part));
}

function wholeEntry(entry) {
  return bytesOfEntry(entry, 0, entry.bytes ? entry.bytes.length : entry.file.size);
}

// A file node of the module's file system (MEMFS) that stands for `entry`:
// its size known at once; what is read of it read from the entry then, and
// not kept; the whole of it taken in only once something writes it (every
// write sets its time, and it is then noted as changed). An entry with
// neither bytes nor file is empty, and noted in `needed` once looked at.
function givenFile(node, entry, needed) {
  let contents = null;
  let changed = false;
  const missing = !entry.bytes && !entry.file;
  const size = entry.bytes ? entry.bytes.length : missing ? 0 : entry.file.size;
  const lookedAt = () => {
    if (missing) needed.add(entry.path);
    return !missing;
  };
  Object.defineProperty(node, "contents", {
    configurable: true,
    get: () => {
      if (contents === null) contents = lookedAt() ? wholeEntry(entry).slice() : new Uint8Array(0);
      return contents;
    },
    set: (bytes) => {
      contents = bytes;
    },
  });
  let usedBytes = size;
  Object.defineProperty(node, "usedBytes", {
    configurable: true,
    get: () => {
      lookedAt();
      return usedBytes;
    },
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
  const memory = node.stream_ops;
  node.stream_ops = Object.assign({}, memory, {
    read: (stream, buffer, offset, length, position) => {
      if (contents !== null) return memory.read(stream, buffer, offset, length, position);
      if (!lookedAt() || position >= usedBytes) return 0;
      const part = bytesOfEntry(entry, position, Math.min(length, usedBytes - position));
      buffer.set(part, offset);
      return part.length;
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
  // As bytes, whatever view the module's file system keeps them in.
  const contents = entry.node.contents;
  return new Uint8Array(contents.buffer, contents.byteOffset, entry.node.usedBytes);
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
// rewritten), the old ones kept beside them (autorun.inf.bak) and files
// removed; each made, changed or kept one with its bytes. Only what the run
// wrote is read, and the files it changed.
function changesOf(before, after) {
  const files = after.filter((entry) => entry.kind === "file");
  const old = new Map(before.filter((e) => e.kind === "file").map((e) => [e.path, e]));
  const oldBytes = new Map();
  const bytesBefore = (path) => {
    if (!oldBytes.has(path)) oldBytes.set(path, wholeEntry(old.get(path)));
    return oldBytes.get(path);
  };
  // A file written anew in the place of one (autorun.inf, the old one moved
  // aside to be kept) is that one changed; the old one moved aside is kept.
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
    .filter((entry) => !sameBytes(entry.bytes, bytesBefore(entry.path)));
  const keptOf = (entry) =>
    entry.from !== null && replaced.has(entry.from)
      ? entry.from
      : (changed.find((each) => sameBytes(bytesAfter(entry), bytesBefore(each.path))) || {}).path;
  const made = [];
  const kept = [];
  for (const entry of files) {
    if (!(entry.from === null && !replaced.has(entry.path)) && !(entry.from !== null && replaced.has(entry.from))) {
      continue;
    }
    const of = keptOf(entry);
    if (of !== undefined) {
      kept.push({ path: entry.path, of, bytes: bytesAfter(entry).slice() });
    } else {
      made.push({ path: entry.path, bytes: bytesAfter(entry).slice() });
    }
  }
  return {
    renames,
    made,
    changed,
    kept,
    removed: [...old.keys()].filter((path) => !stayed.has(path) && !replaced.has(path)),
  };
}

if (typeof module !== "undefined") {
  module.exports = { runLaunchCheck, runModule, saidBy, bytesAfter, changesOf, DISC_PARENT };
}
