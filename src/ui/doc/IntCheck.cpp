#include "ui/doc/IntCheck.h"

#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "ui/platform/MessageBox.h"

#include <QLineEdit>
#include <QWidget>

namespace {

// The field gets the focus back with its text selected, as when it is
// entered by keys, so that the user can type over it. A field of a page
// that a page change has hidden already is left to that change.
void GiveBack(QWidget* field) {
    if (!field || !field->isVisible())
        return;
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

} // namespace

std::int32_t IntCheck(QWidget* field, const std::string& text) {
    if (!IsNumText(text)) {
        ShowMessage(Format(Sj("[%s]は整数値ではありません"), {text}), MsgIcon::Error,
                    MsgButtons::Yes, field ? field->window() : nullptr);
        GiveBack(field);
        return 0;
    }
    if (text.find_first_not_of(' ') == std::string::npos)
        return 0;
    try {
        return StripToInt(text);
    } catch (const EConvertError&) {
        // The field has the focus again when the error box that follows
        // closes.
        GiveBack(field);
        throw;
    }
}
