import QtQuick
import Vorstel.People
import Vorstel.Shell

// The team entry: the people list afresh ("All", no search), as the contacts entry shows it.
People {
    objectName: "teamView"
}
