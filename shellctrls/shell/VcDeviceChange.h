#pragma once
// Volumes arriving and going. Nothing tells a program here when a volume is
// mounted, so the handler looks at the mounted volumes every PollInterval
// milliseconds while anyone listens, and calls every registered handler, in
// the order they registered, once per volume that came (dcDeviceArrival) or
// went (dcDeviceRemoveComplete). The shell tree and list register while they
// live.

#include <QObject>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

constexpr int dcDeviceArrival = 0x8000;
constexpr int dcDeviceRemoveComplete = 0x8004;

class TVcDeviceChangeHandler : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(QObject* Sender, int Code)>;

    explicit TVcDeviceChangeHandler(QObject* parent = nullptr);

    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    int GetPollInterval() const { return timer_.interval(); }
    void SetPollInterval(int milliseconds) { timer_.setInterval(milliseconds); }

    // `object` is the handler's sender; one record per call.
    void AddHandler(QObject* object, THandler handler);
    // Removes the first record of `object`; nothing when it has none.
    void RemoveHandler(QObject* object);
    int HandlerCount() const { return static_cast<int>(handlers_.size()); }

    // Looks at the volumes now.
    void Poll();

private:
    struct Record {
        QObject* object;
        THandler handler;
    };
    void Dispatch(int code);

    std::vector<Record> handlers_;
    std::set<QByteArray> known_;
    bool enabled_ = true;
    QTimer timer_;
};

// The process-wide handler, made on first use.
TVcDeviceChangeHandler* DeviceChangeHandler();
