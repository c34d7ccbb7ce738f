/*
 * Measures monotonic time through one shared timer, which starts on the first call.
 */
#include "storage/clock.h"

#include <QElapsedTimer>

namespace merkant {

qint64 SystemClock::monotonicMs() const
{
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer.elapsed();
}

} // namespace merkant
