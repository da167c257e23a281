import QtQuick
import Vorstel.People
import Vorstel.Shell

// The contacts entry: the people list afresh ("All", no search).
People {
    objectName: "contactsView"
}
