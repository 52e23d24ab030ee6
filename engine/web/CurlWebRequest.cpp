// The web requests on libcurl's multi interface: one easy handle in its own
// multi handle per request, so polling one never runs another's transfer.
#include <curl/curl.h>

#include <mutex>

#include "engine/web/WebRequest.h"

namespace engine::web {

namespace {
void globalInit() {
  // formEncode() may need curl before the first request exists, so both paths come through here;
  // call_once makes a second thread wait until the first is through.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called once per piece of the body, so it appends. Returning any other count than the one
// received makes curl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Keeps the last status line ("HTTP/1.1 404 Not Found"): its words are the error text.
size_t keepStatusLine(char* data, size_t size, size_t count, void* user) {
  // curl passes one header line per call without a terminating zero, so the length has to be
  // given.
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    *static_cast<std::string*>(user) = line;
  }
  return size * count;
}

// Set up in the constructor, then setPost() for a POST, then start(), then poll() until it returns
// true. A failed setup sets m_done, which turns the later calls into no-ops, so they never touch a
// null handle.
class CurlRequest final : public Request {
 public:
  explicit CurlRequest(const std::string& url);
  ~CurlRequest() override;
  // curl holds pointers to m_errorBuffer, m_statusLine and the result's body, so the object has to
  // stay where it was built.
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  void setPost(const Fields& form, const std::vector<std::string>& headers);
  void start();

  bool poll() override;
  bool done() const override { return m_done; }
  const Result& result() const override { return m_result; }

 private:
  void fail(std::string why);
  void finish(CURLcode code);

  CURL* m_easy = nullptr;
  CURLM* m_multi = nullptr;
  // curl does not copy the list, so it is kept until the easy handle is gone.
  curl_slist* m_headers = nullptr;
  char m_errorBuffer[CURL_ERROR_SIZE] = {};
  std::string m_postBody;  // curl reads it while the transfer runs
  std::string m_statusLine;
  bool m_done = false;
  Result m_result;
};

CurlRequest::CurlRequest(const std::string& url) {
  globalInit();
  m_easy = curl_easy_init();
  m_multi = curl_multi_init();
  if (!m_easy || !m_multi) {
    fail("the web request could not be set up");
    return;
  }
  curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for its timeouts, which would be a hazard in a program with
  // several threads.
  curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, 10L);
  // In seconds, for the whole transfer including the connection's 10.
  curl_easy_setopt(m_easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
  curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_result.body);
  curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, keepStatusLine);
  curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, &m_statusLine);
}

CurlRequest::~CurlRequest() {
  // The easy handle must leave the multi handle before either is cleaned up, and the header list
  // goes last because the easy handle refers to it.
  if (m_multi && m_easy) curl_multi_remove_handle(m_multi, m_easy);
  if (m_easy) curl_easy_cleanup(m_easy);
  if (m_multi) curl_multi_cleanup(m_multi);
  if (m_headers) curl_slist_free_all(m_headers);
}

void CurlRequest::setPost(const Fields& form, const std::vector<std::string>& headers) {
  if (m_done) return;
  m_postBody = formEncode(form);
  curl_easy_setopt(m_easy, CURLOPT_POST, 1L);
  curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_postBody.c_str());
  curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(m_postBody.size()));
  for (const std::string& line : headers) m_headers = curl_slist_append(m_headers, line.c_str());
  if (m_headers) curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
}

void CurlRequest::start() {
  // Adding only queues the transfer; the calls to poll() drive it.
  if (!m_done) curl_multi_add_handle(m_multi, m_easy);
}

void CurlRequest::fail(std::string why) {
  m_result.networkError = true;
  m_result.error = std::move(why);
  m_done = true;
}

bool CurlRequest::poll() {
  if (m_done) return true;
  int running = 0;
  if (CURLMcode mc = curl_multi_perform(m_multi, &running); mc != CURLM_OK) {
    fail(curl_multi_strerror(mc));
    return true;
  }
  if (running > 0) return false;
  int left = 0;
  // curl_multi_perform() reports only trouble with the multi handle itself; how the transfer ended
  // comes from this message queue.
  while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
      finish(msg->data.result);
      return true;
    }
  }
  finish(CURLE_OK);
  return true;
}

void CurlRequest::finish(CURLcode code) {
  // A 404 still counts as CURLE_OK here, because curl was not told to fail on HTTP errors. It goes
  // on below, keeping its body and leaving networkError false. The error buffer is preferred as it
  // is more specific, but it stays empty when curl wrote no detail.
  if (code != CURLE_OK) {
    fail(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
    return;
  }
  m_done = true;
  curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_result.status);
  if (m_result.status >= 400)
    m_result.error = m_statusLine.empty() ? "HTTP error " + std::to_string(m_result.status) : m_statusLine;
}
}  // namespace

std::unique_ptr<Request> get(const std::string& url) {
  auto request = std::make_unique<CurlRequest>(url);
  request->start();
  return request;
}

std::unique_ptr<Request> postForm(const std::string& url, const Fields& form,
                                  const std::vector<std::string>& headers) {
  auto request = std::make_unique<CurlRequest>(url);
  request->setPost(form, headers);
  request->start();
  return request;
}

// {"a", "x y"} and {"b", "1&2"} give "a=x%20y&b=1%262". The escaped strings belong to curl's
// allocator and go back through curl_free(), which accepts null.
std::string formEncode(const Fields& form) {
  globalInit();
  std::string out;
  for (const auto& [name, value] : form) {
    if (!out.empty()) out += '&';
    char* n = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
    char* v = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
    out += std::string(n ? n : "") + "=" + (v ? v : "");
    curl_free(n);
    curl_free(v);
  }
  return out;
}

}  // namespace engine::web
