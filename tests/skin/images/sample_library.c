/* A library for the loader's tests: its entry routine reports each call to
 * the host, it exports by name and by ordinal, and it holds a table of
 * addresses that only relocation makes right. */
typedef unsigned int u32;
typedef unsigned long long u64;

__declspec(dllimport) void HostRecord(u64 value);

/* Writable, so that the compiler keeps the absolute addresses. */
const char* greetings[] = {"hello", "world", "from", "a", "mapped", "library"};
static int started;

int __stdcall DllMainCRTStartup(void* module, u32 reason, void* reserved) {
  HostRecord(reason);
  HostRecord((u64)module);
  (void)reserved;
  started = reason == 1;
  return 1;
}

u64 Add(u64 a, u64 b) { return started ? a + b : 0; }

const char* Greeting(u64 index) { return index < 6 ? greetings[index] : 0; }

/* The tenth argument arrives on the stack. */
u64 SumOfTen(u64 a, u64 b, u64 c, u64 d, u64 e, u64 f, u64 g, u64 h, u64 i, u64 j) {
  return a + b + c + d + e + f + g + h + i + j;
}
