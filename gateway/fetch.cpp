#include "fetch.h"

#include "file.h"
#include "kelmor/escaping.h"
#include "kelmor/internet/environment.h"
#include "kelmor/internet/http.h"
#include "kelmor/text.h"
#include "kelmor/unicode.h"

namespace brux {
namespace {

namespace http = kelmor::internet::http;
using kelmor::coding::translate::encode_url;

std::string to_utf8(const std::wstring& text) {
  return kelmor::unicode::to_multibyte(text, CP_UTF8, true);
}

// A request reads its URL in the ANSI code page, which only ASCII is sure to get through.
http::request request_for(const std::string& utf8_url) {
  return http::request(http::escape(utf8_url));
}

http::response get_with_one_redirect(const http::request& request) {
  http::response answer = http::get(request);
  if (answer.status != 302) return answer;

  // An empty host would resolve to this machine.
  const std::string& location = answer.headers["Location"];
  return http::url_parts(location).host.empty() ? answer : http::get(request_for(location));
}

brux_status download(const std::wstring& url, const engine_version& running,
                     staging_file& staging) {
  const kelmor::internet::environment sockets;
  const http::request request =
      request_for(to_utf8(url) + "?v=" + encode_url(to_utf8(running.version)) +
                  "&b=" + encode_url(to_utf8(running.build)));
  const kelmor::unique_handle file = staging.create();
  if (!file) return BRUX_E_FILE_IO;

  try {
    const http::response answer = get_with_one_redirect(request);
    if (answer.status == 304) return BRUX_E_NOT_MODIFIED;
    if (answer.status < 200 || answer.status > 299) return BRUX_E_DOWNLOAD_FAILED;
    return write_whole(file.get(), answer.body) ? BRUX_OK : BRUX_E_FILE_IO;
  } catch (const http::generic&) {
    return BRUX_E_DOWNLOAD_FAILED;
  }
}

brux_status copy(const std::wstring& path, staging_file& staging) {
  switch (staging.copy_from(path)) {
    case ERROR_SUCCESS: return BRUX_OK;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_SHARING_VIOLATION: return BRUX_E_DOWNLOAD_FAILED;
    default: return BRUX_E_FILE_IO;
  }
}

}  // namespace

brux_status fetch(const std::wstring& source, const engine_version& running,
                  staging_file& staging) {
  const bool is_url = kelmor::starts_with(kelmor::to_lower(source), L"http://");
  return is_url ? download(source, running, staging) : copy(source, staging);
}

}  // namespace brux
