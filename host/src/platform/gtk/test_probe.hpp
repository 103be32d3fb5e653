// The window tests' view into the running program. Off unless TURNAKI_TEST_PROBE names a Unix
// socket path; then every line "<id> <body>" received there runs <body> as an async function in
// the page and is answered with one JSON line {"id":...,"ok":true,"value":...} or
// {"id":...,"ok":false,"error":"..."}. A page that unloads mid-call may never answer.
#pragma once

#include <webkit/webkit.h>

namespace turnaki::gtk {

void start_test_probe_if_asked(WebKitWebView* view);

}  // namespace turnaki::gtk
