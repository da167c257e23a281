#pragma once
// ReportEngineTestAccess: a report engine that works every statement out posting by posting, as
// it does for books its sums cannot give exactly, so a test can hold the figures it reads from the
// sums against the walk's. For tests/ alone.

#include "reports/ReportEngine.h"

#include <string>
#include <utility>

namespace vorstel {

class ReportEngineTestAccess {
public:
    static ReportEngine walking(const AccountingStore& books, std::string localeId) {
        ReportEngine engine(books, std::move(localeId));
        engine.walkEveryPosting_ = true;
        return engine;
    }
};

}  // namespace vorstel
