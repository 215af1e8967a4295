// suitedb create: writes a new development database (schema, demo data, the
// database user, the role password and the sequences).
#include <charconv>
#include <chrono>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"
#include "database_password.h"
#include "suitedb/database_users.h"
#include "suitedb/suite_database.h"

namespace suitedbtool {

namespace {

// Reads the whole text as a Number and rejects it unless from_chars consumed every character,
// reported no error and the value is at least the minimum. So for --products, "15" fails as below
// 20, "20x" fails on the trailing character, and a value too large for the type fails as out of
// range. The invalid_argument it throws ends the command with status 2.
template <typename Number>
Number parseNumber(const std::string& option, const std::string& text, Number minimum) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < minimum) {
    throw std::invalid_argument(option + " needs a whole number of at least " + std::to_string(minimum) +
                                ", not '" + text + "'");
  }
  return value;
}

}  // namespace

int runCreate(const std::vector<std::string>& arguments) {
  try {
    suitedb::CreateOptions options;
    std::string path;
    bool userGiven = false;
    std::optional<std::string> password;  // from --password
    std::optional<std::string> rolePassword;  // from --role-password
    // Any argument not starting with "--" is taken as the FILE, and only one may appear. Every
    // option takes the next argument as its value, even when that argument itself starts with
    // "--".
    for (std::size_t index = 0; index < arguments.size(); ++index) {
      const std::string& argument = arguments[index];
      if (argument.rfind("--", 0) != 0) {
        if (!path.empty()) {
          throw std::invalid_argument("only one FILE may be given");
        }
        path = argument;
        continue;
      }
      if (index + 1 >= arguments.size()) {
        throw std::invalid_argument(argument + " needs a value");
      }
      const std::string& value = arguments[++index];
      if (argument == "--products") {
        options.products = parseNumber<int>(argument, value, 20);
      } else if (argument == "--seed") {
        // A minimum of 0 lets every std::uint64_t through; only text that is not a whole number,
        // or a sign such as "-1", is refused.
        options.seed = parseNumber<std::uint64_t>(argument, value, 0);
      } else if (argument == "--user") {
        options.user = value;
        // Tells databasePassword that a user was named, so the development default password is no
        // longer used for it.
        userGiven = true;
      } else if (argument == "--password") {
        password = value;
      } else if (argument == "--role-password") {
        rolePassword = value;
      } else {
        throw std::invalid_argument("unknown option " + argument);
      }
    }
    if (path.empty()) {
      throw std::invalid_argument("the database FILE is missing");
    }
    // Both passwords are settled before the database file is created, so a missing password stops
    // the command first. MissingPassword derives from invalid_argument, so it exits with status 2.
    options.rolePassword = newRolePassword(rolePassword);
    options.password = databasePassword(password, userGiven, suitedb::normalisedAccountName(options.user));
    // Only createDevelopmentDatabase is timed, and steady_clock keeps the reported seconds
    // unaffected by changes to the wall clock.
    const auto start = std::chrono::steady_clock::now();
    const suitedb::DemoSummary summary = suitedb::createDevelopmentDatabase(path, options);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "created " << path << ": " << summary.products << " products, " << summary.companies
              << " companies, " << summary.priceTables << " price tables, " << summary.priceItems
              << " price items, " << summary.billingLines << " billing lines (seed " << options.seed << ", "
              << seconds << " s); database user " << suitedb::normalisedAccountName(options.user) << "\n";
    return 0;
  } catch (const std::invalid_argument& error) {
    std::cerr << "suitedb create: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "suitedb create: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace suitedbtool
