// The page: a folder dropped or chosen, handed to the worker, and what
// launch-check says of it shown: the verdict first, then the fixes, which
// the page writes into the folder where the browser lets it (and undoes),
// or offers as files to download and steps to take by hand; Make the
// launcher; the report as launch-check prints it.
"use strict";

// The ANSI code page of the machines a browser's language suggests.
function codePageOfLanguage(tag) {
  const language = (tag || "en").toLowerCase();
  const primary = language.split("-")[0];
  if (primary === "zh") {
    return /-(tw|hk|mo|hant)\b/.test(language) ? 950 : 936;
  }
  if (primary === "sr") return /-latn\b/.test(language) ? 1250 : 1251;
  const pages = {
    ja: 932, ko: 949, th: 874, vi: 1258, el: 1253, he: 1255, tr: 1254, az: 1254,
    ar: 1256, fa: 1256, ur: 1256, et: 1257, lv: 1257, lt: 1257,
    cs: 1250, pl: 1250, hu: 1250, sk: 1250, sl: 1250, hr: 1250, ro: 1250, sq: 1250, bs: 1250,
    ru: 1251, uk: 1251, be: 1251, bg: 1251, mk: 1251, kk: 1251, ky: 1251, tt: 1251, mn: 1251,
  };
  return pages[primary] || 1252;
}

// The code pages whose pairs of bytes come apart from the checker, when chosen.
const DOUBLE_BYTE = new Set([932, 936, 949, 950]);
// Where the page names the folder: as a disc in the drive.
const DRIVE = "E:\\";
// A picture is read at this many pixels a side at most before it is made
// into an icon (the largest image of an icon is 256).
const LONGEST_SIDE_READ = 2048;

const $ = (id) => document.getElementById(id);
const fromDisk = location.protocol === "file:";

let worker = null;
let workerReady = null;
let launcherBytes = null;
const rowsOf = new Map();
let checkNumber = 0;
let folder = null; // {name, entries, emptyFoldersSeen, handle}
let lastJson = null;
let lastFix = null; // the fix run's message of the last check
let reading = null; // {cancelled} while a folder is read

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error("cannot load " + src));
    document.head.appendChild(script);
  });
}

function bytesOfBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function fetched(name) {
  const answer = await fetch(name);
  if (!answer.ok) throw new Error("cannot load " + name);
  return new Uint8Array(await answer.arrayBuffer());
}

// A worker of the page, started from `served` (a script of the page's own)
// or, opened from disk, where a browser lets a page start no worker from a
// file nor read its other files, from the bundle the script `bundle` sets
// as self[`name`]: its worker's code and its WebAssembly.
async function startWorkerOf(served, bundle, name, more) {
  let made;
  let wasm = null;
  if (fromDisk) {
    await loadScript(bundle);
    const carried = self[name];
    made = new Worker(URL.createObjectURL(new Blob([carried.worker], { type: "text/javascript" })));
    wasm = bytesOfBase64(carried.wasm).buffer;
  } else {
    made = new Worker(served);
  }
  await new Promise((resolve, reject) => {
    made.onmessage = (event) => {
      if (event.data.type === "ready") resolve();
      else if (event.data.type === "failed") reject(new Error(event.data.why));
    };
    made.onerror = (event) => reject(new Error(event.message || "the worker failed"));
    made.postMessage({ type: "start", wasm, ...more }, wasm ? [wasm] : []);
  });
  return made;
}

// The checker, started once, with the launcher the page carries.
function startWorker() {
  if (workerReady) return workerReady;
  workerReady = (async () => {
    if (fromDisk) {
      await loadScript("launch-check-disk.js");
      launcherBytes = bytesOfBase64(self.LaunchCheckDisk.launcher);
    } else {
      launcherBytes = await fetched("launch.exe");
    }
    worker = await startWorkerOf("worker.js", "launch-check-disk.js", "LaunchCheckDisk", {
      launcher: launcherBytes.slice().buffer,
    });
    worker.onmessage = (event) => said(event.data);
  })();
  return workerReady;
}

// The pairs of a double-byte code page, fetched the first time it is chosen.
async function rowsOfCodePage(number) {
  if (!DOUBLE_BYTE.has(number)) return null;
  if (!rowsOf.has(number)) {
    if (fromDisk) {
      await loadScript("code-page-" + number + "-disk.js");
      rowsOf.set(number, bytesOfBase64(self["LaunchCodePage" + number].rows));
    } else {
      rowsOf.set(number, await fetched("code-page-" + number + ".bin"));
    }
  }
  return rowsOf.get(number);
}

// ---- Reading the folder ----

function byName(a, b) {
  return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
}

class Cancelled extends Error {}

// What is read of a folder, said as it goes: files found, then files read
// of those found; Cancel stops it.
function readingSaid(text) {
  show("status", text);
  if (reading && reading.cancelled) throw new Cancelled("cancelled");
}

