// ludo-server: the rooms service and the chat service of the game.

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "Server.hpp"
#include "Settings.hpp"

int main(int argc, char** argv) {
  int exitCode = 0;
  std::optional<ludo::server::ServerSettings> settings = ludo::server::parseSettings(argc, argv, exitCode);
  if (!settings) return exitCode;

  // Logs go to standard error; standard output carries only the ready line.
  auto logger = spdlog::stderr_logger_mt("ludo-server");
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
  logger->set_level(spdlog::level::from_str(settings->logLevel));
  spdlog::set_default_logger(logger);

  ludo::server::Server server(std::move(*settings));
  std::string error;
  if (!server.open(error)) {
    spdlog::error("{}", error);
    return 1;
  }
  return server.run();
}
