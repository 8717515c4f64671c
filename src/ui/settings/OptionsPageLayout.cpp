// The options page's layout: field widths, the grid of captions and fields,
// and the tab order.
#include "ui/settings/OptionsPage.h"

#include "ui/platform/ByteEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <cstddef>
#include <iterator>

namespace {

// The width of an edit that shows `bytes` bytes of full-width characters
// (two bytes each) with its frame, so the field ends where typing stops.
int FullWidthFieldWidth(const QLineEdit* edit, int bytes) {
    // An odd limit gets the width of one digit for its last byte: 34 bytes measure 17 blanks, 35
    // would measure 17 blanks and a "0".
    const QString widest(bytes / 2, QChar(0x3000)); // the ideographic blank
    QStyleOptionFrame option;
    option.initFrom(edit);
    // initFrom takes over the widget's general state but not the frame width, which the style
    // needs to size the frame.
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    const int text = edit->fontMetrics().horizontalAdvance(widest) +
                     (bytes % 2) * edit->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Room for QLineEdit's inner margin of two pixels a side and the cursor
    // after the last character.
    const QSize contents(text + margins.left() + margins.right() + 2 * 2 + 6,
                         edit->sizeHint().height());
    // The style adds its frame around the contents. Only the width is used; the height is passed
    // just to make the size complete.
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
}

} // namespace

// The label is not tied to its field as a buddy. The screen reader's names are set in NameFields,
// so a caption changed here may need its counterpart changed there.
QLabel* OptionsPage::Caption(const char* utf8) {
    return new QLabel(QString::fromUtf8(utf8), m_body);
}

