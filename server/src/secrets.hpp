#pragma once
#include <string>

namespace turnaki {

struct Secrets {
  std::string jwt_secret;
  std::string anon_key;     // public: goes into the front end's build settings
  std::string service_key;  // operators only: full access
};

// Reads the data folder's secret file, creating the folder (0700) and the file (0600) with a
// fresh random secret on first use. `override_secret` (from the environment) wins when set.
Secrets load_or_create_secrets(const std::string& data_dir, const std::string& override_secret);

}  // namespace turnaki
