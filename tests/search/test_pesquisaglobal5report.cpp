// The multiple-choice dialog in real windows: marks, the status filter, and what Open returns.
#include "modaldriver.h"
#include "searchfixture.h"

#include "search/markgridmodel.h"
#include "search/tf_pesquisaglobal5report.h"

#include "db/query.h"
#include "ui/form.h"
#include "ui/messages.h"
#include "ui/speedbutton.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using korva::search::MarkGridModel;
using korva::test::kPessoa;
using korva::test::SearchFixture;
using korva::test::whenModal;
using Dialog = TF_PesquisaGlobal5Report;
using namespace Qt::StringLiterals;

namespace {

const QString kName = QStringLiteral("F_PesquisaGlobal5Report");

// The texts of one view column, as shown.
QStringList shown(Dialog* d, int column)
{
    QStringList out;
    for (int r = 0; r < d->Grid->rowCount(); ++r)
        out << d->Grid->index(r, column).data().toString();
    return out;
}

int rowOf(Dialog* d, const QString& code)
{
    return static_cast<int>(shown(d, 1).indexOf(code));
}

void doubleClickRow(Dialog* d, int row)
{
    const QRect cell = d->DBGrid1->visualRect(d->Grid->index(row, 1));
    QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
}

class PesquisaGlobal5Report : public ::testing::Test
{
protected:
    void SetUp() override { dialog = korva::ui::Form::create<Dialog>(); }
    void TearDown() override { delete dialog; }

    SearchFixture db;
    Dialog* dialog = nullptr;
};

} // namespace

