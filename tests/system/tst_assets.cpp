// The assets are found relative to the program: beside it in a build folder, in the prefix's
// share/fenu once installed.
#include "system/assets.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestAssets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rootFollowsTheProgram_data();
    void rootFollowsTheProgram();
};

void TestAssets::rootFollowsTheProgram_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build folder: assets beside the program") << QStringList{"bin/assets", "share/fenu"} << "bin"
                                                             << "bin/assets";
    QTest::newRow("installed: the prefix's share/fenu") << QStringList{"usr/bin", "usr/share/fenu"} << "usr/bin"
                                                        << "usr/share/fenu";
    QTest::newRow("nothing there still names the installed place") << QStringList{"opt/fenu/bin"} << "opt/fenu/bin"
                                                                   << "opt/fenu/share/fenu";
}

void TestAssets::rootFollowsTheProgram()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, programDir);
    QFETCH(QString, expected);
    QTemporaryDir root;
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    QCOMPARE(assetRoot(root.filePath(programDir)), root.filePath(expected));
}

QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
