/*
 * Stores each binding as a pair of closures, one that puts a member into its control and one that
 * reads it back. The typed add overloads wrap a member pointer with the control's setter and
 * getter. show and collect run every row in the order the rows were added.
 */
#include "settingsbinding.h"

#include "chrome/skinnedcheckbox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

void SettingsBinding::add(std::function<void(const SettingsData &)> show,
                          std::function<void(SettingsData &)> collect)
{
    m_rows.push_back({std::move(show), std::move(collect)});
}

void SettingsBinding::add(bool SettingsData::*member, QAbstractButton *button)
{
    add<bool>(
        member, [button](bool on) { button->setChecked(on); },
        [button] { return button->isChecked(); });
}

void SettingsBinding::add(QString SettingsData::*member, QLineEdit *edit)
{
    add<QString>(
        member, [edit](const QString &text) { edit->setText(text); },
        [edit] { return edit->text(); });
}

void SettingsBinding::add(qint32 SettingsData::*member, SkinnedCheckBox *box)
{
    add<qint32>(
        member, [box](qint32 value) { box->setValue(value); }, [box] { return box->value(); });
}

void SettingsBinding::add(qint16 SettingsData::*member, QComboBox *list)
{
    // A combo box with no current row reports -1, which is stored as -1.
    add<qint16>(
        member, [list](qint16 row) { list->setCurrentIndex(row); },
        [list] { return qint16(list->currentIndex()); });
}

void SettingsBinding::show(const SettingsData &settings) const
{
    for (const Row &row : m_rows)
        row.show(settings);
}

// Collecting walks the same order as showing, so a row that reads several members sees the ones
// before it already collected.
void SettingsBinding::collect(SettingsData &settings) const
{
    for (const Row &row : m_rows)
        row.collect(settings);
}
