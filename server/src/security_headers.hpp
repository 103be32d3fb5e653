#pragma once
// The headers that tell browsers how far to trust this server's answers: a content-security
// policy for the web site's pages, framing only for embeds, no type sniffing, HSTS on HTTPS.
#include <string>
#include <vector>

#include "config.hpp"
#include "http.hpp"

namespace turnaki {

// Adds the headers to one answer. True when the answer is one of the web site's (not the API's).
bool add_security_headers(const Config& cfg, const Request& req, Response& res);

// The site's content-security policy; `embed` for pages other sites may frame. Inline scripts
// are allowed by their digests (`inline_script_hashes`), nothing else inline runs.
std::string content_security_policy(const Config& cfg, const std::vector<std::string>& hashes,
                                    bool embed);
// "'sha256-…'" for each inline <script> in the HTML files under `dir`.
std::vector<std::string> inline_script_hashes(const std::string& dir);

}  // namespace turnaki