// Runs once, after CreateControls, since it reads the fields' limits and m_body can take only one
// layout. The grid has four columns: captions stand in column 0, and most rows span the other
// three.
void OptionsPage::LayOutControls() {
    const int byteWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (QComboBox* list : {m_keisyo, m_meisai, m_goukei, m_hasu, m_uchizei}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    // A minimum rather than a fixed width, so that longer items can still widen the list. With the
    // limit of 4 it is ten digit widths.
    m_keisyo->setMinimumWidth(byteWidth * (m_keisyoEdit->ByteLimit() + 6));
    for (ByteEdit* edit : {m_syohi, m_syohi2, m_gengo, m_skip1v, m_skip1h, m_skip2v, m_skip2h}) {
        // Three digit widths beyond the limit leave room for the frame: a field of 4 bytes becomes
        // seven digits wide.
        edit->setFixedWidth(byteWidth * (edit->ByteLimit() + 3));
    }
    for (ByteEdit* edit : {m_meisyo, m_adrs1, m_adrs2, m_telno, m_furi1, m_furi2}) {
        edit->setFixedWidth(FullWidthFieldWidth(edit, edit->ByteLimit()));
    }
    m_tourokuno->setFixedWidth(byteWidth * 17);
    // The field accepts more bytes than this width shows, so an overlong pattern scrolls inside
    // it.
    m_seiriFormat->setFixedWidth(byteWidth * 19); // a pattern that fits shows whole

    auto* grid = new QGridLayout;
    grid->addWidget(Caption("自社の名称"), 0, 0);
    auto* name = new QHBoxLayout;
    name->addWidget(m_meisyo);
    name->addSpacing(12);
    name->addWidget(Caption("登録番号"));
    name->addWidget(m_tourokuno);
    // The stretch at the end takes the spare width and keeps the fields together at the left; the
    // other rows end the same way.
    name->addStretch();
    grid->addLayout(name, 0, 1, 1, 3);
    grid->addWidget(Caption("自社の住所"), 1, 0);
    // Without AlignLeft Qt would centre a field of fixed width in its three-column cell.
    grid->addWidget(m_adrs1, 1, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_adrs2, 2, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_telno, 3, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(Caption("振込先指定"), 4, 0);
    grid->addWidget(m_furi1, 4, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_furi2, 5, 1, 1, 3, Qt::AlignLeft);

    auto* rate = new QHBoxLayout;
    rate->addWidget(m_syohi);
    rate->addWidget(Caption("％"));
    rate->addSpacing(24);
    rate->addWidget(Caption("元 号"));
    rate->addWidget(m_gengo);
    rate->addSpacing(24);
    rate->addWidget(Caption("宛名の敬称"));
    rate->addWidget(m_keisyo);
    rate->addStretch();
    grid->addWidget(Caption("消費税率"), 6, 0);
    grid->addLayout(rate, 6, 1, 1, 3);

    auto* reduced = new QHBoxLayout;
    reduced->addWidget(m_syohi2);
    reduced->addWidget(Caption("％"));
    reduced->addSpacing(24);
    reduced->addWidget(Caption("消費税の端数"));
    reduced->addWidget(m_hasu);
    reduced->addSpacing(24);
    reduced->addWidget(Caption("価格"));
    reduced->addWidget(m_uchizei);
    reduced->addStretch();
    grid->addWidget(Caption("軽減税率"), 7, 0);
    grid->addLayout(reduced, 7, 1, 1, 3);

    auto* number = new QHBoxLayout;
    number->addWidget(m_seiriFormat);
    number->addWidget(Caption("例 {yy}-{nnnn}　空欄: 番号なし"));
    number->addStretch();
    grid->addWidget(Caption("整理番号"), 8, 0);
    grid->addLayout(number, 8, 1, 1, 3);

    // The long caption takes room from the field rather than widen the captions.
    auto* dir = new QHBoxLayout;
    QLabel* dirCaption = Caption("データの保存場所(パス)");
    dirCaption->setObjectName("Label29");
    dir->addWidget(dirCaption);
    // The stretch factor gives the path the width that the caption and the button leave over.
    dir->addWidget(m_fileDir, 1);
    dir->addWidget(m_dirSelect);
    grid->addLayout(dir, 9, 0, 1, 4);

    // Builds the part that both offset rows share, vertical offset first. The row is returned
    // without its closing stretch, so the invoice row can still put the parts button after the
    // list. It has no owner until addLayout takes it into the grid.
    auto offsets = [this](ByteEdit* down, ByteEdit* right, QComboBox* list) {
        auto* row = new QHBoxLayout;
        row->addWidget(Caption("印字位置"));
        row->addWidget(Caption("縦"));
        row->addWidget(down);
        row->addWidget(Caption("mm"));
        row->addWidget(Caption("横"));
        row->addWidget(right);
        row->addWidget(Caption("mm"));
        row->addSpacing(24);
        row->addWidget(list);
        return row;
    };
    grid->addWidget(Caption("各種明細書"), 10, 0);
    auto* slipRow = offsets(m_skip1v, m_skip1h, m_meisai);
    slipRow->addStretch();
    grid->addLayout(slipRow, 10, 1, 1, 3);
    grid->addWidget(Caption("合計請求書"), 11, 0);
    auto* invoiceRow = offsets(m_skip2v, m_skip2h, m_goukei);
    invoiceRow->addWidget(m_prnPos);
    invoiceRow->addStretch();
    grid->addLayout(invoiceRow, 11, 1, 1, 3);

    auto* save = new QHBoxLayout;
    save->addStretch();
    // The label stands left of the button and takes no room while hidden, so the button keeps its
    // place at the right edge when the label appears.
    save->addWidget(m_okMsg);
    save->addWidget(m_button1);

    // Giving m_body its layout also hands it the nested rows. The stretch between them keeps the
    // grid at the top and the save row at the bottom.
    auto* page = new QVBoxLayout(m_body);
    page->addLayout(grid);
    page->addStretch();
    page->addLayout(save);

    // The tab order follows the Tags.
    QWidget* order[] = {m_meisyo,  m_tourokuno,   m_adrs1,     m_adrs2,  m_telno,  m_furi1,
                        m_furi2,   m_syohi,       m_gengo,     m_keisyo, m_syohi2, m_hasu,
                        m_uchizei, m_seiriFormat, m_dirSelect, m_skip1v, m_skip1h, m_skip2v,
                        m_skip2h,  m_meisai,      m_goukei,    m_prnPos, m_button1};
    // Each call places one widget directly after the one before it, so the pairs must be set from
    // first to last for the chain to hold. The read-only path is absent because it takes focus by
    // click only.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}
