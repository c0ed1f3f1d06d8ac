// The texts of the export operations' messages, as the user reads them.
#pragma once

#include <QString>

namespace korva::forms::exporttexts {

inline QString sobrescrever()
{
    return QString::fromUtf8("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo "
                             "existente?");
}
inline QString exportadoComSucesso()
{
    return QString::fromUtf8("Relatório exportado com sucesso");
}
inline QString exportacaoConcluida()
{
    return QString::fromUtf8("Exportação concluída! \r\nDeseja visualizar a planilha?");
}
inline QString processoConcluido()
{
    return QString::fromUtf8(".:: Processo Concluído ::.");
}
inline QString erroAoGerarArquivo()
{
    return QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                             "programa: Office ou OpenOffice.");
}
inline QString naoFoiPossivelIniciar()
{
    return QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                             "Verifique se algum destes softwares estão instalado!");
}
inline QString advertencia()
{
    return QString::fromUtf8(".:: Advertência ::.");
}
inline QString caminhoNaoInformado()
{
    return QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, "
                             "verifique!");
}

} // namespace korva::forms::exporttexts
