// What an engine library must export. An entry point that a host's call is forwarded to has the
// type of that export.
#pragma once

#include "brux.h"

// In the order in which they are looked up.
#define BRUX_ENTRY_POINTS(X)                                                               \
  X(DOVL_Engine_Initialize, brux_status())                                                 \
  X(DOVL_Engine_Shutdown, brux_status())                                                   \
  X(DOVL_Engine_GetState, brux_status(const wchar_t** state, uint32_t* length))            \
  X(DOVL_Engine_SetState, brux_status(const wchar_t* state, uint32_t length))              \
  X(DOVL_Engine_VerifyThumbprint, brux_status(const uint8_t* thumbprint, uint32_t length)) \
  X(DOVL_Engine_VerifyCompatibility, brux_status(const wchar_t* build, uint32_t length))   \
  X(DOVL_Engine_GetVersion, decltype(BRUX_Engine_GetVersion))                              \
  X(DOVL_Engine_GetSessionInformation, decltype(BRUX_Engine_GetSessionInformation))        \
  X(DOVL_Engine_GetHeapInformation, decltype(BRUX_Engine_GetHeapInformation))              \
  X(DOVL_Session_CreateFromMemory, decltype(BRUX_Session_CreateFromMemory))                \
  X(DOVL_Session_CreateFromFile, decltype(BRUX_Session_CreateFromFile))                    \
  X(DOVL_Session_Destroy, decltype(BRUX_Session_Destroy))                                  \
  X(DOVL_Session_GetLastTrace, decltype(BRUX_Session_GetLastTrace))                        \
  X(DOVL_Spam_SetCommunityServerGroup, decltype(BRUX_Spam_SetCommunityServerGroup))        \
  X(DOVL_Spam_GetCommunityHealth, decltype(BRUX_Spam_GetCommunityHealth))                  \
  X(DOVL_Spam_GetCommunityStatistics2, decltype(BRUX_Spam_GetCommunityStatistics))         \
  X(DOVL_Spam_SetCommunityCredentials, decltype(BRUX_Spam_SetCommunityCredentials))        \
  X(DOVL_Spam_GetProbability, decltype(BRUX_Spam_GetProbability))                          \
  X(DOVL_Spam_CommunityReport2, decltype(BRUX_Spam_CommunityReport))                       \
  X(DOVL_Spam_CommunityRevoke2, decltype(BRUX_Spam_CommunityRevoke))                       \
  X(DOVL_Virus_GetDefinitions, decltype(BRUX_Virus_GetDefinitions))                        \
  X(DOVL_Virus_GetSuspiciousParts, decltype(BRUX_Virus_GetSuspiciousParts))                \
  X(DOVL_Virus_GetCorrupted, decltype(BRUX_Virus_GetCorrupted))                            \
  X(DOVL_Virus_GetEncrypted, decltype(BRUX_Virus_GetEncrypted))                            \
  X(DOVL_Virus_GetInfected, decltype(BRUX_Virus_GetInfected))                              \
  X(DOVL_Language_GetSupportedLanguages, decltype(BRUX_Language_GetSupportedLanguages))    \
  X(DOVL_Language_GetLanguageRelevance, decltype(BRUX_Language_GetLanguageRelevance))

namespace brux {

template <class Function>
using slot = Function*;

// All null while no engine is loaded.
struct entry_points {
#define BRUX_DECLARE(name, type) slot<type> name = nullptr;
  BRUX_ENTRY_POINTS(BRUX_DECLARE)
#undef BRUX_DECLARE
};

}  // namespace brux
