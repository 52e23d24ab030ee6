#include "ops/PrometheusText.hpp"

#include <fmt/format.h>

namespace ludo::server {

void PrometheusText::family(const std::string& name, const char* type, const char* help) {
  m_out += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
}

void PrometheusText::sample(const std::string& name, const Labels& labels, double value) {
  m_out += name;
  if (!labels.empty()) {
    m_out += '{';
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i) m_out += ',';
      m_out += labels[i].first;
      m_out += "=\"";
      // Label values here are our own names and numbers; quotes and backslashes are escaped anyway.
      for (char c : labels[i].second) {
        if (c == '"' || c == '\\') m_out += '\\';
        if (c == '\n') {
          m_out += "\\n";
          continue;
        }
        m_out += c;
      }
      m_out += '"';
    }
    m_out += '}';
  }
  m_out += fmt::format(" {}\n", value);
}

}  // namespace ludo::server
