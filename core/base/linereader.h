#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <variant>

// Reads the program's line files one value a line and converts each value to the type of its
// target. The first failure (no line left, a garbled line, a value that does not convert or does
// not fit) sticks: every later read fails too, so a loader checks ok() once at the end.
class LineReader
{
public:
    explicit LineReader(const QByteArray &content);

    bool read(QString &target);
    bool read(bool &target);
    bool read(quint8 &target);
    bool read(qint16 &target);
    bool read(qint32 &target);
    bool read(float &target);

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_next >= m_lines.size(); }
    int lineNumber() const { return int(m_next); } // lines consumed so far

    // One line's value before conversion.
    struct Number {
        double value;
    };
    using Value = std::variant<QString, bool, Number>;
    static bool parseLine(const QByteArray &line, Value &value);

private:
    bool take(Value &value);
    template <typename Int> bool readInteger(Int &target);

    QList<QByteArray> m_lines;
    qsizetype m_next = 0;
    bool m_ok = true;
};
