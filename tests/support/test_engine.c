/* Built in variants: VERSION is a digit, FAILING_STEP names an entry point that always fails, and
 * LACKS_AN_ENTRY_POINT leaves the last one out. */
#include "test_engine.h"

#include <string.h>
#include <windows.h>

#ifndef FAILING_STEP
#define FAILING_STEP ""
#endif

#define ENTRY __declspec(dllexport) uint32_t
#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

/* Returns from the entry point if the observer or the variant says so. */
#define OBSERVE(...)                                                                 \
  do {                                                                               \
    const uint64_t arguments[] = {0, __VA_ARGS__};                                   \
    const uint32_t verdict = observe(__func__, arguments + 1, COUNT(arguments) - 1); \
    if (verdict) return verdict;                                                     \
  } while (0)

#define SERVE(...)      \
  OBSERVE(__VA_ARGS__); \
  if (!initialized) return engine_not_initialized

#define IDLE_ENTRY(name, parameters, ...) \
  ENTRY name parameters {                 \
    SERVE(__VA_ARGS__);                   \
    return 0;                             \
  }

typedef uint8_t u8;
typedef uint32_t u32;
typedef uint64_t u64;
typedef u32 (*observer_type)(const struct engine_call*);

static const u8 publisher[] = {
#include "publisher.inc"
};
static const wchar_t version_text[] = {L'0' + VERSION, L'.', L'0'};
static const wchar_t build_text[] = {L'b', L' ', 0x00DC, L'0' + VERSION};

static observer_type observer;
static volatile LONG initialized, total, sessions;
static wchar_t state[4]; /* a zero, the total in two halves, a lone surrogate */

static u32 observe(const char* name, const u64* arguments, size_t count) {
  const struct engine_call call = {VERSION, name, arguments, count};
  const u32 verdict = observer ? observer(&call) : 0;
  return strcmp(name, FAILING_STEP) == 0 ? engine_step_failed : verdict;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* process_is_ending) {
  (void)module;
  if (reason == DLL_PROCESS_ATTACH) {
    observer = (observer_type)(void (*)(void))GetProcAddress(GetModuleHandleW(0), "on_engine_call");
    observe("attach", NULL, 0);
  }
  if (reason == DLL_PROCESS_DETACH && !process_is_ending) observe("detach", NULL, 0);
  return TRUE;
}

ENTRY DOVL_Engine_Initialize(void) {
  OBSERVE();
  initialized = 1;
  return 0;
}

ENTRY DOVL_Engine_Shutdown(void) {
  OBSERVE();
  initialized = 0;
  memset(state, 0xEE, sizeof state);
  return 0;
}

ENTRY DOVL_Engine_GetState(const wchar_t** text, u32* length) {
  SERVE((u64)text, (u64)length);
  if (sessions) return engine_bad_session;
  state[0] = 0;
  state[1] = LOWORD(total);
  state[2] = HIWORD(total);
  state[3] = 0xD800;
  *text = state;
  *length = COUNT(state);
  return 0;
}

ENTRY DOVL_Engine_SetState(const wchar_t* text, u32 length) {
  SERVE((u64)text, length);
  if (length != COUNT(state) || text[0] != 0 || text[3] != 0xD800) return engine_bad_state;
  total = (LONG)((u32)text[2] << 16 | text[1]);
  return 0;
}

ENTRY DOVL_Engine_VerifyThumbprint(const u8* bytes, u32 length) {
  SERVE((u64)bytes, length);
  if (length != sizeof publisher || memcmp(bytes, publisher, length)) return engine_unknown_signer;
  return 0;
}

ENTRY DOVL_Engine_VerifyCompatibility(const wchar_t* build, u32 length) {
  OBSERVE((u64)build, length);
  return 0;
}

