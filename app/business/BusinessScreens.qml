import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Vorstel.Design
import Vorstel.Shell
import Vorstel.Business
import Vorstel.Insights
import Vorstel.Statements
import Vorstel.Categories

// The business screens a page stack shows: the hub, the profile form, the type picker, country &
// tax, and the report, insight and category screens the hub's rows open (its "Preferences" row
// is the host's own). `push(name)` puts the screen on `pageStack`; a screen's own "Done"
// asks to go back (`backRequested`), and a screen's rows ask for more (`openRequested`).
QtObject {
    id: screens
    required property ScreenServices services
    required property Basic.StackView pageStack
    signal openRequested(string name)
    signal backRequested()
    signal backupFileChosen(string path)

    function pushHub() { pageStack.push(hubScreen) }
    function push(name) {
        if (name === "profile") pageStack.push(profileScreen)
        else if (name === "type") pageStack.push(typeScreen)
        else if (name === "country") pageStack.push(countryScreen)
        else if (name === "Reports") pageStack.push(reportsScreen)
        else if (name === "Tax summary") pageStack.push(taxSummaryScreen)
        else if (name === "Insights") pageStack.push(patternsScreen)
        else if (name === "Financials") pageStack.push(statementsScreen)
        else if (name === "Categories") pageStack.push(categoriesScreen)
        else console.warn("[Business] no screen named", name)
    }

    readonly property Component hubScreen: Component {
        BusinessHub {
            services: screens.services
            onOpen: name => screens.openRequested(name)
            onBackupFileChosen: path => screens.backupFileChosen(path)
        }
    }
    readonly property Component profileScreen: Component {
        BusinessProfile {
            services: screens.services
            onOpen: name => screens.openRequested(name)
        }
    }
    readonly property Component typeScreen: Component {
        BusinessTypePicker {
            services: screens.services
            onDone: screens.backRequested()
        }
    }
    readonly property Component countryScreen: Component {
        CountryTax {
            services: screens.services
            onOpen: name => screens.openRequested(name)
        }
    }
    // The report and insight screens the hub's rows open ("Insights" is the patterns screen).
    readonly property Component reportsScreen: Component {
        BusinessPage {
            title: "Reports"
            ReportsView {
                Layout.fillWidth: true
                services: screens.services
            }
        }
    }
    readonly property Component taxSummaryScreen: Component {
        BusinessPage {
            title: "Tax summary"
            background: "white"
            TaxSummaryView {
                Layout.fillWidth: true
                services: screens.services
            }
        }
    }
    readonly property Component patternsScreen: Component {
        BusinessPage {
            title: "Patterns"
            background: "white"
            PatternsView {
                Layout.fillWidth: true
                services: screens.services
            }
        }
    }
    readonly property Component statementsScreen: Component {
        FinancialStatements {
            services: screens.services
            onDone: screens.backRequested()
        }
    }
    readonly property Component categoriesScreen: Component {
        MoneyCategories {
            services: screens.services
            onDone: screens.backRequested()
        }
    }
}
