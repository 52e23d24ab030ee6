#pragma once
// Chat channels that span the nodes of a cluster. Each message is numbered,
// kept (the last --chat-history of a channel) and published in one Lua
// script, so Redis gives every channel one order; every node reads the one
// feed of all channels and posts each message to the chat service's thread,
// which sends it to the channel's subscribers there, the publisher's own
// node included. The sender is the id the service welcomed, stamped before
// the message reaches Redis.
//
// Threads: the store has an event loop of its own, on a thread of its own,
// with two Redis links (commands, and the feed's subscription); the chat
// service's thread only posts requests to it and hears the answers posted
// back, so it never waits on Redis.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>

#include "Settings.hpp"
#include "chat/ChatStore.hpp"
#include "cluster/RedisLink.hpp"
#include "net/WsSession.hpp"

namespace ludo::server {

class ClusterChatStore final : public ChatStore {
 public:
  ClusterChatStore(asio::io_context& service, const ClusterSettings& settings, std::size_t historyLength);
  ~ClusterChatStore() override;

  void append(const ChannelKey& channel, const std::string& sender, const std::string& message,
              Appended done) override;
  void history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId, Sliced done) override;
  // Redis keeps a channel for other nodes' subscribers; its history expires when quiet.
  void drop(const ChannelKey&) override {}
  bool deliverThrough(Delivery deliver) override;
  /// Whether both its Redis links answer, as last seen; any thread may ask.
  bool redisAnswering() const { return m_link.answering() && m_feed.answering(); }

 private:
  void subscribe();
  void pushed(const RedisReply& message);

  asio::io_context& m_service;
  std::size_t m_historyLength;
  Delivery m_deliver;

  // The store's thread.
  asio::io_context m_loop{1};
  asio::executor_work_guard<asio::io_context::executor_type> m_keepRunning;
  RedisLink m_link;
  RedisLink m_feed;
  std::thread m_thread;
};

}  // namespace ludo::server
