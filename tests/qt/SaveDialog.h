// Answering a save dialog in a test as a user would: the file chosen, then Save.
#pragma once

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>

// Chooses the file and accepts the dialog. While its file name box has the focus the
// dialog's selectFile leaves the box as it is, so the name goes into the box itself.
inline void AcceptFile(QFileDialog* d, const QString& file) {
    d->selectFile(file);
    if (d->selectedFiles() != QStringList{file}) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr) << "the save dialog has no file name box";
        name->setText(QFileInfo(file).fileName());
    }
    ASSERT_EQ(d->selectedFiles(), QStringList{file});
    QMetaObject::invokeMethod(d, "accept");  // the Save button's slot
}
