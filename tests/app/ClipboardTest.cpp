#include "shell/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// The desktop clipboard reports a copy only once the clipboard holds the text.
TEST(DesktopClipboardTest, ACopiedTextIsWhatTheClipboardNowHolds) {
    DesktopClipboard clipboard;
    const QString texts[] = {QStringLiteral("Hi Acme — INV-0001 for $110.00"), QStringLiteral("second\nline")};
    for (const QString& text : texts) {
        EXPECT_TRUE(clipboard.copy(text));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
}

}  // namespace
}  // namespace vorstel::testing
