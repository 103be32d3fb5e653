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

// A serving server notes in its data folder where its secret came from (the file, or the
// environment with a fingerprint of it), so `keys` can tell when it would print other keys.
void record_secret_source(const std::string& data_dir, const Secrets& s, bool from_environment);
// The secrets `keys` prints: exactly what a server on this data folder uses. Empty `error`
// when they can be printed; otherwise why not (the secret is not the servers').
struct KeysResult {
  Secrets secrets;
  std::string error;
  bool created = false;  // no server had used the folder: a new secret was made for it
};
KeysResult secrets_for_keys(const std::string& data_dir, const std::string& env_secret);

}  // namespace turnaki
