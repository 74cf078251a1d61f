// The exported functions, and nothing but their wiring.
#include "brux.h"

#include "calls.h"
#include "lifecycle.h"
#include "update.h"

using brux::call_engine;
using brux::entry_points;

brux_status BRUX_Engine_Initialize(const wchar_t* path, uint32_t length) {
  return path ? brux::initialize({path, length}) : BRUX_E_INVALID_ARGUMENT;
}

brux_status BRUX_Engine_Shutdown() { return brux::shut_down(); }

brux_status BRUX_Engine_Update(const wchar_t* source, uint32_t length) {
  return source ? brux::update({source, length}) : BRUX_E_INVALID_ARGUMENT;
}

brux_status BRUX_Engine_GetVersion(wchar_t* version, uint32_t* version_length, wchar_t* build,
                                   uint32_t* build_length) {
  return call_engine(&entry_points::DOVL_Engine_GetVersion, version, version_length, build,
                     build_length);
}

brux_status BRUX_Engine_GetSessionInformation(uint64_t a1, uint64_t a2) {
  return call_engine(&entry_points::DOVL_Engine_GetSessionInformation, a1, a2);
}

brux_status BRUX_Engine_GetHeapInformation(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Engine_GetHeapInformation, a1, a2, a3, a4);
}

brux_status BRUX_Session_CreateFromFile(uint64_t a1, uint32_t a2, uint64_t a3) {
  return brux::create_session(&entry_points::DOVL_Session_CreateFromFile, a1, a2, a3);
}

brux_status BRUX_Session_CreateFromMemory(uint64_t a1, uint32_t a2, uint64_t a3) {
  return brux::create_session(&entry_points::DOVL_Session_CreateFromMemory, a1, a2, a3);
}

brux_status BRUX_Session_Destroy(uint32_t session) { return brux::destroy_session(session); }

brux_status BRUX_Session_GetLastTrace(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4,
                                      uint64_t a5) {
  return call_engine(&entry_points::DOVL_Session_GetLastTrace, a1, a2, a3, a4, a5);
}

brux_status BRUX_Spam_GetProbability(uint32_t a1, uint32_t a2, uint64_t a3) {
  return call_engine(&entry_points::DOVL_Spam_GetProbability, a1, a2, a3);
}

brux_status BRUX_Spam_CommunityReport(uint32_t a1, uint32_t a2, uint8_t a3) {
  return call_engine(&entry_points::DOVL_Spam_CommunityReport2, a1, a2, a3);
}

brux_status BRUX_Spam_CommunityRevoke(uint32_t a1, uint32_t a2, uint8_t a3) {
  return call_engine(&entry_points::DOVL_Spam_CommunityRevoke2, a1, a2, a3);
}

brux_status BRUX_Spam_GetCommunityStatistics(uint32_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                                             uint64_t a5, uint64_t a6, uint64_t a7, uint64_t a8) {
  return call_engine(&entry_points::DOVL_Spam_GetCommunityStatistics2, a1, a2, a3, a4, a5, a6, a7,
                     a8);
}

brux_status BRUX_Spam_GetCommunityHealth(uint8_t a1, uint64_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Spam_GetCommunityHealth, a1, a2, a3, a4);
}

brux_status BRUX_Spam_SetCommunityCredentials(uint32_t a1, uint32_t a2, uint32_t a3, uint64_t a4,
                                              uint32_t a5) {
  return call_engine(&entry_points::DOVL_Spam_SetCommunityCredentials, a1, a2, a3, a4, a5);
}

brux_status BRUX_Spam_SetCommunityServerGroup(uint64_t a1, uint32_t a2, uint32_t a3) {
  return call_engine(&entry_points::DOVL_Spam_SetCommunityServerGroup, a1, a2, a3);
}

brux_status BRUX_Virus_GetInfected(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4, uint64_t a5,
                                   uint64_t a6) {
  return call_engine(&entry_points::DOVL_Virus_GetInfected, a1, a2, a3, a4, a5, a6);
}

brux_status BRUX_Virus_GetEncrypted(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Virus_GetEncrypted, a1, a2, a3, a4);
}

brux_status BRUX_Virus_GetCorrupted(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Virus_GetCorrupted, a1, a2, a3, a4);
}

brux_status BRUX_Virus_GetSuspiciousParts(uint32_t a1, uint64_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Virus_GetSuspiciousParts, a1, a2, a3, a4);
}

brux_status BRUX_Virus_GetDefinitions(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Virus_GetDefinitions, a1, a2, a3, a4);
}

brux_status BRUX_Language_GetSupportedLanguages(uint32_t a1, uint64_t a2) {
  return call_engine(&entry_points::DOVL_Language_GetSupportedLanguages, a1, a2);
}

brux_status BRUX_Language_GetLanguageRelevance(uint32_t a1, uint32_t a2, uint64_t a3, uint64_t a4) {
  return call_engine(&entry_points::DOVL_Language_GetLanguageRelevance, a1, a2, a3, a4);
}
