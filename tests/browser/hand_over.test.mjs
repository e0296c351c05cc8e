// The extension in Debian's Chromium, headless, with the window program
// running offscreen against the sample shop: the button hands the item page
// over, and the item's folder is the case's tree. Also what the extension
// and the host refuse, a host that is not installed, and a second start of
// the window program handing its page file to the first.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { answered, buttonOnActiveTab, hostResolverRules, itemPageOf } from "./shop_browser.mjs";

const build = process.env.GANVOR_BUILD_DIR;
const source = process.env.GANVOR_SOURCE_DIR;
const extensionId = process.env.GANVOR_EXTENSION_ID;
const chromium = process.env.GANVOR_CHROMIUM ?? "/usr/bin/chromium";
const work = fs.mkdtempSync(path.join(os.tmpdir(), "ganvor-browser-"));
const home = path.join(work, "home");
const runtime = path.join(work, "runtime");
const profile = path.join(work, "chromium");
const hostManifest = path.join(profile, "NativeMessagingHosts", "com.ganvor.host.json");
const items = path.join(home, "电商宝贝图");
// The window program and the host meet in this runtime folder, the seller's own.
const environment = { ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime, QT_QPA_PLATFORM: "offscreen" };

let shop;
let window;
let browser;
let extension;

function caseFile(name, file) {
  return fs.readFileSync(path.join(source, "tests", "data", name, file), "utf8");
}

async function until(what, check, limit = 60000) {
  const deadline = Date.now() + limit;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function tree(folder) {
  const entries = [];
  const walk = (relative) => {
    for (const entry of fs.readdirSync(path.join(folder, relative), { withFileTypes: true })) {
      const name = relative ? `${relative}/${entry.name}` : entry.name;
      if (entry.isDirectory()) {
        entries.push(`${name}/`);
        walk(name);
      } else {
        entries.push(name);
      }
    }
  };
  if (fs.existsSync(folder)) walk("");
  return entries.sort();
}

// The case's tree, once every file of it is there with the item's own
// folder among the others.
async function itemFolderIs(caseName) {
  const expected = caseFile(caseName, "tree").split("\n").filter(Boolean).sort();
  const top = expected[0];
  const written = () => tree(items).filter((entry) => entry.startsWith(top));
  try {
    await until(`the tree of ${caseName}`, () => JSON.stringify(written()) === JSON.stringify(expected));
  } finally {
    assert.deepEqual(written(), expected);
  }
}

// What the extension's button shows on the tab of the page.
async function buttonOn(page) {
  const { url, ...button } = await buttonOnActiveTab(extension);
  if (url !== undefined && url !== page.url()) throw new Error(`the active tab shows ${url}`);
  return button;
}

async function answerAfterClick(page) {
  await page.triggerExtensionAction(extension);
  return until("the button's answer", async () => {
    const button = await buttonOn(page);
    return answered(button) ? button : null;
  });
}

async function openItem(link) {
  const page = await browser.newPage();
  await page.goto(link, { waitUntil: "load" });
  return page;
}

before(async () => {
  fs.mkdirSync(home);
  fs.mkdirSync(runtime, { mode: 0o700 });
  fs.mkdirSync(path.dirname(hostManifest), { recursive: true });
  fs.copyFileSync(path.join(build, "tests", "browser", "native-host", "chromium", "com.ganvor.host.json"), hostManifest);

  const routingFile = path.join(work, "routing");
  shop = spawn(path.join(build, "sample_shop", "ganvor-sample-shop"), [routingFile], { stdio: "inherit" });
  await until("the sample shop", () => fs.existsSync(routingFile), 10000);
  const routing = fs.readFileSync(routingFile, "utf8").split("\n").filter(Boolean);

  window = spawn(path.join(build, "src", "ganvor"), routing, { env: environment, stdio: "inherit" });
  await until("the window program", () => fs.existsSync(path.join(runtime, "ganvor-window.socket")), 30000);

  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    pipe: true,
    enableExtensions: [path.join(build, "browser", "chromium")],
    userDataDir: profile,
    acceptInsecureCerts: true, // the shop's certificate comes from an authority made for the tests
    env: environment,
    // Chromium runs as root, as CI does, only without its sandbox.
    args: [`--host-resolver-rules=${hostResolverRules(routing)}`, "--no-sandbox"],
  });
  extension = await until("the extension", async () => (await browser.extensions()).get(extensionId));
});

after(async () => {
  await browser?.close();
  for (const child of [window, shop]) child?.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

test("the button hands the item page to the running window program", async () => {
  const page = await openItem(itemPageOf(source, "2001-taobao"));
  assert.equal((await buttonOn(page)).enabled, true);
  const answer = await answerAfterClick(page);
  assert.deepEqual(answer, { enabled: true, badge: "✓", title: "用 ganvor 下载" });
  await itemFolderIs("2001-taobao");
  await page.close();
});

test("a page of another host is refused by the extension and by the host", async () => {
  const page = await openItem("https://hws.alicdn.com/");
  assert.equal((await buttonOn(page)).enabled, false);
  // Called as the button would be, were it not disabled.
  const [worker] = await extension.workers();
  await worker.evaluate(async () => {
    const [tab] = await chrome.tabs.query({ active: true, lastFocusedWindow: true });
    await handOver(tab);
  });
  assert.equal((await buttonOn(page)).title, "只接收淘宝、天猫、1688、拼多多的宝贝页面");
  // The host refuses it too, whatever the extension let through: even a
  // platform host's page that is not an item page.
  const answer = await worker.evaluate(() =>
    chrome.runtime.sendNativeMessage("com.ganvor.host", {
      address: "https://img.alicdn.com/item.htm?id=2001",
      page: "<html></html>",
    }),
  );
  assert.deepEqual(answer, { accepted: false, reason: "只接收淘宝、天猫、1688、拼多多的宝贝页面" });
  await page.close();
});

test("an over-size page is refused with its reason", async () => {
  const page = await openItem(itemPageOf(source, "1001-tmall"));
  // Two bytes of UTF-8 each: over the limit in bytes, though not in characters.
  await page.evaluate(() => document.body.append("é".repeat(17 << 20)));
  const answer = await answerAfterClick(page);
  assert.equal(answer.badge, "!");
  assert.equal(answer.title, "网页超过 32 MB，请在浏览器中另存网页后交给 ganvor");
  await page.close();
});

test("without the host installed the button says so", async () => {
  const saved = fs.readFileSync(hostManifest);
  fs.rmSync(hostManifest);
  try {
    const page = await openItem(itemPageOf(source, "3001-1688"));
    const answer = await answerAfterClick(page);
    assert.equal(answer.badge, "?");
    assert.equal(answer.title, "未找到 ganvor：请先安装 ganvor");
    await page.close();
  } finally {
    fs.writeFileSync(hostManifest, saved);
  }
});

test("a second start of the window program hands its page file to the first", () => {
  const second = spawnSync(
    path.join(build, "src", "ganvor"),
    [path.join(source, "tests", "data", "2008-taobao-2026-saved", "saved.htm")],
    { env: environment, timeout: 30000 },
  );
  assert.equal(second.status, 0, String(second.stderr));
  return itemFolderIs("2008-taobao-2026-saved");
});
