/*
 * Keeps a class's callable methods in the order they were listed and runs one by name, with call
 * and add both relying on the scan in find.
 */
#include "engine/core/Methods.h"

#include "engine/core/Log.h"

namespace engine {

void MethodTable::add(std::string name, Call call) {
  // The first entry of a name stays and the repeated one is dropped, so a name has one meaning.
  if (find(name)) {
    logError(std::string(m_className) + " lists the method \"" + name + "\" twice");
    return;
  }
  m_methods.emplace_back(std::move(name), std::move(call));
}

const MethodTable::Call* MethodTable::find(std::string_view name) const {
  for (const auto& [n, call] : m_methods)
    if (n == name) return &call;
  return nullptr;
}

bool MethodTable::call(Behaviour& self, std::string_view name) const {
  const Call* c = find(name);
  if (!c) return false;
  (*c)(self);
  return true;
}

std::vector<std::string_view> MethodTable::names() const {
  std::vector<std::string_view> out;
  for (const auto& entry : m_methods) out.emplace_back(entry.first);
  return out;
}

}  // namespace engine
