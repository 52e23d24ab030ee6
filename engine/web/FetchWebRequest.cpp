// The web requests of the browser build, on the browser's own fetch: the page
// does the transfer between frames and poll() only looks at what it left.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string_view>

#include "engine/web/WebRequest.h"

namespace engine::web {

namespace {
// Runs each web request on emscripten's fetch and keeps its state in one object. The constructor
// starts the transfer and hands it a pointer to the object's own Outcome. One of two callbacks
// fills that Outcome when the transfer ends, and the next poll() moves it into the Result and
// closes the fetch. A request that can't start is finished inside the constructor, so callers see
// every failure through poll() and result().
constexpr unsigned kTimeoutMs = 30000;

// Searching backwards from position 0 can only match at the start, so this is a prefix test that
// doesn't scan the rest of the address. It is case-sensitive.
bool isPlainWebAddress(std::string_view url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// An answer wakes the page's frames, which stop on a still screen until something comes (the
// page's frames.js).
void wakePage() {
  // The hook is looked up on each call, so a page that doesn't define it simply isn't woken.
  EM_ASM({
    if (Module.ludoWake) Module.ludoWake();
  });
}

// What the page's callbacks leave for poll(); it outlives the fetch.
struct Outcome {
  // The one flag poll() waits on; both callbacks set it, whatever the outcome.
  bool over = false;
  bool networkError = false;
  long status = 0;
  std::string body, error;
};

void onSuccess(emscripten_fetch_t* fetch) {
  auto* out = static_cast<Outcome*>(fetch->userData);
  out->over = true;
  wakePage();
  out->status = fetch->status;
  out->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  if (fetch->status >= 400) out->error = "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText;
}

void onError(emscripten_fetch_t* fetch) {
  auto* out = static_cast<Outcome*>(fetch->userData);
  out->over = true;
  wakePage();
  // Closing a running fetch reports status -1, which reads as 65535 in the unsigned short field,
  // hence the cast.
  if (fetch->status == 0 || fetch->status == static_cast<unsigned short>(-1)) {
    // no answer: refused, blocked by the page's origin rules, timed out or cancelled
    out->networkError = true;
    out->error = fetch->statusText[0] ? fetch->statusText : "the browser could not reach the address";
    return;
  }
  // The server did answer, so networkError stays false and httpError() can tell a 404 from a lost
  // connection. The body is kept as well, since error answers often explain themselves there.
  out->status = fetch->status;
  out->body.assign(fetch->data ? fetch->data : "", fetch->data ? static_cast<size_t>(fetch->numBytes) : 0);
  out->error = "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText;
}

class FetchRequest final : public Request {
 public:
  FetchRequest(const std::string& url, const char* method, std::string body,
               const std::vector<std::string>& headerLines) {
    if (!isPlainWebAddress(url)) {
      finishWith(true, "only http:// and https:// addresses are followed, not \"" + url + "\"");
      return;
    }
    m_body = std::move(body);
    for (const std::string& line : headerLines) {
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      // For "Accept: text/html" the colon is at 6 and the value starts at 8. A line with nothing
      // but spaces after the colon gives an empty value, and a line without a colon is dropped.
      size_t valueAt = line.find_first_not_of(' ', colon + 1);
      m_headerText.push_back(line.substr(0, colon));
      m_headerText.push_back(valueAt == std::string::npos ? std::string() : line.substr(valueAt));
    }
    // Pointers are taken only once m_headerText is complete, because a later push_back could move
    // the strings and leave them dangling. The list alternates name and value and ends with a null
    // pointer.
    for (const std::string& h : m_headerText) m_headers.push_back(h.c_str());
    m_headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroes the struct, so leaving the last byte untouched keeps the method name
    // terminated.
    std::strncpy(attr.requestMethod, method, sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.userData = &m_outcome;
    // The terminator is always in the list, so a size of 1 means there are no headers.
    attr.requestHeaders = m_headers.size() > 1 ? m_headers.data() : nullptr;
    if (!m_body.empty()) {
      attr.requestData = m_body.data();
      attr.requestDataSize = m_body.size();
    }
    m_fetch = emscripten_fetch(&attr, url.c_str());
    if (!m_fetch) finishWith(true, "the browser refused to start the request");
  }

  ~FetchRequest() override {
    // a transfer still running is cancelled; its error lands in m_outcome, which is still here
    if (m_fetch) emscripten_fetch_close(m_fetch);
  }
  // The running fetch holds the address of m_outcome, so the object must stay where it was built.
  FetchRequest(const FetchRequest&) = delete;
  FetchRequest& operator=(const FetchRequest&) = delete;

  bool poll() override {
    if (m_done) return true;
    if (!m_outcome.over) return false;
    m_result.networkError = m_outcome.networkError;
    m_result.status = m_outcome.status;
    m_result.body = std::move(m_outcome.body);
    m_result.error = std::move(m_outcome.error);
    m_done = true;
    // Cleared after closing so that the destructor doesn't close it a second time.
    if (m_fetch) {
      emscripten_fetch_close(m_fetch);
      m_fetch = nullptr;
    }
    return true;
  }
  bool done() const override { return m_done; }
  const Result& result() const override { return m_result; }

 private:
  void finishWith(bool networkError, std::string why) {
    m_result.networkError = networkError;
    m_result.error = std::move(why);
    m_done = true;
  }

  emscripten_fetch_t* m_fetch = nullptr;
  Outcome m_outcome;
  std::string m_body;  // the page reads it when the transfer starts
  std::vector<std::string> m_headerText;
  std::vector<const char*> m_headers;
  bool m_done = false;
  Result m_result;
};

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string percentEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would index before the hex table. Byte 0xC3 gives
  // 12 and 3, so "%C3"; a space gives "%20".
  for (unsigned char c : text) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

std::unique_ptr<Request> get(const std::string& url) {
  return std::make_unique<FetchRequest>(url, "GET", std::string(), std::vector<std::string>());
}

std::unique_ptr<Request> postForm(const std::string& url, const Fields& form,
                                  const std::vector<std::string>& headers) {
  std::vector<std::string> all = headers;
  all.push_back("Content-Type: application/x-www-form-urlencoded");
  return std::make_unique<FetchRequest>(url, "POST", formEncode(form), all);
}

std::string formEncode(const Fields& form) {
  std::string out;
  for (const auto& [name, value] : form) {
    // Even an empty name and value add "=", so the text is empty only before the first pair. {"a
    // b","1"},{"c","&"} becomes "a%20b=1&c=%26".
    if (!out.empty()) out += '&';
    out += percentEscape(name) + "=" + percentEscape(value);
  }
  return out;
}

}  // namespace engine::web
