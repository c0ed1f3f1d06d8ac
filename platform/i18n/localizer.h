// The localizer of the toolkit's own texts (captions that our controls carry themselves, such as
// a date edit's "Today" button or a grid's empty-list text), loaded from an INI file that
// deployment puts beside the host executable ("traducaodevexpress.ini").
//
// File format (UTF-8 text):
//
//   ; a comment (also lines starting with '#'); blank lines are ignored
//   [Portuguese (Brazil)]          <- a section per language, in file order
//   DateEditToday=Hoje
//   GridNoData=<Nenhum registro>
//   [English]
//   DateEditToday=Today
//
// - A line "[name]" starts a language section; the name is free text. Languages are indexed from
//   0 in the order their sections appear: selecting index 1 picks the SECOND section of the file.
// - "identifier=text": the identifier is trimmed; the text is everything after the first '='
//   (kept as written, so it may contain '='), with "\n" meaning a line break and "\\" a backslash.
// - Lines before the first section, and lines that are neither, are ignored. A repeated
//   identifier in one section keeps its last text.
//
// Controls ask toolkitText(identifier, builtIn): the active localizer's text for the identifier
// in its selected language, else builtIn. A localizer that is not active, or whose selected
// language lacks the identifier, changes nothing.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QList>

namespace korva::i18n {

class Localizer
{
public:
    Localizer() = default;
    ~Localizer();
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;

    // Reads the file. False (with a reason in error, if given) when it cannot be read; the
    // localizer then holds no languages. Parsing itself never fails: unknown lines are skipped.
    bool loadFromFile(const QString& path, QString* error = nullptr);
    void loadFromText(const QString& text);

    QStringList languages() const;
    int languageIndex() const { return m_index; }
    // Selects the language by 0-based index; an index the file doesn't define selects none.
    void setLanguageIndex(int index) { m_index = index; }

    // An active localizer is the one toolkitText() consults (the last one activated).
    bool isActive() const;
    void setActive(bool active);

    // The selected language's text for identifier, or builtIn.
    QString text(const QString& identifier, const QString& builtIn) const;

private:
    struct Section
    {
        QString name;
        QHash<QString, QString> texts;
    };
    QList<Section> m_sections;
    int m_index = 0;
};

QString toolkitText(const QString& identifier, const QString& builtIn);

} // namespace korva::i18n
