#pragma once
// A size grip and a splitter handle that a screen reader can read: Qt gives
// its own the role of a grip, which the Linux accessibility bus carries as
// "unknown", and no name. These are read as separators (the handle) and as a
// picture (the grip), named by their accessible name, else by what they are.

#include <QSizeGrip>
#include <QSplitter>
#include <QSplitterHandle>

class TVcSizeGrip : public QSizeGrip {
    Q_OBJECT
public:
    using QSizeGrip::QSizeGrip;
};

class TVcSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    using QSplitterHandle::QSplitterHandle;
};

// A splitter whose handles are TVcSplitterHandle.
class TVcPaneSplitter : public QSplitter {
    Q_OBJECT
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle* createHandle() override;
};
