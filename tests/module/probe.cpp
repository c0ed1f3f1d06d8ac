// A window into the module library for the lifecycle tests: the same objects as
// libkorva_balanco.so plus one export that reports the state a host cannot see (Database1's
// parameter list and connection, the active language) and runs a helper routine inside it.
#include "datamodule_library.h"
#include "serverroutines.h"

#include "db/database.h"
#include "i18n/languagedispatcher.h"
#include "ui/application.h"

#include <exception>
#include <string>

extern "C" __attribute__((visibility("default"))) const char* KorvaBalancoProbe(const char* what)
{
    static std::string answer;
    const std::string question(what);
    try {
        if (!DataModule_Library) {
            answer = "released";
        } else if (question == "params") {
            answer = DataModule_Library->Database1->params().join(u'\n').toStdString();
        } else if (question == "language") {
            answer = std::to_string(DataModule_Library->siLangDispatcher_Main->activeLanguage());
        } else if (question == "state") {
            const korva::db::Database* db = DataModule_Library->Database1;
            answer = !db->isConnected() ? "closed" : db->ownsConnection() ? "own" : "adopted";
        } else if (question == "close") {
            DataModule_Library->Database1->close();
            answer = "closed";
        } else if (question == "empresa") {
            answer = EmpresaAtual().toString().toStdString();
        } else if (question == "app") {
            answer = korva::ui::applicationCreatedHere() ? "own" : "shared";
        } else {
            answer = "?";
        }
    } catch (const std::exception& e) {
        answer = std::string("error: ") + e.what();
    }
    return answer.c_str();
}
