#include "doc/IntCheck.h"

#include "doc/NumText.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "platform/widgets/MessageBox.h"

#include <QLineEdit>
#include <QWidget>

std::int32_t IntCheck(QWidget* field, const std::string& text)
{
    if (!IsNumText(text)) {
        ShowMessage(Format(Sj("[%s]は整数値ではありません"), {text}), MsgIcon::Error,
                    MsgButtons::Yes, field ? field->window() : nullptr);
        // The field gets the focus back with its text selected, as when it
        // is entered by keys, so that the user can type over it.
        if (field) {
            field->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->selectAll();
        }
        return 0;
    }
    if (text.find_first_not_of(' ') == std::string::npos)
        return 0;
    return StripToInt(text);
}
