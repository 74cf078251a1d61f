/* brux.dll: forwards a host's calls to a scanning engine, and replaces that engine with a signed
 * update while every host on the machine keeps running.
 *
 * Rules of this interface:
 * - Call BRUX_Engine_Initialize first and BRUX_Engine_Shutdown before freeing the library. Call
 *   neither from DllMain: they wait for a thread.
 * - Any number of threads may call at once. Calls wait while the engine is being replaced. The
 *   engine must not call back into this library.
 * - Keep sessions short. An engine is replaced only while a process has none open, and while the
 *   library waits for that, for up to 30 seconds at a time, new sessions wait too.
 * - A text is a pointer and a length in UTF-16 units. It need not be terminated.
 * - Every function returns a status: one of those below, or the engine's own, unchanged. Without
 *   an engine, all but BRUX_Engine_Initialize return BRUX_E_ENGINE_UNAVAILABLE.
 * - An argument named a1, a2, ... is the engine's own: it is passed on unread, in the width of its
 *   type. A uint64_t carries an integer or a pointer, as (uintptr_t)pointer.
 * - If one of the library's own locks or events fails, or memory runs out, a C++ exception leaves
 *   the function. BRUX_Engine_Update returns a status instead once the update is under way.
 * - An engine whose own initialisation or shut-down failed stays loaded and takes no part in
 *   updates, so it defeats them all until BRUX_Engine_Shutdown succeeds or the process ends.
 */
#ifndef BRUX_H
#define BRUX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t brux_status;

/* Success. */
#define BRUX_OK 0u
/* An update failed for a reason not listed here, such as an unknown host name; or a shut-down
 * could not free the engine library. */
#define BRUX_E_UNEXPECTED 1u
/* An update ran out of memory. */
#define BRUX_E_OUT_OF_MEMORY 2u
/* A text is null. */
#define BRUX_E_INVALID_ARGUMENT 5u
/* No engine is loaded, or it could not be brought up. */
#define BRUX_E_ENGINE_UNAVAILABLE 0x10000u
/* An engine is loaded already. */
#define BRUX_E_ALREADY_INITIALIZED 0x10002u
/* The update server has nothing newer: it answered 304. */
#define BRUX_E_NOT_MODIFIED 0x10004u
/* The new engine cannot be loaded, or lacks an entry point. */
#define BRUX_E_CANDIDATE_UNLOADABLE 0x10005u
/* The new engine's signature does not verify, or its signer cannot be read. */
#define BRUX_E_UNTRUSTED 0x10006u
/* Some process is updating or shutting down this engine file. Try again later. */
#define BRUX_E_UPDATE_IN_PROGRESS 0x10007u
/* The HTTP exchange failed or ended in an unwanted status; or the source file is missing or
 * locked. */
#define BRUX_E_DOWNLOAD_FAILED 0x10008u
/* The new engine could not be stored beside the old one (also if the source's folder is missing),
 * or could not replace it. */
#define BRUX_E_FILE_IO 0x10009u

/* Engine */

/* Loads and initialises the engine library at `path` (as for LoadLibraryW), and starts the thread
 * by which this process takes part in updates. If the engine's own initialisation fails, its
 * status is returned and it stays loaded until BRUX_Engine_Shutdown. */
brux_status BRUX_Engine_Initialize(const wchar_t* path, uint32_t length);

/* Waits for a running update of this engine file, stops the library's thread, and shuts down and
 * unloads the engine; open sessions are forgotten. If the engine's own shut-down fails, its status
 * is returned and it stays loaded. Whatever the status, the library's thread is gone. */
brux_status BRUX_Engine_Shutdown(void);

/* Replaces the engine file, and the engine of every process that has it loaded; each keeps its
 * state. `source` is an "http://" address, to which "?v=<version>&b=<build>" is appended, or else
 * a path. The new engine is not loaded before Windows has verified its signature and the running
 * engine has accepted its signer; then it judges whether it can take over. A refusal by either
 * engine is returned as that engine's status.
 *
 * The process needs write access to the engine's folder, where the file waits as "<engine>.tmp".
 * If some process does not let go of the old file within 30 seconds, the result is BRUX_E_FILE_IO
 * and all carry on with the old engine. So close this process's own sessions first.
 *
 * BRUX_OK says that the file is installed. Each process reloads by itself, once it has no session
 * open. One in which that fails has no working engine until it shuts down and initialises again. */
brux_status BRUX_Engine_Update(const wchar_t* source, uint32_t length);

/* The engine's two version texts. With null buffers and lengths of 0 it stores the two lengths and
 * returns 3; with buffers of those lengths it fills them. */
brux_status BRUX_Engine_GetVersion(wchar_t* version, uint32_t* version_length, wchar_t* build,
                                   uint32_t* build_length);
/* Information on the engine's sessions. */
brux_status BRUX_Engine_GetSessionInformation(uint64_t a1, uint64_t a2);
/* Information on the engine's heap. */
brux_status BRUX_Engine_GetHeapInformation(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4);

/* Sessions: one counts as open from a creation that returns 0 to a destruction that returns 0. */

/* Opens a session over a file. */
brux_status BRUX_Session_CreateFromFile(uint64_t a1, uint32_t a2, uint64_t a3);
/* Opens a session over a block of memory. */
brux_status BRUX_Session_CreateFromMemory(uint64_t a1, uint32_t a2, uint64_t a3);
/* Closes a session. */
brux_status BRUX_Session_Destroy(uint32_t session);
/* The engine's last trace. */
brux_status BRUX_Session_GetLastTrace(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4,
                                      uint64_t a5);

/* Spam */

/* The probability that content is spam. */
brux_status BRUX_Spam_GetProbability(uint32_t a1, uint32_t a2, uint64_t a3);
/* Reports a verdict to the community service. */
brux_status BRUX_Spam_CommunityReport(uint32_t a1, uint32_t a2, uint8_t a3);
/* Takes a reported verdict back. */
brux_status BRUX_Spam_CommunityRevoke(uint32_t a1, uint32_t a2, uint8_t a3);
/* The community service's statistics. */
brux_status BRUX_Spam_GetCommunityStatistics(uint32_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                                             uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8);
/* The community service's health. */
brux_status BRUX_Spam_GetCommunityHealth(uint8_t a1, uint64_t a2, uint64_t a3, uint64_t a4);
/* Sets the credentials for the community service. */
brux_status BRUX_Spam_SetCommunityCredentials(uint32_t a1, uint32_t a2, uint32_t a3, uint64_t a4,
                                              uint32_t a5);
/* Chooses the community service's server group. */
brux_status BRUX_Spam_SetCommunityServerGroup(uint64_t a1, uint32_t a2, uint32_t a3);

/* Viruses */

/* Whether content is infected. */
brux_status BRUX_Virus_GetInfected(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4, uint64_t a5,
                                   uint64_t a6);
/* Whether content is encrypted. */
brux_status BRUX_Virus_GetEncrypted(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4);
/* Whether content is corrupted. */
brux_status BRUX_Virus_GetCorrupted(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4);
/* Which parts of the content are suspicious. */
brux_status BRUX_Virus_GetSuspiciousParts(uint32_t a1, uint64_t a2, uint64_t a3, uint64_t a4);
/* Information on the engine's virus definitions. */
brux_status BRUX_Virus_GetDefinitions(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4);

/* Languages */

/* The languages that the engine supports. */
brux_status BRUX_Language_GetSupportedLanguages(uint32_t a1, uint64_t a2);
/* How relevant each language is to content. */
brux_status BRUX_Language_GetLanguageRelevance(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4);

#ifdef __cplusplus
}
#endif

#endif
