/*
 * Tests the path from a request address to a served file. The fixture packs a small site into a
 * store; request_path and resolve_request then turn addresses into entries, and serve_request adds
 * the origin check, status, body and type. The type table at the end needs no store and runs
 * outside the fixture.
 */
#include "request.hpp"

#include <gtest/gtest.h>

#include <string>

#include "packer.hpp"
#include "platform.hpp"
#include "temp_dir.hpp"

namespace turnaki {
namespace {

// Builds a fresh folder, blob and store for each test. The site has a page stored as name.html,
// one stored as name/index.html, and a file name with a space, to cover the different ways a path
// can match.
class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dist_.write("index.html", "<title>start</title>");
    dist_.write("library.html", "<title>shell</title>");
    dist_.write("downloads/index.html", "<title>downloads</title>");
    dist_.write("assets/app.js", "console.log(1)");
    dist_.write("a b.txt", "spaced");
    dist_.write("_headers", "/*\n  X-Frame-Options: DENY\n");
    blob_ = packer::pack_directory(dist_.path(), 5);
    store_ = AssetStore::open(blob_);
    // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
    // store_ freely.
    ASSERT_TRUE(store_);
  }

  TempDir dist_;
  // Declared before store_ so that it is destroyed after it: the store reads from these bytes and
  // keeps no copy of the streams.
  std::vector<std::uint8_t> blob_;
  std::optional<AssetStore> store_;
};

// A page is found with or without its ending and with one trailing slash, so /library and
// /library/ both give /library.html. Queries and fragments are dropped and %20 is decoded.
// Anything else falls back to /index.html, including bad escapes, a doubled slash and paths that
// climb with "..": even /assets/%2e%2e/%2e%2e/library.html yields the start page, not the library
// page.
TEST_F(RequestTest, ResolvesEveryPathInsideTheStore) {
  const struct {
    std::string_view url;
    std::string_view key;
  } cases[] = {
      {"turnaki://turnaki.localhost", "/index.html"},
      {"turnaki://turnaki.localhost/", "/index.html"},
      {"turnaki://turnaki.localhost?x=1", "/index.html"},
      {"/index.html", "/index.html"},
      {"/library", "/library.html"},
      {"/library/", "/library.html"},
      {"/downloads/", "/downloads/index.html"},
      {"/downloads", "/downloads/index.html"},
      {"/assets/app.js?v=2#top", "/assets/app.js"},
      {"/a%20b.txt", "/a b.txt"},
      {"/_headers", "/_headers"},
      {"/verify", "/index.html"},
      {"/no/such/page", "/index.html"},
      {"/../../etc/passwd", "/index.html"},
      {"/%2e%2e/%2E%2E/etc/passwd", "/index.html"},
      {"/assets/%2e%2e/%2e%2e/library.html", "/index.html"},
      {"/%2Fetc%2Fpasswd", "/index.html"},
      {"/%00", "/index.html"},
      {"/%zz", "/index.html"},
      {"/library//", "/index.html"},
  };
  for (const auto& c : cases) {
    const auto entry = resolve_request(*store_, request_path(c.url));
    ASSERT_TRUE(entry) << c.url;
    EXPECT_EQ(entry->key, c.key) << c.url;
  }
}

TEST_F(RequestTest, ServesTheFileBytesWithItsTypeOnlyForThePrivateOrigin) {
  const std::string origin = "turnaki://turnaki.localhost";
  const HostContext context{*store_, kMainWindow, origin, origin + "/"};

  const auto script = serve_request(context, origin + "/assets/app.js");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.body, "console.log(1)");
  EXPECT_EQ(script.content_type, "text/javascript");

  // An unknown path is answered with 200 and the start page, not 404; only a foreign origin gets a
  // 404.
  const auto unknown = serve_request(context, origin + "/nowhere");
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(unknown.body, "<title>start</title>");

  // The second address begins with the whole allowed origin, so a plain prefix comparison would
  // let it through. The third differs in its scheme alone.
  for (const std::string other : {"turnaki://evil.example/", "turnaki://turnaki.localhost.evil/",
                                  "https://turnaki.localhost/"}) {
    const auto refused = serve_request(context, other);
    EXPECT_EQ(refused.status, 404) << other;
    EXPECT_FALSE(refused.error.empty()) << other;
    EXPECT_TRUE(refused.body.empty()) << other;
  }
}

// The ending decides, in either case. "/html" has no dot and so gets the general binary type, as
// "/_redirects" does.
TEST(ContentType, ChosenFromTheFileName) {
  const struct {
    std::string_view key, type;
  } cases[] = {
      {"/index.html", "text/html"},          {"/assets/index-C2gx.js", "text/javascript"},
      {"/assets/app.css", "text/css"},       {"/i18n/fr-FR.json", "application/json"},
      {"/fonts/inter.woff2", "font/woff2"},  {"/brand/logo.png", "image/png"},
      {"/brand/hero.webp", "image/webp"},    {"/brand/mark.svg", "image/svg+xml"},
      {"/favicon.ico", "image/x-icon"},      {"/manifest.webmanifest", "application/manifest+json"},
      {"/robots.txt", "text/plain"},         {"/sitemap.xml", "application/xml"},
      {"/UPPER.HTML", "text/html"},          {"/_redirects", "application/octet-stream"},
      {"/html", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type(c.key), c.type) << c.key;
}

}  // namespace
}  // namespace turnaki
