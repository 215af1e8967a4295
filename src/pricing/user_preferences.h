// What the pricing screen remembers for each user between sessions (the last
// rounding rule of "Arredondar"): one file per login of the machine,
// "precificacao/preferencias.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), never in the program's folder or the
// repository, with a group per database user, since several database users
// may share one login.
//
//   pricing::UserPreferences preferences("DEMO");
//   preferences.value("arredondamento");              // std::nullopt the first time
//   preferences.setValue("arredondamento", "final:0.90:cima");   // throws when it cannot be written
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace pricing {

class PreferencesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UserPreferences {
 public:
  explicit UserPreferences(std::string databaseUser);

  // The file, whether or not it exists yet.
  std::string filePath() const;

  std::optional<std::string> value(const std::string& key) const;
  // Writes the file at once. Throws PreferencesError naming the file when it
  // cannot be written.
  void setValue(const std::string& key, const std::string& value);

 private:
  std::string m_group;
};

}  // namespace pricing
