// For scripts/screenshot-browser: Chromium with a window, the extension's
// button pinned to the toolbar, on a sample item page; presses the button
// and waits for its answer, then leaves the browser up until standard input
// closes. Arguments: the Chromium profile folder (its NativeMessagingHosts
// already in place), the sample shop's routing file and the case whose item
// page to open.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { answered, buttonOnActiveTab, hostResolverRules, itemPageOf } from "./shop_browser.mjs";

const [profile, routingFile, caseName] = process.argv.slice(2);
const routing = fs.readFileSync(routingFile, "utf8").split("\n").filter(Boolean);
const build = process.env.GANVOR_BUILD_DIR;
const extensionId = process.env.GANVOR_EXTENSION_ID;

// Pinned, so the button and its badge stand in the toolbar rather than in the extensions' menu.
fs.mkdirSync(path.join(profile, "Default"), { recursive: true });
fs.writeFileSync(
  path.join(profile, "Default", "Preferences"),
  JSON.stringify({ extensions: { pinned_extensions: [extensionId] } }),
);
const browser = await puppeteer.launch({
  executablePath: process.env.GANVOR_CHROMIUM ?? "/usr/bin/chromium",
  headless: false,
  pipe: true,
  enableExtensions: [path.join(build, "browser", "chromium")],
  userDataDir: profile,
  acceptInsecureCerts: true,
  defaultViewport: null,
  ignoreDefaultArgs: ["--enable-automation"], // with --test-type, no bars about tests over the page
  // Chromium runs as root only without its sandbox.
  args: [`--host-resolver-rules=${hostResolverRules(routing)}`, "--no-sandbox", "--window-position=0,0", "--window-size=900,760",
         "--no-first-run", "--lang=zh-CN", "--test-type"],
});
let extension;
while (!(extension = (await browser.extensions()).get(extensionId))) await new Promise((r) => setTimeout(r, 100));
const [page] = await browser.pages();
await page.goto(itemPageOf(process.env.GANVOR_SOURCE_DIR, caseName), { waitUntil: "load" });
await page.triggerExtensionAction(extension);
while (!answered(await buttonOnActiveTab(extension))) await new Promise((r) => setTimeout(r, 100));
console.log("answered");
process.stdin.resume();
process.stdin.on("end", () => browser.close());
