// Runs the page's launch-check under Node, as the page's worker does: each
// job's folder read from the disk into memory, checked there, and what it
// said written beside: OUT.stdout, OUT.stderr, OUT.json ({code, after}),
// where "after" lists the folder's files after the run, with their bytes in
// base64.
//   node run_in_node.js MODULE.js JOBS.json
// JOBS.json: [{"folder": PATH, "args": [...], "out": PREFIX}, ...]
"use strict";
const fs = require("fs");
const path = require("path");
const { runLaunchCheck } = require(path.join(__dirname, "..", "page", "check_folder.js"));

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
    const result = await runLaunchCheck(factory, compiled, path.basename(folder),
                                        entriesOf(folder), job.args, path.dirname(folder));
    fs.writeFileSync(job.out + ".stdout", result.stdout);
    fs.writeFileSync(job.out + ".stderr", result.stderr);
    const after = result.after.map((entry) => ({
      path: entry.path,
      kind: entry.kind,
      bytes: entry.bytes ? Buffer.from(entry.bytes).toString("base64") : null,
    }));
    fs.writeFileSync(job.out + ".json", JSON.stringify({ code: result.code, after }));
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
