// The Enter rule shared by TF_Single_Form5 and TF_Print_Form5.
#include "forms/enterrule.h"

#include "ui/form.h"

#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace korva::forms {

void EnterRule(ui::Form& form, QChar& Key)
{
    if (Key != QChar(13))
        return;
    QWidget* focused = form.activeControl();
    if (auto* grid = qobject_cast<QTableView*>(focused)) {
        QAbstractItemModel* model = grid->model();
        if (!model)
            return;
        const QModelIndex current = grid->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        const int column = current.isValid() ? current.column() : -1;
        const int next = column < model->columnCount() - 1 ? column + 1 : 0;
        grid->setCurrentIndex(model->index(row, next));
        return; // the key goes on to the grid
    }
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return;
    Key = QChar();
    form.selectNextControl();
}

} // namespace korva::forms
