// Works the page in Debian's Firefox (driven by puppeteer-core over WebDriver
// BiDi, no browser downloaded) through a list of steps read as JSON, and
// writes what each step found, in order, as JSON: the judging is left to
// the caller.
//
//   node firefox_steps.mjs MODULES SITE STEPS.json RESULTS.json DOWNLOADS
//
// MODULES is the node_modules folder that holds puppeteer-core.
//
// A step is {do, ...}:
//   open                       the page, afresh
//   choose {files}             the files given to the folder picker (Firefox
//                              gives them no folder: the folder is "folder")
//   checked                    waits for the whole check; finds the report
//   text {id} / shown {id} / attribute {id, name}
//   click {id} / type {id, text} (what was there replaced) / picture {id, path}
//   key {id, key}              the key pressed with the element focused
//   said {id, starts}          waits for the element's text to start so
//   downloaded {name}          waits for the download, whole; finds its path
//   script {source}            what the function's body gives, in the page
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";

const [modules, site, stepsFile, resultsFile, downloads] = process.argv.slice(2);
const puppeteer = createRequire(path.resolve(modules) + path.sep)("puppeteer-core");
const WAIT_MS = 60000;

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".exe": "application/octet-stream", ".bin": "application/octet-stream",
};

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function waitFor(what) {
  const end = Date.now() + WAIT_MS;
  while (Date.now() < end) {
    const found = await what();
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return null;
}

const textOf = (page, id) => page.evaluate((id) => {
  const e = document.getElementById(id);
  return e ? e.textContent : null;
}, id);

async function downloaded(name) {
  const file = path.join(downloads, name);
  const whole = await waitFor(() => fs.existsSync(file) && !fs.existsSync(file + ".part") &&
    fs.statSync(file).size > 0);
  return whole ? file : null;
}

async function run(page, origin, step) {
  switch (step.do) {
    case "open":
      await page.goto(origin + "/index.html");
      return null;
    case "choose": {
      const picker = await page.$("#picker");
      await picker.uploadFile(...step.files);
      return null;
    }
    case "checked": {
      const done = await waitFor(() => page.evaluate(() =>
        (document.getElementById("status").textContent || "").startsWith("Checked ") &&
        !document.getElementById("download-json").disabled &&
        !document.getElementById("make").hidden));
      return done ? textOf(page, "report") : null;
    }
    case "text":
      return textOf(page, step.id);
    case "shown":
      return page.evaluate((id) => {
        const e = document.getElementById(id);
        return !!e && !e.closest("[hidden]");
      }, step.id);
    case "attribute":
      return page.evaluate((id, name) => document.getElementById(id).getAttribute(name), step.id, step.name);
    case "click":
      await page.click("#" + step.id);
      return null;
    case "type":
      await page.$eval("#" + step.id, (e) => { e.value = ""; });
      await page.type("#" + step.id, step.text);
      return null;
    case "key":
      await page.focus("#" + step.id);
      await page.keyboard.press(step.key);
      return null;
    case "picture": {
      const input = await page.$("#" + step.id);
      await input.uploadFile(step.path);
      return null;
    }
    case "said":
      return waitFor(async () => {
        const text = (await textOf(page, step.id)) || "";
        return step.starts.some((s) => text.startsWith(s)) ? text : null;
      });
    case "downloaded":
      return downloaded(step.name);
    case "script":
      return page.evaluate(new Function(step.source));
    default:
      throw new Error("no step " + step.do);
  }
}

const server = await serve(path.resolve(site));
const origin = "http://127.0.0.1:" + server.address().port;
fs.mkdirSync(downloads, { recursive: true });
const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath: "/usr/bin/firefox-esr",
  headless: true,
  extraPrefsFirefox: {
    "browser.download.dir": path.resolve(downloads),
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": true,
    "browser.download.always_ask_before_handling_new_types": false,
    "browser.download.start_downloads_in_tmp_dir": false,
    "browser.download.alwaysOpenPanel": false,
  },
});
const results = [];
try {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  for (const step of JSON.parse(fs.readFileSync(stepsFile, "utf8"))) {
    try {
      results.push(await run(page, origin, step));
    } catch (error) {
      results.push({ failed: String(error) });
    }
  }
  results.push({ version: await browser.version(), errors });
} finally {
  await browser.close();
  server.close();
}
fs.writeFileSync(resultsFile, JSON.stringify(results));
