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

const decoder = new TextDecoder("utf-8");

function said(result) {
  return {
    code: result.code,
    stdout: decoder.decode(result.stdout),
    stderr: decoder.decode(result.stderr),
  };
}

function carriedFiles() {
  return [...carried].map(([path, bytes]) => ({ path, bytes }));
}

async function check(request) {
  if (request.rows) carried.set("/code-pages/" + request.codepage + ".bin", new Uint8Array(request.rows));
  const args = ["--codepage=" + request.codepage, "--launcher=" + request.launcher];
  const run = (more) =>
    runLaunchCheck(LaunchCheck, compiled, request.folderName, request.entries,
                   [...args, ...more], undefined, carriedFiles());
  const started = Date.now();
  const text = await run([]);
  postMessage({ type: "report", id: request.id, ms: Date.now() - started, ...said(text) });
  const json = await run(["--json"]);
  postMessage({ type: "json", id: request.id, ...said(json) });
  const fixed = await run(["--fix"]);
  postMessage({
    type: "fix",
    id: request.id,
    ...said(fixed),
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
    }
  } catch (e) {
    postMessage({ type: "failed", id: message.id, why: String((e && e.message) || e) });
  }
};
