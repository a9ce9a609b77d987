#pragma once

#include "fixturetree.h"

#include "search/picturesearch.h"
#include "search/resultlist.h"
#include "tests/support/scriptedprompter.h"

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
        search.setStatus = [this](const QString &s) { statuses << s; };
        search.setRunning = [this](bool r) { running << r; };
    }

    QString root() const { return tree.root(); }
    QString at(const QString &relative) const { return tree.root() + QLatin1Char('/') + relative; }
    QStringList rows() const { return results.paths(); }

    QStringList sorted(QStringList list) const
    {
        list.sort();
        return list;
    }
};
