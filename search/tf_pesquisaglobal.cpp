// The oldest single-choice search dialog, by its differences from TF_PesquisaGlobal5.
#include "search/tf_pesquisaglobal.h"

#include "search/ordenaporcoluna.h"

#include "db/query.h"
#include "ui/guard.h"
#include "ui/show.h"
#include "ui/speedbutton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace korva;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// Only the letters a to z change; accented letters stay as typed.
QString asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

QRadioButton* addRadio(QWidget* parent, const QString& name, const QString& caption,
                       const QString& hint)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    radio->setToolTip(hint);
    parent->layout()->addWidget(radio);
    return radio;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TF_PesquisaGlobal5(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(426, 336);
    setCenteredOnScreen(true);
    m_hidesRowId = false;
    m_confirmsOneRow = false;
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    B_Localiza->hide();

    // The composer's panel is not used: this dialog has its own, with the search box moved in.
    QWidget* body = panel.Panel1->parentWidget();
    panel.Panel1->hide();
    Panel1 = new QWidget(body);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(Panel1);
    row->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    RadioConteudo = addRadio(Panel1, QStringLiteral("RadioConteudo"), QStringLiteral("Conteúdo"),
                             QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado = addRadio(Panel1, QStringLiteral("RadioIniciado"), QStringLiteral("Iniciado por"),
                             QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado = addRadio(Panel1, QStringLiteral("RadioFinalizado"),
                               QStringLiteral("Finalizado por"),
                               QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioConteudo->setChecked(true);
    panel.Word_Search->setParent(Panel1);
    row->addWidget(panel.Word_Search, 1);
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    row->addWidget(B_Pesquisa);
    static_cast<QBoxLayout*>(body->layout())->insertWidget(0, Panel1);
    ui::connectGuarded(B_Pesquisa, &QPushButton::clicked, this,
                       [this](bool) { B_LocalizaClick(B_Pesquisa); });

    // The keys of PopupMenu1 act only while the grid has the focus.
    for (QAction* a : {Pesquisar1, Cancela1}) {
        removeAction(a);
        a->setShortcutContext(Qt::WidgetShortcut);
        DBGrid1->addAction(a);
    }
    setContextMenuPolicy(Qt::NoContextMenu);
}

QVariant TF_PesquisaGlobal::Open()
{
    struct Closer
    {
        db::Query* query;
        ~Closer() { query->close(); }
    } closer{Query};

    if (ui::showModal(this) != QDialog::Accepted || !Query->isActive())
        return QVariant();
    const int row = Query->recNo();
    QList<QVariant> values;
    for (int i = 0; i < Query->fieldCount(); ++i)
        values.append(row < 0 ? QVariant() : Query->value(row, i));
    Results = values;
    if (ResultField < 1 || ResultField > values.size())
        return QVariant();
    return values[ResultField - 1];
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > Results.size())
        return QVariant();
    return Results[index - 1];
}

void TF_PesquisaGlobal::FormShow(QObject* Sender)
{
    ui::Form::FormShow(Sender);
    Pesquisar1->setEnabled(WordSearch);
    panel.Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        panel.Word_Search->setFocus();
        setSearchParameter();
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::FormKeyPress(QObject* Sender, QChar& Key)
{
    // Enter searches from the search box and confirms from the grid; elsewhere it is the
    // widget's own.
    if (Key == QChar(u'\r') && focusWidget() != panel.Word_Search && focusWidget() != DBGrid1)
        return;
    TF_PesquisaGlobal5::FormKeyPress(Sender, Key);
}

void TF_PesquisaGlobal::setSearchParameter()
{
    const QString value = asciiUpper(panel.Word_Search->text()).trimmed();
    QString pattern = u'%' + value + u'%';
    if (RadioIniciado->isChecked())
        pattern = value + u'%';
    else if (RadioFinalizado->isChecked())
        pattern = u'%' + value;
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(pattern);
}

void TF_PesquisaGlobal::B_LocalizaClick(QObject*)
{
    ui::WaitCursor wait;
    setSearchParameter();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int Column)
{
    if (!Query->isActive() || Column < 0 || Column >= Query->fieldCount())
        return;
    search::OrdenaPorColuna(*Query, Query->fieldName(Column));
}
