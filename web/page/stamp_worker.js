// The page's worker for Make the launcher: launch-stamp, built to
// WebAssembly, on the launcher the page carries. Made into one file with the
// module's glue (LaunchStamp) and check_folder.js (runModule); started only
// when the author first makes a launcher.
"use strict";

let stampCompiled = null;

// launch-stamp on the launcher the page carries: its icon made of the
// picture's pixels (a PAM file), the names and version given; then the copy
// read back by launch-stamp --show, as the page shows it.
async function stamp(request) {
  const launcher = new Uint8Array(request.launcher);
  const output = "/disc/" + request.name;
  const inputs = [{ path: "/kit/launch.exe", bytes: launcher }];
  // What is there under the name in the author's folder, which launch-stamp
  // replaces only when it is a launcher.
  if (request.existing) inputs.push({ path: output, bytes: new Uint8Array(request.existing) });
  const args = [];
  if (request.picture) {
    inputs.push({ path: "/kit/logo.pam", bytes: new Uint8Array(request.picture) });
    args.push("--icon=/kit/logo.pam");
  }
  for (const [option, value] of request.fields) {
    if (value !== "") args.push("--" + option + "=" + value);
  }
  const made = await runStamp([...args, "/kit/launch.exe", output], inputs, output);
  if (made.code !== 0) {
    postMessage({ type: "stamped", id: request.id, ...made, bytes: null });
    return;
  }
  const shown = await runStamp(["--show", output], [{ path: output, bytes: made.bytes }], null);
  postMessage({ type: "stamped", id: request.id, ...made, shown: shown.stdout }, [made.bytes.buffer]);
}

// One run of launch-stamp, on `inputs` put in its file system; the bytes of
// `output` after it, when it is there.
async function runStamp(args, inputs, output) {
  const run = await runModule(LaunchStamp, stampCompiled, args, (fs) => {
    fs.mkdirTree("/disc");
    for (const input of inputs) {
      fs.mkdirTree(input.path.slice(0, input.path.lastIndexOf("/")));
      fs.writeFile(input.path, input.bytes);
    }
  });
  let bytes = null;
  if (output !== null && run.code === 0) {
    try {
      bytes = run.fs.readFile(output);
    } catch (e) {
      bytes = null;
    }
  }
  return { bytes, ...saidBy(run) };
}

onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === "start") {
      const bytes = message.wasm || (await (await fetch("launch-stamp.wasm")).arrayBuffer());
      stampCompiled = await WebAssembly.compile(bytes);
      postMessage({ type: "ready" });
    } else if (message.type === "stamp") {
      await stamp(message);
    }
  } catch (e) {
    postMessage({ type: "failed", id: message.id, why: String((e && e.message) || e) });
  }
};
