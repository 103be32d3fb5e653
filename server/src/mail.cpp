/*
 * Builds a plain-text message and either uploads it through libcurl or stores it as a file under
 * the data folder, depending on whether an SMTP URL is set. Both ways start from the same composed
 * text, and a failure is thrown as an exception. Stored messages are written under a dotted name
 * and then renamed, which works together with the reader: it skips dotted names and so does not
 * pick up a half-written message.
 */
#include "mail.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "crypto.hpp"
#include "timefmt.hpp"

namespace turnaki {

namespace fs = std::filesystem;

namespace {

// A line break in a value would end its header line and start another, so "A\r\nB" becomes "A  B",
// one space for each replaced character.
std::string header_safe(std::string s) {
  for (auto& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// "Name <a>" has its brackets at 5 and 7, so one character from position 6 is returned: "a".
// Without a well-ordered pair the whole text is taken as the address.
std::string address_only(const std::string& from) {
  const auto lt = from.find('<');
  const auto gt = from.find('>');
  if (lt != std::string::npos && gt != std::string::npos && gt > lt)
    return from.substr(lt + 1, gt - lt - 1);
  return from;
}

std::string compose(const Config& cfg, const std::string& to, const std::string& subject,
                    const std::string& text) {
  std::ostringstream m;
  m << "Date: " << now_timestamp() << "\r\n"
    << "From: " << header_safe(cfg.mail_from) << "\r\n"
    << "To: " << header_safe(to) << "\r\n"
    << "Subject: " << header_safe(subject) << "\r\n"
    << "Message-ID: <" << random_hex(12) << "@turnaki>\r\n"
    << "MIME-Version: 1.0\r\n"
    << "Content-Type: text/plain; charset=utf-8\r\n\r\n"
    << text << "\r\n";
  return m.str();
}

struct Upload {
  std::string data;
  std::size_t pos = 0;
};

// libcurl calls this until it returns 0, which marks the end of the message. With 20 bytes of data
// and a 16-byte buffer the calls return 16, 4 and 0.
std::size_t read_cb(char* buf, std::size_t size, std::size_t n, void* user) {
  auto* u = static_cast<Upload*>(user);
  const std::size_t len = std::min(size * n, u->data.size() - u->pos);
  std::copy_n(u->data.data() + u->pos, len, buf);
  u->pos += len;
  return len;
}

}  // namespace

void deliver_mail(const Config& cfg, const std::string& to, const std::string& subject,
                  const std::string& text) {
  const std::string message = compose(cfg, to, subject, text);
  if (!cfg.smtp_url.empty()) {
    CURL* curl = curl_easy_init();
    if (!curl) throw std::runtime_error("mail: cannot start libcurl");
    Upload up{message};
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    // Appended, not "<" + ...: GCC 12 misreads the insert at the front as an overlapping copy.
    const std::string from = std::string("<").append(address_only(cfg.mail_from)).append(">");
    curl_easy_setopt(curl, CURLOPT_URL, cfg.smtp_url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_cb);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Keeps libcurl from using signals for its time-outs, which would be unsuitable in a process
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!cfg.smtp_user.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, cfg.smtp_user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, cfg.smtp_password.c_str());
    }
    const CURLcode rc = curl_easy_perform(curl);
    // libcurl holds a pointer to the recipient list without copying it, so the list may be freed
    // only after the transfer.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("mail: ") + curl_easy_strerror(rc));
    return;
  }
  const fs::path dir = fs::path(cfg.data_dir) / "mail";
  fs::create_directories(dir);
  // Names sort by time, so the folder reads oldest first.
  const std::string name = std::to_string(now_micros()) + "-" + random_hex(4) + ".eml";
  const fs::path tmp = dir / ("." + name);
  {
    // Mode 0600 leaves the message readable by its owner only.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw std::runtime_error("mail: cannot write to " + dir.string());
    const bool ok =
        ::write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    ::close(fd);
    if (!ok) throw std::runtime_error("mail: cannot write to " + dir.string());
  }
  fs::rename(tmp, dir / name);
}

std::string read_mail_folder(const std::string& data_dir) {
  const fs::path dir = fs::path(data_dir) / "mail";
  std::vector<fs::path> files;
  // With the error code, a folder that does not exist yet gives an empty loop and an empty result
  // instead of an exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".eml" &&
        e.path().filename().string()[0] != '.')
      files.push_back(e.path());
  // Sorting by name gives time order because the leading microsecond counts have the same number
  // of digits.
  std::sort(files.begin(), files.end());
  std::ostringstream out;
  for (const auto& f : files) {
    std::ifstream in(f);
    out << "----- " << f.filename().string() << "\n" << in.rdbuf() << "\n";
  }
  return out.str();
}

}  // namespace turnaki
