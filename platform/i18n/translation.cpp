// The per-window translation component.
#include "i18n/translation.h"

#include "i18n/languagedispatcher.h"

#include <QVariant>

namespace korva::i18n {

TranslationComponent::TranslationComponent(QObject* window, const QString& name)
    : QObject(window)
{
    setObjectName(name);
    if (LanguageDispatcher* main = LanguageDispatcher::main())
        setDispatcher(main);
}

void TranslationComponent::addText(const QString& objectName, const char* property,
                                   const QStringList& texts)
{
    m_entries.append({objectName, QByteArray(property), texts});
}

void TranslationComponent::setMessageCaptions(int language, const ui::MessageCaptions& captions)
{
    m_messageCaptions.insert(language, captions);
}

void TranslationComponent::setDispatcher(LanguageDispatcher* dispatcher)
{
    disconnect(m_link);
    m_dispatcher = dispatcher;
    if (!dispatcher)
        return;
    m_link = connect(dispatcher, &LanguageDispatcher::languageChanged, this,
                     &TranslationComponent::setActiveLanguage);
    setActiveLanguage(dispatcher->activeLanguage());
}

QObject* TranslationComponent::findTarget(const QString& objectName) const
{
    QObject* window = parent();
    if (!window || objectName.isEmpty() || window->objectName() == objectName)
        return window;
    return window->findChild<QObject*>(objectName);
}

void TranslationComponent::setActiveLanguage(int language)
{
    m_active = language;
    for (const Entry& entry : m_entries) {
        QObject* target = findTarget(entry.objectName);
        if (!target || entry.texts.isEmpty())
            continue;
        QString text = (language >= 1 && language <= entry.texts.size())
                           ? entry.texts.at(language - 1)
                           : QString();
        if (text.isNull())
            text = entry.texts.first();
        target->setProperty(entry.property.constData(), text);
    }
    const auto captions = m_messageCaptions.constFind(language);
    if (captions != m_messageCaptions.constEnd())
        ui::setMessageCaptions(*captions);
    else if (!m_messageCaptions.isEmpty())
        ui::setMessageCaptions(ui::MessageCaptions::portuguese());
}

} // namespace korva::i18n
