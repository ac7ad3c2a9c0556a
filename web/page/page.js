// The page: a folder dropped or chosen, handed to the worker, and what
// launch-check says of it shown: the verdict first, the fixes as steps for
// the author, the report as launch-check prints it.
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

// The worker reads a file only when the check reads it. One larger than
// this is handed over in part, its first bytes alone (a program's headers),
// so that what the check reads fits in the page's memory.
const WHOLE_FILE_LIMIT = 256 * 1024 * 1024;
const PART_READ = 64 * 1024;

const $ = (id) => document.getElementById(id);

let worker = null;
let workerReady = null;
let checkNumber = 0;
let folder = null; // {name, entries, partly, emptyFoldersSeen}
let lastJson = null;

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

// The worker, started once. Opened from disk, a browser lets a page start
// no worker from a file nor read its other files: the bundle made for disk
// (a script, which it may load) holds the worker and the WebAssembly.
function startWorker() {
  if (workerReady) return workerReady;
  workerReady = (async () => {
    let wasm = null;
    if (location.protocol === "file:") {
      await loadScript("launch-check-disk.js");
      const bundle = self.LaunchCheckDisk;
      worker = new Worker(
        URL.createObjectURL(new Blob([bundle.worker], { type: "text/javascript" }))
      );
      wasm = bytesOfBase64(bundle.wasm).buffer;
    } else {
      worker = new Worker("worker.js");
    }
    await new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        if (event.data.type === "ready") resolve();
        else if (event.data.type === "failed") reject(new Error(event.data.why));
      };
      worker.onerror = (event) => reject(new Error(event.message || "the worker failed"));
      worker.postMessage({ type: "start", wasm }, wasm ? [wasm] : []);
    });
    worker.onmessage = (event) => said(event.data);
  })();
  return workerReady;
}

// ---- Reading the folder ----

