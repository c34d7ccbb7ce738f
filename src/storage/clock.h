#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace merkant {

// Today and now for everything that depends on them (document numbers by
// year, dates of documents, the status bar). Tests set a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds of a monotonic clock, for holds and timeouts.
    virtual qint64 monotonicMs() const = 0;
    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }
    int year() const { return today().year(); }
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override;
};

// A clock that stands still until moved.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at = QDateTime(QDate(2026, 12, 12), QTime(9, 30))) : m_now(std::move(at)) {}
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    void set(const QDateTime &at) { m_now = at; }
    void advanceMs(qint64 ms) { m_monotonic += ms; m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
    qint64 m_monotonic = 0;
};

} // namespace merkant
