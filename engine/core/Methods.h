#pragma once
// Methods callable by name: delayed calls by name, animation events, button
// bindings and the console's `call`. A behaviour class lists them once, in
// the spirit of the wire format's field list:
//
//   class Dice : public engine::Behaviour {
//     ENGINE_COMPONENT(Dice)
//     ENGINE_METHODS(Dice, {"callDice", &Dice::roll}, {"Cancel", &Dice::cancel})
//     ...
//
// The names are data (scene content, the console and the call keys use them);
// the members are checked by the compiler. Calling a name the class does not
// list is an error (engine/core/Log.h), never a silent no-op.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;

class MethodTable {
 public:
  template <class T>
  struct Entry {
    const char* name;
    void (T::*method)();
  };

  /// Builds the table of class T; a name listed twice is reported as an error.
  template <class T>
  static MethodTable of(const char* className, std::initializer_list<Entry<T>> entries) {
    MethodTable table(className);
    for (const Entry<T>& e : entries)
      table.add(e.name, [method = e.method](Behaviour& self) { (static_cast<T&>(self).*method)(); });
    return table;
  }

  /// Runs the method of that name on `self`; false when the class has none.
  bool call(Behaviour& self, std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  const char* className() const { return m_className; }
  std::vector<std::string_view> names() const;

 private:
  using Call = std::function<void(Behaviour&)>;
  explicit MethodTable(const char* className) : m_className(className) {}
  const Call* find(std::string_view name) const;
  void add(std::string name, Call call);

  const char* m_className;
  std::vector<std::pair<std::string, Call>> m_methods;  // a few per class, found by a scan
};

}  // namespace engine

/// Lists the methods of behaviour class Type that may be called by name, as
/// {"Name", &Type::member} pairs. Goes in the class body, after ENGINE_COMPONENT.
#define ENGINE_METHODS(Type, ...)                                                                     \
 public:                                                                                              \
  static const ::engine::MethodTable& methodTable() {                                                 \
    static const ::engine::MethodTable table = ::engine::MethodTable::of<Type>(#Type, {__VA_ARGS__}); \
    return table;                                                                                     \
  }                                                                                                   \
  const ::engine::MethodTable* methods() const override { return &methodTable(); }