// A dropped or picked folder walked whole, empty folders too: `childrenOf`
// lists a folder's children as {name, isFolder, node, file()}, file()
// giving a File. A file is taken from the browser only once it is wanted
// (fileOf): most of a large folder never is.
async function entriesOfTree(root, childrenOf) {
  const entries = [];
  let files = 0;
  const walk = async (node, path) => {
    const children = await childrenOf(node);
    children.sort(byName);
    for (const child of children) {
      const childPath = path ? path + "/" + child.name : child.name;
      if (child.isFolder) {
        entries.push({ path: childPath, kind: "folder" });
        await walk(child.node, childPath);
      } else {
        entries.push({ path: childPath, kind: "file", file: null, source: child.file });
        files += 1;
        if (files % 500 === 0) readingSaid("Reading the folder: " + files + " files found…");
      }
    }
  };
  await walk(root, "");
  return { name: root.name, entries, emptyFoldersSeen: true };
}

// Through the drop's entries (every browser's).
function entriesOfDrop(directory) {
  const readAll = (reader) =>
    new Promise((resolve, reject) => {
      const all = [];
      const next = () =>
        reader.readEntries((batch) => {
          if (batch.length === 0) resolve(all);
          else {
            all.push(...batch);
            next();
          }
        }, reject);
      next();
    });
  return entriesOfTree(directory, async (entry) =>
    (await readAll(entry.createReader())).map((child) => ({
      name: child.name,
      isFolder: child.isDirectory,
      node: child,
      file: () => new Promise((resolve, reject) => child.file(resolve, reject)),
    }))
  );
}

// Through its handle (the File System Access API): where the drop's entries
// cannot be read (a page opened from disk, in Chromium), and the folder
// chosen to be fixed.
async function entriesOfHandle(directory) {
  const read = await entriesOfTree(directory, async (handle) => {
    const children = [];
    for await (const child of handle.values()) {
      children.push({
        name: child.name,
        isFolder: child.kind === "directory",
        node: child,
        file: () => child.getFile(),
      });
    }
    return children;
  });
  read.handle = directory;
  return read;
}

// Chosen through the picker: files alone, each with its path; the folders
// between are made from the paths. An empty folder the picker does not list.
async function entriesOfPicker(files) {
  const entries = [];
  const folders = new Set();
  let name = "";
  for (const file of files) {
    const parts = (file.webkitRelativePath || file.name).split("/");
    name = parts.length > 1 ? parts[0] : name;
    const path = parts.slice(parts.length > 1 ? 1 : 0).join("/");
    const cut = path.split("/");
    for (let i = 1; i < cut.length; i++) {
      const between = cut.slice(0, i).join("/");
      if (!folders.has(between)) {
        folders.add(between);
        entries.push({ path: between, kind: "folder" });
      }
    }
    entries.push({ path, kind: "file", file });
  }
  return { name: name || "folder", entries, emptyFoldersSeen: false };
}

// ---- Showing what was said ----

