#pragma once
// One plain HTTP request that never blocks its caller: poll() moves the
// transfer on as far as it can without waiting and says when it is over.
// Only http:// and https:// addresses are followed.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {

class WebRequest {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  struct Result {
    bool networkError = false;  // no answer at all (refused, timed out, bad address)
    long status = 0;            // the HTTP status when there was an answer
    std::string body;
    std::string error;  // what went wrong, for the log; empty on success
    bool httpError() const { return !networkError && status >= 400; }
  };

  static std::unique_ptr<WebRequest> get(const std::string& url);
  // A form-encoded body sent with POST; `headers` are "Name: value" lines.
  static std::unique_ptr<WebRequest> postForm(const std::string& url, const Fields& form,
                                              const std::vector<std::string>& headers);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  bool poll();  // true once the request is over (then result() holds the outcome)
  bool done() const { return m_done; }
  const Result& result() const { return m_result; }

  static std::string formEncode(const Fields& form);

 private:
  WebRequest();
  void prepare(const std::string& url);
  void finish(int curlCode);

  struct Handles;
  std::unique_ptr<Handles> m_handles;
  std::string m_postBody;
  std::string m_statusLine;
  bool m_done = false;
  Result m_result;
};

}  // namespace game
