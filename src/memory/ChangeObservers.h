#pragma once
// ChangeObservers: the change signal of the assistant's memory stores. Views subscribe, the store
// tells every observer after each change, and an observer may subscribe or unsubscribe while it is
// being told (one removed during a notice is not told afterwards).
//
// Thread-safety: the owning store's thread only.

#include <cstdint>
#include <functional>
#include <map>

namespace vorstel {

class ChangeObservers {
public:
    using Observer = std::function<void()>;
    using Token = std::uint64_t;

    Token add(Observer observer) {
        const Token token = next_++;
        observers_.emplace(token, std::move(observer));
        return token;
    }
    void remove(Token token) { observers_.erase(token); }

    void notify() const {
        const auto observers = observers_;  // a copy, so observers may change the set while told
        for (const auto& [token, observer] : observers)
            if (observers_.contains(token)) observer();
    }

private:
    std::map<Token, Observer> observers_;
    Token next_ = 1;
};

}  // namespace vorstel
