// The language dispatcher and the registry of the main one.
#include "i18n/languagedispatcher.h"

#include <QPointer>

namespace korva::i18n {

namespace {

QPointer<LanguageDispatcher>& mainDispatcher()
{
    static QPointer<LanguageDispatcher> dispatcher;
    return dispatcher;
}

} // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent)
    : QObject(parent)
    , m_languages(defaultLanguages())
{
}

LanguageDispatcher::~LanguageDispatcher()
{
    if (mainDispatcher() == this)
        mainDispatcher() = nullptr;
}

QStringList LanguageDispatcher::defaultLanguages()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void LanguageDispatcher::setActiveLanguage(int number)
{
    m_active = (number >= 1 && number <= languageCount()) ? number : int(Portuguese);
    emit languageChanged(m_active);
}

LanguageDispatcher* LanguageDispatcher::main()
{
    return mainDispatcher();
}

void LanguageDispatcher::setMain(LanguageDispatcher* dispatcher)
{
    mainDispatcher() = dispatcher;
}

} // namespace korva::i18n
