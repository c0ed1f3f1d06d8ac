// The print form base's translation table (Portuguese, Spanish, English).
#include "forms/tf_print_form5_texts.h"

#include "i18n/translation.h"

namespace korva::forms {

namespace {

// Decodes each literal as UTF-8, so accented captions such as "Sí" or "Información" come through
// intact.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds the Spanish message-box captions. An '&' marks the letter underlined as the keyboard
// mnemonic; Ok and Cancel carry none.
ui::MessageCaptions spanish()
{
    using B = ui::MessageButton;
    using I = ui::MessageIcon;
    ui::MessageCaptions c;
    c.buttons = {{B::Ok, u8("Aceptar")},      {B::Cancel, u8("Cancelar")},
                 {B::Yes, u8("&Sí")},         {B::No, u8("&No")},
                 {B::Abort, u8("&Abortar")},  {B::Retry, u8("&Reintentar")},
                 {B::Ignore, u8("&Ignorar")}, {B::All, u8("&Todos")},
                 {B::NoToAll, u8("N&o a todos")}, {B::YesToAll, u8("Sí a t&odos")},
                 {B::Help, u8("A&yuda")}};
    // Titles are keyed by the message icon, so a Question box is titled as a confirmation rather
    // than a question.
    c.titles = {{I::Warning, u8("Advertencia")},
                {I::Error, u8("Error")},
                {I::Information, u8("Información")},
                {I::Question, u8("Confirmación")}};
    return c;
}

ui::MessageCaptions english()
{
    using B = ui::MessageButton;
    using I = ui::MessageIcon;
    ui::MessageCaptions c;
    c.buttons = {{B::Ok, u8("OK")},         {B::Cancel, u8("Cancel")},
                 {B::Yes, u8("&Yes")},      {B::No, u8("&No")},
                 {B::Abort, u8("&Abort")},  {B::Retry, u8("&Retry")},
                 {B::Ignore, u8("&Ignore")}, {B::All, u8("&All")},
                 {B::NoToAll, u8("N&o to All")}, {B::YesToAll, u8("Yes to &All")},
                 {B::Help, u8("&Help")}};
    c.titles = {{I::Warning, u8("Warning")},
                {I::Error, u8("Error")},
                {I::Information, u8("Information")},
                {I::Question, u8("Confirm")}};
    return c;
}

} // namespace

// Language 2 gives Spanish and 3 gives English. Every other value, including 1, 0 and anything out
// of range, falls to the default Portuguese captions.
ui::MessageCaptions standardMessageCaptions(int language)
{
    switch (language) {
    case 2: return spanish();
    case 3: return english();
    default: return ui::MessageCaptions::portuguese();
    }
}

void fillPrintFormTranslations(i18n::TranslationComponent& lang)
{
    // Each entry names the widget (empty for the form itself), the property to switch, and three
    // texts in Portuguese, Spanish, English order.
    lang.addText({}, "windowTitle", {u8("Relatorio"), u8("Reporte"), u8("Report")});
    lang.addText(u8("B_Visualiza"), "text", {u8("&Visualiza"), u8("&Ver"), u8("&View")});
    lang.addText(u8("B_Visualiza"), "toolTip",
                 {u8("Exibir o relatório em vídeo"), u8("Vea el informe en video"),
                  u8("View the report on video")});
    // The Spanish column reuses the Portuguese "&Imprime" unchanged.
    lang.addText(u8("B_Imprime"), "text", {u8("&Imprime"), u8("&Imprime"), u8("&Print")});
    lang.addText(u8("B_Imprime"), "toolTip",
                 {u8("Imprimir o relatório"), u8("Imprimir el informe"), u8("Print the report")});
    lang.addText(u8("B_Envia"), "text", {u8("&Envia"), u8("&Envia"), u8("&Send")});
    lang.addText(u8("B_Envia"), "toolTip",
                 {u8("Enviar E-mail"), u8("Enviar correo"), u8("Send E-mail")});
    lang.addText(u8("B_Sair"), "text", {u8("&Sair"), u8("&Salir"), u8("E&xit")});
    lang.addText(u8("B_Sair"), "toolTip",
                 {u8("Fechar a janela"), u8("Cierre la ventana"), u8("Close the window")});
    // Registers captions for languages 1 to 3. Language 1 reaches the default branch of
    // standardMessageCaptions and so gets the Portuguese set.
    for (int language = 1; language <= 3; ++language)
        lang.setMessageCaptions(language, standardMessageCaptions(language));
}

} // namespace korva::forms
