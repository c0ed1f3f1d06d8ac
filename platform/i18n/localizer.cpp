// The toolkit-text localizer: its INI reader and the active-localizer hook.
#include "i18n/localizer.h"

#include <QFile>

namespace korva::i18n {

namespace {

const Localizer*& activeLocalizer()
{
    static const Localizer* active = nullptr;
    return active;
}

QString unescape(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw.at(i + 1);
            if (next == u'n') {
                out += u'\n';
                ++i;
                continue;
            }
            if (next == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

Localizer::~Localizer()
{
    setActive(false);
}

bool Localizer::loadFromFile(const QString& path, QString* error)
{
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    loadFromText(QString::fromUtf8(file.readAll()));
    return true;
}

void Localizer::loadFromText(const QString& text)
{
    m_sections.clear();
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            m_sections.append({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || m_sections.isEmpty())
            continue;
        const QString identifier = line.left(eq).trimmed();
        if (!identifier.isEmpty())
            m_sections.last().texts.insert(identifier, unescape(line.mid(eq + 1)));
    }
}

QStringList Localizer::languages() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

bool Localizer::isActive() const
{
    return activeLocalizer() == this;
}

void Localizer::setActive(bool active)
{
    if (active)
        activeLocalizer() = this;
    else if (activeLocalizer() == this)
        activeLocalizer() = nullptr;
}

QString Localizer::text(const QString& identifier, const QString& builtIn) const
{
    if (m_index < 0 || m_index >= m_sections.size())
        return builtIn;
    const auto& texts = m_sections.at(m_index).texts;
    const auto found = texts.constFind(identifier);
    return found != texts.constEnd() ? *found : builtIn;
}

QString toolkitText(const QString& identifier, const QString& builtIn)
{
    const Localizer* active = activeLocalizer();
    return active ? active->text(identifier, builtIn) : builtIn;
}

} // namespace korva::i18n
