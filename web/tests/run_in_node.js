// Runs the page's launch-check under Node, as the page's worker does: each
// job's folder read from the disk into memory, checked there, and what it
// said written beside: OUT.stdout, OUT.stderr, OUT.json ({code, after}),
// where "after" lists the folder's files after the run, with their bytes in
// base64, and "steps" what the page would ask the author to do.
//   node run_in_node.js MODULE.js JOBS.json
// JOBS.json: [{"folder": PATH, "args": [...], "out": PREFIX,
//              "carried": [{"path": "/kit/launch.exe", "file": PATH}, ...]}, ...]
"use strict";
const fs = require("fs");
const path = require("path");
const { runLaunchCheck, bytesAfter, changesOf } = require(path.join(__dirname, "..", "page", "check_folder.js"));

// The folder's files and folders, as the page hands them over.
function entriesOf(root) {
  const entries = [];
  const walk = (relative) => {
    const names = fs.readdirSync(path.join(root, relative)).sort();
    for (const name of names) {
      const inside = relative ? relative + "/" + name : name;
      const stat = fs.lstatSync(path.join(root, inside));
      if (stat.isDirectory()) {
        entries.push({ path: inside, kind: "folder" });
        walk(inside);
      } else if (stat.isFile()) {
        entries.push({ path: inside, kind: "file", bytes: fs.readFileSync(path.join(root, inside)) });
      }
    }
  };
  walk("");
  return entries;
}

async function main() {
  const [modulePath, jobsPath] = process.argv.slice(2);
  const factory = require(path.resolve(modulePath));
  const wasm = fs.readFileSync(path.resolve(modulePath).replace(/\.js$/, ".wasm"));
  const compiled = await WebAssembly.compile(wasm);
  for (const job of JSON.parse(fs.readFileSync(jobsPath, "utf8"))) {
    const folder = path.resolve(job.folder);
    const entries = entriesOf(folder);
    // What the page carries: its launcher, a double-byte code page's rows.
    const carried = (job.carried || []).map((c) => ({ path: c.path, bytes: fs.readFileSync(c.file) }));
    const result = await runLaunchCheck(factory, compiled, path.basename(folder), entries,
                                        job.args, path.dirname(folder), carried);
    // What the page would give the author as steps.
    const changes = changesOf(entries, result.after);
    fs.writeFileSync(job.out + ".stdout", result.stdout);
    fs.writeFileSync(job.out + ".stderr", result.stderr);
    const after = result.after.map((entry) => ({
      path: entry.path,
      kind: entry.kind,
      bytes: entry.kind === "file" ? Buffer.from(bytesAfter(entry)).toString("base64") : null,
    }));
    const steps = {
      renames: changes.renames.map((r) => [r.from, r.to]),
      made: changes.made.map((e) => e.path),
      changed: changes.changed.map((e) => e.path),
      removed: changes.removed,
    };
    fs.writeFileSync(job.out + ".json", JSON.stringify({ code: result.code, after, steps }));
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
