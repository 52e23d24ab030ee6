#pragma once
// Plain web requests that never block their caller: poll() moves a transfer
// on as far as it can without waiting and says when it is over. Only http://
// and https:// addresses are followed. The game sees only this interface;
// libcurl does the work behind it (CurlWebRequest.cpp).
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::web {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Result {
  bool networkError = false;  // no answer at all (refused, timed out, bad address)
  long status = 0;            // the HTTP status when there was an answer
  std::string body;
  std::string error;  // what went wrong, for the log; empty on success
  bool httpError() const { return !networkError && status >= 400; }
};

class Request {
 public:
  virtual ~Request() = default;
  /// Moves the transfer on without waiting; true once it is over (then result() holds the outcome).
  virtual bool poll() = 0;
  virtual bool done() const = 0;
  virtual const Result& result() const = 0;
};

/// Starts a GET of `url`; a refused or bad address shows as a network error in the result.
std::unique_ptr<Request> get(const std::string& url);
/// Starts a POST of a form-encoded body; `headers` are "Name: value" lines.
std::unique_ptr<Request> postForm(const std::string& url, const Fields& form,
                                  const std::vector<std::string>& headers);
/// The body postForm sends: name=value pairs, percent-escaped, joined by '&'.
std::string formEncode(const Fields& form);

}  // namespace engine::web
