/*
 * Supplies Qt's accessibility layer with interfaces for three custom-painted controls. A factory
 * registered once recognises a control by its type and wraps it: the slider gets a value and two
 * actions, the other two a single static text. The wrappers keep no copy of what they report but
 * ask the control at each query, so an answer reflects its present state.
 */
#include "AddOnKit/Card/CardAccessibility.h"

#include "AddOnKit/Card/MarqueeText.h"
#include "AddOnKit/Card/ProgressRow.h"
#include "AddOnKit/Card/VolumeSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

namespace lyrewave {

namespace {

// Adds the value interface that a plain widget interface lacks. Changes go through the slider's
// step(), and the current value is read from its model.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(VolumeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    // The cast holds because the constructor accepts nothing but a VolumeSlider.
    [[nodiscard]] VolumeSlider& slider() const { return *static_cast<VolumeSlider*>(widget()); }

    // The result is an untyped pointer, so the cast to the value interface has to happen here:
    // with two base classes, that part of the object has an address of its own.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            //: Accessibility label of the lock-screen card's volume slider.
            return QCoreApplication::translate("PlayerView", "Volume");
        case QAccessible::Value:
            return slider().valueText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    [[nodiscard]] QVariant currentValue() const override { return slider().model().volume().get(); }
    void setCurrentValue(const QVariant& value) override {
        // step() takes a difference, so an absolute request is converted: at a volume of 40, a
        // request for 65 becomes a step of 25.
        slider().step(value.toInt() - slider().model().volume().get());
    }
    [[nodiscard]] QVariant maximumValue() const override { return 100; }
    [[nodiscard]] QVariant minimumValue() const override { return 0; }
    [[nodiscard]] QVariant minimumStepSize() const override { return VolumeSlider::accessibilityStep; }

    [[nodiscard]] QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            slider().step(VolumeSlider::accessibilityStep);
        else if (name == decreaseAction())
            slider().step(-VolumeSlider::accessibilityStep);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

/// One text, whatever draws it.
class TextAccessible : public QAccessibleWidget {
public:
    TextAccessible(QWidget* widget, std::function<QString()> text)
        : QAccessibleWidget(widget, QAccessible::StaticText), text_(std::move(text)) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? text_() : QAccessibleWidget::text(kind);
    }

private:
    // A function and not a string, so that a text that changes later is read afresh.
    std::function<QString()> text_;
};

// Qt takes over the returned object. Null means that the object is none of these controls and
// leaves it to Qt's other factories.
QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (auto* slider = dynamic_cast<VolumeSlider*>(object))
        return new SliderAccessible(slider);
    if (auto* marquee = dynamic_cast<MarqueeText*>(object))
        return new TextAccessible(marquee, [marquee] { return marquee->text(); });
    if (auto* progress = dynamic_cast<ProgressRow*>(object))
        return new TextAccessible(progress, [progress] {
            const auto [elapsed, remaining] = progress->texts();
            return elapsed + QStringLiteral(", ") + remaining;
        });
    return nullptr;
}

} // namespace

void installCardAccessibility() {
    // A function's static is initialised once, so repeated calls do not register the factory
    // again.
    static const bool installed = (QAccessible::installFactory(accessibleFor), true);
    (void)installed;
}

} // namespace lyrewave
