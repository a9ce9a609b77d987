#pragma once

#include "core/settingsdata.h"

#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class SkinnedCheckBox;

// Carries the members of SettingsData into the controls that show them and back: one row a
// member, or a few members that one control shows together. Rows are shown in the order they
// were added, so a row may rely on those before it.
class SettingsBinding
{
public:
    // A member with how its control takes it and gives it back.
    template <typename T>
    void add(T SettingsData::*member, std::function<void(const T &)> show,
             std::function<T()> collect)
    {
        add([member, show](const SettingsData &s) { show(s.*member); },
            [member, collect](SettingsData &s) { s.*member = collect(); });
    }
    // Members that one control shows together.
    void add(std::function<void(const SettingsData &)> show,
             std::function<void(SettingsData &)> collect);

    void add(bool SettingsData::*member, QAbstractButton *button); // checked
    void add(QString SettingsData::*member, QLineEdit *edit);      // text
    void add(qint32 SettingsData::*member, SkinnedCheckBox *box);  // value 0, 1, 2
    void add(qint16 SettingsData::*member, QComboBox *list);       // selected row, -1 none

    void show(const SettingsData &settings) const;
    void collect(SettingsData &settings) const;

private:
    struct Row {
        std::function<void(const SettingsData &)> show;
        std::function<void(SettingsData &)> collect;
    };
    std::vector<Row> m_rows;
};
