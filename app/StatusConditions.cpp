/*
 * Splits an await's arguments into conditions and a time limit, then compares the conditions with
 * a JSON status by text; bad input throws CommandError.
 */
#include "app/StatusConditions.h"

#include "engine/backends/headless/Console.h"

namespace app {

using engine::headless::CommandError;

AwaitRequest parseAwait(const std::vector<std::string>& args, const std::string& command) {
  if (args.size() < 2) throw CommandError("usage: " + command + " await KEY=VALUE... [SECONDS]");
  AwaitRequest request;
  request.conditions.assign(args.begin() + 1, args.end());
  // A last argument without "=" is the limit: `await seat=1 5` leaves one condition and 5 seconds.
  // Otherwise the default stays.
  if (request.conditions.back().find('=') == std::string::npos) {
    request.timeoutSeconds = engine::headless::parseNumber(request.conditions.back(), "SECONDS");
    if (request.timeoutSeconds < 0 || request.timeoutSeconds > 600)
      throw CommandError("SECONDS must lie within 0..600");
    request.conditions.pop_back();
  }
  return request;
}

bool allHold(const nlohmann::json& status, const std::vector<std::string>& conditions,
             const std::string& command) {
  bool all = true;
  // every condition is read, even after one fails, so a malformed one is told at once
  for (const std::string& condition : conditions) {
    // The first "=" splits, so VALUE may contain more of them or be empty.
    const auto eq = condition.find('=');
    if (eq == std::string::npos || eq == 0)
      throw CommandError("a condition is KEY=VALUE, not \"" + condition + "\"");
    const std::string key = condition.substr(0, eq);
    if (!status.contains(key))
      throw CommandError("no " + command + " field \"" + key + "\"; try " + command + " status");
    const nlohmann::json& have = status[key];
    // Strings compare without JSON quotes, other values by their dump: a floating zero reads 0.0,
    // so camera=0 does not match it.
    all = all && (have.is_string() ? have.get<std::string>() : have.dump()) == condition.substr(eq + 1);
  }
  return all;
}

}  // namespace app
