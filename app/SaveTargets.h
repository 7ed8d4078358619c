#pragma once
// What the program's saves write and what they may replace. A name typed in
// a save dialog is kept whole (a report named "отчёт вар.1.2" once replaced
// "отчёт вар.1.xls" without a word); a folder that cannot take the file is
// said before any work is done; a project file changed by another program,
// or one the user may not write, is replaced only after a question.

#include "platform/Files.h"

#include <QString>

// The name as typed with `extension` (".o10", ".xls", ".dxf") added unless it
// already ends with it in any letter case: "plan.rev.dxf" and "NET.O10"
// stay, "схема в.1" becomes "схема в.1.dxf". The forms list "NET.O10" among
// the projects, and choosing it wrote "NET.O10.o10" beside it, leaving the
// file chosen as it was.
QString WithExtension(const QString& name, const QString& extension);

// "Не удалось записать файл <name>: <reason>".
QString WriteFailedText(const QString& fileName, const QString& reason);

// Why no file can be written under this name (the folder of the file it
// names, through its links, is missing, is no folder or may not be written,
// the name is a folder's, a FIFO's, a socket's or a device's, or the user may
// not write the file), as WriteFailedText with the reason a save would give;
// empty when it can. With TReadOnlyFile::Replace a file the user may not
// write is no problem: the save asks about it.
QString WriteProblem(
    const QString& fileName, platform::TReadOnlyFile readOnly = platform::TReadOnlyFile::Refuse);

// A file's modification time and size; Exists false when there is no file.
using TFileStamp = platform::TFileStamp;
TFileStamp FileStampOf(const QString& fileName);

// True when the user may write the existing file: false when it is
// read-only for them, or has no write permission for anyone.
bool MayWriteFile(const QString& fileName);
