#pragma once
// DesktopPage: the twelve pages of the desktop window in their fixed order. A page's raw value is
// its title, which is also how a page is asked for by name (the assistant's page requests, the
// shell's sidebar rows); listing the cases gives them in that order.
//
// Thread-safety: constants; any thread.

#include "kit/EnumRaw.h"

#include <array>

namespace vorstel {

enum class DesktopPage {
    overview,
    transactions,
    accounts,
    invoices,
    quotes,
    recurring,
    customers,
    bills,
    gst,
    reports,
    archive,
    settings,
};

template <>
struct EnumRaw<DesktopPage> {
    static constexpr std::array<EnumCase<DesktopPage>, 12> cases{{
        {DesktopPage::overview, "Overview"},
        {DesktopPage::transactions, "Transactions"},
        {DesktopPage::accounts, "Accounts"},
        {DesktopPage::invoices, "Invoices"},
        {DesktopPage::quotes, "Quotes"},
        {DesktopPage::recurring, "Recurring"},
        {DesktopPage::customers, "Customers"},
        {DesktopPage::bills, "Bills"},
        {DesktopPage::gst, "GST & Tax"},
        {DesktopPage::reports, "Reports"},
        {DesktopPage::archive, "Archive"},
        {DesktopPage::settings, "Settings"},
    }};
};

}  // namespace vorstel
