#pragma once
// Chat channels that span the nodes of a cluster. Each message is numbered,
// kept (the last --chat-history of a channel) and published in one Lua
// script, so Redis gives every channel one order; every node reads the one
// feed of all channels on a thread of its own and posts each message to the
// chat service's thread, which sends it to the channel's subscribers there,
// the publisher's own node included. The sender is the id the service
// welcomed, stamped before the message reaches Redis.

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <thread>

#include "Settings.hpp"
#include "chat/ChatStore.hpp"
#include "cluster/RedisLink.hpp"
#include "net/WsSession.hpp"

namespace ludo::server {

class ClusterChatStore final : public ChatStore {
 public:
  ClusterChatStore(asio::io_context& io, const ClusterSettings& settings, std::size_t historyLength);
  ~ClusterChatStore() override;

  std::uint64_t append(const ChannelKey& channel, const std::string& sender,
                       const std::string& message) override;
  ChatSlice history(const ChannelKey& channel, std::int32_t count, std::uint64_t sinceId) const override;
  // Redis keeps a channel for other nodes' subscribers; its history expires when quiet.
  void drop(const ChannelKey&) override {}
  bool deliverThrough(Delivery deliver) override;

 private:
  void readFeed();

  asio::io_context& m_io;
  const ClusterSettings& m_settings;
  std::size_t m_historyLength;
  mutable RedisLink m_link;  // the chat service's thread only
  Delivery m_deliver;
  std::atomic<bool> m_stopping{false};
  std::thread m_feed;
};

}  // namespace ludo::server
