#include "app/dialogs/SelItemDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TSelItemDlg::TSelItemDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("SelItemDlg"));
    setWindowTitle(QStringLiteral("Элемент схемы"));
    auto* layout = new QVBoxLayout(this);
    auto radio = [&](const char* name, const QString& caption) {
        auto* b = new QRadioButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    };
    rbPLineNew = radio("rbPLineNew", QStringLiteral("Новый источник питания"));
    rbPLineCur = radio("rbPLineCur", QStringLiteral("Выбрать источник питания"));
    rbKnot = radio("rbKnot", QStringLiteral("Узел"));
    rbTP = radio("rbTP", QStringLiteral("Нагрузка"));
    rbReserve = radio("rbReserve", QStringLiteral("Участок резервирования"));
    rbPLineNew->setChecked(true);

    auto* group = new QGroupBox(QStringLiteral("Направление"), this);
    auto* arrows = new QHBoxLayout(group);
    static const char* const names[4] = { "BtnRight", "BtnBottom", "BtnLeft", "BtnTop" };
    static const char* const captions[4] = { "→", "↓", "←", "↑" };
    for (int tag = 0; tag < 4; ++tag) {
        BtnDirection[tag] = new QPushButton(QString::fromUtf8(captions[tag]), group);
        BtnDirection[tag]->setObjectName(QString::fromLatin1(names[tag]));
        arrows->addWidget(BtnDirection[tag]);
        connect(BtnDirection[tag], &QPushButton::clicked, this, [this, tag] { DirectionClick(tag); });
    }
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

QRadioButton* TSelItemDlg::Button(int kind) const
{
    switch (kind) {
    case kNewSource:
        return rbPLineNew;
    case kCurrentSource:
        return rbPLineCur;
    case kKnot:
        return rbKnot;
    case kLoad:
        return rbTP;
    case kReserve:
        return rbReserve;
    default:
        return nullptr;
    }
}

void TSelItemDlg::ShowAt(QPoint screenPoint)
{
    move(screenPoint);
    direction_ = -1;
}

void TSelItemDlg::SetChoices(std::initializer_list<int> enabled, int marked)
{
    for (int kind : { kNewSource, kCurrentSource, kKnot, kLoad, kReserve }) {
        QRadioButton* b = Button(kind);
        b->setEnabled(std::find(enabled.begin(), enabled.end(), kind) != enabled.end());
        // Exclusive buttons cannot all be cleared one by one.
        b->setAutoExclusive(false);
        b->setChecked(kind == marked);
        b->setAutoExclusive(true);
    }
}

void TSelItemDlg::ReadKind()
{
    // In this order, the last marked one wins.
    for (int kind : { kNewSource, kCurrentSource, kKnot, kLoad, kReserve })
        if (Button(kind)->isChecked())
            kind_ = kind;
}

void TSelItemDlg::OkClick()
{
    ReadKind();
    accept();
}

void TSelItemDlg::DirectionClick(int tag)
{
    direction_ = tag;
    ReadKind();
    accept();
}
