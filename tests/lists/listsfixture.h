/*
 * Shared setup for the list tests: WallpaperLists works on AppState and List1, and the fixture
 * records every preview and status it sends. Members are built in declaration order, so the state,
 * model, selection and prompter all exist before lists receives them. The 20 ms passed to lists
 * keeps timed purges short, so waitForRemoval returns quickly.
 */
#pragma once

#include "core/appstate.h"
#include "lists/wallpaperlists.h"
#include "tests/support/scriptedprompter.h"

#include <QEventLoop>
#include <QItemSelectionModel>
#include <QStringListModel>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

// List1 as the main window has it: a string model with its selection, and the lists on top.
class ListsFixture : public ::testing::Test
{
protected:
    AppState state;
    QStringListModel list1;
    QItemSelectionModel selection{&list1};
    ScriptedPrompter prompter;
    WallpaperLists lists{state, list1, selection, prompter, std::chrono::milliseconds(20)};

    QStringList previews;
    QStringList statuses;

    ListsFixture()
    {
        QObject::connect(&lists, &WallpaperLists::previewRequested,
                         [this](const QString &p) { previews << p; });
        QObject::connect(&lists, &WallpaperLists::statusChanged,
                         [this](const QString &s) { statuses << s; });
    }

    QStringList rows() const { return list1.stringList(); }

    // Sorted because selectedIndexes returns rows in no fixed order.
    QList<int> selectedRows() const
    {
        QList<int> out;
        for (const QModelIndex &i : selection.selectedIndexes())
            out << i.row();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Clearing also drops the current index. NoUpdate then sets the focus without touching the
    // selection, and a focus of -1 leaves no current row.
    void select(const QList<int> &rowsToSelect, int focus)
    {
        selection.clear();
        for (int r : rowsToSelect)
            selection.select(list1.index(r, 0), QItemSelectionModel::Select);
        if (focus >= 0)
            selection.setCurrentIndex(list1.index(focus, 0), QItemSelectionModel::NoUpdate);
    }

    // Runs the event loop until a row leaves List1 (or a generous guard runs out).
    void waitForRemoval()
    {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&list1, &QAbstractItemModel::rowsRemoved, &loop, &QEventLoop::quit);
        QObject::connect(&list1, &QAbstractItemModel::modelReset, &loop, &QEventLoop::quit);
        // Both rowsRemoved and modelReset end the wait, so either way of dropping rows counts. If
        // no purge happens, the test's later checks fail instead of hanging.
        guard.start(10000);
        loop.exec();
    }
};
