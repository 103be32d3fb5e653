// The window tests' view into the running program. Off unless TURNAKI_TEST_PROBE names a Unix
// socket path; then every line "<id> <body>" received there runs <body> as an async function in
// the page and is answered with one JSON line {"id":...,"ok":true,"value":...} or
// {"id":...,"ok":false,"error":"..."}. A page that unloads mid-call may never answer.
// With TURNAKI_TEST_HOLD_LOAD=1 as well, the window opens without loading the start page until
// the line "<id> !load" arrives, so a test can look at the window before any page exists.
#pragma once

#include <webkit/webkit.h>

#include <string>

namespace turnaki::gtk {

// Returns true when the probe holds the start page back (and will load `start_url` itself).
bool start_test_probe_if_asked(WebKitWebView* view, const std::string& start_url);

}  // namespace turnaki::gtk
