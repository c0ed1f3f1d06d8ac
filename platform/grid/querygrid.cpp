// The query grid: the view over the grid model and the footer painted under the columns.
#include "grid/querygrid.h"

#include "grid/querygridmodel.h"

#include "db/query.h"
#include "report/displayformat.h"

#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace korva::grid {

// The footer row, kept under the columns as they resize or scroll.
class QueryGrid::Footer : public QWidget
{
public:
    explicit Footer(QueryGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(u"Footer"_s);
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        QTableView* view = m_grid->view();
        const auto& columns = m_grid->model()->columns();
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            if (columns[size_t(c)].footer == FooterSummary::None || view->isColumnHidden(c))
                continue;
            const int x = view->frameWidth() + view->columnViewportPosition(c);
            const QRect cell(x, 0, view->columnWidth(c), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            const Qt::Alignment side =
                columns[size_t(c)].footer == FooterSummary::Sum ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | side, m_grid->footerText(c));
        }
    }

private:
    QueryGrid* m_grid;
};

QueryGrid::QueryGrid(db::Query* query, std::vector<GridColumn> columns, QWidget* parent)
    : QWidget(parent)
{
    const bool summaries = std::any_of(columns.begin(), columns.end(), [](const GridColumn& c) {
        return c.footer != FooterSummary::None;
    });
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
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        if (cols[size_t(i)].width > 0)
            m_view->setColumnWidth(i, cols[size_t(i)].width);

    m_footer = new Footer(this);
    m_footer->setVisible(summaries);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_model, &QAbstractItemModel::modelReset, this, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, repaintFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, repaintFooter);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
}

void QueryGrid::refreshFooter()
{
    m_footer->update();
}

QString QueryGrid::footerText(int column)
{
    const auto& columns = m_model->columns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return {};
    const GridColumn& c = columns[size_t(column)];
    if (m_waitForLastRow && !m_model->query()->allFetched())
        return {};
    const auto locale = report::NumberLocale::of(QLocale());
    switch (c.footer) {
    case FooterSummary::None:
        return {};
    case FooterSummary::Count:
        m_model->fetchAll();
        return report::formatNumber(m_model->rowCount(), c.footerFormat, locale);
    case FooterSummary::Sum: {
        const std::optional<Decimal> sum = m_model->columnSum(column);
        return sum ? report::formatNumber(sum->toDouble(), c.footerFormat, locale) : QString();
    }
    }
    return {};
}

} // namespace korva::grid
