/*
 * Performs one blocking HTTP request with libcurl and reports the outcome in a result instead of
 * throwing. The body streams through a callback into the result until the size cap is passed,
 * which aborts the transfer.
 */
#include "net_fetch.hpp"

#include <curl/curl.h>

namespace turnaki {
namespace {
struct Sink {
  std::string* body;
  std::size_t max;
  bool too_large = false;
};
// Returning fewer bytes than offered makes libcurl abort. With a cap of 100 and 90 bytes stored, a
// 20-byte chunk is refused whole and the flag tells this case from other write errors.
std::size_t write_cb(char* data, std::size_t size, std::size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  const std::size_t len = size * n;
  if (s->body->size() + len > s->max) {
    s->too_large = true;
    return 0;
  }
  s->body->append(data, len);
  return len;
}
}  // namespace

FetchResult http_fetch(const std::string& url, const FetchOptions& o) {
  FetchResult r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start libcurl";
    return r;
  }
  Sink sink{&r.body, o.max_bytes};
  curl_slist* headers = nullptr;
  for (const auto& h : o.headers) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, o.timeout_seconds);
  // Connecting gets at most 5 s of the total: 5 of 10, or 3 of 3.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(o.timeout_seconds, 5L));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, o.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(o.max_redirects));
  // Refuses early when the announced length is too big; write_cb covers responses that announce
  // none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_cb);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "turnaki-server");
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (o.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, o.body.c_str());
    // The explicit size lets a body contain zero bytes. libcurl does not copy the body, so o must
    // outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
  }
  const CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    // Set for any HTTP status, 404 and 500 included, so callers must check status too.
    r.ok = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    const char* ct = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &ct);
    // The pointer belongs to the curl handle, so the text is copied before cleanup; it is null
    // when the header is absent.
    if (ct) r.content_type = ct;
  } else if (sink.too_large || rc == CURLE_FILESIZE_EXCEEDED) {
    r.too_large = true;
    r.error = "response too large";
  } else {
    r.error = curl_easy_strerror(rc);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

}  // namespace turnaki
