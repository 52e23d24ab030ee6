#pragma once
// What the console's waiting commands share (`room await`, `match await`):
// reading "KEY=VALUE... [SECONDS]" and testing the conditions against a
// status object, with the same errors for both.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

/// The conditions of an await and how long it may wait.
struct AwaitRequest {
  std::vector<std::string> conditions;  // "key=value", each must hold
  double timeoutSeconds = 10;
};

/// Reads `await KEY=VALUE... [SECONDS]` (args[0] is "await"); `command` names the console command
/// in the errors ("room", "match").
AwaitRequest parseAwait(const std::vector<std::string>& args, const std::string& command);

/// True when every condition holds in `status`: the field reads as the value (numbers and flags by
/// their text). A malformed condition or an unknown field is a console error.
bool allHold(const nlohmann::json& status, const std::vector<std::string>& conditions,
             const std::string& command);

}  // namespace app