ENTRY DOVL_Engine_GetVersion(wchar_t* version, u32* version_length, wchar_t* build,
                             u32* build_length) {
  SERVE((u64)version, (u64)version_length, (u64)build, (u64)build_length);
  const int fits = *version_length >= COUNT(version_text) && *build_length >= COUNT(build_text);
  *version_length = COUNT(version_text);
  *build_length = COUNT(build_text);
  if (!fits) return 3;
  memcpy(version, version_text, sizeof version_text);
  memcpy(build, build_text, sizeof build_text);
  return 0;
}

static u32 create_session(u64 session) {
  *(u32*)session = (u32)InterlockedIncrement(&sessions);
  return 0;
}

ENTRY DOVL_Session_CreateFromMemory(u64 a, u32 b, u64 session) {
  SERVE(a, b, session);
  return create_session(session);
}

ENTRY DOVL_Session_CreateFromFile(u64 a, u32 b, u64 session) {
  SERVE(a, b, session);
  return create_session(session);
}

ENTRY DOVL_Session_Destroy(u32 session) {
  SERVE(session);
  return session && InterlockedDecrement(&sessions) < 0 ? engine_bad_session : 0;
}

ENTRY DOVL_Spam_GetProbability(u32 session, u32 amount, u64 report) {
  SERVE(session, amount, report);
  if (session && !sessions) return engine_bad_session;
  ((struct engine_report*)report)->version = VERSION;
  ((struct engine_report*)report)->total = (u32)InterlockedAdd(&total, (LONG)amount);
  return 0;
}

IDLE_ENTRY(DOVL_Engine_GetSessionInformation, (u64 a, u64 b), a, b)
IDLE_ENTRY(DOVL_Engine_GetHeapInformation, (u64 a, u64 b, u64 c, u64 d), a, b, c, d)
IDLE_ENTRY(DOVL_Session_GetLastTrace, (u32 a, u32 b, u64 c, u64 d, u64 e), a, b, c, d, e)
IDLE_ENTRY(DOVL_Spam_SetCommunityServerGroup, (u64 a, u32 b, u32 c), a, b, c)
IDLE_ENTRY(DOVL_Spam_GetCommunityHealth, (u8 a, u64 b, u64 c, u64 d), a, b, c, d)
IDLE_ENTRY(DOVL_Spam_GetCommunityStatistics2,
           (u32 a, u64 b, u64 c, u64 d, u64 e, u64 f, u64 g, u64 h), a, b, c, d, e, f, g, h)
IDLE_ENTRY(DOVL_Spam_SetCommunityCredentials, (u32 a, u32 b, u32 c, u64 d, u32 e), a, b, c, d, e)
IDLE_ENTRY(DOVL_Spam_CommunityReport2, (u32 a, u32 b, u8 c), a, b, c)
IDLE_ENTRY(DOVL_Spam_CommunityRevoke2, (u32 a, u32 b, u8 c), a, b, c)
IDLE_ENTRY(DOVL_Virus_GetDefinitions, (u64 a, u64 b, u64 c, u64 d), a, b, c, d)
IDLE_ENTRY(DOVL_Virus_GetSuspiciousParts, (u32 a, u64 b, u64 c, u64 d), a, b, c, d)
IDLE_ENTRY(DOVL_Virus_GetCorrupted, (u32 a, u32 b, u64 c, u64 d), a, b, c, d)
IDLE_ENTRY(DOVL_Virus_GetEncrypted, (u32 a, u32 b, u64 c, u64 d), a, b, c, d)
IDLE_ENTRY(DOVL_Virus_GetInfected, (u32 a, u32 b, u64 c, u64 d, u64 e, u64 f), a, b, c, d, e, f)
IDLE_ENTRY(DOVL_Language_GetSupportedLanguages, (u32 a, u64 b), a, b)
#ifndef LACKS_AN_ENTRY_POINT
IDLE_ENTRY(DOVL_Language_GetLanguageRelevance, (u32 a, u32 b, u64 c, u64 d), a, b, c, d)
#endif
