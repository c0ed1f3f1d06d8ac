// The query grid: rows read from the query's held result, text formatted as the platform shows
// field values, and a footer painted under the first column.
#include "querygrid.h"

#include "core/datetime.h"
#include "db/query.h"
#include "report/displayformat.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// The model rebuilds its column map whenever the query opens or closes. The call at the end maps
// the state the query is already in.
QueryGridModel::QueryGridModel(korva::db::Query* query, std::vector<GridColumn> columns,
                               QObject* parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns))
{
    connect(m_query, &korva::db::Query::opened, this, &QueryGridModel::refresh);
    connect(m_query, &korva::db::Query::closed, this, &QueryGridModel::refresh);
    refresh();
}

// Each grid column is matched to the query's field of the same name. The mapping is −1 for every
// column while the query is inactive, so data() returns nothing until the query opens.
void QueryGridModel::refresh()
{
    beginResetModel();
    m_queryColumns.clear();
    for (const GridColumn& column : m_columns)
        m_queryColumns.push_back(m_query->isActive() ? m_query->fieldIndex(column.field) : -1);
    endResetModel();
}

int QueryGridModel::rowCount(const QModelIndex& parent) const
{
    // Child indexes and an inactive query both give zero rows; otherwise the count is the query's
    // held record count.
    return parent.isValid() || !m_query->isActive() ? 0 : m_query->recordCount();
}

int QueryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

// Columns out of range and columns left unmapped both yield −1, which data() treats as an empty
// cell.
int QueryGridModel::queryColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(m_queryColumns.size()) ? m_queryColumns[column]
                                                                           : -1;
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    const int column = queryColumn(index.column());
    if (!index.isValid() || column < 0 || index.row() >= rowCount())
        return {};
    const QVariant value = m_query->value(index.row(), column);
    const korva::db::FieldType type = m_query->fieldType(column);
    const bool numeric =
        type == korva::db::FieldType::Number || type == korva::db::FieldType::Integer;
    // Alignment is returned before the null check, so empty numeric cells still align right.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole || value.isNull())
        return {};
    // Date-time fields hold a number, which is passed to the shared date formatter.
    if (type == korva::db::FieldType::DateTime)
        return korva::formatDate(value.toDouble());
    if (numeric) {
        const double number = value.toDouble();
        // Whole numbers below 1e15 in magnitude print without decimals, e.g. 42.0 prints as "42".
        // Fractional or larger values fall through to the variant's own text.
        if (std::trunc(number) == number && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
    }
    return value.toString();
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

// The footer row: the summary of the first column, kept under it as columns resize or scroll.
class QueryGrid::Footer : public QWidget
{
public:
    explicit Footer(QueryGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(u"Footer"_s);
        // The footer is one text line tall plus 6 pixels of padding.
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        QTableView* view = m_grid->view();
        // columnViewportPosition goes negative as the view scrolls horizontally, so the footer
        // cell follows the first column; adding frameWidth lines it up with the view's inner edge.
        const int x = view->frameWidth() + view->columnViewportPosition(0);
        const QRect cell(x, 0, view->columnWidth(0), height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   m_grid->footerText());
    }

private:
    QueryGrid* m_grid;
};

QueryGrid::QueryGrid(korva::db::Query* query, std::vector<GridColumn> columns,
                     const QString& footerFormat, QWidget* parent)
    : QWidget(parent), m_footerFormat(footerFormat)
{
    m_view = new QTableView(this);
    m_model = new QueryGridModel(query, std::move(columns), this);
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->horizontalHeader()->setStretchLastSection(true);
    const auto& cols = m_model->columns();
    // Columns with a width of zero or less keep the view's default width.
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        if (cols[i].width > 0)
            m_view->setColumnWidth(i, cols[i].width);

    m_footer = new Footer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // The footer is repainted on the three events that change its text or position: a model reset
    // changes the row count, and a resize or horizontal scroll moves the first column.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::modelReset, this, repaintFooter);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
}

QString QueryGrid::footerText() const
{
    // The footer shows the model's row count, formatted with the grid's footer format in the
    // system number locale.
    return korva::report::formatNumber(m_model->rowCount(), m_footerFormat,
                                       korva::report::NumberLocale::system());
}
