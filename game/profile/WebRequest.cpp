/*
 * Runs one HTTP transfer on its own libcurl multi handle, so the caller drives it by polling
 * instead of blocking. get and postForm set up an easy handle through prepare and add it to the
 * multi handle; poll then advances it, and finish turns the outcome into m_result. The curl
 * callbacks write straight into this object's strings, so it must stay alive at one address while
 * the transfer runs. A failed set-up marks the request done at once, so the first poll already
 * returns true.
 */
#include "game/profile/WebRequest.h"

#include <curl/curl.h>

#include <mutex>

namespace game {

namespace {
void globalInit() {
  // formEncode can run before a request exists, so both it and prepare come through here; the flag
  // keeps the initialisation to one run.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Curl hands the body over in pieces. Returning a count other than the one received would make it
// abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Keeps the last status line ("HTTP/1.1 404 Not Found"): its words are the error text.
size_t keepStatusLine(char* data, size_t size, size_t count, void* user) {
  std::string line(data, size * count);
  // Curl calls this for each header line. An interim answer such as 100 Continue has its own
  // status line, which the later one replaces.
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    *static_cast<std::string*>(user) = line;
  }
  return size * count;
}
}  // namespace

struct WebRequest::Handles {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The easy handle must leave the multi handle before either is cleaned up. The header list goes
  // last because curl only borrows it.
  ~Handles() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
  }
};

WebRequest::WebRequest() : m_handles(std::make_unique<Handles>()) {}
WebRequest::~WebRequest() = default;

void WebRequest::prepare(const std::string& url) {
  globalInit();
  Handles& h = *m_handles;
  h.easy = curl_easy_init();
  h.multi = curl_multi_init();
  if (!h.easy || !h.multi) {
    m_result.networkError = true;
    m_result.error = "the web request could not be set up";
    m_done = true;
    return;
  }
  curl_easy_setopt(h.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h.easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for its timeouts, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(h.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h.easy, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(h.easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(h.easy, CURLOPT_ERRORBUFFER, h.errorBuffer);
  curl_easy_setopt(h.easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(h.easy, CURLOPT_WRITEDATA, &m_result.body);
  curl_easy_setopt(h.easy, CURLOPT_HEADERFUNCTION, keepStatusLine);
  curl_easy_setopt(h.easy, CURLOPT_HEADERDATA, &m_statusLine);
}

std::unique_ptr<WebRequest> WebRequest::get(const std::string& url) {
  std::unique_ptr<WebRequest> request(new WebRequest());
  request->prepare(url);
  if (!request->m_done) curl_multi_add_handle(request->m_handles->multi, request->m_handles->easy);
  return request;
}

std::unique_ptr<WebRequest> WebRequest::postForm(const std::string& url, const Fields& form,
                                                 const std::vector<std::string>& headers) {
  std::unique_ptr<WebRequest> request(new WebRequest());
  request->prepare(url);
  if (request->m_done) return request;
  Handles& h = *request->m_handles;
  // Curl keeps only a pointer to the POST data, so the encoded text lives in a member rather than
  // a local.
  request->m_postBody = formEncode(form);
  curl_easy_setopt(h.easy, CURLOPT_POST, 1L);
  curl_easy_setopt(h.easy, CURLOPT_POSTFIELDS, request->m_postBody.c_str());
  curl_easy_setopt(h.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request->m_postBody.size()));
  for (const std::string& line : headers) h.headers = curl_slist_append(h.headers, line.c_str());
  if (h.headers) curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
  curl_multi_add_handle(h.multi, h.easy);
  return request;
}

// Escapes names and values separately, so separators inside them survive: {"a b", "c&d"} becomes
// a%20b=c%26d, and further pairs are joined with '&'.
std::string WebRequest::formEncode(const Fields& form) {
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

bool WebRequest::poll() {
  if (m_done) return true;
  Handles& h = *m_handles;
  int running = 0;
  CURLMcode mc = curl_multi_perform(h.multi, &running);
  if (mc != CURLM_OK) {
    m_result.networkError = true;
    m_result.error = curl_multi_strerror(mc);
    m_done = true;
    return true;
  }
  if (running > 0) return false;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(h.multi, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == h.easy) {
      finish(msg->data.result);
      return true;
    }
  }
  // With nothing running and no completion message for this handle, the outcome rests on the HTTP
  // status alone.
  finish(CURLE_OK);
  return true;
}

void WebRequest::finish(int curlCode) {
  m_done = true;
  Handles& h = *m_handles;
  if (curlCode != CURLE_OK) {
    m_result.networkError = true;
    // The buffer holds curl's detailed message when there is one; otherwise the general text for
    // the code is used.
    m_result.error = h.errorBuffer[0] ? h.errorBuffer : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    return;
  }
  curl_easy_getinfo(h.easy, CURLINFO_RESPONSE_CODE, &m_result.status);
  // An HTTP error is still an answer: a 404 leaves networkError false and keeps the body, with the
  // status line as error text.
  if (m_result.status >= 400)
    m_result.error = m_statusLine.empty() ? "HTTP error " + std::to_string(m_result.status) : m_statusLine;
}

}  // namespace game
