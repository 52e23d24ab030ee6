// The wire format's own round trips, without a server.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ludo/wire/Codec.hpp"

using namespace ludo::wire;

// Floats must come back as floats with the same value, whole-numbered or not,
// up to the edges of the integer range, where msgpack-c would turn them into
// integers the decoder then refuses.
TEST(WireCodec, FloatsStayFloatsThroughARoundTrip) {
  const double cases[] = {0.0,
                          1.0,
                          -1.0,
                          0.5,
                          3.0e9,
                          9.223372036854775808e18,
                          1.8446744073709551616e19,
                          -9.223372036854775808e18,
                          std::numeric_limits<double>::max(),
                          -0.0};
  for (double d : cases) {
    rooms::SetRoomProperties set;
    set.reqId = 7;
    set.changed["f"] = Value(d);
    Bytes bytes = rooms::encode(rooms::ClientMessage{set});
    auto back = rooms::decodeClientMessage(bytes);
    ASSERT_TRUE(back) << d << ": " << back.failure.reason;
    auto& got = std::get<rooms::SetRoomProperties>(*back.message);
    ASSERT_TRUE(got.changed.at("f").isFloat()) << d;
    EXPECT_EQ(got.changed.at("f").asFloat(), d);
  }
}

// Relayed events are written straight from the request they pass on; their
// bytes must be those of the event itself, also when appended behind others.
TEST(WireCodec, RelayedEventsMatchTheEventsTheyStandFor) {
  rooms::RemoteCall call{
      9, 42, "MoveToken", RpcTarget::Others, {Value(3), Value("red"), Value(ValueList{1.5, nullptr})}};
  rooms::StreamState stream{10, 43, {Value(true), Value(-7), Value("pose")}};
  PropertyMap changed{{"turn", Value(2)}, {"gone", Value()}};
  const ActorNumber sender = 2;

  Bytes out{0xaa};
  rooms::encodeCallReceived(out, sender, call);
  EXPECT_EQ(Bytes(out.begin() + 1, out.end()),
            rooms::encode(rooms::RemoteCallReceived{sender, call.objectId, call.method, call.args}));
  out.assign(1, 0xaa);
  rooms::encodeStreamReceived(out, sender, stream);
  EXPECT_EQ(Bytes(out.begin() + 1, out.end()),
            rooms::encode(rooms::StreamStateReceived{sender, stream.objectId, stream.values}));
  out.assign(1, 0xaa);
  rooms::encodePropertiesChanged(out, sender, changed);
  EXPECT_EQ(Bytes(out.begin() + 1, out.end()), rooms::encode(rooms::PropertiesChanged{sender, changed}));
  out.assign(1, 0xaa);
  rooms::encodeTo(out, Ack{5, 6});
  EXPECT_EQ(Bytes(out.begin() + 1, out.end()), rooms::encode(Ack{5, 6}));
  rooms::MatchUpdate update;
  update.seq = 7;
  update.event = {MatchEventKind::Moved, 3, 6, 1, {14, 15}, {{1, 2, 15}}, true, false, RetireReason::None};
  update.state.candidates = {0, 2};
  update.state.seats.push_back(
      {3, 2, "Guest2", "Guest2", std::vector<rooms::MatchToken>(4), false, false, 1});
  out.assign(1, 0xaa);
  rooms::encodeMatchUpdate(out, update);
  EXPECT_EQ(Bytes(out.begin() + 1, out.end()), rooms::encode(update));
}

// The decoder reads strings where they lie in the input and reuses its
// scratch memory from message to message: a decoded message must own all it
// holds, whatever happens to the input or the next decoding.
TEST(WireCodec, DecodedMessagesOutliveTheirInput) {
  const std::string longName(40, 'm');
  rooms::RemoteCall call{
      1, 7, longName, RpcTarget::All, {Value(std::string(300, 's')), Value(ValueList{"x"})}};
  Bytes first = rooms::encode(rooms::ClientMessage{call});
  auto decoded = rooms::decodeClientMessage(first);
  ASSERT_TRUE(decoded) << decoded.failure.reason;
  std::fill(first.begin(), first.end(), 0xc1);
  Bytes second = rooms::encode(
      rooms::ClientMessage{rooms::RemoteCall{2, 8, "other", RpcTarget::All, {Value(std::string(500, 'o'))}}});
  ASSERT_TRUE(rooms::decodeClientMessage(second));
  EXPECT_EQ(std::get<rooms::RemoteCall>(*decoded.message), call);
}
