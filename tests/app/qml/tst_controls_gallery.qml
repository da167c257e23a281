import QtQuick
import QtTest
import Vorstel.Controls

Item {
    id: root
    width: 1320
    height: 860

    Component {
        id: galleryPage
        ControlsGallery {}
    }

    TestCase {
        name: "ControlsGallery"
        when: windowShown

        function init() {
            // Binding loops, unknown symbols and type errors in any control fail the test.
            failOnWarning(/.+/)
        }

        function controlsWith(item, property, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.hasOwnProperty(property)) found.push(child)
                controlsWith(child, property, found)
            }
            return found
        }

        function test_anOpenSelectDrawsOverTheFieldsAfterIt() {
            const gallery = createTemporaryObject(galleryPage, root)
            waitForRendering(gallery)
            const select = controlsWith(gallery, "placeholder", [])[0]
            mouseClick(select, 100, 21)
            verify(select.open)
            // The select's form field rises with it inside the column of fields.
            compare(select.parent.parent.z, 10)
            // The list covers the next field: a click there chooses a row instead of reaching it.
            const list = findChild(select, "list")
            const below = list.mapToItem(gallery, 100, 54)
            mouseClick(gallery, below.x, below.y)
            verify(!select.open)
            compare(gallery.payment, "Cash")
        }
    }
}