// A dropped folder walked whole, empty folders too: `childrenOf(folder)`
// lists a folder's children as {name, isFolder, node, file()}, file() giving
// a File; they are taken in name order.
async function entriesOfTree(root, childrenOf) {
  const entries = [];
  const budget = { partly: [] };
  const walk = async (folderNode, path) => {
    const children = await childrenOf(folderNode);
    children.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    for (const child of children) {
      const childPath = path ? path + "/" + child.name : child.name;
      if (child.isFolder) {
        entries.push({ path: childPath, kind: "folder" });
        await walk(child.node, childPath);
      } else {
        entries.push({ path: childPath, kind: "file", file: await child.file() });
      }
    }
  };
  await walk(root, "");
  partFiles(entries, budget);
  return { name: root.name, entries, partly: budget.partly, emptyFoldersSeen: true };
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

// Through its handle (the File System Access API), where its entries cannot
// be read: in a page opened from disk, Chromium's.
function entriesOfHandle(directory) {
  return entriesOfTree(directory, async (handle) => {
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
}

// Chosen through the picker: files alone, each with its path; the folders
// between are made from the paths. An empty folder the picker does not list.
async function entriesOfPicker(files) {
  const budget = { partly: [] };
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
  partFiles(entries, budget);
  return { name: name || "folder", entries, partly: budget.partly, emptyFoldersSeen: false };
}

// Each file as the worker takes it: itself, or its first bytes alone.
function partFiles(entries, budget) {
  for (const entry of entries) {
    if (entry.kind === "file" && entry.file.size > WHOLE_FILE_LIMIT) {
      budget.partly.push(entry.path);
      entry.file = entry.file.slice(0, PART_READ);
    }
  }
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

function said(message) {
  if (message.id !== checkNumber) return; // of a check since replaced
  if (message.type === "failed") {
    show("status", "The check failed in the page: " + message.why);
    return;
  }
  if (message.type === "report") {
    const verdict = message.stdout.split("\n").find((line) => line.startsWith("Verdict:"));
    const first = message.stderr.trim().split("\n")[0] || "";
    show("verdict", verdict || first.replace(/^launch-check: /, "") || "Nothing was said.");
    $("verdict").className = message.code === 0 ? "well" : message.code === 1 ? "warned" : "none";
    show("report", message.stdout);
    $("errors").hidden = message.stderr === "";
    show("errors", message.stderr);
    let status = "Checked " + folder.name + " in " + message.ms + " ms.";
    if (!folder.emptyFoldersSeen) {
      status += " Chosen through the picker, empty folders are not listed: drop the folder to see them.";
    }
    if (folder.partly.length > 0) {
      status +=
        " " + folder.partly.length + " files too large for the page were read in part (their first " +
        PART_READ / 1024 + " KiB): " + folder.partly.slice(0, 3).join(", ") +
        (folder.partly.length > 3 ? ", …" : "") + ".";
    }
    show("status", status);
    performance.mark("report-shown");
  } else if (message.type === "json") {
    lastJson = message.stdout;
    $("download-json").disabled = false;
    showUnseen(message.stdout);
  } else if (message.type === "fix") {
    showFixes(message);
  }
}

// What the page may not have been shown: a file to open that it did not
// find may be a symbolic link the browser hid, or, chosen through the
// picker, an empty folder; said beside the verdict, which then may not hold.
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
  note.hidden = !(launch && launch.file && launch.file_exists === false && !launch.meant_file_exists);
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

// A line --fix says of what it did, as a step for the author to do.
const STEPS = [
  ["wrote line ", "In autorun.inf, write line "],
  ["added after line ", "In autorun.inf, add after line "],
  ["added before line ", "In autorun.inf, add before line "],
  ["moved line ", "In autorun.inf, move line "],
  ["removed line ", "In autorun.inf, remove line "],
  ["wrote autorun.inf anew", "Write autorun.inf anew, as the one to download below"],
];

// The lines of what --fix did to files, whose steps come from the files
// themselves (renamed, copied in, removed), and the old file kept aside,
// which is no step of the author's.
function isFileLine(line) {
  return /^(renamed |kept |copied )/.test(line) || (line.startsWith("removed ") && !line.startsWith("removed line "));
}

function asStep(line) {
  for (const [done, todo] of STEPS) {
    if (line.startsWith(done)) return todo + line.slice(done.length);
  }
  return line.charAt(0).toUpperCase() + line.slice(1);
}

// What --fix would change, as steps: the page changes none of the
// author's files, and cannot rename them.
function showFixes(message) {
  const lines = message.stdout
    .split("\n")
    .filter((line) => line.startsWith("launch-check --fix: "))
    .map((line) => line.slice("launch-check --fix: ".length))
    .filter((line) => !line.startsWith("launch-check --undo") && !line.startsWith("it cannot be undone"));
  const changes = message.changes;
  const steps = $("steps");
  steps.replaceChildren();
  const step = (text) => {
    const item = document.createElement("li");
    item.textContent = text;
    steps.appendChild(item);
  };
  for (const rename of changes.renames) {
    step("Rename \u201c" + visible(rename.from) + "\u201d as \u201c" + visible(rename.to) + "\u201d.");
  }
  for (const path of changes.removed) step("Remove \u201c" + visible(path) + "\u201d.");
  const settings = [...changes.changed, ...changes.made].find(
    (entry) => entry.path.toLowerCase() === "autorun.inf"
  );
  const added = changes.made.filter((entry) => entry !== settings);
  for (const entry of added) step("Add \u201c" + visible(entry.path) + "\u201d, as launch-check --fix would.");
  // Renames, removals and files added are the author's to do by hand.
  const needsHands = changes.renames.length + changes.removed.length + added.length > 0;
  for (const line of lines) {
    if (!isFileLine(line)) step(asStep(line) + ".");
  }
  const button = $("download-fixed");
  button.hidden = !settings;
  if (settings) {
    const what = changes.made.includes(settings) ? "the new autorun.inf" : "the fixed autorun.inf";
    button.textContent = "Download " + what + (needsHands ? " (for after the steps above)" : "");
    button.onclick = () => download("autorun.inf", settings.bytes, "application/octet-stream");
  }
  if (!settings && steps.children.length === 0) {
    $("fixes").hidden = true;
    return;
  }
  show(
    "fixes-said",
    needsHands
      ? "launch-check --fix would do these; the page has changed none of your files, and cannot: do them yourself, in this order."
      : "Save the autorun.inf below in the disc's folder, over its own if it has one; the page has changed none of your files."
  );
  $("fixes").hidden = false;
}

// ---- The check ----

async function checkFolder() {
  if (!folder) return;
  $("result").hidden = false;
  $("fixes").hidden = true;
  $("unseen").hidden = true;
  $("download-json").disabled = true;
  lastJson = null;
  show("status", "Checking " + folder.name + "…");
  show("verdict", "");
  show("report", "");
  try {
    await startWorker();
  } catch (e) {
    show("status", "The page cannot start its checker here: " + e.message);
    return;
  }
  checkNumber += 1;
  worker.postMessage({
    type: "check",
    id: checkNumber,
    folderName: folder.name,
    entries: folder.entries,
    codepage: Number($("codepage").value),
    launcher: $("launcher").value || "launch.exe",
  });
}

async function takeFolder(reading) {
  performance.mark("folder-given");
  $("result").hidden = false;
  show("status", "Reading the folder…");
  try {
    folder = await reading;
  } catch (e) {
    show("status", "The folder cannot be read: " + e.message);
    return;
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
    takeFolder(
      entriesOfDrop(entries[0]).catch(async (failure) => {
        if (!handle) throw failure;
        return entriesOfHandle(await handle);
      })
    );
  });
  $("picker").addEventListener("change", (event) => {
    if (event.target.files.length === 0) {
      $("result").hidden = false;
      show("status", "The folder chosen has no files the browser lists: an empty folder, or one of links alone.");
      return;
    }
    takeFolder(entriesOfPicker([...event.target.files]));
  });
  $("codepage").addEventListener("change", checkFolder);
  $("launcher").addEventListener("change", checkFolder);
  $("download-json").addEventListener("click", () => {
    if (lastJson !== null) download("launch-check.json", lastJson, "application/json");
  });
  startWorker().catch(() => {});
}

setUp();
