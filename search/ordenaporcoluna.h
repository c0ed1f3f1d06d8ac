// The older sort rewriter for plain statements without markers: it splits the statement at its
// first "where" and first "order by" and sorts by the clicked column, alternating ascending and
// descending on repeated choices of one column. Used by the oldest search dialog's title click.
#pragma once

#include <QString>

namespace korva::db {
class Query;
}

namespace korva::search {

inline constexpr char16_t kAscMarker[] = u" ASC /* ORDER ASC */";
inline constexpr char16_t kDescMarker[] = u" DESC /* ORDER DESC */";

// The rewritten statement text for a sort on fieldName, from the full text s (lines each ended
// by CR LF).
QString statementSortedBy(const QString& s, const QString& fieldName);

// Rewrites query's statement to sort by fieldName and reopens it, keeping its parameter values.
// When the new statement fails to open: the message "Erro no filtro!", the old statement back,
// reopened, and no further report.
void OrdenaPorColuna(db::Query& query, const QString& fieldName);

} // namespace korva::search
