#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs a widget test, like QTEST_MAIN, on one offscreen screen of
// `width` × `height` pixels, so that what fits on the screen is the same on
// every machine. The screen is described in a file that the offscreen
// platform reads when the application starts.
#define MINATO_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                      \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        QTemporaryDir folder;                                                                      \
        const QString config = folder.filePath(QStringLiteral("screen.json"));                     \
        QFile file(config);                                                                        \
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||                               \
            file.write(QByteArray("{\"screens\": [{\"name\": \"known\", \"x\": 0, \"y\": 0, "      \
                                  "\"width\": ") +                                                 \
                       QByteArray::number(width) + QByteArray(", \"height\": ") +                  \
                       QByteArray::number(height) + QByteArray(", \"logicalDpi\": 96}]}")) < 0)    \
            return 1;                                                                              \
        file.close();                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));           \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
