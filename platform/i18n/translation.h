// The per-window translation component: a table of texts, one per language, for named
// properties of named objects of one window, plus the captions of the standard message-box
// buttons and titles per language. It is the module's one translation mechanism.
//
//   auto* lang = new TranslationComponent(form, u"siLang_F_Print_Form5"_s);
//   lang->addText({}, "windowTitle", {u"Relatorio"_s, u"Reporte"_s, u"Report"_s});
//   lang->addText(u"B_Sair"_s, "text", {u"&Sair"_s, u"&Salir"_s, u"E&xit"_s});
//   lang->addText(u"B_Sair"_s, "toolTip", {u"Fechar a janela"_s, ...});
//   lang->setMessageCaptions(LanguageDispatcher::Spanish, spanishCaptions);
//
// Objects are found by objectName among the window's descendants; an empty name means the window
// itself. Properties are Qt property names ("windowTitle", "text", "toolTip", ...). Only what is
// in the table changes: data bindings, statements and everything else stay as they are.
//
// The component links to the main dispatcher on creation (if there is one) and applies its
// active language at once. Language numbers start at 1, in the table's order. A language with no
// text for an entry (a short list, or a null string) falls back to the entry's first text.
#pragma once

#include "i18n/languagedispatcher.h"
#include "ui/messages.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace korva::i18n {


class TranslationComponent : public QObject
{
    Q_OBJECT

public:
    // window is the parent and the root in which objects are looked up.
    TranslationComponent(QObject* window, const QString& name);

    void addText(const QString& objectName, const char* property, const QStringList& texts);
    void setMessageCaptions(int language, const ui::MessageCaptions& captions);

    LanguageDispatcher* dispatcher() const { return m_dispatcher; }
    // Links to dispatcher (null unlinks) and applies its active language.
    void setDispatcher(LanguageDispatcher* dispatcher);

    int activeLanguage() const { return m_active; }
    // Applies the texts of language to the window; the message captions of that language, when
    // the component has them, become the ones every message box uses.
    void setActiveLanguage(int language);

private:
    struct Entry
    {
        QString objectName;
        QByteArray property;
        QStringList texts;
    };
    QObject* findTarget(const QString& objectName) const;

    QList<Entry> m_entries;
    QHash<int, ui::MessageCaptions> m_messageCaptions;
    QPointer<LanguageDispatcher> m_dispatcher;
    QMetaObject::Connection m_link;
    int m_active = 1;
};

} // namespace korva::i18n
