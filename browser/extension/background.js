// The button and the page menu's entry hand the item page the browser shows,
// as it stands with its scripts run, to ganvor through native messaging.
// Nothing of the page is run here: the page is read as text and sent.
"use strict";

const HOST = "com.ganvor.host";
const MENU_ENTRY = "hand-over";
const TITLE = "用 ganvor 下载";
const NOT_AN_ITEM_PAGE = "只接收淘宝、天猫、1688、拼多多的宝贝页面";
const NOT_INSTALLED = "未找到 ganvor：请先安装 ganvor";
const FAILED = "无法把网页交给 ganvor：";
// The largest page the program takes, in bytes of UTF-8 as it receives them.
// A larger one is refused in the tab: moving it out costs seconds for nothing.
const LARGEST_PAGE_MIB = @GANVOR_LARGEST_HANDED_PAGE_MIB@;
const PAGE_TOO_LARGE = `网页超过 ${LARGEST_PAGE_MIB} MB，请在浏览器中另存网页后交给 ganvor`;

// The item pages' hosts are the ones the extension may read, and no others.
const ITEM_PAGES = chrome.runtime.getManifest().host_permissions;
const ITEM_HOSTS = ITEM_PAGES.map((pattern) => pattern.split("/")[2]);

function isItemPage(address) {
  try {
    const url = new URL(address);
    return (url.protocol === "https:" || url.protocol === "http:") && ITEM_HOSTS.includes(url.hostname);
  } catch {
    return false;
  }
}

async function showFor(tab) {
  if (isItemPage(tab.url)) {
    await chrome.action.enable(tab.id);
  } else {
    await chrome.action.disable(tab.id);
  }
}

async function showAnswer(tabId, badge, colour, title) {
  await chrome.action.setBadgeBackgroundColor({ tabId, color: colour });
  await chrome.action.setBadgeText({ tabId, text: badge });
  await chrome.action.setTitle({ tabId, title });
}

// The browsers say a missing host each in their own words.
function hostMissing(error) {
  return /not found|No such native application/i.test(String(error && error.message));
}

async function handOver(tab) {
  if (!isItemPage(tab.url)) {
    await showAnswer(tab.id, "!", "#c62828", NOT_AN_ITEM_PAGE);
    return;
  }
  await showAnswer(tab.id, "…", "#757575", TITLE);
  try {
    const [{ result: page }] = await chrome.scripting.executeScript({
      target: { tabId: tab.id },
      func: (largest) => {
        const html = document.documentElement.outerHTML;
        if (new Blob([html]).size > largest) return null;
        return { address: location.href, page: html, charset: document.characterSet };
      },
      args: [LARGEST_PAGE_MIB * 1024 * 1024],
    });
    if (page === null) {
      await showAnswer(tab.id, "!", "#c62828", PAGE_TOO_LARGE);
      return;
    }
    const answer = await chrome.runtime.sendNativeMessage(HOST, page);
    if (answer && answer.accepted === true) {
      await showAnswer(tab.id, "✓", "#2e7d32", TITLE);
    } else {
      await showAnswer(tab.id, "!", "#c62828", String((answer && answer.reason) || FAILED));
    }
  } catch (error) {
    if (hostMissing(error)) {
      await showAnswer(tab.id, "?", "#757575", NOT_INSTALLED);
    } else {
      await showAnswer(tab.id, "!", "#c62828", FAILED + String(error && error.message));
    }
  }
}

chrome.action.disable();
chrome.tabs.query({}).then((tabs) => tabs.forEach(showFor));
chrome.tabs.onUpdated.addListener((tabId, change, tab) => showFor(tab));
chrome.tabs.onActivated.addListener(({ tabId }) => chrome.tabs.get(tabId).then(showFor));
chrome.action.onClicked.addListener(handOver);

chrome.contextMenus.removeAll().then(() =>
  chrome.contextMenus.create({ id: MENU_ENTRY, title: TITLE, contexts: ["page"], documentUrlPatterns: ITEM_PAGES }),
);
chrome.contextMenus.onClicked.addListener((info, tab) => {
  if (info.menuItemId === MENU_ENTRY && tab) handOver(tab);
});
