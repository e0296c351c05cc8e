// What the browser test and the screenshot share: Chromium sent to the
// sample shop, a case's item page, and what the extension's button shows.
import fs from "node:fs";
import path from "node:path";

// Chromium's rules that send each platform host's HTTPS to the shop, from
// the shop's routing file (its --connect-to entries).
export function hostResolverRules(routing) {
  const rules = [];
  for (let i = 0; i < routing.length; i += 2) {
    if (routing[i] !== "--connect-to") continue;
    const [host, port, toHost, toPort] = routing[i + 1].split(":");
    if (port === "443") rules.push(`MAP ${host}:443 ${toHost}:${toPort}`);
  }
  return rules.join(", ");
}

// The item page as the platform serves it, at the case's canonical address.
export function itemPageOf(source, caseName) {
  const serves = fs.readFileSync(path.join(source, "tests", "data", caseName, "serves"), "utf8");
  return `https://${serves.split("\n").find((line) => line.startsWith("GET ")).split(" ")[1]}`;
}

// The button on the active tab, which is the page just opened; a page of
// another host does not show the extension its address.
export async function buttonOnActiveTab(extension) {
  const [worker] = await extension.workers();
  return worker.evaluate(async () => {
    const [tab] = await chrome.tabs.query({ active: true, lastFocusedWindow: true });
    return {
      url: tab.url,
      enabled: await chrome.action.isEnabled(tab.id),
      badge: await chrome.action.getBadgeText({ tabId: tab.id }),
      title: await chrome.action.getTitle({ tabId: tab.id }),
    };
  });
}

// Whether the badge holds an answer rather than nothing or the wait.
export function answered(button) {
  return button.badge !== "" && button.badge !== "…";
}
