#include "game/profile/TestRequests.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"

namespace game {

namespace {
std::mutex& addressLock() {
  static std::mutex m;
  return m;
}
std::string& address() {
  static std::string value = [] {
    const char* fromEnvironment = std::getenv("LUDO_TEST_SERVER");
    return std::string(fromEnvironment && *fromEnvironment ? fromEnvironment : "http://127.0.0.1:8080");
  }();
  return value;
}
}  // namespace

std::string TestRequests::serverAddress() {
  std::lock_guard lock(addressLock());
  return address();
}

void TestRequests::setServerAddress(std::string value) {
  while (!value.empty() && value.back() == '/') value.pop_back();
  std::lock_guard lock(addressLock());
  address() = std::move(value);
}

// each tap waits on its own request
void TestRequests::get() { startRoutine(fetch()); }
void TestRequests::post() { startRoutine(upload()); }

engine::Routine TestRequests::fetch() {
  auto request = engine::web::get(serverAddress() + "/user.json");
  co_await engine::WaitUntil{[r = request.get()] { return r->poll(); }};
  const engine::web::Result& result = request->result();
  // an error status still has a body worth showing; no answer at all leaves the field alone
  if (result.networkError) {
    world().log("The user record could not be fetched: " + result.error);
    co_return;
  }
  if (auto* field = gameObject().getComponent<engine::InputField>()) field->setText(result.body);
}

engine::Routine TestRequests::upload() {
  // the request is released with the routine, also when it is abandoned
  auto request =
      engine::web::postForm(serverAddress() + "/user.json", {{"Name", "Quillon"}, {"wt", "Quillon"}},
                            {"content-type: application/json", "Accept: application/json"});
  co_await engine::WaitUntil{[r = request.get()] { return r->poll(); }};
  const engine::web::Result& result = request->result();
  if (result.networkError || result.httpError())
    world().log(result.error);
  else
    world().log("Upload complete!");
}

}  // namespace game
