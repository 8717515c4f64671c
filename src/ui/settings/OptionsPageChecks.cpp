// The options page's handlers: leaving the tax rate, the registration number
// and the offsets, the form type, the parts button and the save button. The
// checks are those of core/settings; the page shows what they find.
#include "ui/settings/OptionsPage.h"

#include "core/platform/Errors.h"
#include "core/session/MainState.h"
#include "core/settings/OptionFields.h"
#include "core/settings/Tourokuno.h"
#include "core/usecases/DocumentNumber.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/MessageBox.h"

#include <QComboBox>
#include <QPushButton>

#include <cstdint>

void OptionsPage::Button1Click() {
    if (!O_seiriFormatExit()) {
        return;
    }
    SaveOptions();
    emit Saved();
}

void OptionsPage::O_skipExit() {
    NormaliseOffsets();
    StoreOptionPage();
}

void OptionsPage::O_goukeiChange() {
    if (m_body) {
        m_prnPos->setEnabled(PrnPosEnabled(m_goukei->currentIndex()));
    }
}

void OptionsPage::O_PrnPosClick() {
    m_state.Options.PrnPos = NextPrnPos(m_state.Options.PrnPos);
    ShowPrnPos();
}

void OptionsPage::ShowPrnPos() {
    if (const auto caption = PrnPosCaption(m_state.Options.PrnPos)) {
        m_prnPosCaption = *caption;
        if (m_body) {
            m_prnPos->setText(QString::fromLatin1(caption->c_str()));
        }
    }
}

void OptionsPage::O_syohiEnter() {
    m_state.LastSyohi = StrToInt(m_syohi->Bytes());
}

void OptionsPage::O_syohiExit() {
    const std::int32_t rate = StrToInt(Text(SettingKey::Syohi));
    const auto message = TaxRateChangeMessage(rate, m_state.LastSyohi);
    if (!message) {
        return;
    }
    ShowMessage(*message, MsgIcon::None, MsgButtons::OK, this);
    if (isVisible()) {
        m_syohi->setFocus();
    }
    m_state.LastSyohi = rate;
}

// The registration number is shown normalised. One of the wrong form is
// refused; one whose check digit does not agree is kept only when the user
// says so. Either way the focus goes back to the field to mend it.
bool OptionsPage::O_tourokunoExit() {
    if (!m_body) {
        return true; // never shown: the number is the one read, kept when it was saved
    }
    const TTourokunoLeave leave = LeaveTourokuno(m_tourokuno->Bytes(), m_keptTourokuno);
    if (m_tourokuno->Bytes() != leave.shown) {
        m_tourokuno->SetBytes(leave.shown);
    }
    if (KeepsTourokuno(leave)) {
        return true;
    }
    if (isVisible()) {
        m_tourokuno->setFocus();
        m_tourokuno->selectAll();
    }
    return false;
}

bool OptionsPage::O_seiriFormatExit() {
    if (!m_body) {
        return true; // never shown: the pattern is the one read
    }
    const std::string problem = NumberPatternProblem(m_seiriFormat->Bytes());
    if (problem.empty()) {
        return true;
    }
    ShowMessage(problem, MsgIcon::Error, MsgButtons::OK, this);
    if (isVisible()) {
        m_seiriFormat->setFocus();
        m_seiriFormat->selectAll();
    }
    return false;
}

bool OptionsPage::KeepsTourokuno(const TTourokunoLeave& leave) {
    switch (leave.step) {
    case TourokunoStep::Accept:
        return true;
    case TourokunoStep::Refuse:
        ShowMessage(leave.message, MsgIcon::Error, MsgButtons::OK, this);
        return false;
    case TourokunoStep::Ask:
        if (ShowMessage(leave.message, MsgIcon::Confirmation, MsgButtons::YesNo, this) !=
            ModalResult::Yes) {
            return false;
        }
        m_keptTourokuno = leave.shown;
        return true;
    }
    return false;
}
