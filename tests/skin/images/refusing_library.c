/* A library whose entry routine refuses to start: it reports each call to
 * the host and returns 0 for process attach. */
typedef unsigned int u32;
typedef unsigned long long u64;

__declspec(dllimport) void HostRecord(u64 value);

int __stdcall DllMainCRTStartup(void* module, u32 reason, void* reserved) {
  (void)module;
  (void)reserved;
  HostRecord(reason);
  return reason == 1 ? 0 : 1;
}

u64 Unused(void) { return 7; }
