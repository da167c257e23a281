import QtQuick
import QtTest
import Vorstel.Design

TestCase {
    name: "ThemeImport"
    function test_themeComesFromTheModuleImport() {
        compare(Theme.background, "#fafafa")
    }
}
