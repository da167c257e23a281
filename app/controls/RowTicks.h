#pragma once
// RowTicks: the ticked rows of a paged list, kept by id. Ticks survive pages, filters and
// searches; ticking the shown page (the header's select-all box) touches only its rows and keeps
// the ticks of the other pages. A row is any record with an `id` (a Uuid).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Uuid.h"
#endif

#include <QString>

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

namespace vorstel {

class RowTicks {
public:
    bool contains(const Uuid& id) const { return ids_.count(id) > 0; }
    // False for a text that is no id.
    bool contains(const QString& id) const {
        const auto uuid = Uuid::parse(id.toStdString());
        return uuid && contains(*uuid);
    }
    // Ticks or unticks one row; false when nothing changed (a text that is no id, or a row already so).
    bool set(const QString& id, bool ticked) {
        const auto uuid = Uuid::parse(id.toStdString());
        if (!uuid) return false;
        return ticked ? ids_.insert(*uuid).second : ids_.erase(*uuid) > 0;
    }
    // Every shown row is ticked; false when no row is shown.
    template <class Rows>
    bool allTicked(const Rows& shown) const {
        return !shown.empty() &&
               std::all_of(shown.begin(), shown.end(), [this](const auto& row) { return contains(row.id); });
    }
    template <class Rows>
    void setAll(const Rows& shown, bool ticked) {
        for (const auto& row : shown) {
            if (ticked) ids_.insert(row.id);
            else ids_.erase(row.id);
        }
    }

    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }
    const std::set<Uuid>& ids() const { return ids_; }
    // Empties the ticks and hands back what they held.
    std::set<Uuid> take() { return std::exchange(ids_, {}); }

private:
    std::set<Uuid> ids_;
};

}  // namespace vorstel
