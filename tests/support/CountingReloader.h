#pragma once
// A widget reloader that counts the reloads it is asked for.

#include "store/WidgetDataManager.h"

namespace vorstel::testing {

class CountingReloader final : public WidgetReloader {
public:
    void reloadAllTimelines() override { ++reloads; }
    int reloads = 0;
};

}  // namespace vorstel::testing
