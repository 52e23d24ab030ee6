/*
 * Lets a test exercise real HTTP client code and then inspect the requests it made. A background
 * thread accepts one connection at a time, reads a request, records it and replies; the test
 * thread sets the reply and reads the records under the same mutex. Recording comes before the
 * wait for a held answer, so a test can see a request arrive while its client is still waiting.
 * The constructor listens before it returns, so address() can be used at once.
 */
#pragma once
// A tiny HTTP server on a free loopback port, run by a test in its own
// process: it answers every request with the status and body set for it and
// remembers what it was sent. An answer can be held back until released.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
 public:
  struct Request {
    std::string method, path, head, body;
  };

  LocalHttpServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0) throw std::runtime_error("no socket for the test server");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which is read back below.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0)
      throw std::runtime_error("the test server cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
  }
  ~LocalHttpServer() {
    // The order is needed: a handler waiting on a held answer would never end without the release,
    // and the join would hang. The listening socket is closed only once the thread has stopped
    // using it.
    m_stop = true;
    release();
    m_thread.join();
    ::close(m_listen);
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

  void answer(int status, std::string reason, std::string body) {
    std::lock_guard lock(m_mutex);
    m_status = status;
    m_reason = std::move(reason);
    m_body = std::move(body);
  }
  void holdAnswers() {
    std::lock_guard lock(m_mutex);
    m_hold = true;
  }
  void release() {
    {
      std::lock_guard lock(m_mutex);
      m_hold = false;
    }
    m_changed.notify_all();
  }
  std::vector<Request> requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
  }

 private:
  void serve() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      // The 50 ms limit makes the loop look at the stop flag even when nobody connects.
      if (::poll(&p, 1, 50) <= 0) continue;
      int client = ::accept(m_listen, nullptr, nullptr);
      if (client < 0) continue;
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    for (;;) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) return;
      ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return;
      data.append(buf, static_cast<size_t>(n));
      // The search runs over everything received so far, since the blank line may be split between
      // two reads. Without a length header, wanted stays 0 and the body is empty.
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        std::string head = data.substr(0, headEnd);
        for (std::string key : {"Content-Length:", "content-length:"})
          if (size_t at = head.find(key); at != std::string::npos)
            wanted = std::stoul(head.substr(at + key.size()));
      }
      // The 4 is the blank line's "\r\n\r\n": a 100-byte head with a 20-byte body is complete at
      // 124 bytes.
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
    }
    Request r;
    r.head = data.substr(0, headEnd);
    r.body = data.substr(headEnd + 4, wanted);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
    size_t sp1 = r.head.find(' '), sp2 = r.head.find(' ', sp1 + 1);
    r.method = r.head.substr(0, sp1);
    r.path = r.head.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string reply;
    {
      std::unique_lock lock(m_mutex);
      m_requests.push_back(r);
      // Waiting gives up the mutex, so answer() can still change the reply, which is built only
      // afterwards.
      m_changed.wait(lock, [this] { return !m_hold; });
      reply = "HTTP/1.1 " + std::to_string(m_status) + " " + m_reason +
              "\r\nContent-Type: application/json\r\n" + "Content-Length: " + std::to_string(m_body.size()) +
              "\r\nConnection: close\r\n\r\n" + m_body;
    }
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_hold = false;
  int m_status = 200;
  std::string m_reason = "OK";
  std::string m_body = "{}";
  std::vector<Request> m_requests;
};