function show(id, text) {
  $(id).textContent = text;
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The folder as the disc shows it: the module's /disc/NAME as E:\, and the
// path after it with backslashes.
function asOnDisc(text) {
  if (!folder) return text;
  const root = "/disc/" + folder.name;
  let shown = "";
  let at = 0;
  for (;;) {
    const found = text.indexOf(root, at);
    if (found < 0) break;
    const after = found + root.length;
    const next = text.charAt(after);
    if (next !== "" && next !== "/" && !/[\s"',:;)]/.test(next)) {
      shown += text.slice(at, after);
      at = after;
      continue;
    }
    shown += text.slice(at, found) + DRIVE;
    let end = after + (next === "/" ? 1 : 0);
    while (end < text.length && !/[\s"',;)]/.test(text.charAt(end))) end++;
    shown += text.slice(after + (next === "/" ? 1 : 0), end).replace(/\//g, "\\");
    at = end;
  }
  return shown + text.slice(at);
}

function said(message) {
  if (message.type === "need") {
    giveFiles(message);
    return;
  }
  if (message.id !== checkNumber) return; // of a check since replaced
  if (message.type === "failed") {
    show("status", "The check failed in the page: " + message.why);
  }
  else if (message.type === "report") {
    const report = asOnDisc(message.stdout);
    const verdict = report.split("\n").find((line) => line.startsWith("Verdict:"));
    const first = message.stderr.trim().split("\n")[0] || "";
    show("verdict", verdict || asOnDisc(first.replace(/^launch-check: /, "")) || "Nothing was said.");
    $("verdict").className = message.code === 0 ? "well" : message.code === 1 ? "warned" : "none";
    show("report", report);
    $("errors").hidden = message.stderr === "";
    show("errors", asOnDisc(message.stderr));
    let status = "Checked " + folder.name + " (as " + DRIVE + ") in " + message.ms + " ms.";
    if (!folder.emptyFoldersSeen) {
      status += " Chosen through the picker, empty folders are not listed: drop the folder to see them.";
    }
    show("status", status);
    performance.mark("report-shown");
  } else if (message.type === "json") {
    lastJson = message.stdout;
    $("download-json").disabled = false;
    showUnseen(message.stdout);
  } else if (message.type === "fix") {
    lastFix = message;
    showFixes(message);
    $("make").hidden = false;
  }
  if ((message.type === "fix" || message.type === "failed") && fixWaiter && fixWaiter.id === message.id) {
    fixWaiter.resolve(message.type === "fix" ? message : null);
    fixWaiter = null;
  }
}

// Characters no file name of Windows holds, and names that are no file's.
function couldBeLinkHidden(name) {
  if (!name || /[<>"|?*\x00-\x1f]/.test(name) || /^[a-z]:/i.test(name) || /^[\\/]/.test(name)) {
    return false;
  }
  return !name.split(/[\\/]/).some((part) => part === ".." || part === "." || part === "");
}

// What the page may not have been shown: a file to open that it did not
// find may be a symbolic link the browser hid, or, chosen through the
// picker, an empty folder; said beside the verdict, which then may not
// hold: only where the name could be such a file's.
function showUnseen(json) {
  let report = null;
  try {
    report = JSON.parse(json);
  } catch (e) {
    return;
  }
  const launch = report && report.launch;
  const note = $("unseen");
  // Not where the file meant is found beside it ("my setup.exe" for "my").
  note.hidden = !(
    launch && launch.file && launch.file_exists === false && !launch.meant_file_exists &&
    couldBeLinkHidden(launch.file)
  );
  if (note.hidden) return;
  note.textContent =
    "The page did not find " + launch.file + ". A browser does not show a page symbolic links" +
    (folder.emptyFoldersSeen ? "" : ", nor, through Choose a folder, empty folders") +
    ": if " + launch.file + " is one in your folder, the browser hid it, and the verdict above " +
    "does not hold; launch-check on your own machine tells.";
}

// A name from the folder as text, as launch-check shows it: what a screen
// would act on (a control, a mark that turns text around) written out.
function visible(name) {
  let shown = "";
  for (const character of name) {
    const code = character.codePointAt(0);
    if (code < 0x20 || code === 0x7f) {
      shown += "\\x" + code.toString(16).toUpperCase().padStart(2, "0");
    } else if (
      (code >= 0x80 && code <= 0x9f) || code === 0x061c || code === 0x200e || code === 0x200f ||
      (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069) ||
      (code >= 0xd800 && code <= 0xdfff)
    ) {
      shown += "\\u{" + code.toString(16).toUpperCase().padStart(4, "0") + "}";
    } else {
      shown += character;
    }
  }
  return shown;
}

// A line --fix says of what it did to autorun.inf, as a step: the words,
// and the text to type, on lines of their own.
const STEPS = [
  [/^wrote line ([0-9]+) as: ?/, (m) => "In autorun.inf, write line " + m[1] + " as:"],
  [/^added after line ([0-9]+): ?/, (m) => "In autorun.inf, add after line " + m[1] + ":"],
  [/^added before line ([0-9]+): ?/, (m) => "In autorun.inf, add before line " + m[1] + ":"],
  [/^moved line ([0-9]+) to (.*?): ?/, (m) => "In autorun.inf, move line " + m[1] + " to " + m[2] + ":"],
  [/^removed line ([0-9]+)$/, (m) => "In autorun.inf, remove line " + m[1] + "."],
  [/^wrote autorun\.inf anew$/, () => "Write autorun.inf anew, as the one to download above."],
];

// The lines of what --fix did to files, whose steps come from the files
// themselves (renamed, copied in, removed), and the old file kept aside.
function isFileLine(line) {
  return /^(renamed |kept |copied )/.test(line) || (line.startsWith("removed ") && !line.startsWith("removed line "));
}

function asStep(line) {
  for (const [pattern, words] of STEPS) {
    const m = line.match(pattern);
    if (m) return { words: words(m), typed: line.slice(m[0].length) };
  }
  return { words: line.charAt(0).toUpperCase() + line.slice(1) + ".", typed: "" };
}

// A step: its words, and what to type, a line each, with a Copy button.
function stepItem(words, typed) {
  const item = document.createElement("li");
  const said = document.createElement("span");
  said.textContent = words;
  item.appendChild(said);
  if (typed !== "") {
    const lines = document.createElement("pre");
    lines.className = "typed";
    lines.textContent = typed.split("\n").map(visible).join("\n");
    const copy = document.createElement("button");
    copy.type = "button";
    copy.textContent = "Copy";
    copy.setAttribute("aria-label", "Copy " + typed);
    copy.addEventListener("click", () => copyText(typed, copy));
    item.append(lines, copy);
  }
  return item;
}

async function copyText(text, button) {
  try {
    await navigator.clipboard.writeText(text.replace(/\n/g, "\r\n"));
    button.textContent = "Copied";
  } catch (e) {
    button.textContent = "Select it and copy";
  }
}

// The lines --fix said, each of what it did, and of what it left.
function fixLines(message) {
  return message.stdout
    .split("\n")
    .filter((line) => line.startsWith("launch-check --fix: "))
    .map((line) => line.slice("launch-check --fix: ".length))
    .filter((line) => !line.startsWith("launch-check --undo") && !line.startsWith("it cannot be undone"));
}

// A line written as several ("wrote line 1 as 4 lines: ..."): its lines as
// the report's JSON gives them, each on a line of its own.
function linesWritten(step, line) {
  const m = line.match(/^wrote line ([0-9]+) as [0-9]+ lines:/);
  if (!m || lastJson === null) return step;
  try {
    for (const warning of JSON.parse(lastJson).warnings || []) {
      const fix = warning.fix_line;
      if (fix && fix.line === Number(m[1]) && fix.where === "replaces") {
        return { words: "In autorun.inf, write line " + m[1] + " as these lines:", typed: fix.text.replace(/\r\n/g, "\n") };
      }
    }
  } catch (e) {
    return step;
  }
  return step;
}

// What --fix would change: written into the folder, where the browser lets
// the page; offered as the files changed, and as steps by hand.
function showFixes(message) {
  const changes = message.changes;
  const lines = fixLines(message);
  const left = lines.filter((line) => line.startsWith("left for you"));
  const done = lines.filter((line) => !line.startsWith("left for you"));
  const steps = $("steps");
  steps.replaceChildren();
  for (const rename of changes.renames) {
    steps.appendChild(
      stepItem("Rename \u201c" + visible(rename.from) + "\u201d as:", rename.to.split("/").pop())
    );
  }
  for (const path of changes.removed) steps.appendChild(stepItem("Remove \u201c" + visible(path) + "\u201d.", ""));
  const settings = [...changes.changed, ...changes.made].find(
    (entry) => entry.path.toLowerCase() === "autorun.inf"
  );
  const added = changes.made.filter((entry) => entry !== settings);
  for (const entry of added) {
    const launcher = sameBytes(entry.bytes, launcherBytes);
    steps.appendChild(
      stepItem(
        launcher
          ? "Put launch.exe (Download launch.exe, above) in the folder, as \u201c" + visible(entry.path) + "\u201d."
          : "Add \u201c" + visible(entry.path) + "\u201d, as in the download above.",
        ""
      )
    );
  }
  for (const line of done) {
    if (isFileLine(line)) continue;
    const step = linesWritten(asStep(line), line);
    steps.appendChild(stepItem(step.words, step.typed));
  }
  const anything = changes.renames.length + changes.removed.length + changes.made.length +
    changes.changed.length > 0;
  $("left").hidden = left.length === 0;
  show("left", left.map((line) => "Left for you, as the report says (the page has no fix for it): " +
    asOnDisc(line.replace(/^left for you, as the report below says \(no fix the kit can write\): /, "")) + ".").join(" "));
  $("ready").hidden = anything || left.length > 0 || message.code !== 0;
  if (!anything && left.length === 0) {
    $("fixes").hidden = true;
    return;
  }
  $("steps-title").hidden = !anything;
  const canWrite = typeof window.showDirectoryPicker === "function";
  $("fix-in-folder").hidden = !anything || !canWrite;
  $("download-changes").hidden = !anything;
  const fixedButton = $("download-fixed");
  fixedButton.hidden = !settings;
  if (settings) {
    fixedButton.textContent = changes.made.includes(settings) ? "Download the new autorun.inf" : "Download the fixed autorun.inf";
    fixedButton.onclick = () => download("autorun.inf", settings.bytes, "application/octet-stream");
  }
  $("download-launcher").hidden = !changes.made.some((entry) => sameBytes(entry.bytes, launcherBytes));
  const keptWords = changes.kept.length
    ? " (the old " + changes.kept.map((k) => k.of).join(", ") + " kept as " +
      changes.kept.map((k) => k.path).join(", ") + ")"
    : "";
  const oldNames = changes.renames.length
    ? ", then remove " + changes.renames.map((r) => "\u201c" + visible(r.from) + "\u201d").join(", ") +
      ", which it holds under the new name" + (changes.renames.length > 1 ? "s" : "")
    : "";
  show(
    "fixes-said",
    !anything
      ? ""
      : canWrite
      ? "Fix all in the folder writes the fixes into it, once you choose the folder and allow " +
        "the page to edit it" + keptWords + "; Undo puts it all back. Or download the fixed " +
        "files and unpack them over the folder" + oldNames + "."
      : "This browser does not let a page write into a folder: download the fixed files and " +
        "unpack them over the folder" + keptWords + oldNames + "; or take every step below by hand."
  );
  $("fixes").hidden = false;
}

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) return false;
  }
  return true;
}

// ---- The fixed files as one download ----

function crc32(bytes) {
  let crc = ~0;
  for (let i = 0; i < bytes.length; i++) {
    crc ^= bytes[i];
    for (let k = 0; k < 8; k++) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return ~crc >>> 0;
}

// A zip of `files` ({path, bytes}), stored as they are, named in UTF-8.
function zipOf(files) {
  const parts = [];
  const central = [];
  let offset = 0;
  const encoder = new TextEncoder();
  for (const file of files) {
    const name = encoder.encode(file.path);
    const crc = crc32(file.bytes);
    const header = new DataView(new ArrayBuffer(30));
    header.setUint32(0, 0x04034b50, true);
    header.setUint16(4, 20, true);
    header.setUint16(6, 0x0800, true); // UTF-8 names
    header.setUint32(14, crc, true);
    header.setUint32(18, file.bytes.length, true);
    header.setUint32(22, file.bytes.length, true);
    header.setUint16(26, name.length, true);
    header.setUint16(10, 0, true);
    header.setUint16(12, 0x21, true); // 1980-01-01
    parts.push(new Uint8Array(header.buffer), name, file.bytes);
    const entry = new DataView(new ArrayBuffer(46));
    entry.setUint32(0, 0x02014b50, true);
    entry.setUint16(4, 20, true);
    entry.setUint16(6, 20, true);
    entry.setUint16(8, 0x0800, true);
    entry.setUint16(14, 0x21, true);
    entry.setUint32(16, crc, true);
    entry.setUint32(20, file.bytes.length, true);
    entry.setUint32(24, file.bytes.length, true);
    entry.setUint16(28, name.length, true);
    entry.setUint32(42, offset, true);
    central.push(new Uint8Array(entry.buffer), name);
    offset += 30 + name.length + file.bytes.length;
  }
  const size = central.reduce((n, part) => n + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...central, new Uint8Array(end.buffer)], { type: "application/zip" });
}

function entryOf(path) {
  return folder.entries.find((entry) => entry.kind === "file" && entry.path === path);
}

// The File of a file entry, taken from the browser the first time.
async function fileOf(entry) {
  if (!entry.file) entry.file = await entry.source();
  return entry.file;
}

async function bytesOfFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// Every file --fix made or changed, the old ones it kept, and the renamed
// files under their new names.
async function downloadChanges() {
  const changes = lastFix.changes;
  const files = [];
  for (const entry of [...changes.changed, ...changes.made, ...changes.kept]) files.push(entry);
  for (const rename of changes.renames) {
    files.push({ path: rename.to, bytes: await bytesOfFile(await fileOf(entryOf(rename.from))) });
  }
  files.sort((a, b) => (a.path < b.path ? -1 : 1));
  const blob = zipOf(files);
  download(folder.name + "-fixed.zip", blob, "application/zip");
}

// ---- Fix all in the folder, and Undo ----

// The handle of the file `path` in `root`, and its folder's: created when
// `create`.
async function handleOf(root, path, create) {
  const parts = path.split("/");
  let dir = root;
  for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part);
  const name = parts[parts.length - 1];
  return { dir, name, file: await dir.getFileHandle(name, { create: !!create }) };
}

async function isTaken(root, path) {
  try {
    await handleOf(root, path, false);
    return true;
  } catch (e) {
    if (e.name === "NotFoundError") return false;
    if (e.name === "TypeMismatchError") return true; // a folder of the name
    throw e;
  }
}

async function writeBytes(fileHandle, bytes) {
  const writable = await fileHandle.createWritable();
  await writable.write(bytes);
  await writable.close();
}

// A new file, never over anything.
async function makeFile(root, path, bytes) {
  if (await isTaken(root, path)) throw new Error("\u201c" + path + "\u201d is there already");
  const made = await handleOf(root, path, true);
  await writeBytes(made.file, bytes);
}

// True when the file at `path` holds `bytes`, or is the File `read` was,
// unchanged.
async function isAsRead(root, path, bytes, read) {
  const file = await (await handleOf(root, path, false)).file.getFile();
  if (read && (file.size !== read.size || file.lastModified !== read.lastModified)) return false;
  if (bytes) return sameBytes(await bytesOfFile(file), bytes);
  return true;
}

async function removeFile(root, path) {
  const at = await handleOf(root, path, false);
  await at.dir.removeEntry(at.name);
}

async function renameFile(root, from, to) {
  if (await isTaken(root, to)) throw new Error("\u201c" + to + "\u201d is there already");
  const at = await handleOf(root, from, false);
  const sameFolder = from.split("/").slice(0, -1).join("/") === to.split("/").slice(0, -1).join("/");
  if (sameFolder && typeof at.file.move === "function") {
    try {
      await at.file.move(to.split("/").pop());
      return;
    } catch (e) {
      if (e.name !== "NotSupportedError" && e.name !== "NotAllowedError") throw e;
    }
  }
  // A copy under the new name, then the old name gone.
  const file = await at.file.getFile();
  await makeFile(root, to, await bytesOfFile(file));
  await at.dir.removeEntry(at.name);
}

let journal = null; // {root, steps}: what Fix all did, for Undo

// The fixes of the folder `read` (checked afresh, through its handle) as
// --fix makes them: every file touched as it was read, no name taken; the
// old autorun.inf kept, the renames, the files made, the files changed, the
// files removed; on a failure, what was done put back, newest first.
async function writeFixes(read, changes) {
  const root = read.handle;
  const entry = (path) => read.entries.find((e) => e.kind === "file" && e.path === path);
  const file = (path) => entry(path).file;
  for (const path of [...changes.renames.map((r) => r.from), ...changes.changed.map((c) => c.path),
    ...changes.removed]) {
    await fileOf(entry(path));
    if (!(await isAsRead(root, path, null, file(path)))) {
      throw new Error("\u201c" + path + "\u201d was changed since it was read; nothing is written");
    }
  }
  for (const path of [...changes.renames.map((r) => r.to), ...changes.made.map((m) => m.path),
    ...changes.kept.map((k) => k.path)]) {
    if (await isTaken(root, path)) {
      throw new Error("\u201c" + path + "\u201d is there already; nothing is written");
    }
  }
  const steps = [];
  try {
    for (const kept of changes.kept) {
      await makeFile(root, kept.path, kept.bytes);
      steps.push({ kind: "made", path: kept.path, bytes: kept.bytes, said: "kept " + kept.of + " as it was, as " + kept.path });
    }
    for (const rename of changes.renames) {
      const size = file(rename.from).size;
      await renameFile(root, rename.from, rename.to);
      steps.push({ kind: "renamed", from: rename.from, to: rename.to, size, said: "renamed \u201c" + rename.from + "\u201d as " + rename.to });
    }
    for (const made of changes.made) {
      await makeFile(root, made.path, made.bytes);
      steps.push({ kind: "made", path: made.path, bytes: made.bytes, said: "wrote " + made.path });
    }
    for (const changed of changes.changed) {
      const was = await bytesOfFile(file(changed.path));
      if (!(await isAsRead(root, changed.path, was, file(changed.path)))) {
        throw new Error("\u201c" + changed.path + "\u201d was changed since it was read");
      }
      await writeBytes((await handleOf(root, changed.path, false)).file, changed.bytes);
      steps.push({ kind: "changed", path: changed.path, bytes: changed.bytes, was, said: "wrote " + changed.path });
    }
    for (const path of changes.removed) {
      const was = await bytesOfFile(file(path));
      await removeFile(root, path);
      steps.push({ kind: "removed", path, was, said: "removed \u201c" + path + "\u201d" });
    }
  } catch (e) {
    const back = await undoSteps(root, steps);
    throw new Error(e.message + (back.length ? "; what was written is put back" : "; nothing is written"));
  }
  return steps;
}

// Each step put back, newest first, only while the folder is as the step
// left it; what cannot be, said.
async function undoSteps(root, steps) {
  const said = [];
  for (const step of [...steps].reverse()) {
    try {
      if (step.kind === "made") {
        if (!(await isAsRead(root, step.path, step.bytes))) throw new Error("was changed since");
        await removeFile(root, step.path);
        said.push("removed " + step.path);
      } else if (step.kind === "renamed") {
        const now = await (await handleOf(root, step.to, false)).file.getFile();
        if (now.size !== step.size) throw new Error("was changed since");
        await renameFile(root, step.to, step.from);
        said.push("renamed " + step.to + " back as \u201c" + step.from + "\u201d");
      } else if (step.kind === "changed") {
        if (!(await isAsRead(root, step.path, step.bytes))) throw new Error("was changed since");
        await writeBytes((await handleOf(root, step.path, false)).file, step.was);
        said.push(step.path + " is as it was again");
      } else if (step.kind === "removed") {
        await makeFile(root, step.path, step.was);
        said.push(step.path + " is back");
      }
    } catch (e) {
      said.push("not undone: " + (step.path || step.to) + " " + e.message);
    }
  }
  return said;
}

function showDone(words, lines, undoable) {
  $("done").hidden = false;
  show("done-said", words);
  const list = $("done-steps");
  list.replaceChildren();
  for (const line of lines) {
    const item = document.createElement("li");
    item.textContent = visible(line);
    list.appendChild(item);
  }
  $("undo").hidden = !undoable;
}

// The folder chosen, with the right to write into it; checked afresh as it
// is now, and its fixes written.
async function fixInFolder() {
  let handle;
  try {
    handle = await window.showDirectoryPicker({ mode: "readwrite", id: "disc" });
  } catch (e) {
    if (e.name === "SecurityError") {
      // The browser opens its dialog only right after a press, and the
      // machine was too busy to take this one as one.
      showDone("The browser did not open its folder dialog: press Fix all in the folder… again.",
        [], false);
    } else if (e.name !== "AbortError") {
      showDone("The folder cannot be written: " + e.message, [], false);
    }
    return;
  }
  if (handle.name !== folder.name) {
    showDone("You chose \u201c" + handle.name + "\u201d, not \u201c" + folder.name +
      "\u201d, the folder checked: nothing is written. Choose that one.", [], false);
    return;
  }
  showDone("Reading " + handle.name + " again…", [], false);
  try {
    folder = await entriesOfHandle(handle);
    const fix = await checkFolder();
    if (!fix) return;
    const steps = await writeFixes(folder, fix.changes);
    journal = { root: handle, steps };
    const done = steps.map((step) => step.said);
    folder = await entriesOfHandle(handle);
    await checkFolder();
    showDone("Fixed: the page wrote these into " + handle.name + " (" + DRIVE + "):", done, steps.length > 0);
  } catch (e) {
    showDone("The fixes were not written: " + e.message, [], false);
  }
}

async function undoFixes() {
  if (!journal) return;
  const said = await undoSteps(journal.root, journal.steps);
  journal = null;
  folder = await entriesOfHandle(folder.handle);
  await checkFolder();
  showDone("Undone: the folder is as it was before Fix all.", said, false);
}

// ---- Make the launcher ----

let stampWorker = null;
let stampNumber = 0;
let stampedBytes = null;

// The picture as the browser shows it (upright, as its EXIF says), at most
// LONGEST_SIDE_READ pixels a side, as a PAM file of its pixels.
async function pamOfPicture(file) {
  const bitmap = await createImageBitmap(file, { imageOrientation: "from-image" });
  const scale = Math.min(1, LONGEST_SIDE_READ / Math.max(bitmap.width, bitmap.height));
  const width = Math.max(1, Math.round(bitmap.width * scale));
  const height = Math.max(1, Math.round(bitmap.height * scale));
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  context.drawImage(bitmap, 0, 0, width, height);
  const pixels = context.getImageData(0, 0, width, height).data;
  const header = new TextEncoder().encode(
    "P7\nWIDTH " + width + "\nHEIGHT " + height + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
  );
  const pam = new Uint8Array(header.length + pixels.length);
  pam.set(header);
  pam.set(pixels, header.length);
  return pam;
}

// The largest image of the icon in `program` (a PE file's bytes): its
// group's resources, found by the page's own small reading, for the preview.
function iconPreview(program) {
  const view = new DataView(program.buffer, program.byteOffset, program.byteLength);
  const png = [0x89, 0x50, 0x4e, 0x47];
  let best = null;
  for (let at = 0; at + 24 < program.length; at++) {
    if (program[at] === png[0] && program[at + 1] === png[1] && program[at + 2] === png[2] &&
      program[at + 3] === png[3] && view.getUint32(at + 12) === 0x49484452) {
      const width = view.getUint32(at + 16);
      if (!best || width > best.width) best = { at, width };
    }
  }
  if (!best) return null;
  let end = best.at + 8;
  while (end + 8 <= program.length) {
    const length = view.getUint32(end);
    const type = view.getUint32(end + 4);
    end += 12 + length;
    if (type === 0x49454e44) break; // IEND
  }
  return program.slice(best.at, end);
}

let stampWaiters = new Map();

// launch-stamp in its worker, started the first time: `request` its
// options; resolves with what it said, and the stamped bytes.
async function stampRun(request) {
  await startWorker();
  if (!stampWorker) {
    stampWorker = await startWorkerOf("stamp-worker.js", "launch-stamp-disk.js", "LaunchStampDisk", {});
    stampWorker.onmessage = (event) => {
      const waiter = stampWaiters.get(event.data.id);
      stampWaiters.delete(event.data.id);
      if (waiter) waiter(event.data);
    };
  }
  stampNumber += 1;
  const id = stampNumber;
  const answer = new Promise((resolve) => stampWaiters.set(id, resolve));
  const transfer = [request.launcher, request.picture, request.existing].filter((b) => b);
  stampWorker.postMessage({ type: "stamp", id, ...request }, transfer);
  return answer;
}

function stampName() {
  return $("stamp-name").value.trim() || "launch.exe";
}

// What the author asked for: the logo's pixels, the names and version.
async function stampRequest() {
  const logo = $("logo").files[0];
  let picture = null;
  if (logo) {
    try {
      picture = await pamOfPicture(logo);
    } catch (e) {
      throw new Error("this browser shows no picture in " + logo.name);
    }
  }
  return {
    name: stampName(),
    fields: [
      ["company", $("company").value],
      ["product", $("product").value],
      ["description", $("description").value],
      ["copyright", $("copyright").value],
      ["file-version", $("version").value.trim()],
    ],
    launcher: launcherBytes.slice().buffer,
    picture: picture ? picture.buffer : null,
  };
}

function stampFailure(message) {
  return message.why || message.stderr.replace(/^launch-stamp: /, "").trim();
}

async function makeLauncher() {
  const name = stampName();
  if (/[\\/:*?"<>|]/.test(name)) {
    show("stamp-said", "The launcher's name is a file's name alone, as Start.exe: no \\ / : * ? \" < > |.");
    return;
  }
  $("stamped").hidden = true;
  show("stamp-said", "Making the launcher…");
  let message;
  try {
    message = await stampRun(await stampRequest());
  } catch (e) {
    show("stamp-said", "The launcher cannot be made: " + (e.message || e));
    return;
  }
  if (message.type === "failed" || message.code !== 0) {
    show("stamp-said", "The launcher cannot be made: " + stampFailure(message));
    return;
  }
  stampedBytes = message.bytes;
  show("stamp-said", "Made " + name + ": " + message.stdout.replace(/^launch-stamp: wrote [^;]*;? ?/, "").trim());
  show("stamped-carries", message.shown.replace(/^launch-stamp: \/disc\//, ""));
  const png = iconPreview(stampedBytes);
  $("stamped-icon").hidden = !png;
  if (png) $("stamped-icon").src = URL.createObjectURL(new Blob([png], { type: "image/png" }));
  $("download-stamped").textContent = "Download " + name;
  $("write-stamped").hidden = !(folder && folder.handle);
  $("write-stamped").textContent = "Write " + name + " into " + (folder ? folder.name : "the folder");
  $("stamped").hidden = false;
}

// The stamped launcher into the folder chosen to be fixed: where its name
// is free, or, as launch-stamp rules, over a launcher there, while it is as
// it was read; Undo takes it back.
async function writeStamped() {
  const name = stampName();
  const root = folder.handle;
  try {
    const there = entryOf(name);
    const steps = [];
    if (there) {
      const was = await bytesOfFile(await fileOf(there));
      // launch-stamp itself judges what is there: a launcher, or refused.
      const request = await stampRequest();
      request.existing = was.slice().buffer;
      const message = await stampRun(request);
      if (message.type === "failed" || message.code !== 0) throw new Error(stampFailure(message));
      if (!(await isAsRead(root, name, was, there.file))) throw new Error(name + " was changed since it was read");
      await writeBytes((await handleOf(root, name, false)).file, message.bytes);
      steps.push({ kind: "changed", path: name, bytes: message.bytes, was, said: "wrote " + name + " over the launcher there" });
    } else {
      await makeFile(root, name, stampedBytes);
      steps.push({ kind: "made", path: name, bytes: stampedBytes, said: "wrote " + name });
    }
    journal = { root, steps };
    folder = await entriesOfHandle(root);
    await checkFolder();
    showDone("Written into " + root.name + ":", steps.map((step) => step.said), true);
  } catch (e) {
    show("stamp-said", "The launcher was not written: " + e.message);
  }
}

// ---- The check ----

let fixWaiter = null;

// The folder checked; resolves with the fix run's message once all three
// runs are said.
// The entries as the worker takes them: the files of the folder's top with
// their File (autorun.inf, the launchers, most programs), the rest by name
// alone, given when the check asks for them (handing the browser's File
// over costs it some time each, for thousands of files seconds).
async function entriesToCheck(entries) {
  const top = entries.filter((entry) => entry.kind === "file" && !entry.path.includes("/"));
  await Promise.all(top.map(fileOf));
  return entries.map((entry) =>
    entry.kind === "file" && entry.file && !entry.path.includes("/")
      ? { path: entry.path, kind: "file", file: entry.file }
      : { path: entry.path, kind: entry.kind }
  );
}

let checking = null; // {id, entries}: the check the worker runs now

// The files the check asks for, by their paths.
async function giveFiles(message) {
  if (!checking || message.id !== checking.id) {
    worker.postMessage({ type: "files", id: message.id, replaced: true });
    return;
  }
  const entries = new Map(checking.entries.filter((e) => e.kind === "file").map((e) => [e.path, e]));
  try {
    const files = [];
    for (const path of message.paths) files.push([path, await fileOf(entries.get(path))]);
    worker.postMessage({ type: "files", id: message.id, files });
  } catch (e) {
    worker.postMessage({ type: "files", id: message.id, why: "the browser did not give a file: " + e.message });
  }
}

async function checkFolder() {
  if (!folder) return null;
  $("result").hidden = false;
  $("fixes").hidden = true;
  $("ready").hidden = true;
  $("unseen").hidden = true;
  $("download-json").disabled = true;
  lastJson = null;
  lastFix = null;
  show("status", "Checking " + folder.name + "…");
  show("verdict", "");
  show("report", "");
  try {
    await startWorker();
  } catch (e) {
    show("status", "The page cannot start its checker here: " + e.message);
    return null;
  }
  const codepage = Number($("codepage").value);
  let rows = null;
  try {
    rows = await rowsOfCodePage(codepage);
  } catch (e) {
    show("status", "The page cannot load code page " + codepage + ": " + e.message);
    return null;
  }
  checkNumber += 1;
  const id = checkNumber;
  checking = { id, entries: folder.entries };
  const fixed = new Promise((resolve) => {
    fixWaiter = { id, resolve };
  });
  worker.postMessage({
    type: "check",
    id,
    folderName: folder.name,
    entries: await entriesToCheck(folder.entries),
    codepage,
    rows: rows ? rows.slice().buffer : null,
    launcher: $("launcher").value || "launch.exe",
  });
  return fixed;
}

async function takeFolder(read) {
  performance.mark("folder-given");
  $("result").hidden = false;
  $("done").hidden = true;
  $("make").hidden = true;
  journal = null;
  reading = { cancelled: false };
  $("cancel").hidden = false;
  show("status", "Reading the folder…");
  try {
    folder = await read();
    performance.mark("folder-read");
  } catch (e) {
    show("status", e instanceof Cancelled ? "Reading stopped: nothing is checked." : "The folder cannot be read: " + e.message);
    return;
  } finally {
    reading = null;
    $("cancel").hidden = true;
  }
  checkFolder();
}

function setUp() {
  $("codepage").value = String(codePageOfLanguage(navigator.language));
  const drop = $("drop");
  drop.addEventListener("dragover", (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    const items = [...event.dataTransfer.items];
    const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
    if (entries.length !== 1 || !entries[0] || !entries[0].isDirectory) {
      $("result").hidden = false;
      show("status", "Drop one folder: the disc's own, not files from it.");
      return;
    }
    // Asked for now: the drop's data is gone once the event is over.
    const handle = items[0].getAsFileSystemHandle ? items[0].getAsFileSystemHandle() : null;
    takeFolder(() =>
      entriesOfDrop(entries[0]).catch(async (failure) => {
        if (!handle || failure instanceof Cancelled) throw failure;
        const read = await entriesOfHandle(await handle);
        delete read.handle; // read, not given to be written
        return read;
      })
    );
  });
  // The drop zone by keyboard: Enter or Space chooses a folder.
  drop.addEventListener("keydown", (event) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      $("picker").click();
    }
  });
  $("picker").addEventListener("change", (event) => {
    if (event.target.files.length === 0) {
      $("result").hidden = false;
      show("status", "The folder chosen has no files the browser lists: an empty folder, or one of links alone.");
      return;
    }
    const files = [...event.target.files];
    takeFolder(() => entriesOfPicker(files));
  });
  $("cancel").addEventListener("click", () => {
    if (reading) reading.cancelled = true;
  });
  $("codepage").addEventListener("change", checkFolder);
  $("launcher").addEventListener("change", checkFolder);
  $("download-json").addEventListener("click", () => {
    if (lastJson !== null) download("launch-check.json", lastJson, "application/json");
  });
  $("download-changes").addEventListener("click", downloadChanges);
  $("download-launcher").addEventListener("click", () =>
    download("launch.exe", launcherBytes, "application/octet-stream"));
  $("fix-in-folder").addEventListener("click", fixInFolder);
  $("undo").addEventListener("click", undoFixes);
  $("stamp").addEventListener("click", makeLauncher);
  $("download-stamped").addEventListener("click", () =>
    download($("stamp-name").value.trim() || "launch.exe", stampedBytes, "application/octet-stream"));
  $("write-stamped").addEventListener("click", writeStamped);
  startWorker().catch(() => {});
}

setUp();
