#pragma once
// The coin balance is the stored "coin" and nothing else: every change reads
// it, adds or subtracts and stores at once, so nothing caches it. It is not
// bounded below.
namespace game::wallet {

int balance();
void add(int amount);  // a negative amount takes coins

}  // namespace game::wallet
