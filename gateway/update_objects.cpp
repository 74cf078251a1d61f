#include "update_objects.h"

#include "kelmor/md5.h"
#include "kelmor/unicode.h"

namespace brux {

update_objects::update_objects(const std::string& suffix)
    : update_lock("brux.update_lock." + suffix),
      pending_event("brux.update_pending." + suffix, /*manual_reset=*/true),
      ready_event("brux.update_ready." + suffix, /*manual_reset=*/false),
      completed_event("brux.update_completed." + suffix, /*manual_reset=*/true) {}

std::shared_ptr<update_objects> open_update_objects(const std::wstring& engine_path) {
  kelmor::md5 hash(kelmor::unicode::to_multibyte(engine_path, CP_UTF8, true));
  return std::make_shared<update_objects>(hash.digest_base64());
}

}  // namespace brux
