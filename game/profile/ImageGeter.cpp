/*
 * Nothing here touches the network: Get, Post and the address setter have empty bodies, and both
 * routines end without waiting for anything.
 */
#include "game/profile/ImageGeter.h"

namespace game {

ImageGeter::ImageGeter() {
  defineMethod("Get", &ImageGeter::Get);
  defineMethod("Post", &ImageGeter::Post);
}

std::string ImageGeter::serverAddress() { return "http://127.0.0.1:8080"; }
void ImageGeter::setServerAddress(std::string) {}
void ImageGeter::Get() {}
void ImageGeter::Post() {}
engine::Routine ImageGeter::fetch() { co_return; }
engine::Routine ImageGeter::upload() { co_return; }

}  // namespace game
