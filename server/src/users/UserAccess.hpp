#pragma once
// What a service needs to know who its users are: the store of credentials
// and match records, the user ids connected to it now, and (the rooms
// service, which issues identities) how fast one address gets new ones.

#include "users/ConnectedUsers.hpp"
#include "users/IssueLimiter.hpp"
#include "users/UserStore.hpp"

namespace ludo::server {

struct UserAccess {
  UserStore& store;
  ConnectedUsers& connected;        // this service's connections, over all its threads
  IssueLimiter* issuing = nullptr;  // the rooms service's
};

}  // namespace ludo::server
