#pragma once
// Account mail: SMTP when configured, otherwise one file per message in the data folder's
// development mail folder, read by `turnaki-server mail` and by tests.
#include <string>

#include "config.hpp"

namespace turnaki {

void deliver_mail(const Config& cfg, const std::string& to, const std::string& subject,
                  const std::string& text);
// The development mail folder's messages, oldest first, as one text.
std::string read_mail_folder(const std::string& data_dir);

}  // namespace turnaki
