// The application-wide key preview filter. One filter rather than one per form: Qt offers no
// per-window hook that sees a key before the focused child, and a filter on every child would
// have to follow children as they come and go.
#include "ui/keypreview.h"

#include "ui/form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace korva::ui {

class KeyPreviewFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || m_resending || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Application filters see an ignored key again on each parent it travels to; only its
        // first delivery (the focused control, or the window when nothing has focus) counts.
        QWidget* focused = QApplication::focusWidget();
        if (focused ? widget != focused : !widget->isWindow())
            return false;
        QPointer<Form> form = qobject_cast<Form*>(widget->window());
        if (!form || !form->keyPreview())
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Alt combinations are accelerators, not characters typed.
        if (keyEvent->modifiers().testFlag(Qt::AltModifier))
            return false;
        const QString text = keyEvent->text();
        if (text.size() != 1)
            return false;
        const QChar original = text.at(0);
        QChar key = original;
        form->previewKeyPress(key);
        if (key == original)
            return false;
        if (key.isNull())
            return true;
        // The handler replaced the character: the control gets the new one instead.
        QPointer<QWidget> target = widget;
        QKeyEvent replaced(QEvent::KeyPress, 0, keyEvent->modifiers(), QString(key));
        m_resending = true;
        if (target)
            QCoreApplication::sendEvent(target, &replaced);
        m_resending = false;
        return true;
    }

private:
    bool m_resending = false;
};

namespace {
QPointer<KeyPreviewFilter> filter;
}

void installKeyPreview()
{
    auto* app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new KeyPreviewFilter(app);
    app->installEventFilter(filter);
}

void removeKeyPreview()
{
    delete filter.data();
}

} // namespace korva::ui
