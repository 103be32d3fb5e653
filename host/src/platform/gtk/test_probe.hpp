// The window tests' view into the running program. Off unless TURNAKI_TEST_PROBE names a Unix
// socket path; then every line received there is run as the body of an async function in the
// page and answered with one JSON line {"ok":true,"value":...} or {"ok":false,"error":"..."}.
#pragma once

#include <webkit/webkit.h>

namespace turnaki::gtk {

void start_test_probe_if_asked(WebKitWebView* view);

}  // namespace turnaki::gtk
