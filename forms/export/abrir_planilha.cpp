// Opening a spreadsheet file for the user: in the spreadsheet application when it can be reached,
// else in the office suite, else a warning. The automation objects stay on the form until it goes.
#include "automation/automation.h"
#include "forms/export/exporttexts.h"
#include "forms/export/printformexport.h"
#include "forms/tf_print_form5.h"
#include "ui/guard.h"
#include "ui/messages.h"

#include <QFileInfo>

namespace korva::forms {
namespace {

using automation::Dispatch;

Dispatch ativoOuNovo(const QString& progId)
{
    try {
        return automation::getActiveOleObject(progId);
    } catch (const automation::AutomationError&) {
        return automation::createOleObject(progId);
    }
}

// "file:///" and the path with forward slashes. The path is made absolute first: a relative one
// would name a file at the root. An absolute path's own leading slash is not repeated.
QString urlDoArquivo(const QString& arquivo)
{
    QString path = QFileInfo(arquivo).absoluteFilePath();
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return QStringLiteral("file:///") + path;
}

} // namespace

void TF_Print_Form5::abrir_planilha(const QString& arquivo)
{
    try {
        abrir_planilha_excel(arquivo);
        return;
    } catch (...) {
    }
    try {
        abrir_planilha_openoffice(arquivo);
        return;
    } catch (...) {
    }
    ui::showMessage(exporttexts::naoFoiPossivelIniciar(), exporttexts::advertencia(),
                    ui::MessageIcon::Warning);
}

void TF_Print_Form5::abrir_planilha_excel(const QString& arquivo)
{
    PrintFormExport& state = exportState();
    state.ExcelApp = ativoOuNovo(QStringLiteral("Excel.Application"));
    state.ExcelApp.get(QStringLiteral("Workbooks")).call(QStringLiteral("Open"), {arquivo});
    state.ExcelApp.put(QStringLiteral("Visible"), true);
}

void TF_Print_Form5::abrir_planilha_openoffice(const QString& arquivo)
{
    PrintFormExport& state = exportState();
    state.OpenOffice = ativoOuNovo(QStringLiteral("com.sun.star.ServiceManager"));
    try {
        state.OpenDesktop = automation::getActiveOleObject(QStringLiteral("com.sun.star.frame.Desktop"));
    } catch (const automation::AutomationError&) {
        state.OpenDesktop = state.OpenOffice.get(QStringLiteral("createInstance"),
                                                 {QStringLiteral("com.sun.star.frame.Desktop")});
    }
    state.DocOpenOffice = state.OpenDesktop.get(
        QStringLiteral("LoadComponentFromURL"),
        {urlDoArquivo(arquivo), QStringLiteral("_blank"), 0, QVariantList()});
}

} // namespace korva::forms
