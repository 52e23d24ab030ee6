#pragma once
// Collects the engine errors reported while it lives, in place of failing the
// test (see TestMain.cpp): for tests that provoke an error on purpose.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace testsupport {

class ExpectedErrors {
 public:
  ExpectedErrors() {
    m_previous = engine::setLogSink([this](engine::LogLevel level, std::string_view message) {
      if (level == engine::LogLevel::Error) m_errors.emplace_back(message);
    });
  }
  ~ExpectedErrors() { engine::setLogSink(std::move(m_previous)); }
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

  const std::vector<std::string>& messages() const { return m_errors; }

 private:
  engine::LogSink m_previous;
  std::vector<std::string> m_errors;
};

}  // namespace testsupport
