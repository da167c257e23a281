import QtQuick
import QtTest
import Vorstel.Controls

Item {
    id: root
    width: 640
    height: 300

    Component {
        id: fieldPage
        Field { width: 300 }
    }

    Component {
        id: searchPage
        SearchField {
            property var edits: []
            width: 300
            prompt: "Search transactions"
            onEdited: text => edits.push(text)
        }
    }

    Component {
        id: formPage
        FormField {
            width: 300
            label: "Paid from"
            Select { width: 300; options: ["Cash"]; selection: "Cash" }
        }
    }

    TestCase {
        name: "Fields"
        when: windowShown

        function test_fieldIsNeverShorterThanFortyTwoPoints() {
            const field = createTemporaryObject(fieldPage, root)
            compare(field.height, 42)
            field.font.pixelSize = 40
            verify(field.height > 42)
        }

        function test_searchShowsItsPromptAndReportsEveryKeystroke() {
            const search = createTemporaryObject(searchPage, root)
            const input = findChild(search, "searchInput")
            compare(input.placeholderText, "Search transactions")
            compare(input.text, "")
            mouseClick(input)
            keyClick(Qt.Key_T)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Backspace)
            compare(search.edits, ["t", "ta", "t"])
            // Controlled: the host has not taken the text, so the bound value is unchanged.
            compare(search.text, "")
        }

        function test_formFieldCaptionsItsControlAndRisesWithIt() {
            const form = createTemporaryObject(formPage, root)
            const select = form.content[1]
            verify(select.y >= 17)
            compare(form.z, 0)
            mouseClick(select, 100, 21)
            compare(form.z, 10)
        }
    }
}
