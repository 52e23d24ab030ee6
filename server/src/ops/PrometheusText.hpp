#pragma once
// Writes metrics in the Prometheus text format (version 0.0.4): each family
// once with its help and type, then its samples with their labels.

#include <string>
#include <utility>
#include <vector>

namespace ludo::server {

class PrometheusText {
 public:
  using Labels = std::vector<std::pair<std::string, std::string>>;

  void family(const std::string& name, const char* type, const char* help);
  void sample(const std::string& name, const Labels& labels, double value);
  std::string done() { return std::move(m_out); }

 private:
  std::string m_out;
};

}  // namespace ludo::server
