/* The skin engine: a library that the program carries as data and maps from
 * memory. SkinAttachFromMemory reads a skin resource and hands the style
 * sheet it describes to the program through the host routine
 * HostApplyStyleSheet. It is built freestanding: no C run time, no system
 * library, only the program's own host module.
 *
 * Skin resource: "GVSK", a version byte (1), a count byte, then per rule
 * four bytes: the rule's number in the table below, red, green, blue. */

typedef unsigned char u8;
typedef unsigned int u32;
typedef unsigned long long u64;

__declspec(dllimport) int HostApplyStyleSheet(const char* text, u32 length);

void* memcpy(void* target, const void* source, u64 count) {
  u8* to = target;
  const u8* from = source;
  while (count--) *to++ = *from++;
  return target;
}

void* memset(void* target, int value, u64 count) {
  u8* to = target;
  while (count--) *to++ = (u8)value;
  return target;
}

struct Rule {
  const char* selector;
  const char* property;
};

/* A table of addresses: the image cannot work where it was not relocated. */
static const struct Rule rules[] = {
    {"QWidget", "background-color"},
    {"QWidget", "color"},
    {"QGroupBox", "color"},
    {"QPushButton", "background-color"},
    {"QPushButton", "color"},
    {"QLineEdit", "background-color"},
    {"QHeaderView::section", "background-color"},
    {"QTreeWidget", "alternate-background-color"},
};
#define RULE_COUNT (sizeof rules / sizeof rules[0])

/* Filled by the entry routine; until then the engine refuses to attach. */
static char hexDigits[16];
static int started;
static char sheet[4096];

static u32 append(u32 at, const char* text) {
  while (*text && at + 1 < sizeof sheet) sheet[at++] = *text++;
  return at;
}

static u32 appendColour(u32 at, const u8* rgb) {
  char colour[8];
  colour[0] = '#';
  for (int i = 0; i < 3; ++i) {
    colour[1 + 2 * i] = hexDigits[rgb[i] >> 4];
    colour[2 + 2 * i] = hexDigits[rgb[i] & 15];
  }
  colour[7] = 0;
  return append(at, colour);
}

int __stdcall DllMainCRTStartup(void* module, u32 reason, void* reserved) {
  (void)module;
  (void)reserved;
  if (reason == 1) {
    const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) hexDigits[i] = digits[i];
    started = 1;
  } else if (reason == 0) {
    started = 0;
  }
  return 1;
}

int SkinAttachFromMemory(const u8* skin, u32 length, const char* options, int first, int second, int third) {
  (void)options;
  (void)first;
  (void)second;
  (void)third;
  if (!started || skin == 0 || length < 6) return 0;
  if (skin[0] != 'G' || skin[1] != 'V' || skin[2] != 'S' || skin[3] != 'K' || skin[4] != 1) return 0;
  u32 count = skin[5];
  if (length < 6 + 4 * count) return 0;
  u32 at = 0;
  for (u32 i = 0; i < count; ++i) {
    const u8* entry = skin + 6 + 4 * i;
    if (entry[0] >= RULE_COUNT) return 0;
    at = append(at, rules[entry[0]].selector);
    at = append(at, " { ");
    at = append(at, rules[entry[0]].property);
    at = append(at, ": ");
    at = appendColour(at, entry + 1);
    at = append(at, "; }\n");
  }
  sheet[at] = 0;
  return HostApplyStyleSheet(sheet, at);
}
