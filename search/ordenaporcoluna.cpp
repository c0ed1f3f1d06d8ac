// The alternating sort rewriter for statements without markers.
#include "search/ordenaporcoluna.h"

#include "search/querycomposer.h"

#include "db/query.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/show.h"

namespace korva::search {

namespace {

QString fullText(const QStringList& lines)
{
    QString s;
    for (const QString& line : lines)
        s += line + QStringLiteral("\r\n");
    return s;
}

} // namespace

QString statementSortedBy(const QString& s, const QString& fieldName)
{
    const QString lower = s.toLower();
    // 0-based here; the rule's positions are these plus one.
    const qsizetype w = lower.indexOf(QStringLiteral("where"));
    const qsizetype o = lower.indexOf(QStringLiteral("order by"));
    const qsizetype end = std::max<qsizetype>(0, s.size() - 2);

    QString head = s;
    QString filter;
    QString sort;
    // The clause text starts one character after its keyword (the blank that follows it).
    if (w >= 0 && o < 0) {
        head = s.left(w);
        filter = s.mid(w + 6, end - (w + 6));
    } else if (w < 0 && o >= 0) {
        head = s.left(o);
        sort = s.mid(o + 9, end - (o + 9));
    } else if (w >= 0 && o >= 0) {
        head = s.left(w);
        filter = s.mid(w + 6, o - (w + 6));
        sort = s.mid(o + 9, end - (o + 9));
    }

    QString n = head;
    if (!filter.isEmpty())
        n += QStringLiteral(" where ") + filter.trimmed();

    const QString q = sqlQuotedIdentifier(fieldName);
    const QString asc = QString::fromUtf16(kAscMarker);
    const QString direction = s.contains(QStringLiteral(" order by ") + q + asc)
                                  ? QString::fromUtf16(kDescMarker)
                                  : asc;
    // A statement that ends with a bare ORDER BY on this very column comes back unsorted: the
    // behaviour this rewriter has always had for that case.
    if (sort != q)
        n += QStringLiteral(" order by ") + q + direction;
    return n;
}

void OrdenaPorColuna(db::Query& query, const QString& fieldName)
{
    ui::WaitCursor wait;
    const QStringList old = query.sql();
    // Parameter values live with their names on the query, so they survive the new statement.
    query.setSql({statementSortedBy(fullText(old), fieldName)});
    try {
        query.open();
    } catch (...) {
        ui::showMessage(QStringLiteral("Erro no filtro!"), QString(), ui::MessageIcon::Error,
                    ui::MessageButton::Ok);
        query.setSql({fullText(old)});
        try {
            query.open();
        } catch (...) {
            // The message above was the one report of this failure.
        }
    }
}

} // namespace korva::search
