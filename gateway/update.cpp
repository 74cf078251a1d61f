#include "update.h"

#include "fetch.h"
#include "file.h"
#include "globals.h"
#include "status.h"
#include "swap.h"
#include "trust.h"

namespace brux {
namespace {

// Requires engine_lock held exclusively.
brux_status query_version(engine_version& texts) {
  constexpr brux_status lengths_only = 3;
  const auto get_version = binding.engine.DOVL_Engine_GetVersion;
  uint32_t version_length = 0;
  uint32_t build_length = 0;
  const brux_status status = get_version(nullptr, &version_length, nullptr, &build_length);
  if (status != lengths_only) return status;

  texts.version.resize(version_length);
  texts.build.resize(build_length);
  return get_version(texts.version.data(), &version_length, texts.build.data(), &build_length);
}

// Requires update_lock alone, so that scanning goes on until the install.
brux_status replace_engine(update_objects& objects, const std::wstring& engine_path,
                           const engine_version& running, const std::wstring& source) {
  staging_file staging(engine_path);
  if (const brux_status failure = fetch(source, running, staging)) return failure;

  // Held to the end of the install, so that the bytes we verify are the bytes we load and copy.
  const kelmor::unique_handle pin = pin_file(staging.path());
  if (!pin) return BRUX_E_FILE_IO;

  if (const brux_status failure = verify_signer(staging.path())) return failure;
  if (const brux_status failure = verify_compatibility(staging.path(), running.build))
    return failure;
  return install(objects, staging.path(), engine_path);
}

}  // namespace

brux_status update(std::wstring_view source) {
  kelmor::scope exclusive(&binding.engine_lock);
  if (!binding.module) return BRUX_E_ENGINE_UNAVAILABLE;
  const std::shared_ptr<update_objects> objects = binding.objects;
  if (!objects->update_lock.try_lock(0)) return BRUX_E_UPDATE_IN_PROGRESS;

  return catching_all([&] {
    const kelmor::scope updating(&objects->update_lock, false);
    end_abandoned_install(*objects);

    const std::wstring engine_path = binding.engine_path;
    engine_version running;
    const brux_status failure = query_version(running);
    exclusive.unlock();
    return failure ? failure : replace_engine(*objects, engine_path, running, std::wstring(source));
  });
}

}  // namespace brux
