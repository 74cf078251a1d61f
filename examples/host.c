/* A host of brux.dll. Run it as "host ENGINE.DLL" and type, a line each:
 *
 *   scan TEXT       has the engine judge the text
 *   update SOURCE   replaces the engine, here and in every other host, from a path or an http URL
 *   status          shows the engine's version and its count of scans
 *
 * What the scanning calls' arguments mean is up to the engine; these are sample_engine.c's. */
#include <stdio.h>
#include <wchar.h>

#include "brux.h"

static uint32_t length_of(const wchar_t* text) { return (uint32_t)wcslen(text); }

static brux_status scan(const wchar_t* text) {
  uint32_t session = 0;
  uint32_t percent = 0;
  const uint32_t size = length_of(text) * (uint32_t)sizeof *text;
  const brux_status opened =
      BRUX_Session_CreateFromMemory((uintptr_t)text, size, (uintptr_t)&session);
  if (opened != BRUX_OK) return opened;

  const brux_status scanned = BRUX_Spam_GetProbability(session, 0, (uintptr_t)&percent);
  /* Always, and soon: no update on this machine can finish while a session is open. */
  const brux_status closed = BRUX_Session_Destroy(session);
  if (scanned != BRUX_OK) return scanned;
  if (closed == BRUX_OK) printf("%u%% spam\n", percent);
  return closed;
}

static brux_status update(const wchar_t* source) {
  const brux_status status = BRUX_Engine_Update(source, length_of(source));
  if (status == BRUX_OK) puts("updated");
  return status;
}

static brux_status show_status(void) {
  wchar_t version[32], build[32];
  uint32_t version_length = 32, build_length = 32, open = 0, scans = 0;
  brux_status status = BRUX_Engine_GetVersion(version, &version_length, build, &build_length);
  if (status == BRUX_OK)
    status = BRUX_Engine_GetSessionInformation((uintptr_t)&open, (uintptr_t)&scans);
  if (status == BRUX_OK) printf("engine %.*ls, %u scans\n", (int)version_length, version, scans);
  return status;
}

static brux_status obey(const wchar_t* line) {
  if (wcsncmp(line, L"scan ", 5) == 0) return scan(line + 5);
  if (wcsncmp(line, L"update ", 7) == 0) return update(line + 7);
  if (wcscmp(line, L"status") == 0) return show_status();
  return BRUX_E_INVALID_ARGUMENT;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fputs("usage: host ENGINE.DLL\n", stderr);
    return 2;
  }
  const brux_status started = BRUX_Engine_Initialize(argv[1], length_of(argv[1]));
  if (started != BRUX_OK) fprintf(stderr, "no engine: 0x%x\n", started);

  wchar_t line[1024];
  while (started == BRUX_OK && fgetws(line, 1024, stdin)) {
    line[wcscspn(line, L"\r\n")] = 0;
    const brux_status status = obey(line);
    if (status != BRUX_OK) printf("failed: 0x%x\n", status);
    fflush(stdout);
  }

  /* Also after a failed start, which may have left the engine loaded. */
  const brux_status stopped = BRUX_Engine_Shutdown();
  return started == BRUX_OK && stopped == BRUX_OK ? 0 : 1;
}
