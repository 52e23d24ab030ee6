#pragma once
// Errors and warnings of the engine and the game, Godot style: the code that
// meets a fault prints it and returns, and the game goes on. Errors are
// counted and handed to a sink, so a test can fail on any error it did not
// expect; warnings about missing wiring are printed once per text.
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Warning, Error };

/// Receives every message; the default sink prints "ERROR: ..." or "WARNING: ..." to stderr.
using LogSink = std::function<void(LogLevel, std::string_view message)>;

/// Replaces the sink (an empty one restores the default) and returns the previous one.
LogSink setLogSink(LogSink sink);

/// Reports a fault the caller survives by returning: counted, then passed to the sink.
void logError(std::string_view message);

/// Reports something worth knowing that is not a fault.
void logWarning(std::string_view message);

/// Reports a warning the first time this exact text is seen in the process, so a
/// check that fails every frame (a field the scene left empty) says so only once.
void warnOnce(std::string_view message);

/// The number of errors reported since the process started.
std::uint64_t errorCount();

}  // namespace engine
