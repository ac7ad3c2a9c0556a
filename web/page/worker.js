// The page's worker: launch-check on the folder the page hands it, three
// times, each said as soon as it is done: the report as launch-check prints
// it, the same as JSON, and what --fix would change (on a copy in memory:
// the author's files are never touched). Made into one file with the
// module's glue (LaunchCheck) and check_folder.js.
"use strict";

let compiled = null;

async function start(wasm) {
  const bytes = wasm || (await (await fetch("launch-check.wasm")).arrayBuffer());
  compiled = await WebAssembly.compile(bytes);
}

const decoder = new TextDecoder("utf-8");

async function check(request) {
  const args = ["--codepage=" + request.codepage, "--launcher=" + request.launcher];
  // What the check reads of the author's files, read once for the three runs.
  const loaded = new Map();
  const run = (more) =>
    runLaunchCheck(LaunchCheck, compiled, request.folderName, request.entries,
                   [...args, ...more], undefined, loaded);
  const said = (result) => ({
    code: result.code,
    stdout: decoder.decode(result.stdout),
    stderr: decoder.decode(result.stderr),
  });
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
    changes: changesOf(request.entries, fixed.after, loaded),
  });
}

onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === "start") {
      await start(message.wasm);
      postMessage({ type: "ready" });
    } else if (message.type === "check") {
      await check(message);
    }
  } catch (e) {
    postMessage({ type: "failed", id: message.id, why: String((e && e.message) || e) });
  }
};
