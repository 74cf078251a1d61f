/* The least that an engine must do to be loaded, trusted and replaced. It scans nothing: every text
 * is 0% spam. Its state is the number of times it was asked. VERSION comes from the build. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define ENTRY __declspec(dllexport) uint32_t

enum {
  ok = 0,
  lengths_only = 3,
  unsupported = 0x200,
  unknown_signer,
  incompatible,
  bad_state,
  bad_session,
  busy
};

/* The SHA-1 thumbprint of the one certificate whose updates we accept. */
static const uint8_t publisher[] = {
#include "publisher.inc"
};
/* Here the second version text names the format of the state. */
static const wchar_t build_text[] = L"state-1";

static volatile LONG is_open[64]; /* by session number */
static volatile LONG scans;
static wchar_t state_text[16];

static uint32_t length_of(const wchar_t* text) { return (uint32_t)wcslen(text); }

ENTRY DOVL_Engine_Initialize(void) { return ok; }

ENTRY DOVL_Engine_Shutdown(void) { return ok; }

ENTRY DOVL_Engine_GetState(const wchar_t** state, uint32_t* length) {
  *state = _ltow(scans, state_text, 10);
  *length = length_of(state_text);
  return ok;
}

ENTRY DOVL_Engine_SetState(const wchar_t* state, uint32_t length) {
  if (length >= ARRAYSIZE(state_text)) return bad_state;
  memcpy(state_text, state, length * sizeof *state);
  state_text[length] = 0;
  scans = wcstol(state_text, NULL, 10);
  return ok;
}

ENTRY DOVL_Engine_VerifyThumbprint(const uint8_t* thumbprint, uint32_t length) {
  const int known = length == sizeof publisher && memcmp(thumbprint, publisher, length) == 0;
  return known ? ok : unknown_signer;
}

/* Called on the candidate, which has not been initialised. */
ENTRY DOVL_Engine_VerifyCompatibility(const wchar_t* running_build, uint32_t length) {
  const int same =
      length == length_of(build_text) && wcsncmp(running_build, build_text, length) == 0;
  return same ? ok : incompatible;
}

ENTRY DOVL_Engine_GetVersion(wchar_t* version, uint32_t* version_length, wchar_t* build,
                             uint32_t* build_length) {
  const int fits = *version_length >= length_of(VERSION) && *build_length >= length_of(build_text);
  *version_length = length_of(VERSION);
  *build_length = length_of(build_text);
  if (!fits) return lengths_only;
  memcpy(version, VERSION, *version_length * sizeof *version);
  memcpy(build, build_text, *build_length * sizeof *build);
  return ok;
}

ENTRY DOVL_Engine_GetSessionInformation(uint32_t* open, uint32_t* scan_count) {
  *open = 0;
  for (size_t i = 0; i < ARRAYSIZE(is_open); ++i) *open += (uint32_t)is_open[i];
  *scan_count = (uint32_t)scans;
  return ok;
}

ENTRY DOVL_Session_CreateFromMemory(const void* content, uint32_t size, uint32_t* session) {
  (void)content, (void)size;
  for (*session = 0; *session < ARRAYSIZE(is_open); ++*session) {
    if (!InterlockedExchange(&is_open[*session], 1)) return ok;
  }
  return busy;
}

/* brux.dll counts sessions by these two results, so this must succeed for open ones and no others.
 */
ENTRY DOVL_Session_Destroy(uint32_t session) {
  return session < ARRAYSIZE(is_open) && InterlockedExchange(&is_open[session], 0) ? ok
                                                                                   : bad_session;
}

ENTRY DOVL_Spam_GetProbability(uint32_t session, uint32_t flags, uint32_t* percent) {
  (void)session, (void)flags;
  InterlockedIncrement(&scans);
  *percent = 0;
  return ok;
}

/* The rest must exist. On 64-bit Windows a function may ignore the arguments it is called with. */
#define UNSUPPORTED(name) \
  ENTRY name(void) { return unsupported; }

UNSUPPORTED(DOVL_Engine_GetHeapInformation)
UNSUPPORTED(DOVL_Session_CreateFromFile)
UNSUPPORTED(DOVL_Session_GetLastTrace)
UNSUPPORTED(DOVL_Spam_SetCommunityServerGroup)
UNSUPPORTED(DOVL_Spam_GetCommunityHealth)
UNSUPPORTED(DOVL_Spam_GetCommunityStatistics2)
UNSUPPORTED(DOVL_Spam_SetCommunityCredentials)
UNSUPPORTED(DOVL_Spam_CommunityReport2)
UNSUPPORTED(DOVL_Spam_CommunityRevoke2)
UNSUPPORTED(DOVL_Virus_GetDefinitions)
UNSUPPORTED(DOVL_Virus_GetSuspiciousParts)
UNSUPPORTED(DOVL_Virus_GetCorrupted)
UNSUPPORTED(DOVL_Virus_GetEncrypted)
UNSUPPORTED(DOVL_Virus_GetInfected)
UNSUPPORTED(DOVL_Language_GetSupportedLanguages)
UNSUPPORTED(DOVL_Language_GetLanguageRelevance)
