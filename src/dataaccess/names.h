// Name comparison without letter case (ASCII), shared by fields, parameters and
// connection parameters. Internal to the data-access layer.
#pragma once

#include <string>
#include <string_view>

namespace dataaccess {

bool equalsIgnoringCase(std::string_view left, std::string_view right);
std::string upperCase(std::string_view text);

}  // namespace dataaccess
