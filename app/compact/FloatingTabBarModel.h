#pragma once
// FloatingTabBarModel: the floating tab bar of the compact view: four tabs ("Home", "Workspace",
// "Activity", "Profile") bound to the root's selected tab. A click on a tab asks for selection
// feedback and selects it (the selected one again changes nothing); a selection made elsewhere (a
// link to the home page) is followed without feedback.
//
// Thread-safety: GUI thread only.

#include "shell/RootModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class FloatingTabBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::RootModel* root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY rootChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    // The four tabs in order: maps of `tab`, `title`, `icon` and `selectedIcon`.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    // How many times the bar asked for selection feedback (it has no effect on this platform).
    Q_PROPERTY(int feedbackRequests READ feedbackRequests NOTIFY feedbackRequested)

public:
    explicit FloatingTabBarModel(QObject* parent = nullptr) : QObject(parent) {}

    RootModel* root() const { return root_; }
    void setRoot(RootModel* root);
    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    int selectedTab() const { return root_ ? root_->selectedTab() : 0; }
    QVariantList tabs() const;
    int feedbackRequests() const { return feedbackRequests_; }

    // A click on a tab.
    Q_INVOKABLE void choose(int tab);

signals:
    void rootChanged();
    void selectedTabChanged();
    void feedbackRequested();

private:
    QPointer<RootModel> root_;
    QPointer<ScreenServices> services_;
    QMetaObject::Connection following_;
    int feedbackRequests_ = 0;
};

}  // namespace vorstel
