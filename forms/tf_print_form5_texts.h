// The texts TF_Print_Form5's translation component switches per language, and the captions of
// the standard message-box buttons and titles that go with each language.
#pragma once

#include "ui/messages.h"

namespace korva::i18n {
class TranslationComponent;
}

namespace korva::forms {

// Language numbers as the dispatcher's: 1 Portuguese, 2 Spanish, 3 English; others: Portuguese.
ui::MessageCaptions standardMessageCaptions(int language);

void fillPrintFormTranslations(i18n::TranslationComponent& lang);

} // namespace korva::forms
