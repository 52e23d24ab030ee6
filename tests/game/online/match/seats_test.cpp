// Seats of an online room and the turned board on each device.
#include <gtest/gtest.h>

#include "game/online/match/OnlineSeats.h"

using namespace game::online;

TEST(OnlineSeats, SeatsGoBlueGreenYellowRedByOrderOfEntering) {
  EXPECT_EQ(seatForEntry(1), 1);
  EXPECT_EQ(seatForEntry(2), 3);  // two players sit opposite each other
  EXPECT_EQ(seatForEntry(3), 2);
  EXPECT_EQ(seatForEntry(4), 4);
  EXPECT_EQ(seatForEntry(5), 0);
  EXPECT_EQ(seatsOfRoom(2), (std::vector<int>{1, 3}));
  EXPECT_EQ(seatsOfRoom(3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seatsOfRoom(4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(tokenNameOfSeat(1), "Blue_1");
  EXPECT_EQ(tokenNameOfSeat(3), "Green_1");
  EXPECT_EQ(tokenNameOfSeat(0), "");
  EXPECT_EQ(seatOfTokenName("Green_1"), 3);
  EXPECT_EQ(seatOfTokenName("Green"), 0);
  EXPECT_EQ(dicePlaceName("Blue_1"), "Blue_1Dice");
}

// Each device turns its view so its own colour is at the bottom; the other's dice stands opposite.
TEST(OnlineSeats, EachDeviceSeesItsOwnColourAtTheBottom) {
  EXPECT_EQ(viewAngleOfSeat(1), 90.0f);
  EXPECT_EQ(viewAngleOfSeat(3), 270.0f);
  EXPECT_EQ(viewAngleOfSeat(2), 0.0f);
  EXPECT_EQ(viewAngleOfSeat(4), 180.0f);
  // every device has its own seat at the bottom left (1); the next in the order of play at the top
  // left (2), then the top right (3, the opposite corner) and the bottom right (0)
  for (int own = 1; own <= 4; ++own) {
    EXPECT_EQ(screenPlaceOfSeat(own, own), 1) << own;
    EXPECT_EQ(screenPlaceOfSeat(own, own % 4 + 1), 2) << own;
    EXPECT_EQ(screenPlaceOfSeat(own, (own + 1) % 4 + 1), 3) << own;
    EXPECT_EQ(screenPlaceOfSeat(own, (own + 2) % 4 + 1), 0) << own;
  }
}

TEST(OnlineSeats, BothDevicesShowTheirOwnUserIdFirst) {
  const ludo::wire::Value creator("Guest1"), joiner("Guest42");
  const ShownUserIds onBlue = shownUserIds(1, &creator, &joiner);
  const ShownUserIds onGreen = shownUserIds(3, &creator, &joiner);
  EXPECT_EQ(onBlue.own, "Guest1");
  EXPECT_EQ(onBlue.other, "Guest42");
  EXPECT_EQ(onGreen.own, "Guest42");
  EXPECT_EQ(onGreen.other, "Guest1");
  EXPECT_EQ(shownUserIds(3, &creator, nullptr).own, "");
}