TEST_F(PesquisaGlobal5Report, MarkCommandsSpaceAndDoubleClickChooseRows)
{
    dialog->parametrosPesquisa.Sql =
        QStringLiteral("SELECT 0 SEL, CODIGO, NOME, ATIVO FROM ") + kPessoa;
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    whenModal<Dialog>(kName, [](Dialog* d) {
        // SEL and the status column are neither searchable nor shown as data.
        EXPECT_EQ(d->panel.ComboBox1->count(), 2);
        EXPECT_EQ(d->panel.ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_EQ(d->panel.ComboBox2->currentText(), QStringLiteral("Contendo"));
        // The first search filters on NOME with an empty text, which the unnamed row fails.
        EXPECT_FALSE(d->DBGrid1->isColumnHidden(MarkGridModel::kMarkColumn));
        EXPECT_TRUE(d->DBGrid1->isColumnHidden(3));
        EXPECT_TRUE(d->DBGrid1->isColumnHidden(MarkGridModel::kStatusColumn));
        EXPECT_TRUE(d->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(shown(d, 1), QStringList({u"1"_s, u"2"_s, u"5"_s, u"7"_s, u"12"_s}));

        d->b_SelecionarTodos->click();
        EXPECT_EQ(shown(d, 0), QStringList(5, u"1"_s));
        d->b_InverterSelecao->click();
        EXPECT_EQ(shown(d, 0), QStringList(5, u"0"_s));
        d->b_SelecionarTodos->click();
        d->b_DesmarcarTodos->click();
        EXPECT_EQ(shown(d, 0), QStringList(5, u"0"_s));

        // Space on the mark cell ticks it; double click adds its own row and confirms.
        d->DBGrid1->setFocus();
        d->DBGrid1->setCurrentIndex(d->Grid->index(rowOf(d, u"2"_s), 0));
        QTest::keyClick(d->DBGrid1, Qt::Key_Space);
        EXPECT_EQ(d->Grid->index(rowOf(d, u"2"_s), 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        doubleClickRow(d, rowOf(d, u"7"_s));
    });
    const auto codes = dialog->Open();
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, QStringList({u"2"_s, u"7"_s}));
    EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());
    EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(PesquisaGlobal5Report, StatusFilterColoursAndOneRowSearch)
{
    dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME, ATIVO FROM ") + kPessoa;
    korva::ui::ScopedMessageResponder answers(korva::ui::MessageButton::Ok);
    whenModal<Dialog>(kName, [&answers](Dialog* d) {
        EXPECT_TRUE(d->pnlAtivo->isVisible());
        EXPECT_FALSE(d->pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(d->DBGrid1->isColumnHidden(MarkGridModel::kMarkColumn));
        EXPECT_EQ(d->Query->sql().last(), QStringLiteral(" AND ATIVO = 1 "));
        EXPECT_EQ(shown(d, 1), QStringList({u"1"_s, u"2"_s, u"5"_s, u"7"_s, u"12"_s}));

        QTest::mouseClick(d->chkInativos, Qt::LeftButton);
        EXPECT_EQ(shown(d, 1).size(), 7); // the unnamed row fails "Contendo"
        const auto colour = [d](const QString& code) {
            return d->Grid->index(rowOf(d, code), 2).data(Qt::ForegroundRole).value<QColor>();
        };
        EXPECT_EQ(colour(u"3"_s), QColor(Qt::red));
        EXPECT_EQ(colour(u"12"_s), QColor(Qt::black));

        QTest::mouseClick(d->chkAtivos, Qt::LeftButton);
        EXPECT_EQ(shown(d, 1), QStringList({u"3"_s, u"6"_s}));
        QTest::mouseClick(d->chkInativos, Qt::LeftButton);
        ASSERT_EQ(answers.requests().size(), 1u);
        EXPECT_EQ(answers.requests()[0].text,
                  QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(shown(d, 1), QStringList({u"3"_s, u"6"_s})); // left as it was

        // A user search finding one row confirms at once.
        QTest::mouseClick(d->chkAtivos, Qt::LeftButton);
        d->panel.Word_Search->setText(QStringLiteral("oze"));
        d->panel.Word_Search->setFocus();
        QTest::keyClick(d->panel.Word_Search, Qt::Key_Return);
    });
    const auto codes = dialog->Open();
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, QStringList({u"12"_s}));
}

TEST_F(PesquisaGlobal5Report, ResultsAndFailures)
{
    const QString people = QStringLiteral("SELECT 0 SEL, CODIGO, NOME FROM ") + kPessoa;
    const QString wide = QStringLiteral("SELECT CODIGO A, CODIGO B, CODIGO C, CODIGO D, CODIGO E,"
                                        " CODIGO F, CODIGO G, CODIGO H, CODIGO I, CODIGO J, CODIGO K FROM ")
                         + kPessoa;
    struct Case
    {
        const char* what;
        QString sql;
        bool multiple;
        bool confirm;
        bool shows;
        std::optional<QStringList> expected;
    };
    const Case cases[] = {
        {"several rows, none marked: an empty list", people, true, true, true, QStringList()},
        {"one unmarked row: its value",
         people + QStringLiteral(" WHERE CODIGO = 12"), true, true, true, QStringList({u"12"_s})},
        {"cancelled: no list", people, true, false, true, std::nullopt},
        {"single mode, empty list: an empty list",
         QStringLiteral("SELECT CODIGO, NOME FROM ") + kPessoa + QStringLiteral(" WHERE 1 = 0"),
         false, true, true, QStringList()},
        {"single mode, null value: an empty list",
         QStringLiteral("SELECT NOME, CODIGO FROM ") + kPessoa + QStringLiteral(" WHERE CODIGO = 4"),
         false, true, true, QStringList()},
        {"rejected query: no list, no window",
         QStringLiteral("SELECT NADA FROM ") + kPessoa, false, true, false, std::nullopt},
        {"eleven fields in single mode: no list, no window", wide, false, true, false, std::nullopt},
    };
    korva::ui::ScopedMessageResponder answers(korva::ui::MessageButton::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);

        dialog->parametrosPesquisa.Sql = c.sql;
        dialog->parametrosPesquisa.utilizaMultiplasSelecao = c.multiple;
        bool shownOnce = false;
        if (c.shows)
            whenModal<Dialog>(kName, [&c, &shownOnce](Dialog* d) {
                shownOnce = true;
                if (c.confirm)
                    d->B_OK->click();
                else
                    QTest::keyClick(d->DBGrid1, Qt::Key_Escape);
            });
        const auto result = dialog->Open();
        EXPECT_EQ(shownOnce, c.shows);
        ASSERT_EQ(result != nullptr, c.expected.has_value());
        if (result) {
            EXPECT_EQ(*result, *c.expected);
        }
        EXPECT_TRUE(dialog->parametrosPesquisa.Sql.isEmpty());
    }
    EXPECT_TRUE(answers.requests().empty()); // Open reports nothing itself
}
