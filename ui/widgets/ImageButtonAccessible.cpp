/*
 * Registers with Qt's accessibility a factory that gives each ImageButton an interface with the
 * Button role and one press action. While the button is enabled, that action calls the button's
 * pressByKey.
 */
#include "ImageButtonAccessible.h"

#include <QAccessibleWidget>

#include "ImageButton.h"

namespace kestrel {
namespace {

class ImageButtonAccessible : public QAccessibleWidget {
public:
    explicit ImageButtonAccessible(ImageButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<ImageButton*>(widget())->pressByKey();
    }
};

QAccessibleInterface* ImageButtonFactory(const QString& className, QObject* object) {
    // The factory is asked about every object; any other class gets nullptr here, leaving it to
    // Qt's other interfaces.
    if (className != QLatin1String(ImageButton::staticMetaObject.className())) return nullptr;
    auto* button = qobject_cast<ImageButton*>(object);
    return button ? new ImageButtonAccessible(button) : nullptr;
}

}  // namespace

void InstallImageButtonAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ImageButtonFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace kestrel
