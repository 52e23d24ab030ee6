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
