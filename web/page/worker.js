// The page's worker: launch-check on the folder the page hands it, three
// times, each said as soon as it is done: the report as launch-check prints
// it, the same as JSON, and what --fix would change (on a copy in memory:
// the author's files are never touched here). Made into one file with the
// module's glue (LaunchCheck) and check_folder.js.
"use strict";

let compiled = null;
// What the page carries for the check: its launcher, and the rows of a
// double-byte code page once one is chosen.
const carried = new Map();

async function start(message) {
  const bytes = message.wasm || (await (await fetch("launch-check.wasm")).arrayBuffer());
  compiled = await WebAssembly.compile(bytes);
  if (message.launcher) carried.set("/kit/launch.exe", new Uint8Array(message.launcher));
}

function carriedFiles() {
  return [...carried].map(([path, bytes]) => ({ path, bytes }));
}

// The files the page was asked for, by the check's number: resolves with
// its answer, {files: [[path, File], ...]}, {replaced: true} once that
// check is replaced, or {why} where the browser would not give a file.
const asked = new Map();

function filesOfPage(id, paths) {
  return new Promise((resolve) => {
    asked.set(id, resolve);
    postMessage({ type: "need", id, paths });
  });
}

class Replaced extends Error {}

async function check(request) {
  if (request.rows) carried.set("/code-pages/" + request.codepage + ".bin", new Uint8Array(request.rows));
  const args = ["--codepage=" + request.codepage, "--launcher=" + request.launcher];
  const byPath = new Map(request.entries.filter((e) => e.kind === "file").map((e) => [e.path, e]));
  // The page hands over the files of the folder's top alone; a file below
  // that the check looks at is asked for, and the run made again with it.
  const run = async (more) => {
    for (;;) {
      const needed = new Set();
      const result = await runLaunchCheck(LaunchCheck, compiled, request.folderName, request.entries,
                                          [...args, ...more], undefined, carriedFiles(), needed);
      if (needed.size === 0) return result;
      const answer = await filesOfPage(request.id, [...needed]);
      if (answer.replaced) throw new Replaced("replaced");
      if (answer.why) throw new Error(answer.why);
      for (const [path, file] of answer.files) byPath.get(path).file = file;
      const still = [...needed].find((path) => !byPath.get(path).file);
      if (still) throw new Error("the page did not give " + still);
    }
  };
  const started = Date.now();
  const text = await run([]);
  postMessage({ type: "report", id: request.id, ms: Date.now() - started, ...saidBy(text) });
  const json = await run(["--json"]);
  postMessage({ type: "json", id: request.id, ...saidBy(json) });
  const fixed = await run(["--fix"]);
  postMessage({
    type: "fix",
    id: request.id,
    ...saidBy(fixed),
    changes: changesOf(request.entries, fixed.after),
  });
}

onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === "start") {
      await start(message);
      postMessage({ type: "ready" });
    } else if (message.type === "check") {
      await check(message);
    } else if (message.type === "files") {
      const answer = asked.get(message.id);
      asked.delete(message.id);
      if (answer) answer(message);
    }
  } catch (e) {
    if (e instanceof Replaced) return;
    postMessage({ type: "failed", id: message.id, why: String((e && e.message) || e) });
  }
};
