#pragma once

#include "fixturetree.h"

#include "search/picturesearch.h"
#include "search/resultlist.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/waitfor.h"

#include <QDir>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

// The search command over a real tree, catching up at every folder and file so that every
// status it writes can be read back.
class SearchFixture : public ::testing::Test
{
protected:
    FixtureTree tree;
    ResultList results;
    ScriptedPrompter prompter;
    PictureSearch search{results, prompter, std::chrono::milliseconds(0)};
    QStringList statuses;
    QList<bool> running;

    SearchFixture()
    {
        QObject::connect(&search, &PictureSearch::statusChanged,
                         [this](const QString &s) { statuses << s; });
        QObject::connect(&search, &PictureSearch::runningChanged, [this](bool r) { running << r; });
    }

    // The search command to its end: true when the walk completed.
    static bool run(PictureSearch &search, const QString &pattern, const QString &folder)
    {
        bool ended = false, completed = false;
        const QMetaObject::Connection c =
            QObject::connect(&search, &PictureSearch::finished, [&](bool done) {
                ended = true;
                completed = done;
            });
        if (search.start(pattern, folder)) {
            EXPECT_TRUE(waitFor([&] { return ended; }, 120000));
        }
        QObject::disconnect(c);
        return completed;
    }
    bool run(const QString &pattern, const QString &folder) { return run(search, pattern, folder); }

    QString root() const { return tree.root(); }
    QString at(const QString &relative) const { return tree.root() + QLatin1Char('/') + relative; }
    QStringList rows() const { return results.paths(); }

    QStringList sorted(QStringList list) const
    {
        list.sort();
        return list;
    }
};
